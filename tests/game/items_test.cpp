// Items, the drop roll and the nuke: what each pick-up does to the ship, the
// weapon cap by level, labels, and a blast that lands once per nuke.
#include "tests/entity_fixture.h"

#include "game/asteroid.h"
#include "game/item.h"
#include "game/nuke.h"
#include "core/resources.h"
#include "shell/shell.h"
#include "game/shot.h"
#include "game/wave_script.h"
#include "core/world.h"

#include <cstring>

namespace {

struct ItemTest : EntityTest {
    // Builds the item by hand instead of through release_item, which leaves out the sound and the
    // random drift. Once added, the item belongs to item_list.
    item_type *add_item(int kind, double x, double y) {
        item_type *item = new item_type();
        item->kind = kind;
        item->x = x;
        item->y = y;
        item->vx = -0.3;
        item->sprite = bmp_item[0];
        add_object(&item_list, item);
        return item;
    }
    // Touches the ship with an item of `kind` through the collision passes;
    // returns whether the item is still there.
    bool touch(int kind) {
        place_ship(0.5, 1.0);
        item_type *item = add_item(kind, 0.5, 1.0);
        run_collision_passes();
        // Looks for the pointer without following it, because a picked-up item has been removed by
        // then.
        for (int i = 0; i < item_list.count; i++)
            if (item_list.items[i] == item) return true;
        return false;
    }
};

// Each pick-up sets a fixed level rather than adding to the old one. Health 19.5 becomes 20, and a
// shield of 20 even drops to 15.
TEST_F(ItemTest, PickUpsApplyToTheShipAndVanish) {
    struct pickup_case {
        const char *name;
        int kind;
        double health, shield;
        double health_after, shield_after;
        int nukes;
    } cases[] = {
        {"health at 3", 102, 3, 0, 20, 0, 0},
        {"health at 19.5", 102, 19.5, 0, 20, 0, 0},
        {"shield from 0", 105, 20, 0, 20, 15, 0},
        {"shield from 20", 105, 20, 20, 20, 15, 0},
        {"shield from 2", 105, 20, 2, 20, 15, 0},
        {"nuke", 106, 20, 0, 20, 0, 1},
    };
    for (const pickup_case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_all_lists();
        new_ship();
        ship_->health = c.health;
        ship_->shield = c.shield;
        EXPECT_FALSE(touch(c.kind));
        EXPECT_EQ(ship_->health, c.health_after);
        EXPECT_EQ(ship_->shield, c.shield_after);
        // world_list holds the ship as well as any nuke, so one is taken off the count.
        auto nukes = objects_in<object_type>(world_list).size() - 1;
        EXPECT_EQ(int(nukes), c.nukes);
    }
}

// The limit is the smaller of level + 1 and 5. On level 1 weapon 1 rises to 2 and then stays
// there; on level 4 weapon 4 reaches 5, and levels 6 and 9 go no higher. The item is used up even
// when the weapon cannot rise.
TEST_F(ItemTest, WeaponIsCappedByMaxWeaponAndTheLevel) {
    struct weapon_case {
        int level, weapon, weapon_after;
    } cases[] = {
        {1, 1, 2}, {1, 2, 2}, {2, 2, 3}, {4, 4, 5}, {4, 5, 5}, {6, 5, 5}, {9, 5, 5},
    };
    for (const weapon_case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", weapon " << c.weapon);
        clear_all_lists();
        new_ship();
        level_number = c.level;
        ship_->weapon = c.weapon;
        EXPECT_FALSE(touch(104));
        EXPECT_EQ(ship_->weapon, c.weapon_after);
    }
}

TEST_F(ItemTest, AnUnusableWeaponItemWaitsAndVanishesOnContact) {
    // Level 1 allows weapon 2 at most, so this ship has no use for the item until its weapon drops
    // to 1.
    level_number = 1;
    ship_->weapon = 2;
    item_type *item = add_item(104, 0.9, 0.4);
    item->update();
    EXPECT_EQ(item->x, 0.9);
    // Usable again after the ship's weapon drops: it moves on.
    ship_->weapon = 1;
    item->update();
    EXPECT_DOUBLE_EQ(item->x, 0.9 - 0.3 * frame_time);
    ship_->weapon = 2;
    place_ship(0.3, 1.5);
    // Calls the contact directly, so the two need not overlap. The item goes although the weapon
    // stays the same.
    item->collide(ship_);
    EXPECT_EQ(live_objects(item_list), 0);
    EXPECT_EQ(ship_->weapon, 2);
}

