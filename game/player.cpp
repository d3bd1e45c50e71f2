// The player's ship: movement, bob, firing by weapon level, shield, death.
#include "game/player.h"

#include "core/controls.h"
#include "core/resources.h"
#include "core/world.h"
#include "effects/effects.h"
#include "effects/sound_cues.h"
#include "game/assists.h"
#include "game/difficulty.h"
#include "game/shot.h"

#include <algorithm>
#include <cmath>

player_type *the_player = nullptr;

namespace {

const double ship_speed = 0.7;
const double shot_speed = 3.0;
const double side_angle = 0.3490658503988659;   // 20 degrees

struct rgb {
    double r, g, b;
};

// One shot of a volley. `image` points at the resource global so that the
// table can be built before the pictures are loaded.
struct shot_recipe {
    int kind;
    double dx, dy, direction;
    Bitmap **image;
    int size_by_image;   // size from the particle6 / particle2 widths, else 0.1
    rgb from, to;
    double damage;
    int odd_volleys_only;
};

struct weapon_level {
    double cooldown;
    int shot_count;
    shot_recipe shots[4];
};

const rgb yellow = {255, 255, 0}, red = {255, 0, 0}, magenta = {255, 0, 255},
          blue = {0, 0, 255}, cyan = {0, 255, 255}, green = {0, 255, 0};

const weapon_level weapon_levels[5] = {
    {0.08, 1, {{1, 0, 0, 0, &bmp_particle[1], 0, yellow, red, 1.0, 0}}},
    {0.1, 2,
     {{9, 0.03, 0.015, 0, &bmp_particle[1], 0, magenta, blue, 1.0, 0},
      {9, 0.03, -0.015, 0, &bmp_particle[1], 0, magenta, blue, 1.0, 0}}},
    {0.12, 2,
     {{2, 0.03, 0.015, 0, &bmp_particle[5], 1, cyan, green, 1.5, 0},
      {2, 0.03, -0.015, 0, &bmp_particle[5], 1, cyan, green, 1.5, 0}}},
    {0.08, 3,
     {{3, 0, 0, 0, &bmp_particle[1], 0, magenta, red, 1.5, 0},
      {4, 0, 0, -side_angle, &bmp_particle[4], 0, magenta, red, 0.5, 0},
      {5, 0, 0, side_angle, &bmp_particle5_flipped, 0, magenta, red, 0.5, 0}}},
    {0.08, 4,
     {{6, 0.03, 0.015, 0, &bmp_particle[5], 1, cyan, green, 1.5, 1},
      {6, 0.03, -0.015, 0, &bmp_particle[5], 1, cyan, green, 1.5, 1},
      {7, 0, 0, -side_angle, &bmp_particle[4], 0, cyan, blue, 0.5, 0},
      {8, 0, 0, side_angle, &bmp_particle5_flipped, 0, cyan, blue, 0.5, 0}}},
};

// The wide shots are drawn at particle6's own scale relative to particle2.
double size_by_image() {
    Bitmap *wide = bmp_particle[5], *base = bmp_particle[1];
    if (!wide || !base || base->w <= 0) return 0.1;   // no picture: nothing is drawn anyway
    return wide->w * 4.0 / base->w * 0.025;
}

void launch(player_type *ship, const shot_recipe &recipe) {
    ion_fire *shot = new_shot(ship, ship->x + recipe.dx, ship->y + recipe.dy);
    shot->vx = shot_speed * std::cos(recipe.direction);
    shot->vy = shot_speed * std::sin(recipe.direction);
    shot->shot_kind = recipe.kind;
    shot->image = *recipe.image;
    shot->size = recipe.size_by_image ? size_by_image() : 0.1;
    shot->from_red = recipe.from.r;
    shot->from_green = recipe.from.g;
    shot->from_blue = recipe.from.b;
    shot->to_red = recipe.to.r;
    shot->to_green = recipe.to.g;
    shot->to_blue = recipe.to.b;
    shot->shot_damage = recipe.damage;
    add_object(&projectile_list, shot);
}

void fire_volley(player_type *ship) {
    play_sample(snd_laser2, 255, pan_for(ship->x), jitter_pitch(), 0);
    const weapon_level &level = weapon_levels[std::clamp(ship->weapon, 1, 5) - 1];
    for (int i = 0; i < level.shot_count; i++) {
        const shot_recipe &recipe = level.shots[i];
        if (recipe.odd_volleys_only && ship->volleys % 2 == 0) continue;
        launch(ship, recipe);
    }
    ship->next_fire = now + level.cooldown;
    ship->volleys++;
}

}  // namespace

player_type::player_type() { health = 20.0; }

void reset_player() {
    if (the_player) remove_object(the_player);
    the_player = new player_type();
}

void player_type::update() {
    if (!alive) {
        sprite = nullptr;   // neither drawn nor hit while dead
        return;
    }
    sprite = bmp_ship;
    vx = vy = 0;
    if (command_held(CMD_DOWN)) vy = ship_speed;
    if (command_held(CMD_UP)) vy -= ship_speed;
    if (command_held(CMD_LEFT)) vx -= ship_speed;
    if (command_held(CMD_RIGHT)) vx += ship_speed;

    if (shield != 0) shield_glow(x, y, shield);
    if (command_held(CMD_FIRE) && next_fire < now) fire_volley(this);

    double r = 0.2 * frame_time;
    if (vy == 0) bob = bob < 0 ? std::min(bob + r, 0.0) : std::max(bob - r, 0.0);
    else if (vy > 0) bob += r;
    else bob -= r;
    bob = std::clamp(bob, -0.05, 0.05);

    path_y += vy * frame_time;
    path_x += vx * frame_time;
    path_x = std::clamp(path_x, 0.05, view_width - 0.05);
    path_y = std::clamp(path_y, 0.1, world_height - 0.1);
    x = path_x;
    y = path_y + bob;
    exhaust_puff(x, y, &next_exhaust);
}

void player_type::damage(object_type *attacker, double amount) {
    // The wreck keeps its sprite until its next update; a second hit in the
    // same collision pass must not burst it again.
    if (!alive) return;
    // The invincible assist: enemies still burst on contact, the ship is untouched.
    if (current_assists.invincible) return;
    amount *= difficulty().damage_taken;
    if (shield == 0) {
        health -= amount;
    } else {
        // The shield takes the whole hit, however large.
        shield -= amount;
        if (shield < 0) shield = 0;
    }
    if (health <= 0) die(attacker);
}

void player_type::die(object_type *) {
    player_explosion(x, y);
    weapon = 1;
    shield = 0;
    if (health < 0) health = 0;
    alive = 0;
    deaths += 1;
}
