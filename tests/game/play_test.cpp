// The play frame: the backdrop's tiling and scroll, the camera's limits, wave
// entries falling due, the debug overlay key, death and restart at the
// checkpoint, screenshots, the heads-up display.
#include "core/world.h"
#include "effects/backdrop.h"
#include "game/item.h"
#include "game/level.h"
#include "game/object.h"
#include "game/play.h"
#include "game/player.h"
#include "shell/shell.h"
#include "game/wave_script.h"
#include "headless/headless.h"
#include "render/font.h"
#include "tests/game_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct PlayTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        dir = fixture::make_data_dir();
        fixture::start_game(dir);
        level_number = 1;
        menu_active = 0;
        empty_lists();
        restart_player(1);
        screen_changed = 0;
        level_clock = 0;
        level_end_time = 0;
        death_time = 0;
        checkpoint_clock = 0;
        stream_enabled = 0;   // no stars or comets in the way
        next_comet_time = 1e9;
        now = headless::now_ms() / 1000.0;
        restart_frame_rate(now);
    }
    // A script of the given (time, kind) records, then the sentinel.
    void set_script(const std::vector<std::pair<double, int>> &records) {
        int i = 0;
        for (auto &r : records) wave_table[i++] = {r.first, 1.0, double(r.second), 0};
        wave_table[i] = {1e10, 1e10, 1e10, 1e10};
        wave_index = 0;
    }
    void frame(int ms = 20) {
        headless::advance(ms);
        now = headless::now_ms() / 1000.0;
        frame_time = ms / 1000.0;
        play_frame();
    }
};

// The camera follows the ship's path but never shows beyond the world: its
// centre stays half a screen inside the top and the bottom.
TEST_F(PlayTest, CameraFollowsTheShipWithinHalfAScreenOfTheWorldEdges) {
    struct Case {
        double path_y, camera_y;
    } cases[] = {{-0.3, 0.5}, {0.1, 0.5}, {0.5, 0.5}, {0.9, 0.9}, {1.2345, 1.2345},
                 {1.5, 1.5}, {1.95, 1.5}, {2.4, 1.5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path_y);
        the_player->path_y = c.path_y;
        frame();
        EXPECT_DOUBLE_EQ(camera_y, c.camera_y);
    }
}

// A backdrop whose every pixel names its own position (x + W y, in 16 bits),
// larger than the frame both ways like the real ones, so that both offsets
// must wrap for the four blits to meet.
Bitmap *numbered_backdrop(int w, int h) {
    Bitmap *b = create_bitmap(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) putpixel(b, x, y, (x + w * y) & 0xFFFF);
    return b;
}

// Frame pixel (x, y) shows backdrop pixel ((x + ox) mod W, (y + oy) mod H),
// with ox from the scroll in screen widths and oy from the camera's height
// above the top of the world; the scroll then grows at 0.075 screen widths
// per second times the scroll speed of 3.
TEST_F(PlayTest, BackdropTilesFromTheScrollAndCameraOffsets) {
    const int W = 700, H = 500;
    backdrop = numbered_backdrop(W, H);
    headless::on_present(nullptr);
    struct Case {
        double scroll, camera_y;
        int ox, oy;
    } cases[] = {
        {0.0, 0.5, 0, 0},         {0.2, 1.0, 128, 240},         {1.0, 1.5, 640, 480},
        {0.73, 0.81, 467, 148},   {3.14159, 1.2345, 610, 352},  {5.0, 1.4999, 400, 479},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << c.scroll << ", camera " << c.camera_y);
        backdrop_scroll = c.scroll;
        camera_y = the_player->path_y = c.camera_y;
        frame(20);
        EXPECT_NEAR(backdrop_scroll, c.scroll + 0.0045, 1e-12);
        // Clear of the ship on the left and the text on the top and bottom lines.
        int wrong = 0;
        for (int y = 32; y < 448; y++)
            for (int x = 64; x < 640; x++)
                wrong += getpixel(back_buffer, x, y) != (((x + c.ox) % W + W * ((y + c.oy) % H)) & 0xFFFF);
        EXPECT_EQ(wrong, 0);
    }
    destroy_bitmap(backdrop);
    backdrop = nullptr;
}

