// The replays the game keeps of the player's games: replays/ in the data
// folder, one file a game started from the title.
#pragma once

#include <string>
#include <vector>

// replays/ in the data folder, made when first needed; empty when it cannot be had.
std::string kept_replays_folder();

// A name in that folder for a game starting now, by the local date and time
// ("2026-12-18_01-15-42.rpl", "-2" and on added when taken); empty when
// the folder cannot be had.
std::string new_kept_replay_path();

// How many of the newest kept replays stay; older ones go unless kept for
// a best score.
constexpr int kept_replays_count = 10;

// Whether `name` is one new_kept_replay_path gives, and its order among
// them: the date and time, then the number added when the name was taken.
bool kept_replay_order(const std::string &name, std::string *stamp, int *number);

// Deletes from `folder` the kept replays older than the newest `keep`,
// except those named in `kept_for_scores`. Files of other names are left
// alone. Returns how many were deleted.
int prune_kept_replays(const std::string &folder, const std::vector<std::string> &kept_for_scores,
                       int keep = kept_replays_count);

// The same in the kept replays' folder, keeping every replay that an entry
// of scores.txt names.
int prune_kept_replays();
