// The display's depth fallback, window and full screen, the key state, key
// presses, focus and character buffer fed by the message pump, and the
// fatal-error exit, on the scripted platform.
#include "fake_platform.h"
#include "gl/window.h"
#include "render/live_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class GlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        fake_platform::reset();
        gl::char_count = 0;
        memset((void *)gl::key_state, 0, sizeof gl::key_state);
        memset(gl::key_presses, 0, sizeof gl::key_presses);
        gl::focused = 1;
        gl::close_asked = 0;
        gl::display_window.depth = 24;
        display_settings = DisplaySettings{0, 0, 1, 0, 0};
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
    EXPECT_EQ(live_key[17], 0);
    EXPECT_EQ(control_held(), 0);
    pump_all();
    EXPECT_EQ(live_key[17], 1);
    EXPECT_EQ(control_held(), 1);
    // Released while nothing is pumped: still down until the next pump.
    fake_platform::queue(platform::EVENT_KEY_UP, 17);
    EXPECT_EQ(live_key[17], 1);
    pump_all();
    EXPECT_EQ(live_key[17], 0);
    // Presenting a frame pumps.
    fake_platform::queue(platform::EVENT_KEY_DOWN, 'X');
    present_frame();
    EXPECT_EQ(live_key[KEY_X], 1);
}

// The game's waits for a key only read the clock: reading it pumps.
TEST_F(GlWindow, ReadingTheClockPumpsOncePerMillisecond) {
    fake_platform::set_ticks(100);
    clock_ms();
    fake_platform::queue(platform::EVENT_KEY_DOWN, 19);
    EXPECT_EQ(clock_ms(), 100);
    EXPECT_EQ(live_key[19], 0);
    fake_platform::set_ticks(101);
    EXPECT_EQ(clock_ms(), 101);
    EXPECT_EQ(live_key[19], 1);
}

TEST_F(GlWindow, CloseRequestLeavesTheProgramRunning) {
    EXPECT_EQ(close_requested(), 0);
    fake_platform::queue(platform::EVENT_CLOSE, 0);
    fake_platform::queue(platform::EVENT_KEY_DOWN, 'A');
    pump_all();
    EXPECT_EQ(live_key['A'], 1);
    // The game is told, and ends in its own way.
    EXPECT_EQ(close_requested(), 1);
    pump_all();
    EXPECT_EQ(close_requested(), 1);
}

TEST_F(GlWindow, FullScreenByDefaultElseTheLargestWholeMultipleThatFits) {
    struct Case {
        int windowed, scale, usable_w, usable_h;
        int fullscreen, w, h;
    } cases[] = {
        {0, 0, 1920, 1040, 1, 1280, 960},   // the size it would have in a window
        {1, 0, 1920, 1040, 0, 1280, 960},
        {1, 0, 1280, 1024, 0, 1280, 960},
        {1, 0, 1279, 1024, 0, 640, 480},
        {1, 0, 2560, 1440, 0, 1920, 1440},
        {1, 0, 600, 400, 0, 640, 480},      // never below one time
        {1, 3, 1920, 1040, 0, 1920, 1440},  // a scale asked for wins
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowed << " " << c.scale << " " << c.usable_w);
        fake_platform::reset();
        fake_platform::set_usable_desktop(c.usable_w, c.usable_h);
        display_settings.windowed = c.windowed;
        display_settings.scale = c.scale;
        open_display(640, 480);
        EXPECT_EQ(fake_platform::window().fullscreen, c.fullscreen);
        EXPECT_EQ(fake_platform::window().w, c.w);
        EXPECT_EQ(fake_platform::window().h, c.h);
        // The game's frame is 640 x 480 whatever the window.
        EXPECT_EQ(screen->w, 640);
        EXPECT_EQ(screen->h, 480);
    }
}

TEST_F(GlWindow, SwapsWaitForTheDisplayOnlyWhenCapped) {
    for (int capped : {1, 0}) {
        fake_platform::reset();
        display_settings.capped = capped;
        open_display(640, 480);
        EXPECT_EQ(fake_platform::window().pacing, capped);
    }
}

