// What both bosses share: the wandering path, the entry, pods and their
// rewards, and the end of a boss.
#include "game/boss.h"

#include "core/resources.h"
#include "core/world.h"
#include "game/item.h"
#include "game/play.h"

double boss_wander(double *wander_time, double *wander_from, double *wander_to, double period) {
    if (now - *wander_time > period) {
        *wander_time = now;
        *wander_from = *wander_to;
        *wander_to = frand() * 2 - 1;
    }
    // Eased in and out so the boss never jerks between legs.
    double p = (now - *wander_time) / period;
    double eased = p < 0.5 ? 2 * p * p : (p > 0.5 ? 1 - 2 * (1 - p) * (1 - p) : 0.5);
    return *wander_from + (*wander_to - *wander_from) * eased;
}

void move_boss(object_type *boss, double *vx, double vy, int *entering, int *direction) {
    if (boss->x < view_width * 0.8) {
        *entering = 0;
        boss->x = view_width * 0.8;
        *vx = 0;
    }
    if (!*entering) boss->y += vy * frame_time;
    boss->x += *vx * frame_time;
    if (boss->y < 0.2) {
        boss->y = 0.2;
        *direction = -*direction;
    }
    if (boss->y > world_height - 0.2) {
        boss->y = world_height - 0.2;
        *direction = -*direction;
    }
}

void draw_pod(double x, double y, Bitmap *pod) {
    if (!pod) return;
    draw_sprite(back_buffer, pod, screen_x_of(x) - pod->w / 2, screen_y_of(y) - pod->h / 2);
}

double pod_half_width(Bitmap *pod) {
    return pod ? pod->w * 0.5 * view_width / back_buffer->w : 0;
}

void pod_reward(double px, double py, int points, const double *item_dx, int items) {
    award_points(points, px, py, 0);
    for (int i = 0; i < items; i++) release_item(102, px + item_dx[i], py);
}

void finish_boss(object_type *boss) {
    level_end_time = now + 4.5;
    // The boss's own update stops the hum only while it exists.
    if (remove_beams_of(boss) > 0) stop_sample(snd_wind);
    remove_object(boss);
}
