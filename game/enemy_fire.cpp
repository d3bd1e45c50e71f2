// Enemy weapons: the volley of each kind, its cooldown, kind 15's single
// shot and kind 17's beam with its hum.
#include "game/enemy.h"

#include "core/resources.h"
#include "core/world.h"
#include "effects/sound_cues.h"
#include "game/boss.h"
#include "game/difficulty.h"
#include "game/player.h"
#include "game/campaign.h"
#include "game/shot.h"
#include "game/wave_format.h"

#include <cmath>

namespace {

// A random value in [-0.1, 0.1) rad, drawn anew for each use.
double jitter() { return (frand() * 2 - 1) * 0.1; }

// Gives the common shot: size 0.025, no trail, first particle image. Callers change single fields
// of the returned copy before launching, as the turret and the plasma gunner do.
shot_look look(int kind, int r0, int g0, int b0, int r1, int g1, int b1) {
    return {kind, {r0, g0, b0}, {r1, g1, b1}, 0.025, 0, bmp_particle[0]};
}

void play_fire_sound(const enemy_type *e) {
    play_sample(snd_shot2, 200, pan_for(e->x), lower_pitch(), 0);
}

// The beam of kind 17: half a view wide, its right end at the enemy's nose.
void fire_beam(enemy_type *e) {
    // Only the hum depends on base_x; the beam below is made either way. Each volley moves the
    // stop time to one second from now, so several beamers share one loop instead of starting it
    // again.
    if (e->base_x > 0) {
        // wind_stop_time is 0 exactly while no hum plays: the main loop
        // clears it when it stops the sound.
        if (wind_stop_time == 0) play_sample(snd_wind_loop, 160, 127, 1000, 1);
        wind_stop_time = now + 1;
    }
    // Half the sprite's width, scaled by the buffer's height: 64 pixels at a height of 640 give
    // 0.05. Without a sprite it is 0, and the beam's offset is then exactly minus half the view.
    double half_width = e->sprite ? e->sprite->w * 0.5 / back_buffer->h : 0;
    make_beam(e, 30.0, 1.0, half_width - view_width * 0.5, 0, bmp_particle[6], laser_box);
}

void launch_weapon(enemy_type *e) {
    double x = e->x, y = e->y;
    // Worked out for every kind before the switch, so the_player must exist on each call. A ship
    // straight to the left gives pi, whose cosine of -1 sends the shot left.
    double a = std::atan2(the_player->y - y, the_player->x - x);
    switch (e->kind) {
    case kind_aimed_gunner:
        launch_aimed_shot(e, x, y, a + jitter(), 0.75, look(101, 0, 255, 255, 0, 255, 0));
        break;
    case kind_wobbler: {
        shot_look l = look(102, 255, 0, 0, 255, 255, 0);
        // The two jitters are separate draws: this shot leaves between 0.05 below and 0.15 above
        // the aim angle, the next one mirrored, so their paths may cross.
        launch_aimed_shot(e, x, y, a + 0.05 + jitter(), 0.75, l);
        launch_aimed_shot(e, x, y, a - 0.05 - jitter(), 0.75, l);
        break;
    }
    case kind_twin_gunner: {
        shot_look l = look(103, 255, 0, 0, 255, 0, 255);
        double first = a - 0.05 - jitter();
        launch_aimed_shot(e, x + 0.025 * std::sin(a), y + 0.025 * std::cos(a), first, 0.75, l);
        // The 0.05 taken off here is added back in the launch, so the second heading stays within
        // 0.2 rad of the aim, while the starting point uses b itself.
        double b = a - 0.05 - jitter();
        launch_aimed_shot(e, x + 0.025 * std::sin(b), y + 0.025 * std::cos(b), b + 0.05 + jitter(),
                          0.75, l);
        break;
    }
    case kind_turret: {
        shot_look l = look(104, 255, 0, 0, 255, 255, 0);
        l.trail_life = 0.1;
        // (-s, c) is the aim turned by a quarter, so the shots fly parallel, 0.05 apart and
        // without jitter. With the ship straight to the left they start 0.025 above and below the
        // enemy.
        double s = 0.025 * std::sin(a), c = 0.025 * std::cos(a);
        launch_aimed_shot(e, x - s, y + c, a, 1.0, l);
        launch_aimed_shot(e, x + s, y - c, a, 1.0, l);
        break;
    }
    case kind_plasma_gunner: {
        shot_look l = look(105, 0, 255, 255, 0, 0, 255);
        l.size = 0.075;
        l.image = bmp_particle[1];
        launch_hostile_shot(e, x, y, -1.25, 0, l);
        break;
    }
    case kind_forward_gunner: {
        shot_look l = look(106, 0, 0, 255, 0, 255, 255);
        launch_hostile_shot(e, x, y - 0.025, -1.25, 0, l);
        launch_hostile_shot(e, x, y + 0.025, -1.25, 0, l);
        break;
    }
    case kind_ring_gunner: {
        shot_look l = look(108, 255, 255, 0, 255, 0, 0);
        l.trail_life = 0.05;
        for (int i = 0; i < 8; i++) {
            // The half step puts the shots at 22.5, 67.5 degrees and so on, 45 apart, so none
            // flies exactly level or upright. Adding vx makes the ring travel along with the
            // enemy.
            double d = (i + 0.5) / 8 * 2 * M_PI;
            launch_hostile_shot(e, x, y, 0.75 * std::cos(d) + e->vx, 0.75 * std::sin(d), l);
        }
        break;
    }
    case kind_beamer: fire_beam(e); break;
    case kind_vertical_gunner:
        // Smaller y is higher up: past 1.0 the shot climbs, at 1.0 or less it dives.
        launch_hostile_shot(e, x, y, e->vx, y > 1.0 ? -0.75 : 0.75,
                            look(109, 0, 255, 0, 0, 255, 255));
        break;
    case kind_diagonal_gunner: {
        shot_look l = look(110, 255, 0, 0, 255, 0, 255);
        // Both are about 0.53, so relative to the enemy's own vx one shot leaves up and left, the
        // other down and left.
        double c = 0.75 * std::cos(M_PI / 4), s = 0.75 * std::sin(M_PI / 4);
        launch_hostile_shot(e, x, y, e->vx - c, -s, l);
        launch_hostile_shot(e, x, y, e->vx - c, s, l);
        break;
    }
    default: break;
    }
}

// Seconds before the difficulty factor. For the turret the call also flips toggle, so it must be
// made once per volley.
double cooldown(enemy_type *e) {
    switch (e->kind) {
    case kind_aimed_gunner: return 1 + frand() * 0.5;
    case kind_turret: {
        // From toggle 0 the gaps run 0.2, 0.6, 0.2: volleys come in pairs, at 0, 0.2, 0.8 and 1.0
        // s when the factor is 1.
        double gap = e->toggle ? 0.6 : 0.2;
        e->toggle = !e->toggle;
        return gap;
    }
    case kind_plasma_gunner: return 0.2 + frand() * 0.1;
    case kind_forward_gunner: return 1;
    case kind_beamer: return 5;
    case kind_vertical_gunner: return 0.4 + frand() * 0.2;
    default: return 0.5 + frand() * 0.5;
    }
}

}  // namespace

