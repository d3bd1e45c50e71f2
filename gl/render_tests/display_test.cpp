// The window of shooter-gl on a 1920 x 1080 desktop under Xvfb, as the X
// server shows it: full screen at the desktop's size, a window of the
// largest whole multiple of 640 x 480, and the frame at exactly twice its
// size, centred, each pixel a 2 x 2 block, black bars around it.
#include "gl/bitmap.h"
#include "gl/platform.h"
#include "gl/present.h"
#include "gl/render_tests/rgb.h"
#include "gl/window.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int screen_w = 1920, screen_h = 1080;
std::vector<unsigned char> screen_rgb;

// What the X server shows, as the player sees it (Mesa's front buffer
// reads back black here).
void take_screen() {
    glFinish();
    char path[] = "/tmp/gl_display_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string command =
        std::string("xwd -root -silent | convert xwd:- -depth 8 rgb:") + path;
    ASSERT_EQ(system(command.c_str()), 0);
    FILE *f = fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    screen_rgb.assign(size_t(screen_w) * screen_h * 3, 0);
    const size_t got = fread(screen_rgb.data(), 1, screen_rgb.size(), f);
    fclose(f);
    unlink(path);
    ASSERT_EQ(got, screen_rgb.size()) << "the desktop is not " << screen_w << "x" << screen_h;
}

// The desktop's pixel at (x, y) in the last picture taken.
Rgb shown_at(int x, int y) {
    if (x < 0 || y < 0 || x >= screen_w || y >= screen_h || screen_rgb.empty()) return {-1, -1, -1};
    const unsigned char *p = &screen_rgb[(size_t(y) * screen_w + x) * 3];
    return {p[0], p[1], p[2]};
}

// Each test opens the display afresh as the settings ask, drawing into a
// framebuffer object unless `in_back_buffer`.
void reopen(DisplaySettings settings, int in_back_buffer = 0) {
    setenv("SHOOTER_NO_MESSAGE_BOX", "1", 1);
    gl::drop_kept_frame();
    platform::close_window();
    display_settings = settings;
    gl::allow_frame_object(!in_back_buffer);
    open_display(640, 480);
    ASSERT_EQ(gl::frame_object_in_use(), !in_back_buffer);
    // Let the window system settle the window's size.
    for (int i = 0; i < 20; i++) {
        pump_messages();
        platform::sleep_ms(10);
    }
}

// A frame with a red pixel at its top-left corner, a green one at its
// bottom-right corner and a blue one at (100, 50), grey elsewhere.
void show_marked_frame() {
    Bitmap *grey = create_bitmap(640, 480), *dot = create_bitmap(1, 1);
    clear_bitmap(grey);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) putpixel(grey, x, y, makecol(64, 64, 64));
    blit(grey, screen, 0, 0, 0, 0, 640, 480);
    const struct {
        int x, y, r, g, b;
    } marks[] = {{0, 0, 255, 0, 0}, {639, 479, 0, 255, 0}, {100, 50, 0, 0, 255}};
    for (const auto &m : marks) {
        putpixel(dot, 0, 0, makecol(m.r, m.g, m.b));
        gl::delete_textures(dot);
        blit(dot, screen, 0, 0, m.x, m.y, 1, 1);
    }
    present_frame();
    take_screen();
    destroy_bitmap(dot);
    destroy_bitmap(grey);
}

}  // namespace

