// The test pilot: reads the object lists like a player reads the screen,
// chooses one of nine stick positions by simulating each over a short
// horizon against straight-line forecasts of every threat, and keeps the
// records of a run.
#include "headless/autopilot.h"

#include "core/resources.h"
#include "core/world.h"
#include "game/asteroid.h"
#include "game/boss.h"
#include "game/enemy.h"
#include "game/item.h"
#include "game/level.h"
#include "game/play.h"
#include "game/player.h"
#include "shell/shell.h"
#include "game/shot.h"
#include "headless/game_start.h"
#include "headless/headless.h"
#include "render/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace autopilot {

namespace {

const double ship_speed = 0.7;     // world units per second, as the ship flies
double horizon = 0.8;              // seconds looked ahead when dodging
double reaction = 0;               // seconds a stick choice is held before the next
const double step = 0.05;          // forecast resolution
const double margin = 0.015;       // room kept around every threat
const double home_x = 0.22;        // where the pilot likes to sit: time to react
const double boss2_home_x = 0.06;  // the second boss's fan opens wider far from it

// Something that may hit the ship: a box moving in a straight line, there
// between `from` and `to` seconds from now.
struct Threat {
    double x, y, vx, vy, hw, hh, from, to;
};

struct Pos {
    double x, y;
};

int frame_ms_used = 33;
// When the stick choice now held was made.
int decided_ms = -1000000;
// Positions at the previous steer, to estimate the velocity of things that
// fly curved paths (enemies, bosses).
std::unordered_map<const object_type *, Pos> last_pos;

double half_w(const Bitmap *b) { return b ? b->w * 0.5 / screen_height : 0; }
double half_h(const Bitmap *b) { return b ? b->h * 0.5 / screen_height : 0; }

void velocity_of(const object_type *o, double *vx, double *vy) {
    if (auto s = dynamic_cast<const ion_fire *>(o)) {
        *vx = s->vx;
        *vy = s->vy;
        return;
    }
    if (auto a = dynamic_cast<const asteroid_type *>(o)) {
        *vx = a->vx;
        *vy = a->vy;
        return;
    }
    auto seen = last_pos.find(o);
    double dt = frame_ms_used / 1000.0;
    if (seen != last_pos.end() && dt > 0) {
        *vx = (o->x - seen->second.x) / dt;
        *vy = (o->y - seen->second.y) / dt;
        // A jump (a reused address, a restart) is no velocity.
        if (std::fabs(*vx) > 4 || std::fabs(*vy) > 4) *vx = *vy = 0;
        return;
    }
    *vx = *vy = 0;
    if (auto e = dynamic_cast<const enemy_type *>(o)) {
        *vx = e->vx;
        *vy = e->vy;
    }
}

void add_box(std::vector<Threat> &out, const object_type *o, double from, double to) {
    double vx, vy;
    velocity_of(o, &vx, &vy);
    out.push_back({o->x, o->y, vx, vy, half_w(o->sprite), half_h(o->sprite), from, to});
}

// The beams a boss is about to fire, from the boss's own timers: they come
// on at its pods' heights, reaching across the view.
void forecast_boss_beams(std::vector<Threat> &out) {
    double beam_hw = half_w(beam_box), beam_hh = half_h(beam_box);
    for (int i = 0; i < hostile_list.count; i++) {
        object_type *o = hostile_list.items[i];
        if (auto b = dynamic_cast<boss1_type *>(o)) {
            double wait = b->beam_time - now;
            if ((b->upper_pod || b->lower_pod) && wait < horizon) {
                double bx = b->x + pod_half_width(bmp_boss[1]) - view_width * 0.5;
                double vx, vy;
                velocity_of(b, &vx, &vy);
                for (double dy : {-0.18, 0.18})
                    out.push_back({bx, b->y + dy, 0, vy, beam_hw, beam_hh + 0.02, wait - 0.1, wait + 1.3});
            }
        } else if (auto b = dynamic_cast<boss2_type *>(o)) {
            double wait = 4 * (b->half_turns - b->spin_angle / M_PI);
            if (b->pods_shown > 0 && !b->beam_active && wait < horizon) {
                double bx = b->x - view_width * 0.5 - pod_half_width(bmp_boss[3]);
                double vx, vy;
                velocity_of(b, &vx, &vy);
                for (double dy : {-b->pod_radius, b->pod_radius})
                    out.push_back({bx, b->y + dy, 0, vy, beam_hw, beam_hh + 0.02, wait - 0.1, wait + 0.8});
            }
        }
    }
}

std::vector<Threat> gather_threats() {
    std::vector<Threat> out;
    for (int i = 0; i < hostile_list.count; i++) {
        object_type *o = hostile_list.items[i];
        if (o && o->sprite) add_box(out, o, 0, horizon);
    }
    for (int i = 0; i < projectile_list.count; i++) {
        object_type *o = projectile_list.items[i];
        if (!o || !o->sprite) continue;
        if (auto s = dynamic_cast<ion_fire *>(o)) {
            if (s->owner_list == &world_list) continue;   // the ship's own
            add_box(out, o, 0, horizon);
        } else if (auto beam = dynamic_cast<boss_laser *>(o)) {
            if (beam->owner == the_player) continue;
            double left = beam->duration - (now - beam->born) + 0.2;
            add_box(out, o, 0, left);
        }
    }
    forecast_boss_beams(out);
    return out;
}

// The height worth flying at: the nearest hostile ahead (led by its
// vertical speed over the shot's flight), or a pick-up when it is nearer.
Pos choose_goal(const player_type *ship) {
    Pos goal = {home_x, 1.0};
    for (int i = 0; i < hostile_list.count; i++)
        if (dynamic_cast<boss2_type *>(hostile_list.items[i])) goal.x = boss2_home_x;
    double best = 1e9;
    for (int i = 0; i < hostile_list.count; i++) {
        object_type *o = hostile_list.items[i];
        if (!o || !o->sprite) continue;
        double dx = o->x - ship->x;
        if (dx < 0.03 || o->x > view_width + 0.02) continue;
        double d = std::hypot(dx, o->y - ship->y);
        if (dynamic_cast<boss1_type *>(o) || dynamic_cast<boss2_type *>(o)) d *= 0.5;
        if (d < best) {
            double vx, vy;
            velocity_of(o, &vx, &vy);
            best = d;
            goal.y = o->y + vy * dx / 3.0;
        }
    }
    for (int i = 0; i < item_list.count; i++) {
        auto item = dynamic_cast<item_type *>(item_list.items[i]);
        if (!item || !item->sprite) continue;
        double dx = item->x - ship->x;
        if (dx < -0.05 || dx > 0.8) continue;
        double d = std::hypot(dx, item->y - ship->y) * 0.6;
        if (d < best) {
            best = d;
            goal.y = item->y;
        }
    }
    // Away from the world's edges there is room to dodge either way.
    goal.y = std::clamp(goal.y, 0.3, world_height - 0.3);
    return goal;
}

// How badly holding (dx, dy) for the whole horizon would go: every threat
// met counts, the sooner the worse.
double danger_of(const player_type *ship, const std::vector<Threat> &threats, int dx, int dy) {
    double shw = half_w(ship->sprite ? ship->sprite : bmp_ship) * 0.8;
    double shh = half_h(ship->sprite ? ship->sprite : bmp_ship) * 0.8;
    double danger = 0;
    for (const Threat &t : threats) {
        for (double s = 0; s <= horizon + 1e-9; s += step) {
            if (s < t.from || s > t.to) continue;
            double sx = std::clamp(ship->x + dx * ship_speed * s, 0.05, view_width - 0.05);
            double sy = std::clamp(ship->y + dy * ship_speed * s, 0.1, world_height - 0.1);
            double px = t.x + t.vx * s, py = t.y + t.vy * s;
            if (std::fabs(sx - px) < shw + t.hw + margin && std::fabs(sy - py) < shh + t.hh + margin) {
                danger += 2.0 - s / horizon;
                break;
            }
        }
    }
    return danger;
}

// Positions now, for the velocities estimated at the next steer.
void remember_positions() {
    last_pos.clear();
    for (object_list *list : {&hostile_list, &projectile_list})
        for (int i = 0; i < list->count; i++)
            if (object_type *o = list->items[i]) last_pos[o] = {o->x, o->y};
}

void release_all() {
    for (int k : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_LCONTROL}) headless::press(k, 0);
}

}  // namespace

