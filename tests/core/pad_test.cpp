// The gamepad: a reading to the pad's controls (dead zone, fire, menu
// buttons), presses counted and a pad unplugged holding nothing; the ship,
// the pause, the menu key and the title menu obeying a scripted pad; and
// [pad] enabled = false silencing it.
#include "tests/entity_fixture.h"
#include "tests/game_fixture.h"

#include "core/controls.h"
#include "core/world.h"
#include "game/level.h"
#include "shell/menu.h"
#include "game/play.h"
#include "game/player.h"
#include "shell/shell.h"
#include "shell/user_settings.h"
#include "render/pad.h"
#include "user/settings.h"

#include <string>
#include <vector>

namespace {

// A zeroed reading counts as unplugged and holds nothing, so every test that wants a live pad
// starts from this one.
PadReading plugged() {
    PadReading r{};
    r.connected = 1;
    return r;
}

// The controls held, as a string of the held ones' names.
std::string held_names(const PadReading &r) {
    // Indexed by pad control number, so the names must stay in the order of the PAD_ constants.
    static const char *const names[PAD_CONTROL_COUNT] = {"up",   "down",  "left",    "right", "fire",
                                                         "start", "back", "confirm", "cancel"};
    // Left uninitialised: the loop below reads every entry, so pad_controls_of has to write them
    // all, also for an unplugged pad.
    int held[PAD_CONTROL_COUNT];
    pad_controls_of(r, held);
    std::string out;
    for (int c = 0; c < PAD_CONTROL_COUNT; c++)
        if (held[c]) out += std::string(out.empty() ? "" : " ") + names[c];
    return out;
}

TEST(PadMapping, ReadingsHoldTheirControls) {
    // The dead zone includes its edge: a stick at exactly pad_dead_zone holds nothing, and one
    // step further holds a direction. Negative stick_y is up. Held names are joined in control
    // order, so right and up together read "up right".
    const struct {
        const char *name;
        void (*set)(PadReading *);
        const char *held;
    } cases[] = {
        {"at rest", [](PadReading *) {}, ""},
        {"stick inside the dead zone", [](PadReading *r) { r->stick_x = pad_dead_zone, r->stick_y = -pad_dead_zone; }, ""},
        {"stick just past it, right and up",
         [](PadReading *r) { r->stick_x = pad_dead_zone + 1, r->stick_y = -pad_dead_zone - 1; }, "up right"},
        {"stick full left and down", [](PadReading *r) { r->stick_x = -32768, r->stick_y = 32767; }, "down left"},
        {"D-pad down and right", [](PadReading *r) { r->dpad_down = r->dpad_right = 1; }, "down right"},
        {"D-pad up, stick resting a little off", [](PadReading *r) { r->dpad_up = 1, r->stick_x = 3000; }, "up"},
        {"A fires and confirms", [](PadReading *r) { r->a = 1; }, "fire confirm"},
        {"X fires only", [](PadReading *r) { r->x = 1; }, "fire"},
        {"B cancels only", [](PadReading *r) { r->b = 1; }, "cancel"},
        {"Start and Back", [](PadReading *r) { r->start = r->back = 1; }, "start back"},
        {"unplugged holds nothing", [](PadReading *r) { r->connected = 0, r->a = r->dpad_up = 1, r->stick_x = -32768; }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PadReading r = plugged();
        c.set(&r);
        EXPECT_EQ(held_names(r), c.held);
    }
}

TEST(PadMapping, PressesCountAsTheyArriveAndAnUnpluggedPadReleasesAll) {
    // The tracker compares each reading with what it held before and counts a press when a control
    // goes from up to down. Three rounds of down, down, up therefore give three presses, not six.
    PadTracker t{};
    PadReading start_down = plugged(), up = plugged();
    start_down.start = 1;
    for (int i = 0; i < 3; i++) {
        track_pad(&t, start_down);
        track_pad(&t, start_down);   // held: no second press
        track_pad(&t, up);
    }
    EXPECT_EQ(take_tracked_press(&t, PAD_START), 3);
    EXPECT_EQ(take_tracked_press(&t, PAD_START), 0);

    PadReading firing = plugged();
    firing.a = 1;
    firing.stick_x = 32767;
    track_pad(&t, firing);
    EXPECT_TRUE(t.held[PAD_FIRE] && t.held[PAD_RIGHT]);
    track_pad(&t, PadReading{});   // pulled out while held
    for (int c = 0; c < PAD_CONTROL_COUNT; c++) EXPECT_EQ(t.held[c], 0) << "control " << c;
    // The first A press also counted as a confirm. Taking it here leaves the check below to count
    // only the press made by plugging the pad in again.
    take_tracked_press(&t, PAD_CONFIRM);
    track_pad(&t, firing);   // plugged in again, A still down
    EXPECT_TRUE(t.held[PAD_FIRE]);
    // Unplugging released A, so finding it down on the next connected reading is a new press.
    EXPECT_EQ(take_tracked_press(&t, PAD_CONFIRM), 1);
}

// ---------------------------------------------------------------------------
// The ship

struct PadShipTest : EntityTest {
    void TearDown() override {
        reset_program_settings();
        headless::reset();
        EntityTest::TearDown();
    }
    // Velocity and whether the ship fired after one update with the pad so.
    void update_with(const PadReading &r, double *vx, double *vy, bool *fired) {
        // The reset has to come before set_pad, so that no key or pad state of an earlier case
        // mixes with this reading.
        headless::reset();
        headless::set_pad(r);
        place_ship(0.5, 1.0);
        ship_->next_fire = 0;
        const int shots_before = projectile_list.count;
        frame_time = 0.05;
        ship_->update();
        *vx = ship_->vx, *vy = ship_->vy;
        *fired = projectile_list.count > shots_before;
    }
};

TEST_F(PadShipTest, TheShipObeysThePadUnlessItIsTurnedOff) {
    // Past the dead zone the stick works like a switch: 20000 and the full 32767 both give a speed
    // of 0.7.
    const struct {
        const char *name;
        void (*set)(PadReading *);
        double vx, vy;
        bool fires;
    } cases[] = {
        {"stick right", [](PadReading *r) { r->stick_x = 20000; }, 0.7, 0, false},
        {"stick in the dead zone", [](PadReading *r) { r->stick_x = 5000, r->stick_y = -5000; }, 0, 0, false},
        {"D-pad up and left", [](PadReading *r) { r->dpad_up = r->dpad_left = 1; }, -0.7, -0.7, false},
        {"stick down", [](PadReading *r) { r->stick_y = 32767; }, 0, 0.7, false},
        {"A fires", [](PadReading *r) { r->a = 1; }, 0, 0, true},
        {"X fires", [](PadReading *r) { r->x = 1; }, 0, 0, true},
        {"B does not fire", [](PadReading *r) { r->b = 1; }, 0, 0, false},
    };
    // Every row runs twice. With the pad off, the same readings must give no speed and no shot.
    for (const char *enabled : {"true", "false"}) {
        Settings s;
        // The pad switch travels as a kept section, key and value in text form, not as a field of
        // its own like the window or sound settings.
        s.kept = {{"pad", "enabled", enabled}};
        apply_settings(s);
        const bool on = std::string(enabled) == "true";
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (on ? "" : ", pad off"));
            PadReading r = plugged();
            c.set(&r);
            double vx, vy;
            bool fired;
            update_with(r, &vx, &vy, &fired);
            EXPECT_DOUBLE_EQ(vx, on ? c.vx : 0);
            EXPECT_DOUBLE_EQ(vy, on ? c.vy : 0);
            EXPECT_EQ(fired, on && c.fires);
        }
    }
    // The keys still work beside the pad, and a pad unplugged mid-move stops.
    apply_settings(Settings());
    PadReading r = plugged();
    r.stick_x = -32768;
    double vx, vy;
    bool fired;
    update_with(r, &vx, &vy, &fired);
    EXPECT_DOUBLE_EQ(vx, -0.7);
    // update_with is not used from here on, because its reset would also clear the input set up by
    // hand. The leftward speed of the last update must fall to 0 while the Up key alone gives
    // -0.7.
    headless::set_pad(PadReading{});
    headless::press(KEY_UP, 1);
    ship_->update();
    EXPECT_DOUBLE_EQ(ship_->vx, 0);
    EXPECT_DOUBLE_EQ(ship_->vy, -0.7);
}

