// STUB
#include "game/message.h"
#include <cstdio>
message_type::message_type(double x_, double y_, double vx_, double vy_, const char *format, ...) {
    x = x_; y = y_; vx = vx_; vy = vy_;
    va_list args; va_start(args, format); vsnprintf(text, sizeof text, format, args); va_end(args);
}
void message_type::update() {}
