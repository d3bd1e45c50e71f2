// Asteroids: the wave group, tumbling and culling, ramming, points, the
// split into fragments and the drop roll that only a kill earns.
#include "tests/entity_fixture.h"

#include "game/asteroid.h"
#include "game/item.h"
#include "game/message.h"
#include "core/resources.h"
#include "game/shot.h"
#include "core/world.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// Drives asteroids through spawn, update, damage and collide, and checks what that leaves in the
// shared object lists, the ship's score and the sound log. add_rock puts a hand-built rock into
// hostile_list with the sprite, health and score that a spawned group gives the same kind, and
// rocks reads the list back. Much of the behaviour is random, so tests repeat it over many rounds
// or fix the seed. Rounds that count objects or points start from empty lists, and from a new ship
// where score or health matters, or leftovers would spoil the exact numbers.
struct AsteroidTest : EntityTest {
    asteroid_type *add_rock(int kind, double x, double y) {
        asteroid_type *rock = new asteroid_type();
        rock->kind = kind;
        rock->x = x;
        rock->y = y;
        rock->vx = -0.4;
        rock->sprite = kind == 6 ? bmp_enemy[6] : bmp_enemy[5];
        rock->health = kind == 6 ? 6.0 : 2.0;
        rock->score = kind == 6 ? 10 : 5;
        add_object(&hostile_list, rock);
        return rock;
    }
    std::vector<asteroid_type *> rocks() { return objects_in<asteroid_type>(hostile_list); }
};

// A rock must visibly tumble, so spins between -0.05 and 0.05 are ruled out. The outer range is
// half open: -0.5 is allowed, 0.5 is not.
void expect_valid_spin(double spin) {
    EXPECT_TRUE(spin <= -0.05 || spin >= 0.05) << spin;
    EXPECT_GE(spin, -0.5);
    EXPECT_LT(spin, 0.5);
}

TEST_F(AsteroidTest, AWaveGroupIsSpreadBeyondTheEntryLine) {
    std::set<int> kinds_seen;
    // A group asked for as kind 6 is a random mix of 6 and 7. Twenty rounds of five give 100
    // rocks, enough for both kinds to turn up in kinds_seen.
    for (int round = 0; round < 20; round++) {
        clear_all_lists();
        spawn_asteroid_group(6, 5);
        std::vector<asteroid_type *> group = rocks();
        ASSERT_EQ(group.size(), 5u);
        for (int i = 0; i < 5; i++) {
            const asteroid_type *r = group[i];
            // The group starts on the cull line and runs outwards, the fifth rock at cull_right +
            // 4 * 0.32 = cull_right + 1.28. Without entering set, an update would cull the rocks
            // out there.
            EXPECT_DOUBLE_EQ(r->x, cull_right + i * 0.32);
            EXPECT_GE(r->y, 0);
            EXPECT_LT(r->y, world_height);
            EXPECT_EQ(r->entering, 1);
            EXPECT_GE(r->vy, -0.25);
            EXPECT_LT(r->vy, 0.25);
            expect_valid_spin(r->spin);
            EXPECT_EQ(r->smooth, default_smooth);
            kinds_seen.insert(r->kind);
            if (r->kind == 6) {
                EXPECT_EQ(r->sprite, bmp_enemy[6]);
                EXPECT_EQ(r->health, 6.0);
                EXPECT_EQ(r->score, 10);
                // Large rocks vary by 0.05 around -0.4, so they drift apart on the way in, while
                // small ones keep exactly -0.4.
                EXPECT_GE(r->vx, -0.45);
                EXPECT_LT(r->vx, -0.35);
            } else {
                EXPECT_EQ(r->kind, 7);
                EXPECT_EQ(r->sprite, bmp_enemy[5]);
                EXPECT_EQ(r->health, 2.0);
                EXPECT_EQ(r->score, 5);
                EXPECT_EQ(r->vx, -0.4);
            }
        }
    }
    EXPECT_EQ(kinds_seen, (std::set<int>{6, 7}));
}

TEST_F(AsteroidTest, GroupSizesAndKinds) {
    // A count of zero or below must spawn nothing; -1 must not turn into a huge size. Members'
    // kinds are compared just for kind 7, because a group of kind 6 may hold small rocks too.
    struct group_case {
        int kind, n;
        size_t count;
    } cases[] = {{7, 3, 3}, {6, 1, 1}, {6, 0, 0}, {7, -1, 0}};
    for (const group_case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " x " << c.n);
        clear_all_lists();
        spawn_asteroid_group(c.kind, c.n);
        std::vector<asteroid_type *> group = rocks();
        ASSERT_EQ(group.size(), c.count);
        if (c.kind == 7) {
            for (const asteroid_type *r : group) EXPECT_EQ(r->kind, 7);
        }
    }
}

TEST_F(AsteroidTest, TumblesAndIsCulledButWaveRocksWaitOnTheRight) {
    struct cull_case {
        const char *name;
        double x, y;
        int entering;
        bool stays;
    } cases[] = {
        {"inside", 0.5, 1.0, 0, true},
        {"waiting wave rock", cull_right + 1.0, 1.0, 1, true},
        {"fragment right", cull_right + 0.01, 1.0, 0, false},
        {"left", cull_left - 0.001, 1.0, 1, false},
        {"top", 0.5, cull_top - 0.001, 1, false},
        {"bottom", 0.5, cull_bottom + 0.001, 1, false},
    };
    // One step of 0.05 s at a spin of 0.5 gives the angle 0.025 expected below. With zero velocity
    // the rock stays where the case put it, so 0.001 beyond a line decides the result.
    frame_time = 0.05;
    for (const cull_case &c : cases) {
        SCOPED_TRACE(c.name);
        asteroid_type *r = add_rock(7, c.x, c.y);
        r->vx = 0;
        r->vy = 0;
        r->spin = 0.5;
        r->entering = c.entering;
        // Culling leaves a null in the rock's slot, so the slot is noted before the update. The
        // rock itself is read again only if it stayed.
        int slot = hostile_list.count - 1;
        r->update();
        ASSERT_EQ(hostile_list.items[slot] != nullptr, c.stays);
        if (c.stays) {
            EXPECT_DOUBLE_EQ(r->angle, 0.025);
        }
    }
}

