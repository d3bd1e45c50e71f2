// How far the player has come: for each difficulty, the furthest level
// reached and the levels whose boss the player has met, kept in
// progress.txt in the player's data folder so that New game can offer them
// as practice starts. Plain data and free functions, like the best scores.
#pragma once

#include <string>
#include <vector>

// Levels 1 to 99, as -warp allows.
constexpr int highest_progress_level = 99;

struct DifficultyProgress {
    std::string difficulty;     // lower-case letters, as settings.ini names it
    int furthest_level = 1;     // 1 to highest_progress_level
    std::vector<int> bosses;    // levels whose boss was met, ascending, no repeats
};

struct Progress {
    std::vector<DifficultyProgress> difficulties;
};

// The difficulty's progress, or nothing reached (level 1, no boss) when the
// table has none for it.
DifficultyProgress progress_of(const Progress &p, const std::string &difficulty);

// Adds "reached `level`" and, when `boss_level` is not 0, "met the boss of
// `boss_level`" to the difficulty's progress. Returns 1 when that changed
// the table (a new furthest level or a boss not met before), 0 when it did
// not or when a value is out of range (not a word, a level outside 1-99).
int add_progress(Progress *p, const std::string &difficulty, int level, int boss_level);

// Reads the file's text. Returns 1 with the table when it is one this game
// writes; 0 (the table empty, the first problem in `problem`) when it is
// damaged; -1 when it comes from a newer version of the game.
int parse_progress(const std::string &text, Progress *out, std::string *problem);

// The file's text for `p`.
std::string progress_text(const Progress &p);

// Reads the file at `path`. A missing file is nothing reached. A damaged one
// is moved aside to the first free `path`.bad-N with one warning line on
// standard error, and the progress starts afresh. Returns 1 when the table
// may be saved over the file, 0 when it must not be (a newer version's file,
// left alone with a warning, or a file that cannot be read).
int read_progress(const std::string &path, Progress *out);

// progress.txt in the player's data folder; empty without one.
std::string progress_path();

// The player's progress from the data folder (nothing reached without one).
Progress load_progress();

// Adds to the file at `path` as another game may be doing at the same
// moment: under a lock beside it (`path`.lock) the file is read again, the
// progress added and the file written only when it changed. Returns 1 when
// the file holds the progress afterwards, else 0 after one warning line.
int save_progress(const std::string &path, const std::string &difficulty, int level, int boss_level);

// The same into progress.txt of the data folder, made when first needed.
int save_progress(const std::string &difficulty, int level, int boss_level);
