// The replays the game keeps of the player's games: replays/ in the data
// folder, one file a game started from the title.
#pragma once

#include <string>

// replays/ in the data folder, made when first needed; empty when it cannot be had.
std::string kept_replays_folder();

// A name in that folder for a game starting now, by the local date and time
// ("2026-12-18_01-15-42.rpl", "-2" and on added when taken); empty when
// the folder cannot be had.
std::string new_kept_replay_path();
