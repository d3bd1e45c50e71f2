// The fourteen flight patterns and kind 8's turn-and-charge. Each pattern
// only changes the path's speeds (and pins base_x/base_y at a turning
// point); enemy_type::update integrates and culls.
#include "game/enemy.h"

#include "core/world.h"
#include "game/player.h"

#include <cmath>

namespace {

// Patterns 5 and 6: in toward the left edge, climb (sign -1) or dive
// (sign +1) half a unit, fly right, climb or dive another half unit, leave.
void loop(enemy_type *e, double sign) {
    double far_y = e->home_y + sign * 1.0, mid_y = e->home_y + sign * 0.5;
    auto passed = [sign](double y, double bound) { return sign < 0 ? y < bound : y > bound; };
    if (e->base_x >= 0.05 || e->pattern_state != 0) {
        if (passed(e->base_y, far_y)) {
            e->base_y = far_y;
            e->vy = 0;
            e->vx = -0.6;
        } else if (passed(e->base_y, mid_y) && e->pattern_state == 0) {
            e->pattern_state = 1;
            e->base_y = mid_y;
            e->vx = 0.6;
            e->vy = 0;
        } else if (e->base_x > view_width - 0.05 && e->pattern_state != 0) {
            e->base_x = view_width - 0.05;
            e->vy = sign * 0.6;
            e->vx = 0;
        }
    } else {
        e->base_x = 0.05;
        e->vy = sign * 0.6;
        e->vx = 0;
    }
}

// Patterns 9 and 10: back right at 0.3 of the view, then left again at 0.6.
void hook(enemy_type *e, double vy) {
    if (e->base_x < view_width * 0.3 && e->pattern_state == 0) {
        e->base_x = view_width * 0.3;
        e->pattern_state = 1;
        e->vy = vy;
        e->vx = 0.5;
    } else if (e->base_x > view_width * 0.6 && e->pattern_state != 0) {
        e->base_x = view_width * 0.6;
        e->vy = 0;
        e->vx = -0.6;
    }
}

// Patterns 11 and 14: a vertical leg every `step` of x, alternating down
// and up, each leg ending at the edge of the band around home_y.
void staircase(enemy_type *e, double step, double band) {
    double t = view_width - e->pattern_state * step;
    if (t > e->base_x) {
        e->base_x = t;
        e->vy = (e->pattern_state % 2) ? -0.6 : 0.6;
        e->vx = 0;
        e->pattern_state += 1;
    } else if (e->base_y < e->home_y - band) {
        e->base_y = e->home_y - band;
        e->vy = 0;
        e->vx = -0.6;
    } else if (e->base_y > e->home_y + band) {
        e->base_y = e->home_y + band;
        e->vy = 0;
        e->vx = -0.6;
    }
}

double fraction_of(double turns) { return turns - std::floor(turns); }

}  // namespace

void steer_pattern(enemy_type *e) {
    switch (e->pattern) {
    case 5: loop(e, +1); break;
    case 6: loop(e, -1); break;
    case 7: e->base_y = e->home_y - 0.25 * std::sin((now - e->born) * M_PI * 0.5); break;
    case 8: e->base_y = e->home_y + 0.25 * std::sin((now - e->born) * M_PI * 0.5); break;
    case 9: hook(e, 0.3); break;
    case 10: hook(e, -0.3); break;
    case 11: staircase(e, 0.2, 0.1); break;
    case 14: staircase(e, 0.4, 0.2); break;
    case 12:
    case 13:
        if (e->base_x < view_width * 0.8) {
            e->vx = -0.8;
            e->vy = e->pattern == 12 ? -0.3 : 0.3;
        }
        break;
    default: break;   // 1, 2, 4 and unknown patterns: straight on
    }
}

void turn_and_charge(enemy_type *e) {
    if (e->base_x > view_width * 0.5 || e->pattern_state != 0 || !the_player) return;
    e->base_x = view_width * 0.5;
    e->vx = 0;
    double t = fraction_of(std::atan2(the_player->y - e->y, the_player->x - e->x) / (2 * M_PI) + 0.5);
    e->angle = fraction_of(e->angle);
    double d = t - e->angle;
    if (std::fabs(d) >= 0.5) d += d > 0 ? -1.0 : 1.0;   // the short way round
    if (std::fabs(d) <= frame_time) e->angle = t;
    else e->angle += d > 0 ? frame_time : -frame_time;
    if (e->angle == t) {
        e->pattern_state = 1;
        double theta = (t - 0.5) * 2 * M_PI;
        e->vx = 0.7 * std::cos(theta);
        e->vy = 0.7 * std::sin(theta);
    }
}
