/*
 * Holds the camera, the clock and the frame size as shared globals, and turns world positions into
 * pixels around the camera.
 */
#include "core/world.h"

#include "render/engine.h"

#include <cstdlib>

const double view_width = 1.33333;
const double world_height = 2.0;
double camera_x = 0, camera_y = 0;
const double cull_left = -0.3, cull_top = -0.1;
const double cull_right = view_width + 0.3;
const double cull_bottom = world_height + 0.1;
const double scroll_speed = 3.0;
int screen_width = 640, screen_height = 480;

double now = 0;
double frame_time = 0;

void reset_world() {
    camera_x = view_width * 0.5;
    camera_y = 0.5;
    screen_width = 640;
    screen_height = 480;
    now = 0;
    frame_time = 0;
}

double frand() {
    int a = rand();
    int b = rand();
    // glibc's rand() gives 31 bits, not 15: keep the low 15 so the result stays in [0, 1).
    return ((a ^ b) & 0x7fff) / 32768.0;
}

// Both axes scale by the buffer's height, so shapes keep their proportions: in a 640 x 480 buffer,
// x = camera_x + 0.5 lands on 240 + 320 = 560.
int screen_x_of(double x) {
    return int((x - camera_x) * back_buffer->h + back_buffer->w * 0.5);
}

int screen_y_of(double y) {
    return int((y - camera_y) * back_buffer->h + back_buffer->h * 0.5);
}
