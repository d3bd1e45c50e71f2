// The real game's start-up, run again and again in one process by tests and
// tools that drive the game through the headless binding.
#pragma once

#include <string>
#include <vector>

namespace headless {

// In `dir`: the game's own start-up with no arguments (a new game at the
// title, display and audio, sounds, font and pictures, the title tune),
// then what the main loop remembers before its first turn. The title menu
// is what the next turn shows. The binding's own state (clock, keys, logs)
// is the caller's to reset.
void start_game_in(const std::string &dir);
// The same with a command line (its first word is the program's name).
void start_game_in(const std::string &dir, const std::vector<std::string> &args);

}  // namespace headless
