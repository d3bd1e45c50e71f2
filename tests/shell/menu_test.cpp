// The title menu: held arrows, confirming once after release, resume, the
// hidden level select, and the help texts that end on a key.
#include "core/world.h"
#include "game/campaign.h"
#include "game/level.h"
#include "shell/menu.h"
#include "shell/practice.h"
#include "shell/title_game.h"
#include "game/play.h"
#include "game/player.h"
#include "shell/shell.h"
#include "headless/headless.h"
#include "tests/game_fixture.h"

#include <gtest/gtest.h>

namespace {

struct MenuTest : ::testing::Test {
    void SetUp() override {
        fixture::start_game(fixture::make_data_dir());
        screen_changed = 0;
        headless::advance(1000);   // the arrows' 0.1 s spacing counts from time 0
    }
    // One menu frame `ms` after the previous one.
    void frame(int ms = 16) {
        headless::advance(ms);
        now = headless::now_ms() / 1000.0;
        menu_frame();
        // A new game begins at the end of the main loop's turn.
        if (title_request != TITLE_NO_REQUEST) answer_title_request();
    }
};

TEST_F(MenuTest, HeldDownMovesTenTimesASecondAndStopsAtTheLastEntry) {
    headless::press(KEY_DOWN, 1);
    frame();
    EXPECT_EQ(menu_selection, 1);
    for (int i = 0; i < 20; i++) frame(16);   // 320 ms: no second step yet
    EXPECT_EQ(menu_selection, 1);
    frame(30);
    EXPECT_EQ(menu_selection, 2);
    for (int i = 0; i < 60; i++) frame(16);   // about a second
    EXPECT_EQ(menu_selection, MENU_ENTRIES - 1);
    headless::press(KEY_DOWN, 0);
    headless::press(KEY_UP, 1);
    frame();
    EXPECT_EQ(menu_selection, MENU_ENTRIES - 2);
}

// An ordinary press of an arrow moves the highlight one entry; held, it
// repeats after 0.35 s, then every 0.1 s.
TEST_F(MenuTest, APressMovesOneEntryAndHoldingRepeatsAfterAPause) {
    struct Case {
        int key, start, held_ms, selection;
    } cases[] = {
        {KEY_DOWN, 0, 16, 1},   {KEY_DOWN, 0, 120, 1},  {KEY_DOWN, 0, 150, 1},
        {KEY_DOWN, 0, 340, 1},  {KEY_DOWN, 0, 370, 2},  {KEY_DOWN, 0, 480, 3},
        {KEY_DOWN, 0, 600, 4},  {KEY_DOWN, 0, 3000, MENU_ENTRIES - 1}, {KEY_UP, 4, 150, 3},
        {KEY_UP, 4, 480, 1},    {KEY_UP, 1, 3000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.key == KEY_DOWN ? "Down" : "Up") << " held "
                                        << c.held_ms << " ms from " << c.start);
        menu_selection = c.start;
        frame(200);
        headless::press(c.key, 1);
        // Frames of 16 ms from the press; the key goes up after `held_ms`.
        for (int t = 0; t < c.held_ms; t += 16) frame(16);
        headless::press(c.key, 0);
        frame(16);
        EXPECT_EQ(menu_selection, c.selection);
    }
}

// Two quick presses are two entries; a new press starts its own count.
TEST_F(MenuTest, TwoQuickPressesMoveTwoEntries) {
    for (int i = 0; i < 2; i++) {
        headless::press(KEY_DOWN, 1);
        for (int f = 0; f < 8; f++) frame(16);
        headless::press(KEY_DOWN, 0);
        frame(16);
    }
    EXPECT_EQ(menu_selection, 2);
}

TEST_F(MenuTest, EnterWithControlStartsTheEntryOnceAfterRelease) {
    menu_selection = ENTRY_QUIT;   // its effect is easy to see
    int t = headless::now_ms();
    headless::press(KEY_ENTER, 1);
    headless::press(KEY_LCONTROL, 1);
    headless::key_at(t + 100, KEY_ENTER, 0);
    headless::key_at(t + 200, KEY_LCONTROL, 0);
    frame();
    EXPECT_EQ(quit_requested, 1);
    EXPECT_GE(headless::now_ms(), t + 200) << "the action waits for every confirm key to be up";
    quit_requested = 0;
    headless::press(KEY_ENTER, 1);   // held again after a frame without it
    frame();
    EXPECT_EQ(quit_requested, 0) << "confirm_was_down is still set from the last frame? no: it was up";
}

TEST_F(MenuTest, HoldingEnterDoesNotRepeat) {
    menu_selection = ENTRY_QUIT;
    headless::press(KEY_ENTER, 1);
    headless::key_at(headless::now_ms() + 50, KEY_ENTER, 0);
    frame();
    EXPECT_EQ(quit_requested, 1);
    quit_requested = 0;
    frame();   // the key is up now; nothing more happens
    EXPECT_EQ(quit_requested, 0);
}

