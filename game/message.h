// Floating text such as the points of a kill, and the awarding of points.
#pragma once

#include "game/object.h"

struct message_type : object_type {
    char text[256];
    double born = 0;
    double vx = 0, vy = 0;

    // Formats the text with printf rules (cut at 255 characters).
    message_type(double x, double y, double vx, double vy, const char *format, ...)
        __attribute__((format(printf, 6, 7)));
    void update() override;
};

// Adds `points` to the ship's score and floats them up from (x, y), drifting
// at about `vx`.
void award_points(int points, double x, double y, double vx);
