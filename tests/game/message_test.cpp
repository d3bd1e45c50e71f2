// Floating messages and comets: drift, fade and leave.
#include "tests/entity_fixture.h"

#include "game/comet.h"
#include "game/message.h"
#include "core/world.h"

#include <cstring>
#include <string>

namespace {

// Checks the life of a message or comet by setting the clock by hand, calling update() and reading
// back the object and its list. Position steps by speed times frame_time, while a message's age is
// now minus born, so the tests set the two separately. Leaving shows up as an empty slot or a
// lower live count.
struct MessageTest : EntityTest {};

TEST_F(MessageTest, FormatsItsTextAndFadesOutOverOneAndAHalfSeconds) {
    message_type *m = new message_type(0.4, 0.8, 0.1, -0.2, "%d points", 250);
    add_object(&message_list, m);
    EXPECT_STREQ(m->text, "250 points");
    EXPECT_EQ(m->born, now);
    EXPECT_EQ(m->sprite, nullptr);
    EXPECT_EQ(m->visible, 1);
    frame_time = 0.05;
    double born = now;
    now = born + 1.5;   // alpha exactly 0: still there
    m->update();
    EXPECT_DOUBLE_EQ(m->x, 0.405);
    EXPECT_DOUBLE_EQ(m->y, 0.79);
    EXPECT_EQ(message_list.items[0], m);
    // Just past 1.5 seconds the message removes itself. The test looks at the slot and no longer
    // touches m.
    now = born + 1.51;
    m->update();
    EXPECT_EQ(message_list.items[0], nullptr);
}

TEST_F(MessageTest, ALongTextIsCutToTheBuffer) {
    // 400 characters only test the cut while they exceed the size of m.text.
    std::string long_text(400, 'x');
    message_type m(0, 0, 0, 0, "%s", long_text.c_str());
    EXPECT_EQ(strlen(m.text), sizeof m.text - 1);
}

TEST_F(MessageTest, PointsOfTheSameMomentDriftApart) {
    award_points(10, 0.5, 0.5, -0.4);
    award_points(10, 0.5, 0.5, -0.4);
    auto messages = objects_in<message_type>(message_list);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_STREQ(messages[0]->text, "10");
    // The spread is random on both axes, so a difference in either one is enough.
    EXPECT_TRUE(messages[0]->vx != messages[1]->vx || messages[0]->vy != messages[1]->vy);
    for (const message_type *m : messages) {
        EXPECT_GE(m->vx, -0.4);
        EXPECT_LT(m->vx, -0.35);
        EXPECT_GE(m->vy, 0);
        EXPECT_LT(m->vy, 0.05);
    }
}

TEST_F(MessageTest, CometsDriftWithTheScrollAndLeaveOnTheLeft) {
    comet_type *comet = new comet_type();
    comet->x = 0.5;
    comet->y = 1.2;
    add_object(&world_list, comet);
    frame_time = 0.05;
    comet->update();
    EXPECT_DOUBLE_EQ(comet->x, 0.5 - 0.45 * 0.05);
    EXPECT_EQ(comet->y, 1.2);
    EXPECT_EQ(comet->last_tail, now);   // the first call lays a tail particle
    // One step is 0.45 * 0.05 = 0.0225, which carries the comet 0.0125 past the limit.
    comet->x = cull_left + 0.01;
    comet->update();
    EXPECT_EQ(live_objects(world_list), 1);   // only the ship is left
}

}  // namespace
