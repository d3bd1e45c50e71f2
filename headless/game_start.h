// The real game's start-up, run again and again in one process by tests and
// tools that drive the game through the headless binding.
#pragma once

#include <string>

namespace headless {

// In `dir`: puts the shell back to its start values, opens the display and
// audio, loads sounds, font and pictures, readies the ship and the camera,
// and prepares the main loop. The title menu is what the next turn shows.
void start_game_in(const std::string &dir);

}  // namespace headless
