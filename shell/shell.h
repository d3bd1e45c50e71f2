// The state of the game shell shared by the start-up, the main loop, the
// play frame and the menu.
#pragma once

#include "game/campaign.h"
#include "shell/command_line.h"
#include "render/engine.h"

#include <string>

extern int menu_active;      // 1: the main loop runs the menu frame

// What the command line asks of the run (shell/command_line.h), applied
// by the start-up in this order: the data folder and the display settings
// before the display opens, the level and the difficulty after the font.
void apply_data_option(const CommandLine &options);
// -window, -fullscreen, -scale N, -nocap, -smooth and -timedemo over
// settings.ini's display_settings, for this run only.
void apply_display_options(const CommandLine &options);
// -warp N starts level N without the title; -difficulty is this run's only
// (settings.ini keeps its own).
void apply_game_options(const CommandLine &options);

// A new game's: the menu shown, the main loop's memory and turn count back
// to 0 (shell/new_game.h).
void reset_main_loop();
// The start-up in its fixed order: a new game at the title, the data
// folder and display options, display, audio, sounds, font, level and
// difficulty, replay, pictures, a warped level, the tune.
void start_up(const CommandLine &options);
// The same from a command line (its first word the program's name), for the
// drivers of the headless binding: a command line in error stops the
// program through fatal_error (the programs refuse it before, in main).
void start_up(int argc, char **argv);
// After the main loop: a recording writes its replay (a kept one, then the
// kept replays pruned: shell/title_game.h), a playback checks the game
// against the recorded summary and says how it went; the exit status.
int end_game();
// After the main loop of the program: a finished campaign's score offered to
// the best scores (not a playback's, not a practice run's) with its kept
// replay, then end_game.
int end_run();
// The start-up, then the main loop, then end_run; returns the exit status.
int game_main(const CommandLine &options);
void run_main_loop();
// What the main loop remembers before its first turn.
void begin_main_loop();
// One turn of the main loop (clock, global keys, one frame, and at its end
// what a screen asked of it: see shell/practice.h).
void main_loop_turn();
// One shown frame: a turn; during a playback the viewer's keys first, then
// as many turns as the viewer's speed asks (only the last one shown), or
// none while the viewer pauses. A take-over asked for hands the game to
// the player here (take_over_playback).
void main_loop_frame();
// Watches the replay at `path` from where the program stands (the title),
// as -playdemo does, taking over included, in a main loop of its own; the
// program's settings and a new game at the title are put back after it.
// False, with nothing changed, for a file this program cannot play.
bool watch_kept_replay(const std::string &path);
// Waits until the keys that stop a playback (X, Escape, the menu key) are
// up, and drops what was typed and pressed meanwhile.
void let_go_of_keys();
// The playback goes on live from this moment, recorded into `path` (a
// kept replay's when empty), as a practice run. False when nothing plays.
bool take_over_playback(const std::string &path);
// The turns of the main loop since the game began: a replay's frame count.
int main_loop_turns();