ion_fire *launch_hostile_shot(object_type *owner, double x, double y, double vx, double vy,
                              const shot_look &look) {
    ion_fire *shot = new_shot(owner, x, y);
    // Difficulty is applied here and nowhere earlier, so callers pass plain speeds. Both parts get
    // the same factor, which keeps the direction.
    shot->vx = vx * difficulty().fire_speed;
    shot->vy = vy * difficulty().fire_speed;
    shot->shot_kind = look.kind;
    shot->from_red = look.from[0];
    shot->from_green = look.from[1];
    shot->from_blue = look.from[2];
    shot->to_red = look.to[0];
    shot->to_green = look.to[1];
    shot->to_blue = look.to[2];
    shot->size = look.size;
    shot->trail_life = look.trail_life;
    shot->image = look.image;
    shot->shot_damage = 1.0;
    // The list holds the shot from here on, and a nuke or empty_lists deletes it there; the
    // returned pointer is for adjusting it, not for keeping.
    add_object(&projectile_list, shot);
    return shot;
}

ion_fire *launch_aimed_shot(object_type *owner, double x, double y, double radians, double speed,
                            const shot_look &look) {
    return launch_hostile_shot(owner, x, y, speed * std::cos(radians), speed * std::sin(radians),
                               look);
}

// Fires without looking at next_shot or armed, so the caller decides when a volley is due.
void fire_volley(enemy_type *e) {
    play_fire_sound(e);
    launch_weapon(e);
    e->next_shot = now + cooldown(e) * difficulty().fire_interval;
}

void fire_single_shot(enemy_type *e) {
    play_fire_sound(e);
    // Without a ship there is nothing to aim at, yet the sound plays and toggle still marks the
    // shot as spent.
    if (the_player) {
        double a = std::atan2(the_player->y - e->y, the_player->x - e->x);
        launch_aimed_shot(e, e->x, e->y, a + jitter(), 0.75, look(107, 0, 255, 0, 255, 255, 0));
    }
    e->toggle = 1;
}
