// The assists and the comfort setting in the rules: an invincible ship takes
// no hit of any kind and still collects; the nuke's flash softened; the game
// clock at a share of real time, continuous when the share changes.
#include "core/resources.h"
#include "core/world.h"
#include "game/asteroid.h"
#include "effects/comfort.h"
#include "game/assists.h"
#include "game/item.h"
#include "game/level.h"
#include "game/nuke.h"
#include "game/shot.h"
#include "headless/autopilot.h"
#include "shell/new_game.h"
#include "shell/shell.h"
#include "tests/entity_fixture.h"

namespace {

struct AssistTest : EntityTest {
    void TearDown() override {
        reset_comfort();
        EntityTest::TearDown();
    }
};

TEST_F(AssistTest, AnInvincibleShipTakesNoHitAndStillCollects) {
    reset_assists({100, 1});
    place_ship(0.5, 1.0);
    // Every way damage reaches the ship, the shield down and up.
    for (double shield : {0.0, 15.0}) {
        ship_->health = 7;
        ship_->shield = shield;
        ship_->damage(nullptr, 1e9);
        probe_type *shooter = new probe_type();
        shooter->x = 1.2, shooter->y = 0.5;
        add_object(&hostile_list, shooter);
        ion_fire *shot = new_shot(shooter, 0.5, 1.0);
        shot->shot_damage = 5;
        add_object(&projectile_list, shot);
        asteroid_type *rock = new asteroid_type();
        rock->kind = 7, rock->x = 0.5, rock->y = 1.0, rock->sprite = bmp_enemy[5], rock->health = 2;
        add_object(&hostile_list, rock);
        run_collision_passes();
        EXPECT_EQ(ship_->health, 7);
        EXPECT_EQ(ship_->shield, shield);
        EXPECT_TRUE(ship_->alive);
        EXPECT_EQ(ship_->deaths, 0);
        // The rock still bursts on the ship, and the shot is spent on it.
        EXPECT_FALSE(contains(hostile_list, rock));
        EXPECT_FALSE(contains(projectile_list, shot));
        empty_list(&hostile_list);
    }
    item_type *health = new item_type();
    health->kind = 102, health->x = 0.5, health->y = 1.0, health->sprite = bmp_item[0];
    add_object(&item_list, health);
    run_collision_passes();
    EXPECT_EQ(ship_->health, 20);
    // Without the assist the same hit lands.
    reset_assists({});
    ship_->shield = 0;
    ship_->damage(nullptr, 3);
    EXPECT_EQ(ship_->health, 17);
}

// The brightest frame of the nuke's flash over black: soft is a quarter of full.
TEST_F(AssistTest, SoftFlashesDrawTheNukeAtAQuarterOfItsStrength) {
    int red[2] = {};
    for (int soft : {0, 1}) {
        soft_flashes = soft;
        clear_frame();
        nuke_type *nuke = new nuke_type();
        nuke->born = now - 0.1;
        add_object(&world_list, nuke);
        nuke->update();
        red[soft] = (getpixel(back_buffer, 320, 240) >> 11) & 31;
        remove_object(nuke);
    }
    EXPECT_GE(red[0], 30);
    EXPECT_EQ(red[1], 63 >> 3);
    EXPECT_EQ(flash_strength(255), 63);
    EXPECT_EQ(explosion_opacity(192), 48);
    soft_flashes = 0;
    EXPECT_EQ(flash_strength(255), 255);
    EXPECT_EQ(explosion_opacity(192), 192);
}

TEST_F(AssistTest, AnyAssistMarksTheGameOnceOn) {
    EXPECT_FALSE(any_assist({}));
    EXPECT_TRUE(any_assist({90, 0}));
    EXPECT_TRUE(any_assist({100, 1}));
    reset_assists({});
    EXPECT_FALSE(game_assisted);
    take_assists({50, 0});
    take_assists({});
    EXPECT_TRUE(game_assisted);
    EXPECT_FALSE(any_assist(current_assists));
    reset_assists({});
    EXPECT_FALSE(game_assisted);
}

// The main loop's clock on the real level 1: over the same turns of the same
// clock, `now` and the level clock advance by the speed's share of what they
// do at full speed; a change of speed in the middle of a game neither jumps
// nor stops them.
TEST(AssistClock, TheGameClockRunsAtTheSpeedsShareOfRealTime) {
    double full_now = 0, full_script = 0;
    for (int speed : {100, 70, 50}) {
        SCOPED_TRACE(speed);
        autopilot::start_game_in(DATA_DIR, 20);
        new_game({1, DIFFICULTY_NORMAL, 1}, {speed, 0});
        begin_main_loop();
        main_loop_turn();
        const double now0 = now, script0 = level_clock;
        for (int i = 0; i < 200; i++) main_loop_turn();
        if (speed == 100) full_now = now - now0, full_script = level_clock - script0;
        ASSERT_GT(full_now, 3.0);
        EXPECT_NEAR((now - now0) / full_now, speed / 100.0, 0.01);
        EXPECT_NEAR((level_clock - script0) / full_script, speed / 100.0, 0.01);
        // Full speed from here: the next frame steps by one frame's time.
        take_assists({});
        const double before = now;
        main_loop_turn();
        EXPECT_GT(now, before);
        EXPECT_LE(now - before, 0.05);
    }
    new_game({});
    headless::reset();
}

}  // namespace
