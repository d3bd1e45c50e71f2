// OpenGL drawing of shooter-gl read back from a real window under Xvfb with
// Mesa, into a framebuffer object or (GL_RENDER_BACK_BUFFER=1) the back
// buffer, untinted textures through the plain fragment program or
// (GL_RENDER_FIXED_FUNCTION=1) fixed-function texturing: opaque copies
// (narrow textures included), masked sprites, rotated sprites, additive
// glyphs and particles, the flash, the health bar and the fade to black;
// pictures prepared before their first draw, and prepared again repainted.
#include "game/boss_bar.h"
#include "gl/bitmap.h"
#include "gl/draw.h"
#include "gl/plain_texture.h"
#include "gl/present.h"
#include "gl/render_tests/rgb.h"
#include "gl/window.h"
#include "render/font.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// The pixel at (x, y), y counted from the top, of the frame being drawn
// (GL_BACK) or of what the window shows (GL_FRONT).
Rgb pixel_at(int x, int y, GLenum buffer = GL_BACK) {
    unsigned char p[4] = {0, 0, 0, 0};
    const int gl_y = screen->h - 1 - y;
    if (buffer == GL_FRONT) gl::read_shown(x, gl_y, 1, 1, GL_RGBA, p);
    else gl::read_frame(x, gl_y, 1, 1, GL_RGBA, p);
    return {p[0], p[1], p[2]};
}

class GlRender : public ::testing::Test {
protected:
    // GL_RENDER_BACK_BUFFER=1 draws in the back buffer's corner, as where
    // the context has no framebuffer objects; GL_RENDER_FIXED_FUNCTION=1
    // without fragment programs. Mesa has both.
    static void SetUpTestSuite() {
        setenv("SHOOTER_NO_MESSAGE_BOX", "1", 1);
        const int in_back_buffer = variable_is_1("GL_RENDER_BACK_BUFFER");
        const int fixed_function = variable_is_1("GL_RENDER_FIXED_FUNCTION");
        gl::allow_frame_object(!in_back_buffer);
        gl::allow_plain_texture(!fixed_function);
        open_display(640, 480);
        ASSERT_EQ(gl::frame_object_in_use(), !in_back_buffer);
        ASSERT_EQ(gl::plain_texture_in_use(), !fixed_function);
    }
    static int variable_is_1(const char *name) {
        const char *value = getenv(name);
        return value && *value == '1';
    }
    void SetUp() override {
        glClearColor(0, 0, 0, 0.5f);
        clear_frame();
    }
    // A w x h bitmap of the display's depth with the given colours, row by row.
    Bitmap *picture(int w, int h, std::initializer_list<Rgb> colours) {
        Bitmap *b = create_bitmap(w, h);
        int i = 0;
        for (const Rgb &c : colours) {
            putpixel(b, i % w, i / w, makecol(c.r, c.g, c.b));
            i++;
        }
        return b;
    }
};

}  // namespace

TEST_F(GlRender, OpaqueCopiesShowEveryPixelEvenOfNarrowPictures) {
    // Rows of a 2-pixel RGB texture are 6 bytes: without an unpack alignment
    // of 1 the second row would be read from the wrong place.
    for (int w : {1, 2, 3, 5}) {
        SCOPED_TRACE(w);
        Bitmap *b = create_bitmap(w, 2);
        for (int x = 0; x < w; x++) {
            putpixel(b, x, 0, makecol(40 * x, 200, 0));
            putpixel(b, x, 1, makecol(0, 40 * x, 200));
        }
        clear_frame();
        blit(b, screen, 0, 0, 10, 20, w, 2);
        for (int x = 0; x < w; x++) {
            EXPECT_EQ(pixel_at(10 + x, 20), (Rgb{40 * x, 200, 0})) << x;
            EXPECT_EQ(pixel_at(10 + x, 21), (Rgb{0, 40 * x, 200})) << x;
        }
        EXPECT_EQ(pixel_at(10 + w, 20), (Rgb{0, 0, 0}));
        destroy_bitmap(b);
    }
}

