// The scaled presentation of the frame. The game draws at 640 x 480, so
// every picture keeps its exact pixels; only the finished frame is scaled,
// once, as one textured quad.
#include "gl/present.h"

#include "gl/additive_batch.h"
#include "gl/bitmap.h"
#include "gl/draw.h"
#include "gl/gl_features.h"
#include "gl/plain_texture.h"
#include "gl/platform.h"
#include "gl/window.h"
#include "render/letterbox.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <string>

namespace gl {

using engine::Rect;

namespace {

GLuint frame_texture = 0;
int tex_w = 0, tex_h = 0;

// The framebuffer object the game draws into; 0 when it draws in the back
// buffer's corner.
GLuint frame_object = 0;
int frame_object_allowed = 1;

// Entry points of framebuffer objects: GL 3.0's, or those of the ARB or EXT
// extension (the same calls and the same enum values).
struct FrameObjectCalls {
    PFNGLGENFRAMEBUFFERSPROC gen;
    PFNGLDELETEFRAMEBUFFERSPROC remove;
    PFNGLBINDFRAMEBUFFERPROC bind;
    PFNGLFRAMEBUFFERTEXTURE2DPROC attach;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC status;
};
FrameObjectCalls calls;

// Loads the calls with the names' `suffix`; 0 when one is missing.
int load_calls(const char *suffix) {
    auto get = [&](const char *name) { return platform::gl_proc((std::string(name) + suffix).c_str()); };
    calls.gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(get("glGenFramebuffers"));
    calls.remove = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(get("glDeleteFramebuffers"));
    calls.bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(get("glBindFramebuffer"));
    calls.attach = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(get("glFramebufferTexture2D"));
    calls.status = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(get("glCheckFramebufferStatus"));
    return calls.gen && calls.remove && calls.bind && calls.attach && calls.status;
}

// A name found is no proof of support (GLX hands out entry points for any
// name), so the version or the extension decides first.
int load_frame_object_calls() {
    if (gl_version() >= 30 || has_extension("GL_ARB_framebuffer_object")) return load_calls("");
    if (has_extension("GL_EXT_framebuffer_object")) return load_calls("EXT");
    return 0;
}

// The frame's texture: exactly the frame's size when `exact` and the
// context allows any size, else powers of two with the frame in a corner.
void make_texture(int exact) {
    if (frame_texture) return;
    if (gl_version() < 20 && !has_extension("GL_ARB_texture_non_power_of_two")) exact = 0;
    const int W = display_window.w, H = display_window.h;
    tex_w = exact ? W : texture_size(W);
    tex_h = exact ? H : texture_size(H);
    glGenTextures(1, &frame_texture);
    glBindTexture(GL_TEXTURE_2D, frame_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Smooth scaling blends the frame's edge pixels with themselves, not
    // with the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Unsized, so that the driver may keep the BGRA layout (see bitmap.cpp).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tex_w, tex_h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

// A framebuffer object drawing into the frame's texture, bound; none (and
// the back buffer bound) when the context cannot make a complete one.
void make_frame_object() {
    while (glGetError() != GL_NO_ERROR) {
    }
    calls.gen(1, &frame_object);
    calls.bind(GL_FRAMEBUFFER, frame_object);
    calls.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame_texture, 0);
    if (calls.status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR) return;
    calls.bind(GL_FRAMEBUFFER, 0);
    calls.remove(1, &frame_object);
    frame_object = 0;
}

// The kept frame over the current viewport, which the 640 x 480 projection
// fills. The texture's rows run bottom-up.
void draw_frame_quad(double brightness, int smooth) {
    const int W = display_window.w, H = display_window.h;
    const float b = float(brightness);
    // Full brightness is the texture as it is: the cheaper draw.
    textured(GL_ONE, GL_ZERO, 0, b < 1);
    glBindTexture(GL_TEXTURE_2D, frame_texture);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glColor4f(b, b, b, 1);
    const double u = double(W) / tex_w, v = double(H) / tex_h;
    glBegin(GL_QUADS);
    glTexCoord2d(0, v), glVertex2i(0, 0);
    glTexCoord2d(u, v), glVertex2i(W, 0);
    glTexCoord2d(u, 0), glVertex2i(W, H);
    glTexCoord2d(0, 0), glVertex2i(0, H);
    glEnd();
}

// Clears the bars around r in a ww x wh window (GL's rows bottom-up): the
// quad covers the rest, so no pixel is written twice.
void clear_around(const Rect &r, int ww, int wh) {
    const int bottom = wh - r.y - r.h;
    const Rect bars[4] = {{0, 0, r.x, wh},
                          {r.x + r.w, 0, ww - r.x - r.w, wh},
                          {r.x, 0, r.w, bottom},
                          {r.x, bottom + r.h, r.w, wh - bottom - r.h}};
    glEnable(GL_SCISSOR_TEST);
    for (const Rect &b : bars) {
        if (b.w <= 0 || b.h <= 0) continue;
        glScissor(b.x, b.y, b.w, b.h);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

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

namespace {

// Mesa's software renderer builds the code of each combination of state
// the first time a draw uses it, tens of milliseconds on a busy machine:
// the title's first frame took 80-120 ms. The game's kinds of draw are made
// once here, as the window opens, on a frame cleared after.
// Dithering is part of that state, and the particles turn it off: off from
// here, or every kind drawn before the first particle is built twice (the
// title's first frame, the first bonus label: 20 ms each).
// What Mesa's immediate mode builds also depends on the draws just before:
// the level start's "...entering level03...", a glyph drawn again at once,
// built code of its own there (20 ms) until a line like it was drawn here
// after a copy, and after the particles' array; those lines also build what
// a lone glyph needs.
void warm_up_drawing() {
    if (!glGetString(GL_RENDERER)) return;   // no context: nothing to build
    glDisable(GL_DITHER);
    engine::Bitmap *b = engine::create_bitmap_ex(display_window.depth, 2, 2);
    engine::Bitmap *glyph = engine::create_bitmap_ex(display_window.depth, 2, 2);
    engine::Bitmap *next_glyph = engine::create_bitmap_ex(display_window.depth, 2, 2);
    if (b && glyph && next_glyph) {
        blit_to_screen(b, 0, 0, 0, 0, 2, 2);
        draw_sprite_quad(b, 0, 0);
        draw_rotated_quad(b, 1, 1, 1, 1, 0.5, 1);
        // A line of text, its first glyph again at once: after a particle,
        // then after a copy.
        auto line_of_text = [&] {
            for (int i = 0; i < 3; i++) draw_region_additive(glyph, 0, 0, 0, 0, 2, 2, 255, 255, 255, 255);
            draw_region_additive(next_glyph, 0, 0, 0, 0, 2, 2, 255, 255, 255, 255);
        };
        additive_quad(nullptr, b, 0, 0, 2, 2, 255, 255, 255, 128);
        line_of_text();
        blit_to_screen(b, 0, 0, 0, 0, 2, 2);
        line_of_text();
    }
    engine::destroy_bitmap(next_glyph);
    engine::destroy_bitmap(glyph);
    engine::destroy_bitmap(b);
    // The untextured ones: an outline, a shaded quad, the flash.
    const int xs[4] = {0, 2, 2, 0}, ys[4] = {0, 0, 2, 2}, rgb[4] = {0, 0, 0, 0};
    engine::rect(&display_window, 0, 0, 1, 1, 0);
    engine::shaded_quad(&display_window, xs, ys, rgb);
    engine::flash_screen(&display_window, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    if (frame_object) calls.bind(GL_FRAMEBUFFER, 0);
    draw_frame_quad(1, 0);
    draw_frame_quad(0.5, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    if (frame_object) calls.bind(GL_FRAMEBUFFER, frame_object);
    glFinish();
}

}  // namespace

void prepare_frame() {
    // A new context holds none of the old one's objects.
    frame_texture = 0;
    frame_object = 0;
    forget_plain_texture();
    drop_additive_batch();
    const int use_object = frame_object_allowed && load_frame_object_calls();
    make_texture(use_object);
    if (use_object) make_frame_object();
    glViewport(0, 0, display_window.w, display_window.h);
    glClear(GL_COLOR_BUFFER_BIT);
    warm_up_drawing();
}

void allow_frame_object(int allowed) { frame_object_allowed = allowed; }

int frame_object_in_use() { return frame_object != 0; }

void show_kept_frame(double brightness, int restore_corner) {
    const int W = display_window.w, H = display_window.h;
    // Nothing to show before the display opens.
    if (W <= 0 || H <= 0) return;
    // Into the frame, before another framebuffer is bound.
    draw_additive_batch();
    make_texture(0);
    if (frame_object) calls.bind(GL_FRAMEBUFFER, 0);
    int ww = 0, wh = 0;
    platform::drawable_size(&ww, &wh);
    if (ww <= 0 || wh <= 0) ww = W, wh = H;
    const Rect r = engine::letterbox(ww, wh, W, H, engine::display_settings.scale);
    clear_around(r, ww, wh);
    glViewport(r.x, wh - r.y - r.h, r.w, r.h);
    const int scaled = r.w != W || r.h != H;
    draw_frame_quad(brightness, scaled && engine::display_settings.smooth);
    platform::swap_buffers();
    glViewport(0, 0, W, H);
    // The game draws on in its framebuffer object, which still holds the
    // frame; or in the back buffer's corner, which a swap leaves undefined
    // while the game may draw on the frame it just showed.
    if (frame_object) calls.bind(GL_FRAMEBUFFER, frame_object);
    else if (restore_corner) draw_frame_quad(1, 0);
}

void present_scaled() {
    if (display_window.w <= 0 || display_window.h <= 0) return;
    draw_additive_batch();
    make_texture(0);
    if (!frame_object) {
        glBindTexture(GL_TEXTURE_2D, frame_texture);
        glReadBuffer(GL_BACK);
        const int W = display_window.w, H = display_window.h;
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, W, H);
        // The last column, row and corner once more beside the frame:
        // smooth scaling blends the edges with them, not with what lies
        // there.
        if (tex_w > W) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, W, 0, W - 1, 0, 1, H);
        if (tex_h > H) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, H, 0, H - 1, W, 1);
        if (tex_w > W && tex_h > H) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, W, H, W - 1, H - 1, 1, 1);
    }
    show_kept_frame(1, 1);
}

void drop_kept_frame() {
    draw_additive_batch();
    if (frame_object) {
        calls.bind(GL_FRAMEBUFFER, 0);
        calls.remove(1, &frame_object);
    }
    frame_object = 0;
    if (frame_texture) glDeleteTextures(1, &frame_texture);
    frame_texture = 0;
}

int read_frame(int x, int y, int w, int h, unsigned format, void *out) {
    draw_additive_batch();
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A framebuffer object reads from its one attachment.
    if (!frame_object) glReadBuffer(GL_BACK);
    glReadPixels(x, y, w, h, format, GL_UNSIGNED_BYTE, out);
    return glGetError() == GL_NO_ERROR;
}

int read_shown(int x, int y, int w, int h, unsigned format, void *out) {
    draw_additive_batch();
    while (glGetError() != GL_NO_ERROR) {
    }
    if (frame_object) calls.bind(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    glReadPixels(x, y, w, h, format, GL_UNSIGNED_BYTE, out);
    glReadBuffer(GL_BACK);
    const int ok = glGetError() == GL_NO_ERROR;
    if (frame_object) calls.bind(GL_FRAMEBUFFER, frame_object);
    return ok;
}

}  // namespace gl