TEST_F(PlayTest, EveryDueEntrySpawnsInTableOrderInOneFrame) {
    set_script({{0.0, 101}, {0.0, 107}, {0.004, 108}, {0.5, 109}});
    frame(20);   // level_clock 0.01: the first three are due
    ASSERT_EQ(item_list.count, 3);
    int kinds[] = {101, 107, 108};
    for (int i = 0; i < 3; i++) EXPECT_EQ(static_cast<item_type *>(item_list.items[i])->kind, kinds[i]);
    EXPECT_EQ(wave_index, 3);
}

TEST_F(PlayTest, EndRecordAsksTheMainLoopToEndAndTheFrameStopsThere) {
    set_script({{0.0, 101}, {0.0, 0}, {0.0, 107}});
    int presented = headless::presented_frames();
    frame(20);
    EXPECT_EQ(quit_requested, 1);
    ASSERT_EQ(item_list.count, 1) << "nothing after the end record spawns";
    EXPECT_EQ(static_cast<item_type *>(item_list.items[0])->kind, 101);
    EXPECT_EQ(headless::presented_frames(), presented) << "the last frame is not shown";
}

TEST_F(PlayTest, HoldingDTogglesTheOverlayOnce) {
    headless::press(KEY_D, 1);
    frame();
    frame();
    frame();
    EXPECT_EQ(overlay_shown(), 1);
    headless::press(KEY_D, 0);
    frame();
    EXPECT_EQ(overlay_shown(), 1);
    headless::press(KEY_D, 1);
    frame();
    EXPECT_EQ(overlay_shown(), 0);
}

TEST_F(PlayTest, DeathRestartsHalfAScriptSecondBeforeTheCheckpoint) {
    set_script({{1.0, 101}, {4.6, 107}, {4.8, 100}, {6.0, 108}});
    level_clock = 4.7;
    spawn_due_entries();        // the first two have been met
    level_clock = 4.9;
    spawn_due_entries();        // the checkpoint at 4.8 is taken
    EXPECT_DOUBLE_EQ(checkpoint_clock, 4.9);
    the_player->score = 500;
    saved_score = 120;          // as if the checkpoint saved 120
    the_player->alive = 0;
    frame();
    EXPECT_NE(death_time, 0);
    for (int i = 0; i < 120 && the_player->alive == 0; i++) frame(25);
    ASSERT_EQ(the_player->alive, 1);
    EXPECT_EQ(the_player->score, 120);
    EXPECT_DOUBLE_EQ(the_player->health, 20.0);
    // The checkpoint's half second before comes again: 4.6 and 4.8 respawn.
    EXPECT_GE(wave_index, 1);
    EXPECT_LT(level_clock, 4.9);
    EXPECT_EQ(world_list.items[0], the_player);
}

TEST_F(PlayTest, DeathBeforeAnyCheckpointRestartsTheScriptAtMinusHalf) {
    set_script({{0.0, 101}, {3.0, 107}});
    the_player->alive = 0;
    frame();
    for (int i = 0; i < 120 && the_player->alive == 0; i++) frame(25);
    ASSERT_EQ(the_player->alive, 1);
    EXPECT_EQ(wave_index, 0);
    EXPECT_LT(level_clock, 0.0);
}

bool exists(const std::string &name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0;
}

TEST_F(PlayTest, ScreenshotTakesTheFirstFreeNumberAndOneKeyOneFile) {
    headless::press(KEY_S, 1);
    frame();
    EXPECT_TRUE(exists("screen01.bmp"));
    frame();
    EXPECT_FALSE(exists("screen02.bmp"));
    headless::press(KEY_S, 0);
    headless::press(KEY_S, 1);
    frame();
    EXPECT_TRUE(exists("screen02.bmp"));
}