TEST_F(MenuTest, ResumeDoesNothingBeforeALevelExists) {
    menu_selection = 1;
    headless::press(KEY_ENTER, 1);
    headless::key_at(headless::now_ms() + 30, KEY_ENTER, 0);
    frame();
    EXPECT_EQ(menu_active, 1);
    EXPECT_EQ(screen_changed, 0);
    level_number = 2;
    frame();
    headless::press(KEY_ENTER, 1);
    headless::key_at(headless::now_ms() + 30, KEY_ENTER, 0);
    frame();
    EXPECT_EQ(menu_active, 0);
    EXPECT_EQ(screen_changed, 1);
    EXPECT_EQ(level_number, 2);
}

TEST_F(MenuTest, WThenADigitStartsThatLevelKeepingTheShip) {
    the_player->weapon = 3;
    the_player->shield = 7;
    saved_score = 450;
    headless::press(KEY_W, 1);
    headless::type_at(headless::now_ms() + 40, '3');
    frame();
    EXPECT_EQ(level_number, 3);
    EXPECT_EQ(menu_active, 0);
    EXPECT_EQ(screen_changed, 1);
    EXPECT_EQ(the_player->weapon, 3);
    EXPECT_EQ(the_player->shield, 7);
    EXPECT_EQ(the_player->score, 450);
    EXPECT_EQ(headless::current_tune(), "level3.mid");
}

TEST_F(MenuTest, WThenZeroOrALetterDoesNothing) {
    for (int ch : {'0', 'q'}) {
        headless::press(KEY_W, 1);
        headless::type_at(headless::now_ms() + 40, ch);
        frame();
        headless::press(KEY_W, 0);
        EXPECT_EQ(level_number, 0) << char(ch);
        EXPECT_EQ(menu_active, 1) << char(ch);
        EXPECT_FALSE(keypressed()) << "the character is consumed";
    }
}

// New game begins a game afresh: nothing of the last one's ship or score.
TEST_F(MenuTest, NewGameStartsLevelOneAfresh) {
    the_player->weapon = 4;
    saved_score = 300;
    int t = headless::now_ms();
    headless::press(KEY_ENTER, 1);
    headless::key_at(t + 30, KEY_ENTER, 0);
    // The difficulty chooser opens on the kept difficulty; Enter takes it.
    headless::key_at(t + 100, KEY_ENTER, 1);
    headless::key_at(t + 130, KEY_ENTER, 0);
    frame();
    EXPECT_EQ(level_number, 1);
    EXPECT_EQ(menu_active, 0);
    EXPECT_EQ(the_player->weapon, 1);
    EXPECT_EQ(the_player->score, 0);
    EXPECT_EQ(practice_run, 0);
}

TEST_F(MenuTest, AKeyDuringTheHelpEndsItAfterTheCurrentText) {
    menu_selection = 2;
    int t = headless::now_ms();
    headless::press(KEY_ENTER, 1);
    headless::key_at(t + 30, KEY_ENTER, 0);
    // Each text takes 0.5 s in, 2.5 s shown, 0.5 s out: type while the third shows.
    int typed = t + 30 + 500 + 2 * 3500 + 1500;
    headless::type_at(typed, 'k');
    frame();
    int end = headless::now_ms();
    EXPECT_GE(end, typed + 500) << "the third text still fades out";
    EXPECT_LT(end, typed + 700) << "and no fourth text follows";
    EXPECT_EQ(menu_active, 1);
    EXPECT_EQ(screen_changed, 1);
    EXPECT_FALSE(keypressed());
    EXPECT_EQ(headless::current_tune(), "level0.mid") << "the level's tune starts again";
}

// The title shows its picture again only when it changes: an idle title
// leaves the machine asleep, a new highlight or a fade in is shown.
TEST_F(MenuTest, TheTitleIsShownOnlyWhenItsPictureChanges) {
    frame();
    int shown = headless::presented_frames();
    for (int i = 0; i < 10; i++) frame();
    EXPECT_EQ(headless::presented_frames(), shown) << "an unchanged title was shown again";
    headless::press(KEY_DOWN, 1);
    frame();
    EXPECT_EQ(headless::presented_frames(), shown + 1) << "the new highlight was not shown";
    headless::press(KEY_DOWN, 0);
    for (int i = 0; i < 10; i++) frame();
    EXPECT_EQ(headless::presented_frames(), shown + 1);
    screen_changed = 1;
    frame();
    EXPECT_GT(headless::presented_frames(), shown + 1) << "a changed screen was not shown";
}

}  // namespace
