// Enemy ships: the per-kind values, the frame update, ramming and death.
#include "game/enemy.h"

#include "core/resources.h"
#include "core/world.h"
#include "effects/effects.h"
#include "effects/sound_cues.h"
#include "game/boss.h"
#include "game/difficulty.h"
#include "game/item.h"
#include "game/message.h"
#include "game/player.h"
#include "game/wave_format.h"

#include <cmath>

namespace {

struct kind_values {
    int score;
    double health;
    double vx;
    int armed;
    int contact_damage;
};

// Indexed by kind - 1; kinds 6 and 7 are asteroids and have no row.
const kind_values kind_table[kind_last_ship] = {
    {20, 4.0, -0.6, 1, 2},      // 1
    {10, 1.0, -0.6, 0, 2},      // 2
    {50, 4.0, -0.3, 1, 2},      // 3
    {40, 4.0, -0.6, 1, 2},      // 4
    {20, 2.0, -0.6, 0, 2},      // 5
    {0, 0, 0, 0, 0},            // 6
    {0, 0, 0, 0, 0},            // 7
    {40, 9.0, -0.3, 0, 2},      // 8
    {150, 10.0, -0.3, 1, 5},    // 9
    {15, 2.0, -0.6, 0, 2},      // 10
    {20, 1.0, -0.9, 0, 2},      // 11
    {50, 3.0, -0.6, 1, 2},      // 12
    {100, 100.0, -0.6, 0, 9999},// 13
    {50, 3.0, -0.6, 1, 2},      // 14
    {30, 2.0, -0.6, 0, 2},      // 15: fires once by its own rule
    {50, 5.0, -0.6, 1, 2},      // 16
    {50, 3.0, -0.3, 1, 2},      // 17
    {20, 4.0, -0.6, 1, 2},      // 18
    {50, 5.0, -0.3, 1, 2},      // 19
};

// Tests the base position, so a wobbler's swing cannot get it removed. A ship exactly on a bound
// counts as inside, which a new enemy at cull_right needs.
bool outside_cull_box(const enemy_type *e) {
    return e->base_x < cull_left || e->base_y < cull_top || e->base_y > cull_bottom ||
           e->base_x > cull_right;
}

}  // namespace

// Only fills the enemy in; putting it into an object list is left to the caller.
enemy_type *make_enemy(int kind, double y, int pattern) {
    enemy_type *e = new enemy_type();
    e->kind = kind;
    e->pattern = pattern;
    e->base_x = cull_right;
    e->base_y = e->home_y = y;
    e->born = now;
    if (pattern == 1) e->vy = 0.25;
    else if (pattern == 2) e->vy = -0.25;
    else if (pattern == 4) e->vy = (frand() * 2 - 1) * 0.25;
    e->x = e->base_x;
    e->y = e->base_y;
    e->smooth = 1;
    // The row is found by kind - 1, so a kind that is no ship must not reach the lookup.
    if (is_ship_kind(kind)) {
        const kind_values &k = kind_table[kind - 1];
        e->sprite = bmp_enemy[kind - 1];
        e->score = k.score;
        e->health = k.health;
        e->vx = k.vx;
        e->armed = k.armed;
        e->contact_damage = k.contact_damage;
    } else {
        // Not a ship of the game: never drawn, never collides, and it must
        // not make firing sounds without shots.
        e->armed = 0;
    }
    // Holds back the first shot: 1.8 s at Normal's interval of 1, 3.24 s at Easy's 1.8.
    if (kind == kind_beamer) e->next_shot = now + 1.8 * difficulty().fire_interval;
    if (kind == kind_vertical_gunner) {
        e->smooth = 0;
        if (e->base_y < 1.0) e->angle = 0.5;   // faces the other way in the upper half
    }
    if (kind == kind_diagonal_gunner && pattern > 4) e->vx = -0.6;
    return e;
}

// The path is kept in base_x and base_y, and x and y are derived from it afterwards, so the wobble
// offset does not build up from frame to frame.
void enemy_type::update() {
    base_x += frame_time * vx;
    base_y += frame_time * vy;
    steer_pattern(this);

    // Angles are in turns. With the player level and to the left, atan2 gives pi, so 0.5 + 0.5 =
    // 1, a whole turn: the picture stays unrotated.
    if (kind == kind_turret && the_player)
        angle = std::atan2(the_player->y - y, the_player->x - x) / (2 * M_PI) + 0.5;

    if (outside_cull_box(this)) {
        // A beam reads its owner's position in each update, so the beams must go before their
        // owner does.
        if (kind == kind_beamer) remove_beams_of(this);
        remove_object(this);
        return;
    }
    x = base_x;
    y = base_y;

    if (kind == kind_charger) turn_and_charge(this);
    if (kind == kind_wobbler) {
        // The wobble repeats every 2 s. cos(cos(t)) stays between 0.54 and 1, so x is shifted
        // right by 0.054 to 0.1, while y swings about 0.084 either way.
        double t = (now - born) * M_PI;
        x = base_x + 0.1 * std::cos(std::cos(t));
        y = base_y + 0.1 * std::sin(std::sin(t));
    }

    // Volleys need a living player and a base position at most 0.1 beyond the view's sides, so
    // ships still far off screen hold their fire.
    if (the_player && the_player->alive && base_x <= view_width + 0.1 && base_x >= -0.1 &&
        next_shot < now && armed)
        fire_volley(this);
    if (kind == kind_one_shot && toggle == 0 && x < view_width * 0.35) fire_single_shot(this);
}

void enemy_type::collide(object_type *other) {
    if (other != the_player) return;
    other->damage(this, contact_damage);
    die(nullptr);
}

// A null killer means the ship rammed the player: points and burst still come, but no item drop is
// rolled.
void enemy_type::die(object_type *killer) {
    if (kind == kind_beamer) remove_beams_of(this);
    play_sample(snd_explode2, 255, pan_for(x), jitter_pitch(), 0);
    award_points(score, x, y, vx);
    if (killer) roll_item_drop(x, y, enemy_drop_chance);
    fire_burst(x, y, vx, 50);
    remove_object(this);
}
