// The best scores: a top-ten table for each difficulty, all kept in one
// scores.txt in the player's data folder, a small versioned text file written
// whole. Plain data and free functions; the screens that show it are the
// game's.
#pragma once

#include <string>
#include <vector>

constexpr int best_scores_kept = 10;
constexpr int longest_score_name = 12;
// What an entry may hold, for the writer and the reader alike: a table the
// game wrote always reads back.
constexpr int highest_score_level = 99;          // levels 1 to 99, as -warp allows
constexpr int highest_score_figure = 999999999;  // scores and deaths: nine digits

struct ScoreEntry {
    std::string name;          // letters, digits and inner spaces, 1 to 12 characters
    int score = 0;
    int level = 0;             // the level reached, 1 to highest_score_level
    int deaths = 0;
    std::string difficulty = "normal";   // lower-case letters, so that tables can split by it
    // The kept replay of the game (a file name in the kept replays' folder),
    // or empty. The file keeps it on a "#replay NAME" line after the entry,
    // a comment to a reader that does not know it.
    std::string replay;
};

// Whether `name` is one a kept replay may have: letters, digits, '-', '_'
// and '.', ending in ".rpl", at most 64 characters, no path.
bool is_kept_replay_name(const std::string &name);

// Every difficulty's entries in one list, best first; among equal scores,
// the one entered first stays above. At most ten entries of each difficulty.
struct ScoreTable {
    std::vector<ScoreEntry> entries;
};

// `raw` with every character but letters, digits and spaces dropped, runs of
// spaces made one, no space at either end, cut to 12 characters.
std::string sanitised_name(const std::string &raw);

// The player's login name (the password database, else LOGNAME), sanitised;
// "player" when neither gives one.
std::string login_name();

// The place (0 = best) an entry of `score` would take in the table of
// `difficulty`, or -1 when that table is full and the score is no better
// than its last.
int score_place(const ScoreTable &t, int score, const std::string &difficulty = "normal");

// Inserts `e` (its name sanitised; a difficulty that is not a lower-case word
// counts as "normal") at its place; the eleventh entry of its difficulty
// drops off. Returns the place in its difficulty's table, or -1 when it does
// not qualify or holds what the file's reader would refuse (a level outside
// 1 to 99, a negative or ten-digit score or count of deaths).
int insert_score(ScoreTable *t, const ScoreEntry &e);

// The entries of one difficulty, best first.
ScoreTable scores_of(const ScoreTable &t, const std::string &difficulty);

// Reads the file's text. Returns 1 with the table when it is one this game
// writes; 0 (the table empty, the first problem in `problem`) when it is
// damaged; -1 when it comes from a newer version of the game.
int parse_scores(const std::string &text, ScoreTable *out, std::string *problem);

// The file's text for `t`.
std::string scores_text(const ScoreTable &t);

// Reads the file at `path`. A missing file is an empty table. A damaged one
// is moved aside to the first free `path`.bad-N (never over an earlier one),
// with one warning line on standard error, and the table starts empty. Returns 1 when the table may be saved over the file,
// 0 when it must not be (a file of a newer version, which is left alone with
// a warning, or a file that cannot be read).
int read_scores(const std::string &path, ScoreTable *out);

// Writes the file atomically. Returns 1 on success, else 0 after one
// warning line.
int write_scores(const std::string &path, const ScoreTable &t);

// scores.txt in the player's data folder; empty without one.
std::string scores_path();

// Writes the file into the data folder, made when first needed. Returns 1 on
// success; without a folder, 0 after the one warning of the run.
int save_scores(const ScoreTable &t);

// Adds `e` to the file at `path` as another game may be doing at the same
// moment: under a lock beside the file (`path`.lock) the table is read again,
// the entry inserted and the file written, so that both games' entries
// survive. `*after` gets the table as it now stands (with the entry even when
// the file may not be saved over). Returns the entry's place, or -1.
int add_score(const std::string &path, const ScoreEntry &e, ScoreTable *after);

// add_score into scores.txt of the data folder, made when first needed;
// without a folder, the entry is only placed in `*after`.
int add_score(const ScoreEntry &e, ScoreTable *after);
