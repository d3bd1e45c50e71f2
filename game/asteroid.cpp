// Asteroids: tumble across, ram the ship, split when a large one breaks.
#include "game/asteroid.h"

#include "core/resources.h"
#include "core/world.h"
#include "effects/sound_cues.h"
#include "game/item.h"
#include "game/message.h"
#include "game/player.h"
#include "game/wave_format.h"

#include <cstdlib>

namespace {

// A spin too slow to see is drawn again.
double random_spin() {
    double spin;
    do spin = (frand() * 2 - 1) * 0.5;
    while (spin > -0.05 && spin < 0.05);
    return spin;
}

// Leaves position, velocity, spin and entering to the caller, since wave rocks and fragments set
// them differently.
void make_small(asteroid_type *rock) {
    rock->kind = kind_small_asteroids;
    rock->sprite = bmp_enemy[5];   // enemy6.bmp
    rock->health = 2.0;
    rock->score = 5;
}

}  // namespace

void spawn_asteroid_group(int kind, int n) {
    for (int i = 0; i < n; i++) {
        asteroid_type *rock = new asteroid_type();
        // Spreads the group over 1.6 units right of the bound, so its rocks arrive one after
        // another: with n = 4 they start 0, 0.4, 0.8 and 1.2 past it.
        rock->x = cull_right + i * 1.6 / n;
        rock->y = frand() * world_height;
        rock->entering = 1;
        rock->spin = random_spin();
        // A record of large asteroids gives a mix, each rock drawn large or small; any other kind
        // gives small ones only and skips that draw.
        bool small = kind != kind_asteroids || frand() < 0.5;
        if (small) {
            make_small(rock);
            rock->vx = -0.4;
        } else {
            rock->kind = kind_asteroids;
            rock->sprite = bmp_enemy[6];   // enemy7.bmp
            rock->health = 6.0;
            rock->score = 10;
            rock->vx = -0.4 + (frand() * 2 - 1) * 0.05;
        }
        rock->vy = (frand() * 2 - 1) * 0.25;
        add_object(&hostile_list, rock);
    }
}

void asteroid_type::update() {
    angle += frame_time * spin;
    x += frame_time * vx;
    y += frame_time * vy;
    // Wave asteroids wait right of the bound until they drift in.
    if (y < cull_top || y > cull_bottom || x < cull_left || (x > cull_right && !entering))
        remove_object(this);
}

// Ramming passes no killer to die, so the rock still scores and a large one still splits, but no
// item drop is rolled.
void asteroid_type::collide(object_type *other) {
    if (other != the_player) return;
    other->damage(this, kind == kind_asteroids ? 5.0 : 2.0);
    die(nullptr);
}

void asteroid_type::die(object_type *killer) {
    play_sample(snd_explode2, 255, pan_for(x), jitter_pitch(), 0);
    award_points(score, x, y, vx);
    if (killer) roll_item_drop(x, y, asteroid_drop_chance);
    if (kind == kind_asteroids) {
        // Two to four pieces, as the remainder is 0, 1 or 2.
        int pieces = rand() % 3 + 2;
        for (int i = 0; i < pieces; i++) {
            asteroid_type *piece = new asteroid_type();
            make_small(piece);
            // A fragment may fly right, so it gets no exemption from the right bound.
            piece->entering = 0;
            piece->spin = random_spin();
            piece->vx = (frand() * 2 - 1) * 0.3;
            piece->vy = (frand() * 2 - 1) * 0.3;
            // Moved a tenth of a second along its own path, so the pieces do not all start on one
            // spot: vx = 0.3 puts one 0.03 to the right.
            piece->x = x + 0.1 * piece->vx;
            piece->y = y + 0.1 * piece->vy;
            add_object(&hostile_list, piece);
        }
    }
    remove_object(this);
}
