/*
 * Boils the state of the game down to integers that a replay's end can be compared by, and sets up
 * playback, recording or neither before the first level starts. Playback wins when both files are
 * given: the record path then becomes the one a take-over writes to. In every case the random
 * numbers are seeded last, from the replay's header or from the live start seed.
 */
#include "shell/replay_summary.h"

#include "files/printable.h"
#include "game/assists.h"
#include "game/difficulty.h"
#include "game/level.h"
#include "game/object.h"
#include "game/campaign.h"
#include "game/player.h"
#include "shell/command_line.h"
#include "shell/practice.h"
#include "shell/shell.h"
#include "shell/user_settings.h"
#include "render/engine.h"
#include "render/live_input.h"
#include "replay/replay.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

const char game_version[] = "1.14";

// FNV-1a steps over the eight bytes of the double, low byte first. The exact bits are hashed, so
// two positions that differ only in the last bit still give different input to the checksum.
static uint64_t mix_position(uint64_t hash, double v) {
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; i++) hash = (hash ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
    return hash;
}

replay::Summary game_summary(int frames) {
    replay::Summary s;
    // The order of the lists is part of the summary: it decides which slot each count goes to and
    // the order in which positions enter the hash. A change here makes existing recordings
    // disagree at their end.
    object_list *lists[5] = {&world_list, &hostile_list, &projectile_list, &message_list, &item_list};
    uint64_t hash = 14695981039346656037ull;
    for (int l = 0; l < 5; l++) {
        int live = 0;
        for (int i = 0; i < lists[l]->count; i++) {
            object_type *o = lists[l]->items[i];
            if (!o) continue;
            live++;
            hash = mix_position(mix_position(hash, o->x), o->y);
        }
        // The five counts take slots 4 to 8, between the level clock in 3 and the frame count in
        // 9. Empty entries of a list are not counted.
        s.values[4 + l] = live;
    }
    s.values[0] = the_player ? the_player->score : 0;
    // Kept in thousandths so that the summary holds integers only: a health of 57.25 becomes
    // 57250. Without a player both score and health are 0.
    s.values[1] = the_player ? llround(the_player->health * 1000) : 0;
    s.values[2] = level_number;
    s.values[3] = llround(level_clock * 1000);
    s.values[9] = frames;
    s.values[10] = int64_t(hash);
    return s;
}

void start_replay_options(const CommandLine &options) {
    replay::reset();
    const char *record = options.record.empty() ? nullptr : options.record.c_str();
    const char *play = options.playback.empty() ? nullptr : options.playback.c_str();
    bool timed = options.timed;
    unsigned seed = live_start_seed();
    if (play) {
        replay::File header;
        std::string error;
        if (!replay::begin_playback(play, game_version, &header, &error))
            fatal_error("%s", error.c_str());
        seed = header.seed;
        if (!difficulty_from_name(header.difficulty.c_str(), &current_difficulty))
            fatal_error("%s: recorded at a difficulty this program does not have (%s)",
                        files::printable(play).c_str(), files::printable(header.difficulty).c_str());
        level_number = header.start_level;
        // Start level 0 marks a game recorded from the menu, the same value the recording branch
        // below passes when the menu is active.
        menu_active = level_number == 0;
        // The recorded assists, for the game and for a New Game or Options
        // screen in the recorded input (nothing of a playback is saved).
        assist_setting.speed = header.speed;
        assist_setting.invincible = header.invincible;
        reset_assists(assist_setting);
        // A kept replay's start, as begin_title_game made it; the start-up
        // begins the level there.
        take_recorded_start(header.from_title, header.start_level, header.at_boss);
        replay::set_timing(timed);
        replay::set_take_over_path(options.record);
    } else if (record) {
        replay::begin_recording(record, game_version, menu_active ? 0 : level_number, seed,
                                difficulty_name(current_difficulty));
        replay::record_assists(current_assists.speed, current_assists.invincible);
    }
    // A recording has stored this same seed, so its playback draws the same random numbers.
    srand(seed);
}
