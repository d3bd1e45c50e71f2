// Screen transitions and the flash of shooter-gl: the last frame shown
// darkening instead of the blur, an added quad on the display.
#include "gl/bitmap.h"
#include "gl/draw.h"
#include "gl/platform.h"
#include "gl/present.h"
#include "gl/window.h"
#include "render/engine.h"
#include "render/live_input.h"

#include <GL/gl.h>


namespace gl {

namespace {

const int fade_pause_ms = 4;

}  // namespace

// The kept frame, shown darker as time passes: the same fade at any frame
// rate. Between pictures the loop gives the processor away; with vsync the
// swaps pace it too.
void fade_to_black(double duration) {
    const double start = live_clock_ms() / 1000.0;
    while (!engine::instant_fades) {
        const double elapsed = live_clock_ms() / 1000.0 - start;
        if (!(elapsed < duration)) break;
        show_kept_frame(fade_brightness(elapsed, duration), 0);
        pump_messages();
        platform::sleep_ms(fade_pause_ms);
    }
    // Black is what was shown last: kept for waits that show it again.
    glClear(GL_COLOR_BUFFER_BIT);
    present_scaled();
}

}  // namespace gl

namespace engine {

// Only out-transitions exist here; an in-transition leaves the frame
// unpresented, and the next frame shows directly.
void fade_screen(fade_direction direction, double) {
    if (direction == FADE_OUT) gl::fade_to_black(0.5);
}

// Adds the colour to the display (or to a memory bitmap's pixels).
void flash_screen(Bitmap *bmp, int r, int g, int b) {
    if (!bmp) return;
    if (gl::is_display(bmp)) {
        gl::untextured(GL_ONE, GL_ONE, 1, GL_FLAT);
        glColor4f(r / 255.0f, g / 255.0f, b / 255.0f, 1);
        glBegin(GL_QUADS);
        glVertex2i(0, 0), glVertex2i(bmp->w, 0), glVertex2i(bmp->w, bmp->h), glVertex2i(0, bmp->h);
        glEnd();
        return;
    }
    soft::flash_screen<gl::memory_layouts>(bmp, r, g, b);
}

}  // namespace engine
