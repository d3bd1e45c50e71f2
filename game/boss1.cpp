// The first boss: two pods that fire spreads and, every 6-7 s, beams
// announced by a warning and a charge glow; burst fire once a pod is lost.
#include "game/boss.h"

#include "core/resources.h"
#include "core/world.h"
#include "effects/effects.h"
#include "effects/sound_cues.h"
#include "game/boss_bar.h"
#include "game/difficulty.h"
#include "game/enemy.h"
#include "game/message.h"

#include <algorithm>
#include <cmath>

namespace {

const double pod_offset = 0.18;   // pods sit this far above and below the centre

// Five shots from the pod's muzzle, opening away from the boss.
void pod_spread(boss1_type *b, double mx, double my) {
    play_sample(snd_shot, 200, pan_for(b->x), low_pitch(), 0);
    shot_look look = {102, {255, 0, 0}, {255, 255, 0}, 0.025, 0, bmp_particle[0]};
    double h = my > b->y ? -M_PI / 2 : M_PI / 2;
    for (int i = 0; i < 5; i++) launch_aimed_shot(b, mx, my, M_PI + i * h / 5, 0.75, look);
}

void lose_pod(boss1_type *b, double py) {
    static const double item_dx[3] = {0, -0.1, -0.2};
    play_sample(snd_explode3, 255, pan_for(b->x), 1000, 0);
    pod_reward(b->x, py, 200, item_dx, 3);
    wide_burst(b->x, py);
}

void burst_fire(boss1_type *b) {
    if (b->burst_start < now && now < b->burst_end) {
        play_sample(snd_shot2, 200, pan_for(b->x), lower_pitch(), 0);
        shot_look look = {103, {255, 0, 0}, {255, 0, 255}, 0.025, 0, bmp_particle[0]};
        if (!b->upper_pod) launch_aimed_shot(b, b->x, b->y, (1 + frand() * 0.5) * M_PI, 0.75, look);
        if (!b->lower_pod) launch_aimed_shot(b, b->x, b->y, (1 - frand() * 0.5) * M_PI, 0.75, look);
        b->burst_start = now + 0.05 * difficulty().fire_interval;
    } else if (b->burst_end < now) {
        // Scaled term by term so that Normal adds in the same order as ever.
        double scale = difficulty().fire_interval;
        b->burst_start = b->burst_end + 1 * scale + frand() * scale;
        b->burst_end = b->burst_start + 1.5;
    }
}

// Warning 1.8 s ahead, glow from 0.8 s ahead, beams for 1 s, glow fade 0.2 s.
void beam_cycle(boss1_type *b) {
    double p = pod_half_width(bmp_boss[1]);
    int any_pod = b->upper_pod || b->lower_pod;
    double t = b->beam_time;
    if (t - b->beam_lead - 1 < now && !b->warned && any_pod) {
        play_sample(snd_activate, 255, pan_for(b->x), 1000, 0);
        b->warned = 1;
    }
    if (t - b->beam_lead < now) b->glow_end = t + 1 + b->beam_fade;
    if (t < now) {
        if (any_pod) play_sample(snd_wind, 255, pan_for(b->x), 1000, 1);
        double dx = p - view_width * 0.5;
        if (b->upper_pod) make_beam(b, 25.0, 1.0, dx, -pod_offset, bmp_particle[2], beam_box);
        if (b->lower_pod) make_beam(b, 25.0, 1.0, dx, pod_offset, bmp_particle[2], beam_box);
        b->warned = 0;
        double scale = difficulty().fire_interval;
        b->beam_time = now + 6 * scale + frand() * scale;
    }
    if (b->glow_end <= now) {
        stop_sample(snd_wind);
        return;
    }
    double alpha;
    if (now > b->glow_end - b->beam_fade)
        alpha = 255 - (now - (b->glow_end - b->beam_fade)) * 255 / b->beam_fade;
    else
        alpha = (now - (b->glow_end - 1 - b->beam_fade - b->beam_lead)) * 255 / b->beam_lead;
    alpha = std::clamp(alpha, 0.0, 255.0);
    if (b->upper_pod) charge_glow(b->x - p, b->y - pod_offset, alpha);
    if (b->lower_pod) charge_glow(b->x - p, b->y + pod_offset, alpha);
}

}  // namespace

boss1_type::boss1_type() : boss_type(bmp_boss[0], 0.5, boss1_explosion) {
    beam_time = now + 2.5;
    spread_time = now;
}

void boss1_type::update() {
    boss_bar(health / max_health);
    if (entering) health = max_health;   // cannot be hurt before it stops

    // At most one pod falls per frame.
    if (health < 0.8 * max_health && upper_pod) {
        lose_pod(this, y - pod_offset);
        upper_pod = 0;
    } else if (health < 0.4 * max_health && lower_pod) {
        lose_pod(this, y + pod_offset);
        lower_pod = 0;
    }

    if (spread_time < now) {
        double p = pod_half_width(bmp_boss[1]);
        if (upper_pod) pod_spread(this, x - p, y - pod_offset);
        if (lower_pod) pod_spread(this, x - p, y + pod_offset);
        spread_time = now + 2 * difficulty().fire_interval;
    }
    if (!upper_pod || !lower_pod) burst_fire(this);

    if (upper_pod) draw_pod(x, y - pod_offset, bmp_boss[1]);
    if (lower_pod) draw_pod(x, y + pod_offset, bmp_boss[1]);

    vy = wander() * 0.7 * direction;
    move();
    beam_cycle(this);
}
