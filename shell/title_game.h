// A game begun at the title's New game: started afresh through new_game,
// recorded into the kept replays as it is played, and ended (its replay
// written, the kept replays pruned) wherever the player leaves it.
#pragma once

#include <string>

struct TitleStart;

// A new game at `start` on the game's difficulty with a fresh seed and the
// assists of settings.ini, recorded to a new kept replay (played unrecorded
// when the data folder cannot be had). The recording begins before the
// level starts, as a playback's start-up plays it.
void begin_title_game(const TitleStart &start);

// The end of the game in play: a kept replay being recorded is written
// (a failure is one line on standard error). Returns its file name, or
// empty when none was written.
std::string finish_title_game();

// Deletes the kept replays beyond the newest ten, except those of the best
// scores; nothing in a playback.
void prune_title_games();

// Answers title_request (shell/practice.h) at the end of a turn of the main
// loop. In the playback of a kept replay, the game ends where the recording
// did: the main loop is asked to end.
void answer_title_request();
