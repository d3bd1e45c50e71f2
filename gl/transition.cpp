// Screen transitions and the flash of shooter-gl: a darkening overlay
// instead of the blur, an added quad on the display.
#include "gl/bitmap.h"
#include "gl/draw.h"
#include "gl/platform.h"
#include "gl/window.h"
#include "render/engine.h"

#include <GL/gl.h>


namespace gl {

double fade_opacity(double elapsed, double duration) { return int(elapsed * 12 / duration + 2) / 255.0; }

// The overlays of a double-buffered display alternate between its two
// buffers, each darkening what its buffer held. The last presented picture
// is kept in a texture and both buffers' darkening is tracked here, so the
// fade shows the same whatever the driver leaves in a buffer after a swap.
void fade_to_black(double duration) {
    const int W = display_window.w, H = display_window.h;
    const int tw = texture_size(W), th = texture_size(H);
    GLuint picture = 0;
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, tw, th, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glReadBuffer(GL_FRONT);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, W, H);
    glReadBuffer(GL_BACK);

    double brightness[2] = {1, 1};
    const double start = clock_ms() / 1000.0;
    for (int k = 0;; k++) {
        const double now = clock_ms() / 1000.0;
        if (!(now < start + duration)) break;
        double &left = brightness[k & 1];
        left *= 1 - fade_opacity(now - start, duration);
        // The copy's rows run bottom-up.
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glShadeModel(GL_FLAT);
        glColor4f(1, 1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, picture);
        glBegin(GL_QUADS);
        glTexCoord2d(0, double(H) / th), glVertex2i(0, 0);
        glTexCoord2d(double(W) / tw, double(H) / th), glVertex2i(W, 0);
        glTexCoord2d(double(W) / tw, 0), glVertex2i(W, H);
        glTexCoord2d(0, 0), glVertex2i(0, H);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0, 0, 0, float(1 - left));
        glBegin(GL_QUADS);
        glVertex2i(0, 0), glVertex2i(W, 0), glVertex2i(W, H), glVertex2i(0, H);
        glEnd();
        platform::swap_buffers();
        pump_messages();
    }
    glDeleteTextures(1, &picture);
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
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glShadeModel(GL_FLAT);
        glColor4f(r / 255.0f, g / 255.0f, b / 255.0f, 1);
        glBegin(GL_QUADS);
        glVertex2i(0, 0), glVertex2i(bmp->w, 0), glVertex2i(bmp->w, bmp->h), glVertex2i(0, bmp->h);
        glEnd();
        return;
    }
    soft::flash_screen<gl::memory_layouts>(bmp, r, g, b);
}

}  // namespace engine
