// Plays the campaign's levels with the autopilot and a mortal ship on the
// headless binding, in order, upgrades carried over as in a real game, and
// prints a table per level: deaths, damage taken, score, time to the boss
// and time to completion. A level not completed in time is left for the next.
//
//   difficulty_report [--data DIR] [--from N] [--to N] [--minutes M] [--frame-ms MS] [--seed S]
//                     [--lookahead SECONDS] [--reaction SECONDS]
//
// The pilot here is meant to stand for a person, not for the campaign test's
// omniscient one: by default it sees 0.3 s ahead and holds each stick choice
// for 0.15 s (--lookahead 0.8 --reaction 0 gives the test's pilot).
#include "game/enemy.h"
#include "game/level.h"
#include "game/object.h"
#include "game/player.h"
#include "game/shell.h"
#include "headless/autopilot.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <string>

namespace {

std::string clock_text(double s) {
    if (s < 0) return "-";
    char text[32];
    snprintf(text, sizeof text, "%d:%04.1f", int(s) / 60, s - int(s) / 60 * 60);
    return text;
}

// The enemy nearest the ship, as "enemy K at (dx, dy)", to name what a
// sudden death ran into.
std::string nearest_enemy() {
    const enemy_type *best = nullptr;
    double best_d = 1e9;
    for (int i = 0; i < hostile_list.count; i++) {
        auto e = dynamic_cast<const enemy_type *>(hostile_list.items[i]);
        if (!e) continue;
        double d = std::hypot(e->x - the_player->x, e->y - the_player->y);
        if (d < best_d) {
            best_d = d;
            best = e;
        }
    }
    if (!best) return "no enemy";
    char text[64];
    snprintf(text, sizeof text, "enemy%d at (%+.2f, %+.2f)", best->kind, best->x - the_player->x,
             best->y - the_player->y);
    return text;
}

void usage() {
    fprintf(stderr,
            "usage: difficulty_report [--data DIR] [--from N] [--to N] [--minutes M] [--frame-ms MS] "
            "[--seed S] [--lookahead SECONDS] [--reaction SECONDS]\n");
    exit(2);
}

}  // namespace

int main(int argc, char **argv) {
    std::string dir = DATA_DIR;
    int from = 1, to = 5, frame_ms = 33;
    double minutes = 10;
    autopilot::set_lookahead(0.3);
    autopilot::set_reaction(0.15);
    for (int i = 1; i < argc; i++) {
        auto value = [&]() -> const char * {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        if (!strcmp(argv[i], "--data")) dir = value();
        else if (!strcmp(argv[i], "--from")) from = atoi(value());
        else if (!strcmp(argv[i], "--to")) to = atoi(value());
        else if (!strcmp(argv[i], "--minutes")) minutes = atof(value());
        else if (!strcmp(argv[i], "--frame-ms")) frame_ms = atoi(value());
        else if (!strcmp(argv[i], "--seed")) srand(unsigned(atoi(value())));
        else if (!strcmp(argv[i], "--lookahead")) autopilot::set_lookahead(atof(value()));
        else if (!strcmp(argv[i], "--reaction")) autopilot::set_reaction(atof(value()));
        else usage();
    }
    if (from < 1 || to < from || frame_ms < 1 || frame_ms > 50 || minutes <= 0) usage();

    autopilot::start_game_in(dir, frame_ms);
    autopilot::Run run;
    autopilot::warp_to_level(run, from);
    while (level_number <= to) {
        int level = level_number;
        double started = autopilot::virtual_seconds();
        while (level_number == level && autopilot::virtual_seconds() - started < minutes * 60) {
            int was_alive = the_player->alive;
            double health = the_player->health + the_player->shield;
            std::string nearest = nearest_enemy();
            autopilot::play_turn(run);
            // Where the pilot dies, and with how much left, tells which wave
            // to look at and whether it was worn down or struck at once.
            if (was_alive && !the_player->alive && level_number == level)
                fprintf(stderr, "level %d: death at script second %.1f with %.1f health and shield left, %s\n",
                        level, level_clock, health, nearest.c_str());
        }
        // The level after the last one is not played: the end record would
        // end this program.
        if (level_number == level && level < to) autopilot::warp_to_level(run, level + 1);
        else if (level_number == level) break;
        fprintf(stderr, "%s\n", autopilot::describe(run.levels[run.levels.size() - 2]).c_str());
    }

    printf("%-6s %7s %8s %11s %12s %7s %10s %s\n", "level", "deaths", "damage", "boss deaths",
           "boss damage", "score", "boss at", "completed");
    for (const autopilot::LevelRecord &r : run.levels) {
        if (r.level < from || r.level > to) continue;
        char done[64];
        if (r.completed >= 0) snprintf(done, sizeof done, "%s", clock_text(r.completed).c_str());
        else snprintf(done, sizeof done, "not completed within %g minutes", minutes);
        printf("%-6d %7d %8.1f %11d %12.1f %7d %10s %s\n", r.level, r.deaths, r.damage, r.boss_deaths,
               r.boss_damage, r.score, clock_text(r.boss_seen).c_str(), done);
    }
    return 0;
}