TEST_F(GlRender, MaskPixelsOfSpritesAreTransparent) {
    Bitmap *background = picture(1, 1, {{0, 0, 255}});
    for (int x = 0; x < 4; x++) blit(background, screen, 0, 0, 100 + x, 50, 1, 1);
    Bitmap *sprite = picture(4, 1, {{255, 0, 255}, {10, 20, 30}, {255, 0, 255}, {200, 100, 50}});
    draw_sprite(screen, sprite, 100, 50);
    EXPECT_EQ(pixel_at(100, 50), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel_at(101, 50), (Rgb{10, 20, 30}));
    EXPECT_EQ(pixel_at(102, 50), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel_at(103, 50), (Rgb{200, 100, 50}));
    destroy_bitmap(sprite);
    destroy_bitmap(background);
}

TEST_F(GlRender, TexturesKeepTheOldPicturesUntilDeleted) {
    Bitmap *b = picture(1, 1, {{100, 0, 0}});
    blit(b, screen, 0, 0, 5, 5, 1, 1);
    putpixel(b, 0, 0, makecol(0, 100, 0));
    blit(b, screen, 0, 0, 5, 5, 1, 1);
    EXPECT_EQ(pixel_at(5, 5), (Rgb{100, 0, 0}));
    gl::delete_textures(b);
    blit(b, screen, 0, 0, 5, 5, 1, 1);
    EXPECT_EQ(pixel_at(5, 5), (Rgb{0, 100, 0}));
    destroy_bitmap(b);
}

TEST_F(GlRender, APreparedPictureIsUploadedThenForTheDrawsAskedOnly) {
    // Pixels changed after preparing show the old ones in the draws
    // prepared for (their texture was made then) and the new ones in the
    // others (made at that first draw); preparing again uploads nothing new.
    struct Case {
        int uses;
        int sprite_made, whole_made;
    };
    const Case cases[] = {{DRAWN_AS_SPRITE, 1, 0}, {DRAWN_WHOLE, 0, 1}, {DRAWN_AS_SPRITE | DRAWN_WHOLE, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uses);
        Bitmap *b = picture(1, 1, {{100, 0, 0}});
        prepare_picture(b, c.uses);
        const gl::BitmapExtra made = *gl::extra_of(b);
        EXPECT_EQ(made.alpha_texture != 0, c.sprite_made == 1);
        EXPECT_EQ(made.solid_texture != 0, c.whole_made == 1);
        prepare_picture(b, c.uses);
        EXPECT_EQ(gl::extra_of(b)->alpha_texture, made.alpha_texture);
        EXPECT_EQ(gl::extra_of(b)->solid_texture, made.solid_texture);
        putpixel(b, 0, 0, makecol(0, 100, 0));
        clear_frame();
        draw_sprite(screen, b, 5, 5);
        blit(b, screen, 0, 0, 6, 5, 1, 1);
        EXPECT_EQ(pixel_at(5, 5), c.sprite_made ? (Rgb{100, 0, 0}) : (Rgb{0, 100, 0}));
        EXPECT_EQ(pixel_at(6, 5), c.whole_made ? (Rgb{100, 0, 0}) : (Rgb{0, 100, 0}));
        destroy_bitmap(b);
    }
}

