// Practice: where a game from the title starts (level 1, a level reached,
// a boss met), the practice run's Escape menu, what the menu asks of the
// main loop, and the progress noted as the game is played.
#pragma once

#include <string>
#include <vector>

struct DifficultyProgress;

// Where a game from the title starts.
struct TitleStart {
    int level = 1;
    int at_boss = 0;   // 1: at the checkpoint before the level's boss
};

// What a screen asks the main loop to do at the end of the turn, when the
// game in play (and its kept replay) can end: the main loop answers it
// through answer_title_request (shell/title_game.h).
enum title_request_kind {
    TITLE_NO_REQUEST,
    TITLE_NEW_GAME,    // begin a game at requested_start
    TITLE_TRY_AGAIN,   // begin the same start again
    TITLE_BACK,        // end the game: a fresh title
    TITLE_CHOOSE,      // end the game, then choose the difficulty and start
};

extern int title_request;
extern TitleStart requested_start;
// The start of the game in play (Try again begins it again).
extern TitleStart title_start;

// A new game's: no request, level 1's start, nothing noted of its progress.
void reset_practice();

// A start other than level 1's is a practice run.
int is_practice_start(const TitleStart &start);

// A playback takes its start from the replay's header: the start Try again
// begins once the viewer takes the game over, and, for a game begun at the
// title (`from_title`, as begin_title_game made it), whether it is a
// practice run.
void take_recorded_start(int from_title, int start_level, int at_boss);

// The starts New game offers on a difficulty: "Level 1" first, every other
// level reached, then "Boss of level N" for each boss met.
std::vector<TitleStart> offered_starts(const DifficultyProgress &progress);
std::string start_label(const TitleStart &start);

// After the difficulty: where to start, from the player's progress on the
// game's difficulty. With nothing but level 1 to offer, level 1 without a
// question. Returns 1 with the start, 0 when the player went back.
int choose_start(TitleStart *start);

// Escape's menu in a practice run: Resume, Try again, Back to title.
void practice_menu();

// From now on this game's progress is noted: a game begun at New game.
// Others (-warp, the W key, -record's own New game, tests) note none.
void begin_noting_progress();
// After each play frame: a level reached further than the game began, or
// the level's boss met, goes into progress.txt once (never in a playback).
void note_progress();
