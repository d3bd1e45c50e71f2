// How the 640 x 480 frame reaches the desktop: drawn in the bottom-left
// corner of the window's back buffer, then copied into a texture and shown
// scaled into a centred 4:3 rectangle with black bars. The texture keeps the
// last frame shown, for the fade and for showing it again after the window
// changed.
#pragma once

namespace gl {

struct Rect {
    int x, y, w, h;   // x and y from the top-left
};

// Where a fw x fh frame goes in a ww x wh window: exactly `scale` times, or
// the largest rectangle of the frame's shape that fits when `scale` is 0;
// centred.
Rect letterbox(int ww, int wh, int fw, int fh, int scale);

// The window for a fw x fh frame on a desktop whose usable area is uw x uh:
// `scale` times the frame, or its largest whole multiple that fits (at least
// one) when `scale` is 0.
void window_size(int uw, int uh, int fw, int fh, int scale, int *w, int *h);

// Brightness `elapsed` seconds into a fade to black lasting `duration`:
// 1 at the start, 0 at the end, whatever the frame rate.
double fade_brightness(double elapsed, double duration);

// Takes the frame from the corner, shows it and swaps.
void present_scaled();
// Shows the kept frame again at `brightness` and swaps; the corner holds the
// kept frame again afterwards when `restore_corner`.
void show_kept_frame(double brightness, int restore_corner);
// Forgets the texture (its context is going away).
void drop_kept_frame();

}  // namespace gl
