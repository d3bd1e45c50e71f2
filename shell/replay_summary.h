// The state of the game a replay's end is checked against, and the options
// that record, play back and time a replay.
#pragma once

#include "replay/replay_file.h"

struct CommandLine;

// The program's version, kept in every recording: a replay from another
// version is refused rather than played into a different game.
extern const char game_version[];

// Score, health, level, level clock, the size of each object list, the
// turns of the main loop, and a checksum of every object's position.
replay::Summary game_summary(int frames);

// -record FILE, -playdemo FILE, -timedemo FILE: starts the replay layer,
// seeds the game's random numbers (from the replay, or from the binding's
// start seed) and, in playback, sets the recorded start level and
// difficulty. A file it cannot use stops the program through fatal_error.
void start_replay_options(const CommandLine &options);