TEST(GlDisplay, FullScreenCoversTheDesktopAndFitsTheFrame) {
    reopen({0, 0, 1, 0, 0});
    int w = 0, h = 0;
    platform::drawable_size(&w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    show_marked_frame();
    // 1440 x 1080 from x = 240: the frame's pixel (x, y) covers 2.25 pixels a side.
    EXPECT_EQ(shown_at(240, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(shown_at(1679, 1079), (Rgb{0, 255, 0}));
    EXPECT_EQ(shown_at(240 + 225 + 1, 112 + 1), (Rgb{0, 0, 255}));
    EXPECT_EQ(shown_at(239, 540), (Rgb{0, 0, 0}));
    EXPECT_EQ(shown_at(1680, 540), (Rgb{0, 0, 0}));
    EXPECT_EQ(shown_at(960, 540), (Rgb{64, 64, 64}));
}

TEST(GlDisplay, ScaleTwoShowsEachPixelAsATwoByTwoBlockInTheMiddle) {
    reopen({0, 2, 1, 0, 0});
    show_marked_frame();
    const int x0 = (1920 - 1280) / 2, y0 = (1080 - 960) / 2;
    for (int dy = 0; dy < 2; dy++)
        for (int dx = 0; dx < 2; dx++) {
            EXPECT_EQ(shown_at(x0 + dx, y0 + dy), (Rgb{255, 0, 0}));
            EXPECT_EQ(shown_at(x0 + 1278 + dx, y0 + 958 + dy), (Rgb{0, 255, 0}));
            EXPECT_EQ(shown_at(x0 + 200 + dx, y0 + 100 + dy), (Rgb{0, 0, 255}));
        }
    // Nearest filtering: the next pixel is the grey around, not a blend.
    EXPECT_EQ(shown_at(x0 + 202, y0 + 100), (Rgb{64, 64, 64}));
    EXPECT_EQ(shown_at(x0 - 1, y0), (Rgb{0, 0, 0}));
    EXPECT_EQ(shown_at(x0, y0 - 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(shown_at(x0 + 1280, y0 + 959), (Rgb{0, 0, 0}));
    EXPECT_EQ(shown_at(x0 + 1279, y0 + 960), (Rgb{0, 0, 0}));
}

TEST(GlDisplay, SmoothScalingBlendsNeighbours) {
    reopen({0, 0, 1, 1, 0});
    show_marked_frame();
    // Around the blue pixel, inside the scaled frame, blue fades into grey.
    int partly_blue = 0;
    for (int x = 240 + 220; x < 240 + 235; x++) {
        const Rgb c = shown_at(x, 113);
        if (c.b > 64 && c.b < 255) partly_blue++;
    }
    EXPECT_GT(partly_blue, 0);
}

TEST(GlDisplay, AWindowIsTheLargestWholeMultipleThatFits) {
    reopen({1, 0, 1, 0, 0});
    int w = 0, h = 0;
    platform::drawable_size(&w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);
    show_marked_frame();
    // Centred on the desktop, no window manager to frame it.
    const int x0 = 320, y0 = 60;
    EXPECT_EQ(shown_at(x0, y0), (Rgb{255, 0, 0}));
    EXPECT_EQ(shown_at(x0 + 1279, y0 + 959), (Rgb{0, 255, 0}));
    EXPECT_EQ(shown_at(x0 + 201, y0 + 101), (Rgb{0, 0, 255}));
}

// The fade darkens what was shown, over the whole scaled picture, to black.
TEST(GlDisplay, FadingOutDarkensTheScaledPicture) {
    reopen({0, 0, 1, 0, 0});
    show_marked_frame();
    fade_screen(FADE_OUT, 1.0);
    take_screen();
    EXPECT_EQ(shown_at(960, 540), (Rgb{0, 0, 0}));
    EXPECT_EQ(shown_at(240, 0), (Rgb{0, 0, 0}));
}

// Drawing into a framebuffer object or into the back buffer's corner, the
// player sees the same picture, bars and smoothed edges included.
TEST(GlDisplay, BothWaysOfDrawingShowTheSamePicture) {
    const struct {
        const char *name;
        DisplaySettings settings;
    } cases[] = {{"full screen", {0, 0, 1, 0, 0}},
                 {"scale 2", {0, 2, 1, 0, 0}},
                 {"smooth", {0, 0, 1, 1, 0}},
                 {"window", {1, 0, 1, 0, 0}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reopen(c.settings, 0);
        show_marked_frame();
        const std::vector<unsigned char> from_object = screen_rgb;
        reopen(c.settings, 1);
        show_marked_frame();
        ASSERT_EQ(from_object.size(), screen_rgb.size());
        int differing = 0, first = -1, last = -1;
        for (size_t i = 0; i < screen_rgb.size(); i++)
            if (from_object[i] != screen_rgb[i]) {
                differing++;
                if (first < 0) first = int(i / 3);
                last = int(i / 3);
            }
        EXPECT_EQ(differing, 0) << "first at (" << first % screen_w << ", " << first / screen_w << ")"
                                << ", last at (" << last % screen_w << ", " << last / screen_w << ")";
    }
}

// The frame's 640 x 480 pixels read back as a picture: each mark where it
// was drawn.
void expect_marked_picture(const char *path) {
    Bitmap *shot = load_bmp(path, nullptr);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 480);
    const struct {
        int x, y, r, g, b;
    } expected[] = {{0, 0, 255, 0, 0}, {639, 479, 0, 255, 0}, {100, 50, 0, 0, 255},
                    {320, 240, 64, 64, 64}, {639, 0, 64, 64, 64}, {0, 479, 64, 64, 64}};
    for (const auto &e : expected)
        EXPECT_EQ(getpixel(shot, e.x, e.y), makecol(e.r, e.g, e.b)) << e.x << ", " << e.y;
    destroy_bitmap(shot);
}

// A screenshot after the window changed (resized, or switched to full
// screen and back) still holds the whole frame at 640 x 480, however it is
// drawn.
TEST(GlDisplay, AScreenshotAfterTheWindowChangedIsTheWholeFrame) {
    const struct {
        const char *name;
        void (*change)();
    } changes[] = {{"resized", [] { platform::set_fullscreen(0, 1000, 700); }},
                   {"full screen", [] {
                        display_settings.windowed = 0;
                        apply_display_mode();
                    }},
                   {"full screen and back", [] {
                        display_settings.windowed = 0;
                        apply_display_mode();
                        idle(50);
                        display_settings.windowed = 1;
                        apply_display_mode();
                    }}};
    char path[] = "/tmp/gl_display_shot_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    for (int in_back_buffer = 0; in_back_buffer < 2; in_back_buffer++)
        for (const auto &c : changes) {
            SCOPED_TRACE(std::string(c.name) + (in_back_buffer ? " in the back buffer" : ""));
            reopen({1, 0, 1, 0, 0}, in_back_buffer);
            show_marked_frame();
            c.change();
            // The waits show the kept frame again in the changed window.
            for (int i = 0; i < 10; i++) idle(10);
            ASSERT_EQ(save_bmp(path, screen, nullptr), 0);
            expect_marked_picture(path);
        }
    unlink(path);
}
