// Screen transitions, the flash and the boss health bar of shooter-gl:
// a darkening overlay instead of the blur, OpenGL primitives for the bar.
#include "render/transition.h"

#include "gl/bitmap.h"
#include "gl/draw.h"
#include "gl/platform.h"
#include "gl/window.h"
#include "render/font.h"

#include <GL/gl.h>

#include <cmath>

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
    gl::with_layout(bmp->depth, [&](auto layout) {
        using L = decltype(layout);
        const int ar = (r < 0 ? 0 : r > 255 ? 255 : r) * L::r_max / 255;
        const int ag = (g < 0 ? 0 : g > 255 ? 255 : g) * L::g_max / 255;
        const int ab = (b < 0 ? 0 : b > 255 ? 255 : b) * L::b_max / 255;
        for (int y = 0; y < bmp->h; y++)
            for (int x = 0; x < bmp->w; x++) {
                const uint32_t d = L::read(bmp->line[y], x);
                L::write(bmp->line[y], x,
                         L::pack(std::min(L::red(d) + ar, L::r_max), std::min(L::green(d) + ag, L::g_max),
                                 std::min(L::blue(d) + ab, L::b_max)));
            }
    });
}

// An outline (line loop) and two smooth-shaded quads meeting at the middle
// line: a lit cylinder.
void boss_bar(double fraction) {
    double f = std::ceil(fraction / 0.05) * 0.05;
    if (!(f > 0)) f = 0;
    if (f > 1) f = 1;
    const int W = back_buffer->w, L = line_height;
    const int left = int(W / 2 - W * 0.15), right = int(W / 2 + W * 0.15);
    rect(back_buffer, left, 2, right, L - 2, makecol(255, 255, 255));
    const int x0 = left + 2, x1 = int(x0 + (right - left - 4) * f);
    const int grey = 0x808080, white = 0xFFFFFF;
    const int xs[4] = {x0, x1, x1, x0};
    const int upper_ys[4] = {4, 4, L / 2, L / 2};
    const int upper_rgb[4] = {grey, grey, white, white};
    shaded_quad(back_buffer, xs, upper_ys, upper_rgb);
    const int lower_ys[4] = {L / 2, L / 2, L - 4, L - 4};
    const int lower_rgb[4] = {white, white, grey, grey};
    shaded_quad(back_buffer, xs, lower_ys, lower_rgb);
}