TEST_F(ItemTest, ADeadShipAndMarkersChangeNothing) {
    ship_->health = 3;
    ship_->alive = 0;
    place_ship(0.5, 1.0);
    item_type *health = add_item(102, 0.5, 1.0);
    health->collide(ship_);
    // A dead ship must leave the item in its slot, not merely gain nothing from it.
    EXPECT_EQ(item_list.items[0], health);
    EXPECT_EQ(ship_->health, 3);
    remove_object(health);
    ship_->alive = 1;
    // The ship is alive again, so these kinds survive contact because of what they are. Health
    // left at 3 shows that none of them acted as a pick-up.
    for (int kind : {100, 101, 103, 107, 199}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(touch(kind));
    }
    EXPECT_EQ(ship_->health, 3);
}

TEST_F(ItemTest, ItemsDriftAndLeaveTheView) {
    item_type *item = add_item(105, 0.5, 1.0);
    item->vy = 0.2;
    // With frames of 0.05 s the item moves 0.3 * 0.05 = 0.015 left and 0.2 * 0.05 = 0.01 down.
    frame_time = 0.05;
    item->update();
    EXPECT_DOUBLE_EQ(item->x, 0.5 - 0.015);
    EXPECT_DOUBLE_EQ(item->y, 1.01);
    // Only 0.001 inside the left edge, so the next step of 0.015 takes it out and update removes
    // it.
    item->x = cull_left + 0.001;
    item->update();
    EXPECT_EQ(live_objects(item_list), 0);
}

TEST_F(ItemTest, LabelsShowTheCheckpointOrTheScriptsText) {
    char hello[] = "hello", world[] = "world";
    // wave_texts is global and is about to point at arrays local to this test. The old entries and
    // count go back at the end so that no pointer to them outlives the test.
    char *saved[2] = {wave_texts[0], wave_texts[1]};
    int saved_count = wave_text_count;
    wave_texts[0] = hello;
    wave_texts[1] = world;
    wave_text_count = 2;
    // The index is a double, so the cases go just past both ends of the two texts and up to 1e12,
    // which does not fit in a 32-bit int. Out-of-range values must give null, not a read outside
    // the table.
    struct label_case {
        int kind;
        double index;
        const char *text;
    } cases[] = {
        {100, 0, "- checkpoint -"}, {103, 0, "hello"}, {103, 1, "world"},
        {103, 2, nullptr},          {103, -1, nullptr}, {103, 1e12, nullptr},
        {102, 0, nullptr},          {101, 0, nullptr},
    };
    for (const label_case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.index);
        item_type item;
        item.kind = c.kind;
        item.text_index = c.index;
        const char *text = item_label(&item);
        if (c.text) {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, c.text);
        } else {
            EXPECT_EQ(text, nullptr);
        }
    }
    // A text item past the table still drifts and is culled normally.
    item_type *lost = add_item(103, 0.5, 1.0);
    lost->text_index = 7;
    lost->update();
    EXPECT_LT(lost->x, 0.5);
    wave_texts[0] = saved[0];
    wave_texts[1] = saved[1];
    wave_text_count = saved_count;
}

// A chance of 3.0 makes each kind certain, yet still yields one item per kind, in the order
// listed. At weapon 5 the weapon item is left out of the roll altogether.
TEST_F(ItemTest, TheDropRollMakesItemsAtTheVictim) {
    struct roll_case {
        const char *name;
        double chance;
        int weapon;
        std::vector<int> kinds;
    } cases[] = {
        {"nothing", 0.0, 1, {}},
        {"everything", 3.0, 1, {102, 104, 105, 106}},
        {"no weapon at the cap", 3.0, 5, {102, 105, 106}},
    };
    for (const roll_case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_all_lists();
        new_ship();
        headless::clear_sound_log();
        ship_->weapon = c.weapon;
        roll_item_drop(0.7, 0.6, c.chance);
        std::vector<item_type *> items = objects_in<item_type>(item_list);
        std::vector<int> kinds;
        for (const item_type *item : items) {
            kinds.push_back(item->kind);
            EXPECT_EQ(item->x, 0.7);
            EXPECT_EQ(item->y, 0.6);
            EXPECT_EQ(item->vx, -0.3);
            EXPECT_GE(item->vy, -0.2);
            EXPECT_LT(item->vy, 0.2);
            // Kind 102 uses sprite 0 and kinds 104, 105 and 106 use 1, 2 and 3; kind 103 has no
            // picture here, so the numbers close up after 102.
            EXPECT_EQ(item->sprite, bmp_item[item->kind == 102 ? 0 : item->kind - 103]);
        }
        EXPECT_EQ(kinds, c.kinds);
        auto plays = plays_of("item.wav");
        ASSERT_EQ(plays.size(), c.kinds.size());
        for (const auto &play : plays) {
            EXPECT_EQ(play.volume, 200);
            EXPECT_GE(play.freq, 900);
            EXPECT_LE(play.freq, 1099);
        }
    }
}