// A canvas kept for the program's run is repainted at every level start and
// readied again: its textures are the same ones, filled in place with the new
// pixels in every band of rows, the mask colour transparent where it is drawn
// as a sprite. The picture is taller than a band and no power of two.
TEST_F(GlRender, APreparedPictureRepaintedAndPreparedAgainShowsItsNewPixelsFromTheSameTextures) {
    const int w = 40, h = 37;
    Bitmap *b = create_bitmap(w, h);
    auto paint = [&](int red) {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) putpixel(b, x, y, makecol(red, 5 * x, 5 * y));
    };
    paint(100);
    prepare_picture(b, DRAWN_AS_SPRITE | DRAWN_WHOLE);
    const gl::BitmapExtra made = *gl::extra_of(b);
    paint(200);
    putpixel(b, 3, 20, bitmap_mask_color(b));
    prepare_picture(b, DRAWN_AS_SPRITE | DRAWN_WHOLE);
    EXPECT_EQ(gl::extra_of(b)->alpha_texture, made.alpha_texture);
    EXPECT_EQ(gl::extra_of(b)->solid_texture, made.solid_texture);
    clear_frame();
    blit(b, screen, 0, 0, 10, 10, w, h);
    draw_sprite(screen, b, 100, 10);
    for (int y : {0, 15, 16, 31, 32, 36})
        for (int x : {0, 17, 39}) {
            const Rgb want = {200, 5 * x, 5 * y};
            EXPECT_EQ(pixel_at(10 + x, 10 + y), want) << x << "," << y << " blitted";
            EXPECT_EQ(pixel_at(100 + x, 10 + y), want) << x << "," << y << " as a sprite";
        }
    EXPECT_EQ(pixel_at(13, 30), (Rgb{255, 0, 255}));
    EXPECT_EQ(pixel_at(103, 30), (Rgb{0, 0, 0}));
    destroy_bitmap(b);
}

TEST_F(GlRender, RotatingAQuarterTurnTurnsClockwise) {
    // A 3 x 3 sprite with one red pixel top-left: a quarter turn clockwise
    // puts it top-right.
    Bitmap *b = create_bitmap(3, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++) putpixel(b, x, y, makecol(0, 0, 200));
    putpixel(b, 0, 0, makecol(200, 0, 0));
    draw_rotated_scaled(screen, b, 200.5, 100.5, 1.5, 1.5, M_PI / 2, 10.0);
    Rgb top_right = pixel_at(210, 90), top_left = pixel_at(190, 90);
    EXPECT_GT(top_right.r, 100) << top_right;
    EXPECT_LT(top_left.r, 100) << top_left;
    destroy_bitmap(b);
}

TEST_F(GlRender, AdditiveBlendsAddTintedColourAndBlackAddsNothing) {
    Bitmap *base = picture(1, 1, {{50, 50, 50}});
    for (int x = 0; x < 2; x++) blit(base, screen, 0, 0, 300 + x, 300, 1, 1);
    Bitmap *glyph = picture(2, 1, {{0, 0, 0}, {200, 200, 200}});
    additive_blit(glyph, screen, 0, 0, 300, 300, 2, 1, 255, 128, 0, 255);
    EXPECT_EQ(pixel_at(300, 300), (Rgb{50, 50, 50}));
    Rgb added = pixel_at(301, 300);
    EXPECT_EQ(added.r, 250);
    EXPECT_NEAR(added.g, 50 + 100, 1);
    EXPECT_EQ(added.b, 50);
    // The particle blend stretches the whole sprite and saturates.
    draw_additive(screen, glyph, 400, 300, 404, 301, 255, 255, 255, 255);
    EXPECT_EQ(pixel_at(403, 300), (Rgb{200, 200, 200}));
    draw_additive(screen, glyph, 400, 300, 404, 301, 255, 255, 255, 255);
    EXPECT_EQ(pixel_at(403, 300), (Rgb{255, 255, 255}));
    destroy_bitmap(glyph);
    destroy_bitmap(base);
}

