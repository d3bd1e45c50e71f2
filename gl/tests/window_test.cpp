// The display's depth fallback, the key state and character buffer fed by
// the message pump, and the fatal-error exit, on the scripted platform.
#include "fake_platform.h"
#include "gl/window.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class GlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        fake_platform::reset();
        gl::char_count = 0;
        memset((void *)gl::key_state, 0, sizeof gl::key_state);
        gl::display_window.depth = 24;
    }
};

void pump_all() { pump_messages(); }

}  // namespace

TEST_F(GlWindow, DisplayTakesTheFirstDepthAccepted) {
    struct Case {
        int accepted, depth, attempts;
    } cases[] = {{32, 32, 1}, {24, 24, 2}, {16, 16, 3}};
    for (const Case &c : cases) {
        fake_platform::reset();
        fake_platform::accept_depths(c.accepted);
        open_display(640, 480);
        EXPECT_EQ(screen->depth, c.depth);
        EXPECT_EQ(screen->w, 640);
        EXPECT_EQ(screen->h, 480);
        EXPECT_EQ(fake_platform::open_attempts(), c.attempts);
        Bitmap *b = create_bitmap(3, 2);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->depth, c.depth);
        destroy_bitmap(b);
    }
    // The game draws to the display through either name.
    EXPECT_EQ(screen, back_buffer);
}

TEST_F(GlWindow, NoDepthAcceptedStopsWithTheVideoModeMessage) {
    fake_platform::accept_depths(8);
    EXPECT_EXIT(open_display(640, 480), ::testing::ExitedWithCode(1),
                "^Could not initialize video mode: 640x480\\.\n$");
}

TEST_F(GlWindow, FatalErrorPrintsAndExitsWithOne) {
    EXPECT_EXIT(fatal_error("Couldn't load resource: '%s'", "ship.bmp"), ::testing::ExitedWithCode(1),
                "^Couldn't load resource: 'ship.bmp'\n$");
    // Formatting is bounded by the 1024-byte buffer.
    std::string long_name(3000, 'x');
    EXPECT_EXIT(fatal_error("%s", long_name.c_str()), ::testing::ExitedWithCode(1),
                "^x{1023}\n$");
}

TEST_F(GlWindow, KeyConstantsAreVirtualKeyCodes) {
    EXPECT_EQ(KEY_LEFT, 37);
    EXPECT_EQ(KEY_UP, 38);
    EXPECT_EQ(KEY_RIGHT, 39);
    EXPECT_EQ(KEY_DOWN, 40);
    EXPECT_EQ(KEY_LCONTROL, 17);
    EXPECT_EQ(KEY_RCONTROL, 17);
    EXPECT_EQ(KEY_ENTER, 13);
    EXPECT_EQ(KEY_PAUSE, 19);
    EXPECT_EQ(KEY_ESC, 27);
    EXPECT_EQ(KEY_S, 'S');
    EXPECT_EQ(KEY_D, 'D');
    EXPECT_EQ(KEY_W, 'W');
    EXPECT_EQ(KEY_X, 'X');
}

TEST_F(GlWindow, KeysChangeOnlyWhenMessagesArePumped) {
    fake_platform::queue(platform::EVENT_KEY_DOWN, 17);
    EXPECT_EQ(key[17], 0);
    EXPECT_EQ(control_held(), 0);
    pump_all();
    EXPECT_EQ(key[17], 1);
    EXPECT_EQ(control_held(), 1);
    // Released while nothing is pumped: still down until the next pump.
    fake_platform::queue(platform::EVENT_KEY_UP, 17);
    EXPECT_EQ(key[17], 1);
    pump_all();
    EXPECT_EQ(key[17], 0);
    // Presenting a frame pumps.
    fake_platform::queue(platform::EVENT_KEY_DOWN, 'X');
    present_frame();
    EXPECT_EQ(key[KEY_X], 1);
}

// The game's waits for a key only read the clock: reading it pumps.
TEST_F(GlWindow, ReadingTheClockPumpsOncePerMillisecond) {
    fake_platform::set_ticks(100);
    clock_ms();
    fake_platform::queue(platform::EVENT_KEY_DOWN, 19);
    EXPECT_EQ(clock_ms(), 100);
    EXPECT_EQ(key[19], 0);
    fake_platform::set_ticks(101);
    EXPECT_EQ(clock_ms(), 101);
    EXPECT_EQ(key[19], 1);
}

TEST_F(GlWindow, CloseRequestLeavesTheProgramRunning) {
    fake_platform::queue(platform::EVENT_CLOSE, 0);
    fake_platform::queue(platform::EVENT_KEY_DOWN, 'A');
    pump_all();
    EXPECT_EQ(key['A'], 1);
}

TEST_F(GlWindow, CharactersAreReadNewestFirst) {
    EXPECT_EQ(keypressed(), 0);
    EXPECT_EQ(readkey(), 0);
    EXPECT_EQ(gl::char_count, 0);
    fake_platform::queue(platform::EVENT_CHAR, 'a');
    fake_platform::queue(platform::EVENT_CHAR, 'b');
    pump_all();
    EXPECT_NE(keypressed(), 0);
    EXPECT_EQ(readkey(), 'b');
    EXPECT_EQ(readkey(), 'a');
    EXPECT_EQ(keypressed(), 0);
    EXPECT_EQ(readkey(), 0);
    // Codes above 127 come back as themselves, not negative.
    gl::handle_char(0xE9);
    EXPECT_EQ(readkey(), 0xE9);
}

TEST_F(GlWindow, TheBufferKeepsTheFirst1024Characters) {
    for (int i = 0; i < 1025; i++) gl::handle_char('0' + i % 10);
    EXPECT_EQ(gl::char_count, 1024);
    // The 1025th ('4') was dropped: the newest kept is the 1024th ('3').
    EXPECT_EQ(readkey(), '3');
    int n = 1;
    while (keypressed()) readkey(), n++;
    EXPECT_EQ(n, 1024);
}

TEST_F(GlWindow, KeyCodesOutsideTheArrayAreIgnored) {
    gl::handle_key(-1, 1);
    gl::handle_key(256, 1);
    gl::handle_key(255, 1);
    EXPECT_EQ(key[255], 1);
}
