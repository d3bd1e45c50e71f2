// Plays the campaign's levels with the autopilot and a mortal ship on the
// headless binding, in order, upgrades carried over as in a real game, and
// prints a table per level: deaths, damage taken, score, time to the boss
// and time to completion. A level not completed in time is left for the next.
//
//   difficulty_report [--data DIR] [--from N] [--to N] [--minutes M] [--frame-ms MS] [--seed S]
//                     [--difficulty easy|normal|hard] [--pilot casual|skilled|expert]
//                     [--lookahead SECONDS] [--reaction SECONDS] [--values D,S,I,B,P] [--hits]
//                     [--speed 50..100] [--invincible]
//   difficulty_report --table [--seeds N] [--jobs J] [--damage-at] [--pilot P] [--difficulty D] [...]
//
// The pilot here is meant to stand for a person, not for the campaign test's
// omniscient one: by default it is the skilled pilot, which sees 0.3 s ahead
// and holds each stick choice for 0.15 s (--lookahead 0.8 --reaction 0 gives
// the test's pilot). --table plays every pilot on every difficulty (or the
// ones named) with seeds 1..N, each run in its own process, J at a time.
// A single run tells where its damage was taken, ten script seconds at a
// time; --hits tells each hit as it is taken. --damage-at adds the places
// column, summed over the seeds, to the table.
// --values tries scale values for the chosen difficulty before they go into
// the game's table: damage taken, fire speed, fire interval, boss health,
// pick-up chance. --speed and --invincible play with those assists on; the
// times are then real seconds, the places still script seconds.
#include "game/difficulty.h"
#include "headless/autopilot.h"
#include "pilot_run.h"
#include "report_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage() {
    fprintf(stderr,
            "usage: difficulty_report [--data DIR] [--from N] [--to N] [--minutes M] [--frame-ms MS] "
            "[--seed S] [--difficulty easy|normal|hard] [--pilot casual|skilled|expert] "
            "[--lookahead SECONDS] [--reaction SECONDS] [--values D,S,I,B,P] [--hits] [--speed 50..100] [--invincible]\n"
            "       difficulty_report --table [--seeds N] [--jobs J] [--damage-at] [--pilot P] [--difficulty D] [...]\n"
            "A single run prints each level's deaths and damage and where they happened, in script seconds ten at\n"
            "a time; --hits tells each hit on stderr: script second, damage, the ship's place, the nearest enemy.\n"
            "--table plays pilots x difficulties x seeds 1..N; --damage-at adds the damage's places to it.\n");
    exit(2);
}

void print_run(const std::vector<level_result> &results, double minutes) {
    printf("%-6s %7s %8s %7s %10s %-32s %-24s %s\n", "level", "deaths", "damage", "score", "boss at", "completed",
           "deaths at script s", "damage at script s");
    for (const level_result &r : results) {
        char done[64];
        if (r.completed >= 0) snprintf(done, sizeof done, "%s", clock_text(r.completed).c_str());
        else snprintf(done, sizeof done, "not completed within %g minutes", minutes);
        std::string places;
        for (double s : r.death_seconds) places += (places.empty() ? "" : " ") + std::to_string(int(s));
        printf("%-6d %7d %8.1f %7d %10s %-32s %-24s %s\n", r.level, r.deaths, r.damage, r.score,
               clock_text(r.boss_seen).c_str(), done, places.empty() ? "-" : places.c_str(),
               places_text(r.damage_places).c_str());
    }
}

}  // namespace

int main(int argc, char **argv) {
    run_settings settings;
    settings.data_dir = DATA_DIR;
    const autopilot::Pilot *pilot = autopilot::find_pilot("skilled");
    int pilot_named = 0, difficulty_named = 0, table = 0, with_damage = 0, hits = 0, seeds = 3, jobs = 2;
    double lookahead = -1, reaction = -1;
    const char *values = nullptr;
    difficulty_level level = DIFFICULTY_NORMAL;
    for (int i = 1; i < argc; i++) {
        auto value = [&]() -> const char * {
            if (i + 1 >= argc) usage();
            return argv[++i];
        };
        if (!strcmp(argv[i], "--data")) settings.data_dir = value();
        else if (!strcmp(argv[i], "--from")) settings.from = atoi(value());
        else if (!strcmp(argv[i], "--to")) settings.to = atoi(value());
        else if (!strcmp(argv[i], "--minutes")) settings.minutes = atof(value());
        else if (!strcmp(argv[i], "--frame-ms")) settings.frame_ms = atoi(value());
        else if (!strcmp(argv[i], "--seed")) settings.seed = unsigned(atoi(value()));
        else if (!strcmp(argv[i], "--lookahead")) lookahead = atof(value());
        else if (!strcmp(argv[i], "--reaction")) reaction = atof(value());
        else if (!strcmp(argv[i], "--values")) values = value();
        else if (!strcmp(argv[i], "--table")) table = 1;
        else if (!strcmp(argv[i], "--damage-at")) with_damage = 1;
        else if (!strcmp(argv[i], "--hits")) hits = 1;
        else if (!strcmp(argv[i], "--speed")) settings.speed = atoi(value());
        else if (!strcmp(argv[i], "--invincible")) settings.invincible = 1;
        else if (!strcmp(argv[i], "--seeds")) seeds = atoi(value());
        else if (!strcmp(argv[i], "--jobs")) jobs = atoi(value());
        else if (!strcmp(argv[i], "--pilot")) {
            pilot = autopilot::find_pilot(value());
            if (!pilot) usage();
            pilot_named = 1;
        } else if (!strcmp(argv[i], "--difficulty")) {
            if (!difficulty_from_name(value(), &level)) usage();
            difficulty_named = 1;
        } else usage();
    }
    if (settings.from < 1 || settings.to < settings.from || settings.frame_ms < 1 || settings.frame_ms > 50 ||
        settings.minutes <= 0 || seeds < 1 || jobs < 1 || settings.speed < 50 || settings.speed > 100 ||
        settings.speed % 10 != 0)
        usage();
    if (values) {
        difficulty_values v;
        if (sscanf(values, "%lf,%lf,%lf,%lf,%lf", &v.damage_taken, &v.fire_speed, &v.fire_interval, &v.boss_health,
                   &v.pickup_chance) != 5)
            usage();
        set_difficulty_values(level, v);
    }
    settings.lookahead = lookahead >= 0 ? lookahead : pilot->lookahead;
    settings.reaction = reaction >= 0 ? reaction : pilot->reaction;

    if (table) {
        std::vector<table_case> cases;
        for (int p = 0; p < autopilot::pilot_count; p++) {
            if (pilot_named && &autopilot::pilots[p] != pilot) continue;
            for (int d = 0; d < DIFFICULTY_COUNT; d++) {
                if (difficulty_named && d != level) continue;
                for (int s = 1; s <= seeds; s++) cases.push_back({&autopilot::pilots[p], difficulty_level(d), unsigned(s)});
            }
        }
        return print_table(settings, cases, jobs, with_damage);
    }

    settings.difficulty = level;
    settings.verbose = 1;
    settings.hits = hits;
    print_run(play_run(settings), settings.minutes);
    return 0;
}