TEST_F(AsteroidTest, ALargeRockShotDownScoresAndSplits) {
    std::set<size_t> piece_counts;
    // The number of fragments is random; thirty rounds are enough to see 2, 3 and 4, and no other
    // count may appear.
    for (int round = 0; round < 30; round++) {
        clear_all_lists();
        new_ship();
        headless::clear_sound_log();
        asteroid_type *big = add_rock(6, 0.9, 1.1);
        big->damage(ship_, 6.0);
        EXPECT_EQ(ship_->score, 10);
        std::vector<asteroid_type *> pieces = rocks();
        piece_counts.insert(pieces.size());
        for (const asteroid_type *p : pieces) {
            EXPECT_EQ(p->kind, 7);
            EXPECT_EQ(p->entering, 0);
            EXPECT_EQ(p->sprite, bmp_enemy[5]);
            EXPECT_EQ(p->health, 2.0);
            EXPECT_EQ(p->score, 5);
            expect_valid_spin(p->spin);
            EXPECT_GE(p->vx, -0.3);
            EXPECT_LT(p->vx, 0.3);
            EXPECT_GE(p->vy, -0.3);
            EXPECT_LT(p->vy, 0.3);
            // A fragment is born 0.1 s along its own path, which keeps the pieces from lying on
            // one spot: with vx = 0.2 it starts at 0.9 + 0.02 = 0.92.
            EXPECT_DOUBLE_EQ(p->x, 0.9 + 0.1 * p->vx);
            EXPECT_DOUBLE_EQ(p->y, 1.1 + 0.1 * p->vy);
        }
        auto messages = objects_in<message_type>(message_list);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_STREQ(messages[0]->text, "10");
        auto plays = plays_of("explode2.wav");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].volume, 255);
        // Each fragment is worth 5.
        for (asteroid_type *p : pieces) p->damage(ship_, 2.0);
        // With three fragments the score is 10 + 15 = 25. Small rocks don't split again, so the
        // list ends up empty.
        EXPECT_EQ(ship_->score, 10 + 5 * int(pieces.size()));
        EXPECT_EQ(live_objects(hostile_list), 0);
    }
    EXPECT_EQ(piece_counts, (std::set<size_t>{2, 3, 4}));
}

TEST_F(AsteroidTest, RammingHurtsTheShipScoresAndStillSplits) {
    struct ram_case {
        int kind;
        double damage;
        int score;
        bool splits;
    } cases[] = {{6, 5.0, 10, true}, {7, 2.0, 5, false}};
    for (const ram_case &c : cases) {
        SCOPED_TRACE(c.kind);
        clear_all_lists();
        new_ship();
        place_ship(0.5, 1.0);
        // Directly: in a collision pass the fragments, born on top of the
        // ship, would ram it too.
        add_rock(c.kind, 0.5, 1.0)->collide(ship_);
        // A new ship has 20 health, so the large rock leaves 15 and the small one 18. Ramming pays
        // the same points as shooting the rock down.
        EXPECT_EQ(ship_->health, 20.0 - c.damage);
        EXPECT_EQ(ship_->score, c.score);
        std::vector<asteroid_type *> left = rocks();
        for (const asteroid_type *r : left) EXPECT_EQ(r->entering, 0);
        EXPECT_EQ(!left.empty(), c.splits);
    }
}

// Finds a seed whose shot-down small rock drops an item, then rams a rock
// on the same seed: the ram draws the same numbers but must roll nothing.
TEST_F(AsteroidTest, OnlyAKillRollsForADrop) {
    // Zero means that no seed was found, which is why the search starts at 1.
    unsigned seed = 0;
    for (unsigned s = 1; s < 20000 && !seed; s++) {
        clear_all_lists();
        new_ship();
        srand(s);
        add_rock(7, 0.5, 1.0)->damage(ship_, 2.0);
        if (live_objects(item_list) > 0) seed = s;
    }
    ASSERT_NE(seed, 0u) << "no seed drops an item";

    clear_all_lists();
    new_ship();
    place_ship(0.2, 1.0);
    // Seeded after the ship is set up and just before the rock is made, as in the search. A random
    // draw in between would shift the sequence, and the missing item would prove nothing.
    srand(seed);
    add_rock(7, 0.5, 1.0)->collide(ship_);
    EXPECT_EQ(ship_->score, 5);
    EXPECT_EQ(live_objects(item_list), 0);
}

TEST_F(AsteroidTest, AKilledRockDropsAtItsPlace) {
    // Over many kills about one in a hundred drops a health item.
    int drops = 0;
    // The fixed seed makes the count repeatable. At one in a hundred, 3000 kills give about 30
    // health items, so the limits of 10 and 60 leave wide room for chance.
    srand(7);
    for (int i = 0; i < 3000; i++) {
        clear_all_lists();
        new_ship();
        add_rock(7, 0.6, 0.7)->damage(ship_, 2.0);
        for (item_type *item : objects_in<item_type>(item_list)) {
            EXPECT_EQ(item->x, 0.6);
            EXPECT_EQ(item->y, 0.7);
            // Other kinds of item may drop as well; their place is checked too, but they don't
            // count.
            drops += item->kind == 102;
        }
    }
    EXPECT_GT(drops, 10);
    EXPECT_LT(drops, 60);
}

}  // namespace
