// ion_fire: flight and culling, and the side rules of a hit.
#include "tests/entity_fixture.h"

#include "game/asteroid.h"
#include "core/resources.h"
#include "game/shot.h"
#include "core/world.h"

namespace {

// Both helpers hand a heap object to a global list and return the raw pointer. The pointer serves
// for comparing with list slots even after a pass has taken the object out, but should be read
// through only while the object is still listed.
struct ShotTest : EntityTest {
    // A hostile stand-in that records hits, at (x, y) in hostile_list.
    probe_type *add_probe(double x, double y) {
        probe_type *p = new probe_type();
        p->x = x;
        p->y = y;
        p->sprite = ion_box;
        add_object(&hostile_list, p);
        return p;
    }
    ion_fire *add_shot(object_type *owner, double x, double y, double damage = 1.0) {
        ion_fire *shot = new_shot(owner, x, y);
        // Damage is set after new_shot returns, so it replaces whatever new_shot chose, and before
        // any pass can use it.
        shot->shot_damage = damage;
        add_object(&projectile_list, shot);
        return shot;
    }
};

TEST_F(ShotTest, APlayerShotDamagesAHostileAsThePlayerAndVanishes) {
    place_ship(0.2, 1.0);
    probe_type *enemy = add_probe(0.8, 1.0);
    add_shot(ship_, 0.8, 1.0, 1.5);
    run_collision_passes();
    // Stops the test here if the hit did not register, because the next lines index element 0.
    ASSERT_EQ(enemy->amounts.size(), 1u);
    EXPECT_EQ(enemy->amounts[0], 1.5);
    EXPECT_EQ(enemy->attackers[0], ship_);
    EXPECT_EQ(live_objects(projectile_list), 0);
}

TEST_F(ShotTest, AnEnemyShotPassesThroughHostilesAndHitsTheShip) {
    place_ship(0.8, 1.0);
    probe_type *shooter = add_probe(1.2, 0.5);
    probe_type *other = add_probe(0.5, 1.5);
    // Each of these shots sits exactly on a hostile, one of them its own shooter, so only the side
    // rule can keep them from hitting.
    ion_fire *through = add_shot(shooter, 0.5, 1.5);
    ion_fire *self = add_shot(shooter, 1.2, 0.5);
    run_collision_passes();
    EXPECT_TRUE(other->amounts.empty());
    EXPECT_TRUE(shooter->amounts.empty());
    EXPECT_EQ(projectile_list.items[0], through);
    EXPECT_EQ(projectile_list.items[1], self);

    // The ship starts with 20 health, so 2.0 damage leaves 18. Only this third shot is used up,
    // which leaves the first two live.
    add_shot(shooter, 0.8, 1.0, 2.0);
    run_collision_passes();
    EXPECT_EQ(ship_->health, 18.0);
    EXPECT_EQ(live_objects(projectile_list), 2);
}

TEST_F(ShotTest, AShotOutlivesItsOwnerAndKeepsItsSide) {
    place_ship(0.8, 1.0);
    probe_type *shooter = add_probe(1.2, 0.5);
    ion_fire *shot = add_shot(shooter, 0.8, 1.0, 3.0);
    // With the shooter gone before the pass, the side has to come from the owner_list kept in the
    // shot itself. The hit then takes the ship from 20 to 17.
    remove_object(shooter);
    EXPECT_EQ(shot->owner_list, &hostile_list);
    add_probe(0.8, 1.0);   // a hostile right on top of the shot: same side
    run_collision_passes();
    EXPECT_EQ(ship_->health, 17.0);
    EXPECT_EQ(live_objects(projectile_list), 0);
}

TEST_F(ShotTest, ShotsWithoutOwnerAndPlayerShotsOverTheShipDoNothing) {
    place_ship(0.5, 1.0);
    ion_fire *own = add_shot(ship_, 0.5, 1.0);
    ion_fire *orphan = add_shot(nullptr, 0.5, 1.0);
    probe_type *enemy = add_probe(0.5, 1.0);
    run_collision_passes();
    EXPECT_EQ(ship_->health, 20.0);
    EXPECT_EQ(projectile_list.items[1], orphan);
    // The player's own shot still hits the hostile under it.
    EXPECT_EQ(enemy->amounts.size(), 1u);
    // A removed shot leaves a null slot and nothing moves up, which is why the orphan is still
    // found at index 1.
    EXPECT_EQ(projectile_list.items[0], nullptr);
    (void)own;
}

TEST_F(ShotTest, FliesStraightAndLeavesAtEachSideOfTheCullingBox) {
    struct cull_case {
        const char *name;
        double x, y, vx, vy;
        bool stays;
    } cases[] = {
        {"inside", 0.5, 1.0, 3, 0, true},
        {"right", cull_right - 0.01, 1.0, 3, 0, false},
        {"left", cull_left + 0.01, 1.0, -3, 0, false},
        {"top", 0.5, cull_top + 0.01, 0, -3, false},
        {"bottom", 0.5, cull_bottom - 0.01, 0, 3, false},
    };
    // Each leaving case starts 0.01 inside its edge at speed 3, so one step carries the centre
    // across only if frame_time is above 0.01 / 3, about 0.0034.
    for (const cull_case &c : cases) {
        SCOPED_TRACE(c.name);
        ion_fire *shot = add_shot(ship_, c.x, c.y);
        shot->vx = c.vx;
        shot->vy = c.vy;
        shot->image = bmp_particle[0];
        shot->size = 0.025;
        // The slot is noted before update, which may remove the shot. The shot that stays remains
        // listed for the later cases, so the slot is not always 0.
        int slot = projectile_list.count - 1;
        shot->update();
        EXPECT_EQ(projectile_list.items[slot] != nullptr, c.stays);
        if (c.stays) {
            EXPECT_DOUBLE_EQ(shot->x, c.x + c.vx * frame_time);
            EXPECT_DOUBLE_EQ(shot->y, c.y + c.vy * frame_time);
            EXPECT_EQ(shot->last_trail, now);
        }
    }
}

// A frame as the play loop runs it, without the drawing of the backdrop.
void play_entities() {
    // Shots and hostiles move before the collision pass, so hits are judged on their positions of
    // this frame.
    draw_and_update(&item_list);
    draw_and_update(&projectile_list);
    draw_and_update(&hostile_list);
    run_collision_passes();
    draw_and_update(&world_list);
    draw_and_update(&message_list);
}

TEST_F(ShotTest, HoldingFireShootsDownALargeRockInFrontOfTheShip) {
    place_ship(0.3, 1.0);
    asteroid_type *rock = new asteroid_type();
    rock->kind = 6;
    rock->x = 0.8;
    rock->y = 1.0;
    rock->health = 6;
    rock->score = 10;
    rock->sprite = bmp_enemy[6];
    add_object(&hostile_list, rock);
    headless::press(KEY_LCONTROL, 1);
    frame_time = 0.02;
    int frames = 0;
    // The cap of 100 frames ends the loop if the rock never breaks, and the score checks below
    // then fail.
    while (ship_->score == 0 && frames < 100) {
        now += frame_time;
        play_entities();
        frames++;
    }
    EXPECT_EQ(ship_->score % 5, 0);
    EXPECT_GE(ship_->score, 10);
    // Six hits: a volley every 4 or 5 frames (0.08 s cooldown, strictly
    // passed), plus about 8 frames of flight over the 0.5 gap.
    EXPECT_GE(frames, 5 * 4 + 6);
    // Six volleys have five gaps between them. Four frames of 0.02 are exactly the 0.08 cooldown,
    // so rounding in now decides between 4 and 5 frames a gap, and the accepted range is 26 to 35.
    EXPECT_LE(frames, 5 * 5 + 10);
    EXPECT_EQ(ship_->health, 20);
}

}  // namespace
