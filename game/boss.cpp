// What both bosses share: the wandering path, the entry, the touch and the
// end of a boss, and the pods with their rewards.
#include "game/boss.h"

#include "core/resources.h"
#include "core/world.h"
#include "game/difficulty.h"
#include "game/item.h"
#include "game/level_state.h"
#include "game/message.h"
#include "game/player.h"

boss_type::boss_type(Bitmap *picture, double period, void (*explode)(double x, double y))
    : wander_period(period), explosion(explode) {
    x = view_width + 0.5;
    y = 1.0;
    max_health *= difficulty().boss_health;
    health = max_health;
    sprite = picture;
}

void boss_type::collide(object_type *other) {
    if (other == the_player) other->damage(this, 10000.0);
}

void boss_type::die(object_type *) {
    award_points(1000, x, y, 0);
    explosion(x, y);
    level_end_time = now + 4.5;
    // The boss's own update stops the hum only while it exists.
    if (remove_beams_of(this) > 0) stop_sample(snd_wind);
    remove_object(this);
}

double boss_type::wander() {
    if (now - wander_time > wander_period) {
        wander_time = now;
        wander_from = wander_to;
        wander_to = frand() * 2 - 1;
    }
    // Eased in and out so the boss never jerks between legs.
    double p = (now - wander_time) / wander_period;
    double eased = p < 0.5 ? 2 * p * p : (p > 0.5 ? 1 - 2 * (1 - p) * (1 - p) : 0.5);
    return wander_from + (wander_to - wander_from) * eased;
}

void boss_type::move() {
    if (x < view_width * 0.8) {
        entering = 0;
        x = view_width * 0.8;
        vx = 0;
    }
    if (!entering) y += vy * frame_time;
    x += vx * frame_time;
    if (y < 0.2) {
        y = 0.2;
        direction = -direction;
    }
    if (y > world_height - 0.2) {
        y = world_height - 0.2;
        direction = -direction;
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