// Particles are gathered and drawn together: each keeps its own colour, a
// run longer than the store is drawn whole, and what is drawn after them
// (another sprite's particle, an opaque copy, the flash) still lands on top
// of them, not under.
TEST_F(GlRender, GatheredParticlesKeepTheirColoursAndTheirPlaceInTheOrder) {
    Bitmap *white = picture(1, 1, {{255, 255, 255}});
    Bitmap *green = picture(1, 1, {{0, 255, 0}});
    Bitmap *grey = picture(1, 1, {{60, 60, 60}});
    const int count = 2500;   // more than one store's worth
    for (int i = 0; i < count; i++) {
        const int x = i % 500, y = 10 + i / 500;
        draw_additive(screen, white, x, y, x + 1, y + 1, i % 256, (i / 256) * 20, 7, 255);
    }
    for (int i : {0, 1, 255, 256, 1023, 1024, 1025, 2047, 2048, count - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixel_at(i % 500, 10 + i / 500), (Rgb{i % 256, (i / 256) * 20, 7}));
    }
    // A read drew them: a pixel's second particle adds to the first.
    draw_additive(screen, white, 0, 100, 1, 101, 100, 0, 0, 255);
    draw_additive(screen, green, 0, 100, 1, 101, 255, 255, 255, 128);
    draw_additive(screen, white, 0, 100, 1, 101, 100, 0, 0, 255);
    EXPECT_EQ(pixel_at(0, 100), (Rgb{200, 128, 0}));
    // An opaque copy covers the particles drawn before it, not after.
    draw_additive(screen, white, 1, 100, 2, 101, 200, 200, 200, 255);
    blit(grey, screen, 0, 0, 1, 100, 1, 1);
    draw_additive(screen, white, 1, 100, 2, 101, 0, 0, 50, 255);
    EXPECT_EQ(pixel_at(1, 100), (Rgb{60, 60, 110}));
    // The flash adds over them; a clear takes them away.
    draw_additive(screen, white, 2, 100, 3, 101, 10, 10, 10, 255);
    flash_screen(screen, 5, 0, 0);
    EXPECT_EQ(pixel_at(2, 100), (Rgb{15, 10, 10}));
    draw_additive(screen, white, 3, 100, 4, 101, 10, 10, 10, 255);
    clear_frame();
    EXPECT_EQ(pixel_at(3, 100), (Rgb{0, 0, 0}));
    destroy_bitmap(grey);
    destroy_bitmap(green);
    destroy_bitmap(white);
}

// Particles drawn last before a present are in the frame it keeps: drawn into
// the frame, not after its copy or into the window's own buffer.
TEST_F(GlRender, ParticlesDrawnLastStayInTheKeptFrame) {
    Bitmap *white = picture(1, 1, {{255, 255, 255}});
    draw_additive(screen, white, 20, 30, 21, 31, 0, 90, 180, 255);
    present_frame();
    EXPECT_EQ(pixel_at(20, 30), (Rgb{0, 90, 180}));
    destroy_bitmap(white);
}

TEST_F(GlRender, FlashAddsItsColourEverywhere) {
    flash_screen(screen, 100, 50, 0);
    EXPECT_EQ(pixel_at(0, 0), (Rgb{100, 50, 0}));
    EXPECT_EQ(pixel_at(639, 479), (Rgb{100, 50, 0}));
}

TEST_F(GlRender, HealthBarIsAWhiteOutlineAroundAGreyToWhiteBar) {
    line_height = 20;
    boss_bar(1.0);
    const int left = 320 - 96, right = 320 + 96;
    EXPECT_EQ(pixel_at(left, 2), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel_at(right, 18), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel_at(left + 1, 10), (Rgb{0, 0, 0}));   // inside the outline, left of the bar
    Rgb top = pixel_at(320, 4), middle = pixel_at(320, 10);
    EXPECT_NEAR(top.r, 128, 12);
    EXPECT_GT(middle.r, 230);
    EXPECT_EQ(middle.r, middle.b);
}

TEST_F(GlRender, FadingOutEndsNearBlack) {
    Bitmap *white = picture(1, 1, {{255, 255, 255}});
    blit(white, screen, 0, 0, 0, 0, 640, 480);
    for (int y = 0; y < 480; y += 60) blit(white, screen, 0, 0, 320, y, 1, 1);
    present_frame();
    blit(white, screen, 0, 0, 320, 240, 1, 1);
    present_frame();
    fade_screen(FADE_OUT, 1.0);
    // Both buffers have had half the overlays.
    EXPECT_LT(pixel_at(320, 240, GL_FRONT).r, 40);
    EXPECT_LT(pixel_at(320, 240, GL_BACK).r, 40);
    destroy_bitmap(white);
}