void start_game_in(const std::string &dir, int frame_ms) { start_game_in(dir, frame_ms, {}); }

void start_game_in(const std::string &dir, int frame_ms, const std::vector<std::string> &args) {
    headless::reset();
    frame_ms_used = frame_ms;
    decided_ms = -1000000;
    headless::set_ms_per_read(frame_ms);
    headless::start_game_in(dir, args);
}

void steer() {
    player_type *ship = the_player;
    if (menu_active || level_number == 0 || !ship || !ship->alive) {
        release_all();
        last_pos.clear();
        decided_ms = -1000000;
        return;
    }
    // A clock that went back (a new game on a reset clock) holds nothing.
    int since = headless::now_ms() - decided_ms;
    if (since >= 0 && since < reaction * 1000) {
        // A slower pilot keeps its last choice until it reacts again.
        remember_positions();
        return;
    }
    decided_ms = headless::now_ms();
    std::vector<Threat> threats = gather_threats();
    Pos goal = choose_goal(ship);

    double best = 1e18;
    int best_dx = 0, best_dy = 0;
    const double lookahead = 0.15;   // how soon the goal should come closer
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            double sx = std::clamp(ship->x + dx * ship_speed * lookahead, 0.05, view_width - 0.05);
            double sy = std::clamp(ship->y + dy * ship_speed * lookahead, 0.1, world_height - 0.1);
            double cost = 20 * danger_of(ship, threats, dx, dy);
            // A ship pinned against the top or bottom has one way out.
            double end_y = ship->y + dy * ship_speed * horizon * 0.5;
            cost += 40 * std::max(0.0, std::max(0.3 - end_y, end_y - (world_height - 0.3)));
            // Short of the goal, standing still beats a move that overshoots.
            cost += std::max(std::fabs(goal.y - sy), std::fabs(goal.y - ship->y) > 0.03 ? 0 : 0.02 * std::abs(dy));
            cost += 0.5 * std::max(std::fabs(goal.x - sx), std::fabs(goal.x - ship->x) > 0.03 ? 0 : 0.02 * std::abs(dx));
            if (cost < best) {
                best = cost;
                best_dx = dx;
                best_dy = dy;
            }
        }
    headless::press(KEY_UP, best_dy < 0);
    headless::press(KEY_DOWN, best_dy > 0);
    headless::press(KEY_LEFT, best_dx < 0);
    headless::press(KEY_RIGHT, best_dx > 0);
    headless::press(KEY_LCONTROL, 1);
    remember_positions();
}

