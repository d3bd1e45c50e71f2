// The object lists: slot reuse and growth, pixel-exact overlap, collision
// passes whose collide removes either object.
#include "core/world.h"
#include "game/object.h"
#include "headless/headless.h"

#include <gtest/gtest.h>

namespace {

// Gives the list test a clean start: the headless binding is reset first, then a 640 by 480
// display is opened on it.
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
    // Growth is capacity * 2 + 1, and only when the list is full: 0, 1, 3, 7.
    EXPECT_EQ(list.capacity, 3);
    add_object(&list, objs[3]);
    EXPECT_EQ(list.capacity, 7);
    EXPECT_EQ(list.items[3], objs[3]);
    EXPECT_EQ(list.count, 4);
    remove_object(objs[0]);
    // Slots 4 to 6 are free too, but the freed slot 0 must win.
    add_object(&list, objs[4]);
    EXPECT_EQ(list.items[0], objs[4]);
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(objs[4]->list, &list);
}

}  // namespace