TEST_F(ItemTest, AReleasedWeaponItemIsSilentWhenUnusable) {
    level_number = 1;
    ship_->weapon = 2;
    release_item(104, 0.5, 0.5);
    EXPECT_TRUE(plays_of("item.wav").empty());
    ship_->weapon = 1;
    release_item(104, 0.5, 0.5);
    EXPECT_EQ(plays_of("item.wav").size(), 1u);
    // Both items exist although one sound was played: being unusable silences the release but does
    // not prevent it.
    EXPECT_EQ(live_objects(item_list), 2);
}

struct NukeTest : ItemTest {
    // The cast is unchecked. It relies on world_list holding nothing but the ship and nukes, so a
    // test that adds another type there cannot use this helper.
    std::vector<nuke_type *> nukes() {
        std::vector<nuke_type *> out;
        for (int i = 0; i < world_list.count; i++)
            if (world_list.items[i] && world_list.items[i] != ship_)
                out.push_back(static_cast<nuke_type *>(world_list.items[i]));
        return out;
    }
    // Skips the ship and leaves the clock alone; the tests set now themselves to place each nuke
    // at a chosen age.
    void update_world() {
        for (int i = 0; i < world_list.count; i++)
            if (world_list.items[i] && world_list.items[i] != ship_) world_list.items[i]->update();
    }
};

TEST_F(NukeTest, TwoNukesTakenAtOnceBlastOnceEach) {
    place_ship(0.5, 1.0);
    add_item(106, 0.5, 1.0);
    add_item(106, 0.5, 1.0);
    run_collision_passes();
    ASSERT_EQ(nukes().size(), 2u);
    EXPECT_EQ(live_objects(item_list), 0);

    probe_type *weak = new probe_type();
    // The pair brackets the blast's strength: 19.9 health dies and 20 survives, even with two
    // nukes going off.
    weak->health = 19.9;
    add_object(&hostile_list, weak);
    probe_type *strong = new probe_type();
    strong->health = 20;
    add_object(&hostile_list, strong);
    for (int i = 0; i < 3; i++) add_object(&projectile_list, new_shot(ship_, 0.5, 1.0));

    double born = now;
    now = born + 0.05;   // still fading in: no blast yet
    update_world();
    EXPECT_EQ(weak->deaths, 0);
    EXPECT_EQ(live_objects(projectile_list), 3);
    // Four updates fall within the blast period, but weak must die twice, once per nuke. A nuke
    // that struck on each update would push the count to eight.
    for (double t : {0.1, 0.2, 0.5, 0.99}) {
        now = born + t;
        update_world();
    }
    EXPECT_EQ(weak->deaths, 2);
    EXPECT_EQ(strong->deaths, 0);
    EXPECT_EQ(projectile_list.count, 0);
    // Checks the whole capacity, not just the counted part, so that no stale pointer is left in an
    // unused slot.
    for (int i = 0; i < projectile_list.capacity; i++) EXPECT_EQ(projectile_list.items[i], nullptr);
    now = born + 1.01;
    update_world();
    EXPECT_TRUE(nukes().empty());
}

TEST_F(NukeTest, TheBlastDestroysAsteroidsWithPoints) {
    nuke_type *nuke = new nuke_type();
    // Backdating the birth puts the nuke past its fade-in, so a single update sets off the blast.
    nuke->born = now - 0.5;
    add_object(&world_list, nuke);
    spawn_asteroid_group(7, 3);
    nuke->update();
    EXPECT_EQ(ship_->score, 15);
    // done is the mark that the blast has been delivered and keeps later updates from repeating
    // it.
    EXPECT_EQ(nuke->done, 1);
}

}  // namespace