void set_lookahead(double seconds) { horizon = seconds; }

void set_reaction(double seconds) { reaction = seconds; }

// casual and skilled are the two pilots the campaign was first measured
// with; expert sees further and answers at once, as a practised player who
// knows the waves does.
const Pilot pilots[] = {
    {"casual", 0.2, 0.3},
    {"skilled", 0.3, 0.15},
    {"expert", 0.5, 0.08},
};
const int pilot_count = sizeof pilots / sizeof pilots[0];

const Pilot *find_pilot(const char *name) {
    for (const Pilot &p : pilots)
        if (!strcmp(p.name, name)) return &p;
    return nullptr;
}

void use_pilot(const Pilot &pilot) {
    horizon = pilot.lookahead;
    reaction = pilot.reaction;
}

double virtual_seconds() { return headless::now_ms() / 1000.0; }

void open_record(Run &run) {
    LevelRecord r;
    r.level = level_number;
    run.levels.push_back(r);
    run.level_started_ms = headless::now_ms();
    run.bosses.clear();
    run.was_alive = the_player->alive;
    run.last_health = the_player->health;
    run.last_shield = the_player->shield;
}

namespace {

double since_start(const Run &run) { return (headless::now_ms() - run.level_started_ms) / 1000.0; }

void watch_bosses(Run &run) {
    LevelRecord &r = run.levels.back();
    std::vector<const void *> alive;
    for (int i = 0; i < hostile_list.count; i++) {
        object_type *o = hostile_list.items[i];
        if (dynamic_cast<boss1_type *>(o) || dynamic_cast<boss2_type *>(o)) alive.push_back(o);
    }
    for (const void *b : alive)
        if (std::find(run.bosses.begin(), run.bosses.end(), b) == run.bosses.end()) {
            r.bosses_seen++;
            if (r.boss_seen < 0) r.boss_seen = since_start(run);
        }
    // A boss that left the list while the level's end is set was killed;
    // one that left through a restart was not.
    for (const void *b : run.bosses)
        if (std::find(alive.begin(), alive.end(), b) == alive.end() && level_end_time != 0) {
            r.bosses_killed++;
            r.boss_killed = since_start(run);
        }
    run.bosses = alive;
}

}  // namespace

