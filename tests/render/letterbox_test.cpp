// Where the frame goes in a window (render/letterbox.h), the one rectangle
// both bindings show their frame in: the largest centred rectangle of the
// frame's shape, or the frame at a whole-number scale, centred.
#include "render/letterbox.h"

#include <gtest/gtest.h>

namespace {

TEST(Letterbox, TheFrameFillsTheLargestCentredRectangleOrShowsAtItsScale) {
    struct Case {
        int window_w, window_h, frame_w, frame_h, scale;
        engine::Rect want;
    };
    const Case cases[] = {
        {1920, 1080, 640, 480, 0, {240, 0, 1440, 1080}},    // wide: bars left and right
        {1280, 1024, 640, 480, 0, {0, 32, 1280, 960}},      // tall: bars above and below
        {640, 480, 640, 480, 0, {0, 0, 640, 480}},          // the frame's own shape: no bars
        {1280, 960, 640, 480, 0, {0, 0, 1280, 960}},
        {1000, 600, 640, 480, 0, {100, 0, 800, 600}},
        {1080, 1920, 640, 480, 0, {0, 555, 1080, 810}},     // a screen on its side
        {1920, 1080, 640, 480, 2, {320, 60, 1280, 960}},
        {1920, 1080, 640, 480, 1, {640, 300, 640, 480}},
        {1280, 960, 640, 480, 2, {0, 0, 1280, 960}},        // the scale that fills it exactly
        // Larger than the window: centred, sticking out on every side.
        {800, 600, 640, 480, 2, {-240, -180, 1280, 960}},
        {1280, 960, 640, 480, 3, {-320, -240, 1920, 1440}},
        // Odd sizes: the fitted side rounds down, the odd pixel of a margin
        // goes right and below, also where the frame sticks out.
        {1001, 601, 640, 480, 0, {100, 0, 801, 601}},
        {641, 1000, 640, 480, 0, {0, 260, 641, 480}},
        {1921, 1081, 640, 480, 1, {640, 300, 640, 480}},
        {641, 481, 640, 480, 2, {-319, -239, 1280, 960}},
        // A scale below 0 fits as 0 does.
        {1920, 1080, 640, 480, -1, {240, 0, 1440, 1080}},
        // No window (not yet, or minimised): nothing to show, no division by zero.
        {0, 0, 640, 480, 0, {0, 0, 0, 0}},
        {0, 600, 640, 480, 0, {0, 300, 0, 0}},
        // No frame yet: the whole window, never a division by zero.
        {800, 600, 0, 0, 0, {0, 0, 800, 600}},
        {800, 600, 0, 480, 0, {0, 0, 800, 600}},
        {800, 600, 640, 0, 2, {0, 0, 800, 600}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window_w << "x" << c.window_h << " window, " << c.frame_w << "x"
                                        << c.frame_h << " frame, scale " << c.scale);
        const engine::Rect r = engine::letterbox(c.window_w, c.window_h, c.frame_w, c.frame_h, c.scale);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
    }
}

}  // namespace
