#include "pilot_run.h"

#include "game/boss.h"
#include "game/enemy.h"
#include "game/level.h"
#include "game/object.h"
#include "game/player.h"
#include "shell/new_game.h"
#include "shell/shell.h"
#include "headless/autopilot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string clock_text(double s) {
    if (s < 0) return "-";
    // Whole tenths first, so that 359.96 s reads 6:00.0, not 5:60.0.
    long tenths = std::lround(s * 10);
    char text[32];
    snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths % 600 / 10, tenths % 10);
    return text;
}

std::string places_text(const std::map<int, double> &buckets) {
    std::string text;
    char part[64];
    for (auto [from, amount] : buckets) {
        if (std::lround(amount) == 0) continue;
        snprintf(part, sizeof part, "%s%d-%d s: %ld", text.empty() ? "" : ", ", from, from + place_bucket_s,
                 std::lround(amount));
        text += part;
    }
    return text.empty() ? "-" : text;
}

namespace {

// The enemy or boss nearest the ship, as "enemy K at (dx, dy)", to name
// what a sudden death or a hit ran into.
std::string nearest_enemy() {
    const object_type *best = nullptr;
    double best_d = 1e9;
    for (int i = 0; i < hostile_list.count; i++) {
        const object_type *o = hostile_list.items[i];
        if (!dynamic_cast<const enemy_type *>(o) && !dynamic_cast<const boss_type *>(o)) continue;
        double d = std::hypot(o->x - the_player->x, o->y - the_player->y);
        if (d < best_d) {
            best_d = d;
            best = o;
        }
    }
    if (!best) return "no enemy";
    auto e = dynamic_cast<const enemy_type *>(best);
    char text[64];
    snprintf(text, sizeof text, "%s%d at (%+.2f, %+.2f)", e ? "enemy" : "boss of level ", e ? e->kind : level_number,
             best->x - the_player->x, best->y - the_player->y);
    return text;
}

level_result result_of(const autopilot::LevelRecord &r, const std::vector<double> &deaths,
                       const std::map<int, double> &damage_places) {
    level_result out;
    out.level = r.level;
    out.deaths = r.deaths;
    out.damage = r.damage;
    out.boss_seen = r.boss_seen;
    out.completed = r.completed;
    out.score = r.score;
    out.death_seconds = deaths;
    out.damage_places = damage_places;
    return out;
}

}  // namespace

std::vector<level_result> play_run(const run_settings &settings) {
    autopilot::set_lookahead(settings.lookahead);
    autopilot::set_reaction(settings.reaction);
    autopilot::start_game_in(settings.data_dir, settings.frame_ms);
    // The run's own game, after the start-up's at the title.
    new_game({settings.from, settings.difficulty, settings.seed}, {settings.speed, settings.invincible});
    autopilot::Run run;
    autopilot::open_record(run);
    std::vector<std::vector<double>> deaths(settings.to + 1);
    std::vector<std::map<int, double>> damage_places(settings.to + 1);
    while (level_number <= settings.to) {
        int level = level_number;
        double started = autopilot::virtual_seconds();
        while (level_number == level && autopilot::virtual_seconds() - started < settings.minutes * 60) {
            int was_alive = the_player->alive;
            double health = the_player->health + the_player->shield;
            std::string nearest = settings.verbose ? nearest_enemy() : std::string();
            size_t records = run.levels.size();
            double damage = records ? run.levels.back().damage : 0;
            autopilot::play_turn(run);
            // The turn's share of the level's damage, at the script second it
            // was taken: what hurts a pilot, where, tells which wave to retune.
            double taken = records && run.levels.size() == records && level_number == level
                               ? run.levels.back().damage - damage
                               : 0;
            if (taken > 0) {
                damage_places[level][int(level_clock) / place_bucket_s * place_bucket_s] += taken;
                // A hit a frame for a while is a beam or a ram; single hits are shots.
                if (settings.hits)
                    fprintf(stderr, "level %d: hit at script second %.2f for %.1f, ship at (%.2f, %.2f), %s\n", level,
                            level_clock, taken, the_player->x, the_player->y, nearest_enemy().c_str());
            }
            if (!was_alive || the_player->alive || level_number != level) continue;
            deaths[level].push_back(level_clock);
            // Where the pilot dies, and with how much left, tells which wave
            // to look at and whether it was worn down or struck at once.
            if (settings.verbose)
                fprintf(stderr, "level %d: death at script second %.1f with %.1f health and shield left, %s\n",
                        level, level_clock, health, nearest.c_str());
        }
        // The level after the last one is not played: the end record would
        // end this program.
        if (level_number == level && level < settings.to) autopilot::warp_to_level(run, level + 1);
        else if (level_number == level) break;
        if (settings.verbose)
            fprintf(stderr, "%s\n", autopilot::describe(run.levels[run.levels.size() - 2]).c_str());
    }

    std::vector<level_result> results;
    for (const autopilot::LevelRecord &r : run.levels)
        if (r.level >= settings.from && r.level <= settings.to)
            results.push_back(result_of(r, deaths[r.level], damage_places[r.level]));
    return results;
}
