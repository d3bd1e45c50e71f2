// The state of the game shell shared by the start-up, the main loop, the
// play frame and the menu.
#pragma once

#include "game/campaign.h"
#include "render/engine.h"

extern int menu_active;      // 1: the main loop runs the menu frame

// Scans the arguments for "-warp N" and "-difficulty easy|normal|hard" (this
// run's difficulty, not saved; a bad name is ignored with a line on
// standard error).
void parse_command_line(int argc, char **argv);
// Sets display_settings from -window, -fullscreen, -scale N, -nocap and
// -smooth; a bad N is ignored with a line on standard error. Runs before
// open_display; other arguments are left alone.
void parse_display_options(int argc, char **argv);

// `-data DIR`: the folder the data is read from (render/data_dir.h).
void parse_data_option(int argc, char **argv);

// A new game's: the menu shown, the main loop's memory and turn count back
// to 0 (shell/new_game.h).
void reset_main_loop();
// The start-up in its fixed order: a new game at the title, display
// options, display, audio, sounds, font, the command line, pictures, a
// warped level, the tune.
void start_up(int argc, char **argv);
// After the main loop: a recording writes its replay, a playback checks the
// game against the recorded summary and says how it went; the exit status.
int end_game();
// The start-up, then the main loop; returns the exit status.
int game_main(int argc, char **argv);
void run_main_loop();
// What the main loop remembers before its first turn.
void begin_main_loop();
// One turn of the main loop (clock, global keys, one frame).
void main_loop_turn();
