// The second boss: a spinning pair of pods that stops every half turn to
// beam and scatter shots, and a fan of shots straight ahead.
#include "game/boss.h"

#include "core/resources.h"
#include "core/world.h"
#include "effects/effects.h"
#include "effects/sound_cues.h"
#include "game/boss_bar.h"
#include "game/difficulty.h"
#include "game/enemy.h"
#include "game/message.h"

#include <cmath>
#include <cstdlib>

namespace {

void lose_pod(boss2_type *b, int pod) {
    static const double item_dx[4] = {0, 0, 0, 0};
    double px, py;
    b->pod_position(pod, &px, &py);
    pod_reward(px, py, 500, item_dx, 4);
    fire_burst(px, py, 0, 50 + rand() % 25);
}

// The pair is level with the centre line: beams from the intact pods and
// twenty shots scattered back over the two diagonals.
void fire_half_turn(boss2_type *b) {
    if (b->pod_a || b->pod_b) {
        play_sample(snd_wind, 255, pan_for(b->x), 1000, 1);
        b->hum_stop = now + 0.5;
    }
    double dx = -view_width * 0.5 - pod_half_width(bmp_boss[3]);
    double dy = (b->half_turns % 2) ? -b->pod_radius : b->pod_radius;
    if (b->pod_a) make_beam(b, 30.0, 0.5, dx, dy, bmp_particle[3], beam_box);
    if (b->pod_b) make_beam(b, 30.0, 0.5, dx, -dy, bmp_particle[3], beam_box);

    play_sample(snd_shot, 200, pan_for(b->x), low_pitch(), 0);
    shot_look look = {104, {255, 0, 0}, {255, 255, 0}, 0.025, 0.1, bmp_particle[0]};
    for (int i = 0; i < 20; i++) {
        double base = (i % 2) ? 5 * M_PI / 4 : 3 * M_PI / 4;
        launch_aimed_shot(b, b->x, b->y, base + (frand() * 2 - 1) * M_PI / 4, 1.0, look);
    }
    b->beam_active = 1;
    b->beam_end = now + 1;
}

void spin(boss2_type *b) {
    b->spin_angle += frame_time * M_PI / 4;
    if (b->pods_shown < 1 || b->spin_angle / M_PI <= b->half_turns) return;
    b->spin_angle = std::floor(b->spin_angle / M_PI) * M_PI;
    if (b->beam_active) {
        // Held level until the beams are over, then the pair spins on.
        if (b->beam_end < now) {
            b->beam_active = 0;
            b->half_turns += 1;
        }
    } else {
        fire_half_turn(b);
    }
}

void fan_volley(boss2_type *b) {
    play_sample(snd_shot, 200, pan_for(b->x), low_pitch(), 0);
    shot_look look = {103, {255, 0, 0}, {255, 0, 255}, 0.025, 0, bmp_particle[0]};
    for (int i = 0; i < 4; i++)
        launch_aimed_shot(b, b->x, b->y, 2.748893571891069 + i * M_PI / 16, 0.75, look);
    b->fan_time = now + 0.2 * difficulty().fire_interval;
}

}  // namespace

boss2_type::boss2_type() : boss_type(bmp_boss[2], 0.35, boss2_explosion) {}

void boss2_type::pod_position(int pod, double *px, double *py) const {
    double a = spin_angle + M_PI / 2 + (pod ? M_PI : 0);
    *px = x + pod_radius * std::cos(a);
    *py = y + pod_radius * std::sin(a);
}

void boss2_type::update() {
    boss_bar(health / max_health);
    if (entering) health = max_health;   // cannot be hurt before it stops

    vy = wander() * direction;

    if (health / max_health < 0.66 && pod_b) {
        pod_b = 0;
        lose_pod(this, 1);
        pods_shown = 1;
    } else if (health / max_health < 0.33 && pod_a) {
        pod_a = 0;
        lose_pod(this, 0);
        pods_shown = 0;
    }

    move();
    spin(this);
    if (hum_stop != 0 && hum_stop < now) stop_sample(snd_wind);

    for (int slot = 0; slot < pods_shown; slot++) {
        double px, py;
        pod_position(slot, &px, &py);
        draw_pod(px, py, bmp_boss[3]);
    }

    if (!entering && fan_time < now) fan_volley(this);
}
