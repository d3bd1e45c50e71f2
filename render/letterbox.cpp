#include "render/letterbox.h"

namespace engine {

Rect letterbox(int window_w, int window_h, int frame_w, int frame_h, int scale) {
    if (frame_w <= 0 || frame_h <= 0) return Rect{0, 0, window_w, window_h};
    int w = frame_w * scale, h = frame_h * scale;
    if (scale <= 0) {
        // The wider window gets bars left and right, the taller one above and below.
        const long long across = (long long)window_w * frame_h, down = (long long)window_h * frame_w;
        if (across >= down) w = int((long long)window_h * frame_w / frame_h), h = window_h;
        else w = window_w, h = int((long long)window_w * frame_h / frame_w);
    }
    return Rect{(window_w - w) / 2, (window_h - h) / 2, w, h};
}

}  // namespace engine
