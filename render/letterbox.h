// Where the 640 x 480 frame goes in a window or on a display: the largest
// centred rectangle of its shape, or the frame at a whole-number scale,
// centred. Both bindings show their frame there (allegro/display_window.cpp,
// gl/present.cpp).
#pragma once

namespace engine {

struct Rect {
    int x, y, w, h;   // x and y from the top-left
};

// Where a frame_w x frame_h frame goes in a window_w x window_h window:
// exactly `scale` times its size, or when `scale` is 0 (or less) the
// largest rectangle of its shape that fits, its other side rounded down.
// Centred with the halves rounded toward zero: an odd margin leaves its
// extra pixel right of or below the frame, and a frame scaled past the
// window sticks out on every side (x or y negative). A frame without a size
// (frame_w or frame_h 0 or less) gets the whole window.
Rect letterbox(int window_w, int window_h, int frame_w, int frame_h, int scale);

}  // namespace engine
