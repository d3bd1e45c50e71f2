// The command line of both programs: one table of options, read by one
// function that does no I/O, so that the start-up, --help and the tests all
// see the same options.
#pragma once

#include "game/difficulty.h"

#include <cstdio>
#include <string>

// What the command line asked for. A field left as it starts means "as
// settings.ini (or the program's default) has it".
struct CommandLine {
    std::string program = "shooter";   // argv[0]'s base name, made printable: the name messages give
    bool help = false;                 // --help
    bool version = false;              // --version
    std::string data_dir;              // -data DIR; empty: the compiled-in folder or the working one
    int warp_level = 0;                // -warp N, 1-99; 0: the title menu
    bool difficulty_given = false;     // -difficulty NAME, for this run only
    difficulty_level difficulty = DIFFICULTY_NORMAL;
    int windowed = -1;                 // -window 1, -fullscreen 0; -1: settings.ini's
    int scale = -1;                    // -scale N, 0-64; -1: settings.ini's
    bool nocap = false;                // -nocap
    bool smooth = false;               // -smooth
    std::string record;                // -record FILE; empty: no recording
    std::string playback;              // -playdemo FILE or -timedemo FILE; empty: none
    bool timed = false;                // -timedemo: also no frame cap and instant fades
};

// Reads argv[1] to argv[argc - 1] into `out`, left to right; of two options
// that contradict (-window, -fullscreen; -playdemo, -timedemo) or repeat,
// the last wins. --help and --version end the reading. Returns "" or the one
// line (without a newline) that tells what is wrong, naming the program:
// "shooter: unknown option '-foo'; see --help".
std::string parse_command_line(int argc, char **argv, CommandLine *out);

// The usage line, then one line an option with its help, each ending in a
// newline.
std::string command_line_help(const std::string &program);

// What the programs do before anything opens: the help or "PROGRAM VERSION"
// on `out` (status 0), or the parse's `error` on `err` (status 2). Returns
// that status, or -1 when the game is to start.
int exit_before_start(const CommandLine &options, const std::string &error, const char *version,
                      FILE *out, FILE *err);