TEST_F(GlWindow, AltEnterSwitchesBetweenFullScreenAndTheWindow) {
    fake_platform::set_usable_desktop(1920, 1040);
    open_display(640, 480);
    ASSERT_EQ(fake_platform::window().fullscreen, 1);
    fake_platform::queue(platform::EVENT_TOGGLE_FULLSCREEN, 0);
    pump_all();
    EXPECT_EQ(fake_platform::window().fullscreen, 0);
    EXPECT_EQ(fake_platform::window().w, 1280);
    EXPECT_EQ(fake_platform::window().h, 960);
    fake_platform::queue(platform::EVENT_TOGGLE_FULLSCREEN, 0);
    pump_all();
    EXPECT_EQ(fake_platform::window().fullscreen, 1);
    EXPECT_EQ(fake_platform::window().toggles, 2);
    // No key of the game saw it.
    for (int k = 0; k < 256; k++) EXPECT_EQ(live_take_key_press(k), 0) << k;
}

// A tap that goes down and up between two pumps still counts; a key that
// is held counts once.
TEST_F(GlWindow, KeyPressesAreCountedAsTheyArrive) {
    using platform::EVENT_KEY_DOWN;
    using platform::EVENT_KEY_UP;
    struct Case {
        std::vector<int> events;   // down for +, up for -
        int presses;
        int held;
    } cases[] = {
        {{+1}, 1, 1},
        {{+1, -1}, 1, 0},
        {{+1, -1, +1, -1}, 2, 0},
        {{+1, +1, +1}, 1, 1},   // down again without coming up is the same press
        {{-1}, 0, 0},
        {{}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "events " << c.events.size() << ", presses " << c.presses);
        gl::handle_key(KEY_P, 0);
        live_take_key_press(KEY_P);
        for (int e : c.events) fake_platform::queue(e > 0 ? EVENT_KEY_DOWN : EVENT_KEY_UP, KEY_P);
        pump_all();
        EXPECT_EQ(live_take_key_press(KEY_P), c.presses);
        EXPECT_EQ(live_take_key_press(KEY_P), 0);   // taken
        EXPECT_EQ(live_key[KEY_P] != 0, c.held != 0);
    }
    EXPECT_EQ(KEY_P, 80);
    EXPECT_EQ(live_take_key_press(-1), 0);
    EXPECT_EQ(live_take_key_press(256), 0);
    // Pause is an ordinary key: down while held.
    fake_platform::queue(EVENT_KEY_DOWN, KEY_PAUSE);
    pump_all();
    EXPECT_EQ(live_key[KEY_PAUSE], 1);
    EXPECT_EQ(live_take_key_press(KEY_PAUSE), 1);
    fake_platform::queue(EVENT_KEY_UP, KEY_PAUSE);
    pump_all();
    EXPECT_EQ(live_key[KEY_PAUSE], 0);
}

TEST_F(GlWindow, LosingTheFocusReleasesEveryKey) {
    fake_platform::queue(platform::EVENT_KEY_DOWN, KEY_LEFT);
    fake_platform::queue(platform::EVENT_KEY_DOWN, 17);
    pump_all();
    EXPECT_EQ(window_focused(), 1);
    fake_platform::queue(platform::EVENT_FOCUS_LOST, 0);
    pump_all();
    EXPECT_EQ(window_focused(), 0);
    EXPECT_EQ(live_key[KEY_LEFT], 0);
    EXPECT_EQ(control_held(), 0);
    fake_platform::queue(platform::EVENT_FOCUS_GAINED, 0);
    pump_all();
    EXPECT_EQ(window_focused(), 1);
    EXPECT_EQ(live_key[KEY_LEFT], 0);   // still up until pressed again
}

TEST_F(GlWindow, IdleSleepsAndPumps) {
    fake_platform::queue(platform::EVENT_KEY_DOWN, 'X');
    idle(5);
    EXPECT_EQ(fake_platform::window().slept_ms, 5);
    EXPECT_EQ(live_key[KEY_X], 1);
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
    EXPECT_EQ(live_key[255], 1);
}