// The words are matched without regard to case, as "No" shows, and one that is not understood,
// such as "maybe", leaves the pad on.
TEST(PadSettings, EnabledTakesTheSettingsTruthWordsAndKeepsThePadOnOtherwise) {
    const struct {
        const char *value;
        int enabled;
    } cases[] = {{"true", 1}, {"false", 0}, {"No", 0}, {"off", 0}, {"0", 0}, {"yes", 1}, {"maybe", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        Settings s;
        std::string problem;
        ASSERT_TRUE(parse_settings((std::string("[pad]\nenabled = ") + c.value + "\n").c_str(), &s, &problem));
        apply_settings(s);
        EXPECT_EQ(pad_enabled, c.enabled);
        // The text must keep the player's own spelling: "No" is written back as "No" and not
        // turned into "false".
        EXPECT_NE(settings_text(s).find(std::string("[pad]\nenabled = ") + c.value), std::string::npos)
            << "written back as read";
    }
    // pad_enabled is global and this test has no fixture to restore it, so the default is put back
    // for the tests that follow.
    apply_settings(Settings());
    EXPECT_EQ(pad_enabled, 1);
}

// ---------------------------------------------------------------------------
// The pause, the menu key and the title menu

struct PadGameTest : ::testing::Test {
    void SetUp() override {
        fixture::start_game(fixture::make_data_dir());
        screen_changed = 0;
        headless::advance(1000);
        begin_main_loop();
    }
    void TearDown() override {
        reset_program_settings();
        headless::reset();
    }
    // Enters level 1 directly instead of through the menu. The game's `now` is set from the
    // headless clock before restart_frame_rate takes it, so the first turn does not measure its
    // frame from an older time.
    void start_playing() {
        level_number = 1;
        menu_active = 0;
        start_level();
        restart_player(1);
        screen_changed = 0;
        now = headless::now_ms() / 1000.0;
        restart_frame_rate(now);
    }
    // A null change means a connected pad at rest, which is how the tests let go of everything
    // without unplugging.
    static void set(void (*change)(PadReading *)) {
        PadReading r = plugged();
        if (change) change(&r);
        headless::set_pad(r);
    }
    // The clock moves only when told to, so time is added before each turn; 16 ms is about one
    // frame at 60 a second.
    void turn(int ms = 16) {
        headless::advance(ms);
        main_loop_turn();
    }
};

TEST_F(PadGameTest, StartTogglesThePauseLikeP) {
    start_playing();
    turn();
    set([](PadReading *r) { r->start = 1; });
    set(nullptr);   // a tap between two frames
    // The pause is waited out inside a single main_loop_turn, so the Start press that ends it must
    // be scheduled before that turn is called. The turn begins at t + 16, pauses on the tap
    // already counted, and comes back soon after t + 400.
    const int t = headless::now_ms();
    PadReading down = plugged(), up = plugged();
    down.start = 1;
    headless::pad_at(t + 400, down);
    headless::pad_at(t + 420, up);
    // Some 400 ms pass in the paused turn, yet level_clock may move by no more than 0.05 s, about
    // what a single frame adds.
    const double clock_before = level_clock;
    turn();
    EXPECT_GE(headless::now_ms(), t + 400) << "paused until Start again";
    EXPECT_LT(headless::now_ms(), t + 450);
    EXPECT_NEAR(level_clock, clock_before, 0.05) << "the pause stopped the level";
    // If the resuming press were still counted, this turn would pause with nothing scheduled to
    // end it.
    const int t2 = headless::now_ms();
    turn();
    EXPECT_LT(headless::now_ms(), t2 + 50) << "the resuming press does not pause again";
}

TEST_F(PadGameTest, BackOpensTheMenuAndBGoesBackToTheGame) {
    start_playing();
    turn();
    set([](PadReading *r) { r->b = 1; });
    turn();
    EXPECT_EQ(menu_active, 0) << "B means nothing in play";
    set([](PadReading *r) { r->back = 1; });
    turn();
    EXPECT_EQ(menu_active, 1);
    // Back is still down from the turn before; only a new press may toggle the menu.
    turn();
    EXPECT_EQ(menu_active, 1) << "held, Back toggles once";
    set(nullptr);
    // A turn with the pad at rest lets the game see Back released before B goes down.
    turn();
    set([](PadReading *r) { r->b = 1; });
    turn();
    EXPECT_EQ(menu_active, 0);
    turn();
    EXPECT_EQ(menu_active, 0) << "held B does not open the menu again";
}

TEST_F(PadGameTest, TheStickAndDPadMoveTheHighlightAndAConfirmsOnRelease) {
    set([](PadReading *r) { r->stick_y = 32767; });
    turn();
    EXPECT_EQ(menu_selection, 1);
    set(nullptr);
    turn();
    set([](PadReading *r) { r->dpad_down = 1; });
    turn();
    EXPECT_EQ(menu_selection, 2);
    set([](PadReading *r) { r->stick_y = -4000; });   // resting inside the dead zone
    // 40 turns of 16 ms are 640 ms, time enough for a resting stick to show itself if it were
    // taken for a held direction.
    for (int i = 0; i < 40; i++) turn();
    EXPECT_EQ(menu_selection, 2);
    set([](PadReading *r) { r->dpad_up = 1; });
    turn();
    set(nullptr);
    // The turn at rest between the two D-pad presses makes the second one a new press, so the
    // highlight goes from 2 to 1 and then to 0.
    turn();
    set([](PadReading *r) { r->dpad_up = 1; });
    turn();
    EXPECT_EQ(menu_selection, 0);
    set(nullptr);
    turn();

    // A starts a new game once it is let go.
    PadReading a = plugged();
    // One turn runs through the whole choice, waiting inside the menu, so all pad changes are
    // queued first: A is down now, up at 200 ms, down again at 300 for the difficulty and up at
    // 400.
    a.a = 1;
    headless::set_pad(a);
    const int released = headless::now_ms() + 200;
    headless::pad_at(released, plugged());
    // The difficulty chooser opens on Normal; A takes it.
    headless::pad_at(released + 100, a);
    headless::pad_at(released + 200, plugged());
    turn();
    EXPECT_GE(headless::now_ms(), released) << "waited for the release";
    EXPECT_EQ(menu_active, 0);
    EXPECT_EQ(level_number, 1);
}

TEST_F(PadGameTest, APadButtonLeavesTheHelpLikeAKey) {
    const int t = headless::now_ms();
    PadReading b = plugged();
    b.b = 1;
    headless::pad_at(t + 500, b);
    EXPECT_EQ(show_help_line("Controls"), 1);
    // The press comes at 500 ms, so the bound leaves two seconds of slack and still tells a press
    // from a line that ran its full time.
    EXPECT_LT(headless::now_ms(), t + 2500) << "left at the press, before the line's time";
    headless::set_pad(plugged());
}

TEST_F(PadGameTest, ATurnedOffPadMovesNoHighlight) {
    Settings s;
    s.kept = {{"pad", "enabled", "false"}};
    apply_settings(s);
    set([](PadReading *r) { r->dpad_down = 1; });
    turn();
    EXPECT_EQ(menu_selection, 0);
    // No new reading is set after this: the D-pad has been down all along, so the changed setting
    // alone has to let it through.
    apply_settings(Settings());
    turn();
    EXPECT_EQ(menu_selection, 1) << "on again, the held D-pad moves it";
}

}  // namespace