std::string text_of(const char *name) {
    std::string text;
    if (FILE *f = fopen(name, "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
        fclose(f);
    }
    return text;
}

// A slot in use under any form, a link to another file or to nowhere
// included, is passed over and never written through; with all 99 in use,
// nothing is written at all.
TEST_F(PlayTest, ScreenshotsTakeOnlyAFreeSlotAndNeverFollowALink) {
    struct Case {
        const char *name;
        int taken;               // slots 01..taken are plain files
        const char *link_slot;   // a slot holding a link, or null
        bool to_nowhere;         // the link points nowhere (else to other.txt)
        const char *written;     // the slot written, or null
    } cases[] = {
        {"a dangling link at 01", 0, "screen01.bmp", true, "screen02.bmp"},
        {"a link to a file at 01", 0, "screen01.bmp", false, "screen02.bmp"},
        {"98 taken, a link at 99", 98, "screen99.bmp", false, nullptr},
        {"98 taken, a dangling link at 99", 98, "screen99.bmp", true, nullptr},
        {"all 99 taken", 99, nullptr, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 1; n <= c.taken; n++) {
            char name[32];
            snprintf(name, sizeof name, "screen%02d.bmp", n);
            fclose(fopen(name, "w"));
        }
        FILE *o = fopen("other.txt", "w");
        fputs("not a screenshot\n", o);
        fclose(o);
        if (c.link_slot) {
            ASSERT_EQ(symlink(c.to_nowhere ? "nowhere.bmp" : "other.txt", c.link_slot), 0);
        }

        headless::press(KEY_S, 1);
        frame();
        headless::press(KEY_S, 0);
        frame();

        EXPECT_EQ(text_of("other.txt"), "not a screenshot\n");
        EXPECT_FALSE(exists("nowhere.bmp"));
        for (int n = 1; n <= c.taken; n++) {
            char name[32];
            snprintf(name, sizeof name, "screen%02d.bmp", n);
            struct stat st;
            ASSERT_EQ(stat(name, &st), 0);
            EXPECT_EQ(st.st_size, 0) << name << " is never written over";
        }
        if (c.written) {
            struct stat st;
            ASSERT_EQ(lstat(c.written, &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_GT(st.st_size, 640 * 480 * 3);
        }
        EXPECT_FALSE(exists("screen100.bmp"));
        for (int n = 1; n <= 100; n++) {
            char name[32];
            snprintf(name, sizeof name, "screen%02d.bmp", n);
            unlink(name);
        }
        unlink("other.txt");
    }
}

// Compares a region of the frame with the same text drawn on black.
void expect_text_at(int x, int y, const char *text) {
    Bitmap *expected = create_bitmap(640, 480);
    clear_bitmap(expected);
    draw_text(expected, font, x, y, 255, 255, 255, 255, "%s", text);
    int w = text_width(font, text);
    ASSERT_GT(w, 0);
    int differing = 0;
    for (int j = y; j < y + line_height; j++)
        for (int i = x; i < x + w; i++)
            if (getpixel(back_buffer, i, j) != getpixel(expected, i, j)) differing++;
    EXPECT_EQ(differing, 0) << text;
    destroy_bitmap(expected);
}

TEST_F(PlayTest, HeadsUpDisplayShowsScoreHealthAndFrameRate) {
    the_player->score = 1234;
    the_player->health = 0.4;   // shown rounded up
    headless::on_present(nullptr);
    frame();
    // The frame was presented to `screen`; the back buffer still holds it.
    expect_text_at(0, 0, "score: 1234");
    const char *health = "health: 1";
    expect_text_at(640 - text_width(font, health), 0, health);
    expect_text_at(0, 480 - line_height, "fps: 0");
}

TEST_F(PlayTest, CompletedLevelMovesToTheNextWithTheScoreSaved) {
    the_player->score = 777;
    level_end_time = now + 0.001;
    frame(20);
    EXPECT_EQ(level_number, 2);
    EXPECT_EQ(saved_score, 777);
    EXPECT_EQ(level_end_time, 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// The pause

namespace pause_test {

int presents = 0;
void count_present() { presents++; }
void focus_back_at_present() {
    presents++;
    headless::set_focus(1);
}
void close_at_present() {
    presents++;
    headless::request_close();
}

}  // namespace pause_test

// A tap of Pause or P, however short, pauses at the next frame; a second tap
// of either resumes; a held key toggles once.
TEST_F(PlayTest, PauseAndPEachToggleThePauseWithATapShorterThanAFrame) {
    struct Case { const char *name; int pause_key, resume_key; } cases[] = {
        {"P then P", KEY_P, KEY_P},
        {"Pause then Pause", KEY_PAUSE, KEY_PAUSE},
        {"P then Pause", KEY_P, KEY_PAUSE},
        {"Pause then P", KEY_PAUSE, KEY_P},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frame();
        // Down and up again between two frames.
        headless::press(c.pause_key, 1);
        headless::press(c.pause_key, 0);
        int t = headless::now_ms();
        headless::key_at(t + 400, c.resume_key, 1);
        headless::key_at(t + 410, c.resume_key, 0);
        double clock_before = level_clock;
        pause_test::presents = 0;
        headless::on_present(pause_test::count_present);
        frame();
        EXPECT_GE(headless::now_ms(), t + 400) << "paused until the second tap";
        EXPECT_LT(headless::now_ms(), t + 450) << "and resumed at it";
        EXPECT_EQ(pause_test::presents, 2) << "the pause picture, then the frame";
        EXPECT_DOUBLE_EQ(level_clock, clock_before + 0.01) << "the frame's own step only";
        t = headless::now_ms();
        frame();
        EXPECT_LT(headless::now_ms(), t + 50) << "the resuming tap does not pause again";
        headless::on_present(nullptr);
    }
}

TEST_F(PlayTest, HoldingPPausesOnceAndOnlyTheNextPressResumes) {
    frame();
    int t = headless::now_ms();
    headless::press(KEY_P, 1);
    headless::key_at(t + 300, KEY_P, 0);   // released: still paused
    headless::key_at(t + 600, KEY_P, 1);
    frame();
    EXPECT_GE(headless::now_ms(), t + 600);
    t = headless::now_ms();
    frame();   // P is still held: no second pause
    EXPECT_LT(headless::now_ms(), t + 50);
}

// Losing the focus pauses the game; getting it back does not resume it,
// the player does, with Pause or P.
TEST_F(PlayTest, LosingTheFocusPausesAndTheGameStaysPausedWhenItComesBack) {
    frame();
    headless::set_focus(0);
    int t = headless::now_ms();
    headless::key_at(t + 500, KEY_P, 1);
    headless::key_at(t + 520, KEY_P, 0);
    pause_test::presents = 0;
    headless::on_present(pause_test::focus_back_at_present);   // back as soon as the pause shows
    frame();
    EXPECT_EQ(window_focused(), 1);
    EXPECT_GE(headless::now_ms(), t + 500) << "still paused after the focus came back";
    EXPECT_EQ(pause_test::presents, 2);
    headless::on_present(nullptr);
    t = headless::now_ms();
    frame();
    EXPECT_LT(headless::now_ms(), t + 50);
}

TEST_F(PlayTest, ClosingTheWindowEndsThePauseAndQuits) {
    frame();
    headless::press(KEY_P, 1);
    headless::press(KEY_P, 0);
    int t = headless::now_ms();
    headless::on_present(pause_test::close_at_present);
    frame();
    headless::on_present(nullptr);
    EXPECT_EQ(quit_requested, 1);
    EXPECT_LT(headless::now_ms(), t + 50);
}
