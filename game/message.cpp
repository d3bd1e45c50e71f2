// Floating text: drifts on its own velocity and fades out over 1.5 s. Points
// are awarded with such a text.
#include "game/message.h"

#include "core/world.h"
#include "game/player.h"
#include "render/font.h"

#include <cstdio>

message_type::message_type(double x_, double y_, double vx_, double vy_, const char *format, ...) {
    x = x_;
    y = y_;
    vx = vx_;
    vy = vy_;
    born = now;
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
}

void message_type::update() {
    x += frame_time * vx;
    y += frame_time * vy;
    int alpha = int(255 - (now - born) / 1.5 * 255);
    if (alpha < 0) {
        remove_object(this);
        return;
    }
    if (!font) return;
    // Left end at x, vertically centred on y.
    draw_text(back_buffer, font, screen_x_of(x), screen_y_of(y) - font->line_height / 2, 255, 255,
              255, alpha, "%s", text);
}

void award_points(int points, double x, double y, double vx) {
    the_player->score += points;
    double vy = frand() * 0.05;
    double mvx = vx + frand() * 0.05;
    add_object(&message_list, new message_type(x, y, mvx, vy, "%d", points));
}
