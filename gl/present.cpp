// The scaled presentation of the frame. The game draws at 640 x 480 in the
// back buffer's corner, so every picture keeps its exact pixels; only the
// finished frame is scaled, once, as one textured quad.
#include "gl/present.h"

#include "gl/bitmap.h"
#include "gl/platform.h"
#include "gl/window.h"

#include <GL/gl.h>

#include <algorithm>

namespace gl {

namespace {

GLuint frame_texture = 0;
int tex_w = 0, tex_h = 0;

void make_texture() {
    if (frame_texture) return;
    tex_w = texture_size(display_window.w);
    tex_h = texture_size(display_window.h);
    glGenTextures(1, &frame_texture);
    glBindTexture(GL_TEXTURE_2D, frame_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex_w, tex_h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

// The kept frame over the current viewport, which the 640 x 480 projection
// fills. The copy's rows run bottom-up.
void draw_frame_quad(double brightness, int smooth) {
    const int W = display_window.w, H = display_window.h;
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glShadeModel(GL_FLAT);
    glBindTexture(GL_TEXTURE_2D, frame_texture);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    const float b = float(brightness);
    glColor4f(b, b, b, 1);
    const double u = double(W) / tex_w, v = double(H) / tex_h;
    glBegin(GL_QUADS);
    glTexCoord2d(0, v), glVertex2i(0, 0);
    glTexCoord2d(u, v), glVertex2i(W, 0);
    glTexCoord2d(u, 0), glVertex2i(W, H);
    glTexCoord2d(0, 0), glVertex2i(0, H);
    glEnd();
}

}  // namespace

Rect letterbox(int ww, int wh, int fw, int fh, int scale) {
    if (fw <= 0 || fh <= 0) return Rect{0, 0, ww, wh};
    int w = fw * scale, h = fh * scale;
    if (scale <= 0) {
        // The wider window gets bars left and right, the taller one above and below.
        if ((long long)ww * fh >= (long long)wh * fw) w = int((long long)wh * fw / fh), h = wh;
        else w = ww, h = int((long long)ww * fh / fw);
    }
    return Rect{(ww - w) / 2, (wh - h) / 2, w, h};
}

void window_size(int uw, int uh, int fw, int fh, int scale, int *w, int *h) {
    int n = scale;
    if (n <= 0) n = std::max(1, std::min(uw / fw, uh / fh));
    *w = fw * n;
    *h = fh * n;
}

double fade_brightness(double elapsed, double duration) {
    if (!(duration > 0)) return 0;
    return std::clamp(1 - elapsed / duration, 0.0, 1.0);
}

void show_kept_frame(double brightness, int restore_corner) {
    const int W = display_window.w, H = display_window.h;
    // Nothing to show before the display opens.
    if (W <= 0 || H <= 0) return;
    make_texture();
    int ww = 0, wh = 0;
    platform::drawable_size(&ww, &wh);
    if (ww <= 0 || wh <= 0) ww = W, wh = H;
    const Rect r = letterbox(ww, wh, W, H, engine::display_settings.scale);
    glViewport(0, 0, ww, wh);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(r.x, wh - r.y - r.h, r.w, r.h);
    const int scaled = r.w != W || r.h != H;
    draw_frame_quad(brightness, scaled && engine::display_settings.smooth);
    platform::swap_buffers();
    // Back to the corner the game draws in. What a swap leaves in the back
    // buffer is undefined: the game may draw on the frame it just showed.
    glViewport(0, 0, W, H);
    if (restore_corner) draw_frame_quad(1, 0);
}

void present_scaled() {
    if (display_window.w <= 0 || display_window.h <= 0) return;
    make_texture();
    glBindTexture(GL_TEXTURE_2D, frame_texture);
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, display_window.w, display_window.h);
    show_kept_frame(1, 1);
}

void drop_kept_frame() {
    if (frame_texture) glDeleteTextures(1, &frame_texture);
    frame_texture = 0;
}

}  // namespace gl
