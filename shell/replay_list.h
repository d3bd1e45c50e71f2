// The kept replays as the Replays screen lists them: each file's header and
// summary, newest first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KeptReplay {
    std::string path;
    int64_t modified = 0;   // seconds since the epoch: the order and the date shown
    bool damaged = false;   // not a replay this program can read: listed so, never played
    std::string difficulty;
    int level = 0;          // reached
    int64_t score = 0;
    int64_t length_ms = 0;
};

// The *.rpl files of `folder`, newest first (the name breaks a tie); a
// folder that cannot be read lists none.
std::vector<KeptReplay> list_kept_replays(const std::string &folder);

// The list's date ("2026-12-18 01:15", local time) and length ("2:05").
std::string kept_replay_date(const KeptReplay &r);
std::string kept_replay_length(const KeptReplay &r);
