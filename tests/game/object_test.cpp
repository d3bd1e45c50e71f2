// The object lists: slot reuse and growth, pixel-exact overlap, collision
// passes that pair only objects touching with solid pixels.
#include "core/world.h"
#include "game/object.h"
#include "headless/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ObjectTest : ::testing::Test {
    void SetUp() override {
        headless::reset();
        open_display(640, 480);
    }
};

TEST_F(ObjectTest, AddObjectGrowsAndReusesTheLowestFreeSlot) {
    object_list list;
    object_type *objs[5];
    for (auto &o : objs) o = new object_type();
    add_object(&list, objs[0]);
    EXPECT_EQ(list.capacity, 1);
    EXPECT_EQ(list.count, 1);
    add_object(&list, objs[1]);
    add_object(&list, objs[2]);
    EXPECT_EQ(list.capacity, 3);
    add_object(&list, objs[3]);
    EXPECT_EQ(list.capacity, 7);
    EXPECT_EQ(list.items[3], objs[3]);
    EXPECT_EQ(list.count, 4);
    remove_object(objs[0]);
    add_object(&list, objs[4]);
    EXPECT_EQ(list.items[0], objs[4]);
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(objs[4]->list, &list);
}

// A sprite drawn from rows of text: '#' is solid, anything else is the
// mask colour.
Bitmap *sprite_of(const std::vector<std::string> &rows) {
    Bitmap *b = create_bitmap(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) putpixel(b, x, y, rows[y][x] == '#' ? 0 : bitmap_mask_color(b));
    return b;
}

// Gives `o` the sprite and puts it where the sprite's top-left lands on frame
// pixel (px, py); the half pixel keeps the truncation off the boundary.
void place(object_type *o, Bitmap *sprite, int px, int py) {
    o->sprite = sprite;
    o->x = (px + sprite->w * 0.5 + 0.5) / 480.0;
    o->y = (py + sprite->h * 0.5 + 0.5) / 480.0;
}

// Only a pixel solid in both sprites touches: the bounding boxes of every
// case below overlap except the last two.
TEST_F(ObjectTest, OverlapNeedsOnePixelSolidInBothSprites) {
    const std::vector<std::string> left = {"#...", "#...", "#...", "#..."};
    const std::vector<std::string> right = {"...#", "...#", "...#", "...#"};
    const std::vector<std::string> checks = {"#.#.", ".#.#", "#.#.", ".#.#"};
    const std::vector<std::string> other_checks = {".#.#", "#.#.", ".#.#", "#.#."};
    const std::vector<std::string> solid = {"####", "####", "####", "####"};
    const std::vector<std::string> clear = {"....", "....", "....", "...."};
    const std::vector<std::string> corner = {"....", "....", "....", "...#"};
    const std::vector<std::string> origin = {"#...", "....", "....", "...."};
    const std::vector<std::string> right_and_one = {"...#", "...#", "#..#", "...#"};
    struct Case {
        const char *name;
        std::vector<std::string> a, b;
        int dx, dy;   // b's top-left relative to a's
        bool touch;
    } cases[] = {
        {"opaque columns apart", left, right, 0, 0, false},
        {"one pixel in common", left, right_and_one, 0, 0, true},
        {"interleaved checks", checks, other_checks, 0, 0, false},
        {"same checks", checks, checks, 0, 0, true},
        {"solid over clear", solid, clear, 0, 0, false},
        {"clear over solid", clear, solid, 1, 1, false},
        {"corner meets origin", corner, origin, 3, 3, true},
        {"corner misses origin by a column", corner, origin, 2, 3, false},
        {"corner misses origin by a row", corner, origin, 3, 2, false},
        {"columns side by side", right, left, 2, 0, false},
        {"columns meet", right, left, 3, 0, true},
        {"boxes side by side", solid, solid, 4, 0, false},
        {"boxes one above the other", solid, solid, 0, -4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap *sa = sprite_of(c.a), *sb = sprite_of(c.b);
        object_type a, b;
        place(&a, sa, 100, 200);
        place(&b, sb, 100 + c.dx, 200 + c.dy);
        EXPECT_EQ(overlaps(&a, &b), c.touch);
        EXPECT_EQ(overlaps(&b, &a), c.touch);
        destroy_bitmap(sa);
        destroy_bitmap(sb);
    }
}

// Counts the contacts it is told of.
struct contact_probe : object_type {
    int contacts = 0;
    void collide(object_type *) override { contacts++; }
};

// The passes ask the pixel test, not the boxes: a ship and an enemy whose
// boxes overlap only where one of them is clear never learn of each other.
TEST_F(ObjectTest, CollisionPassesCallCollideOnlyOnSolidContact) {
    Bitmap *ring = sprite_of({"####", "#..#", "#..#", "####"});
    Bitmap *dot = sprite_of({"##", "##"});
    struct Case {
        int dx, dy;
        int contacts;
    } cases[] = {{1, 1, 0}, {0, 1, 1}, {3, 3, 1}, {4, 4, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        object_list world, hostile;
        contact_probe *ship = new contact_probe(), *enemy = new contact_probe();
        place(ship, ring, 300, 300);
        place(enemy, dot, 300 + c.dx, 300 + c.dy);
        add_object(&world, ship);
        add_object(&hostile, enemy);
        collide_lists(&world, &hostile);
        EXPECT_EQ(ship->contacts, c.contacts);
        EXPECT_EQ(enemy->contacts, c.contacts);
        remove_object(ship);
        remove_object(enemy);
        delete[] world.items;
        delete[] hostile.items;
    }
    destroy_bitmap(ring);
    destroy_bitmap(dot);
}

}  // namespace
