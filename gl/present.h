// How the 640 x 480 frame reaches the desktop, shown scaled into a centred
// 4:3 rectangle with black bars. Where the context has framebuffer objects
// the game draws into one whose texture is the frame itself; elsewhere it
// draws in the bottom-left corner of the window's back buffer, which is
// copied into a texture before it is shown. Either texture keeps the last
// frame shown, for the fade and for showing it again after the window
// changed. Where the frame goes is render/letterbox.h's.
#pragma once

namespace gl {

// The window for a fw x fh frame on a desktop whose usable area is uw x uh:
// `scale` times the frame, or its largest whole multiple that fits (at least
// one) when `scale` is 0.
void window_size(int uw, int uh, int fw, int fh, int scale, int *w, int *h);

// Brightness `elapsed` seconds into a fade to black lasting `duration`:
// 1 at the start, 0 at the end, whatever the frame rate.
double fade_brightness(double elapsed, double duration);

// Makes the frame's texture (and its framebuffer object, when the context
// has them and they are allowed) for the context just made current, and
// directs the drawing there.
void prepare_frame();
// Whether prepare_frame may use a framebuffer object (1 by default); the
// choice holds from the next prepare_frame.
void allow_frame_object(int allowed);
// 1 while the game draws into a framebuffer object.
int frame_object_in_use();

// Shows the frame drawn and swaps.
void present_scaled();
// Shows the kept frame again at `brightness` and swaps. Drawing in the back
// buffer's corner, the corner holds the kept frame again afterwards when
// `restore_corner`.
void show_kept_frame(double brightness, int restore_corner);
// Forgets the texture and the framebuffer object (their context is going
// away).
void drop_kept_frame();

// Reads w x h pixels from (x, y) of the frame being drawn, rows bottom-up
// as GL counts them, `format` a GL pixel format of unsigned bytes. 0 on a
// GL error.
int read_frame(int x, int y, int w, int h, unsigned format, void *out);
// The same from what the window shows now (its front buffer).
int read_shown(int x, int y, int w, int h, unsigned format, void *out);

}  // namespace gl