void play_turn(Run &run) {
    int level_before = level_number;
    if (run.invulnerable && the_player->alive) {
        // More than any one frame of hits can take.
        the_player->health = 1e6;
        run.last_health = the_player->health;
    }
    steer();
    main_loop_turn();
    // Where the game's main loop would end, and the program with status 0.
    if (quit_requested) exit(0);

    if (level_number != level_before) {
        if (!run.levels.empty() && run.levels.back().level == level_before) {
            run.levels.back().completed = since_start(run);
            run.levels.back().score = saved_score;
        }
        open_record(run);
        return;
    }
    if (run.levels.empty()) return;
    LevelRecord &r = run.levels.back();
    player_type *ship = the_player;
    double damage = 0;
    int died = 0;
    if (run.was_alive && ship->alive) {
        // A health item lowers a topped-up ship to its maximum: no hit.
        double lost = run.last_health - ship->health;
        if (lost > 0 && (!run.invulnerable || ship->health > 1e5)) damage += lost;
        damage += std::max(0.0, run.last_shield - ship->shield);
    } else if (run.was_alive && !ship->alive) {
        damage += std::max(0.0, run.last_health) + std::max(0.0, run.last_shield);
        died = 1;
    }
    r.damage += damage;
    r.deaths += died;
    if (r.boss_seen >= 0) {
        r.boss_damage += damage;
        r.boss_deaths += died;
    }
    run.was_alive = ship->alive;
    run.last_health = ship->health;
    run.last_shield = ship->shield;
    r.score = ship->score;
    watch_bosses(run);
}

void warp_to_level(Run &run, int n) {
    if (!run.levels.empty() && run.levels.back().level == level_number) run.levels.back().score = the_player->score;
    level_number = n;
    start_level();
    menu_active = 0;
    screen_changed = 1;
    open_record(run);
}

std::string describe(const LevelRecord &r) {
    char text[256];
    snprintf(text, sizeof text,
             "level %d: boss seen at %.1f s (%d), killed at %.1f s (%d), completed at %.1f s, "
             "deaths %d (%d at the boss), damage %.1f (%.1f at the boss), score %d",
             r.level, r.boss_seen, r.bosses_seen, r.boss_killed, r.bosses_killed, r.completed, r.deaths,
             r.boss_deaths, r.damage, r.boss_damage, r.score);
    return text;
}

}  // namespace autopilot
