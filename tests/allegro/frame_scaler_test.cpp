// The Allegro binding's scaler, as plain code: the part of the frame it
// draws where render/letterbox.h places it (the placement's own cases are in
// tests/render/letterbox_test.cpp), the window's whole multiple, and that
// every display pixel shows the nearest frame pixel at each display depth.
#include "allegro/frame_scaler.h"
#include "render/letterbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using frame_scaler::rectangle;

void expect_rectangle(rectangle got, rectangle want) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.w, want.w);
    EXPECT_EQ(got.h, want.h);
}

// What display_window.cpp draws of the placed frame: the display's own
// pixels of a frame scaled past it, all of a fitted one.
TEST(FrameScaler, DrawsThePartOfThePlacedFrameOnTheDisplay) {
    expect_rectangle(frame_scaler::visible_part(engine::letterbox(800, 600, 640, 480, 2), 800, 600),
                     {0, 0, 800, 600});
    expect_rectangle(frame_scaler::visible_part(engine::letterbox(1920, 1080, 640, 480, 0), 1920, 1080),
                     {240, 0, 1440, 1080});
}

TEST(FrameScaler, AWindowIsTheLargestWholeMultipleThatFits) {
    EXPECT_EQ(frame_scaler::whole_multiple(1920, 1053, 640, 480), 2);
    EXPECT_EQ(frame_scaler::whole_multiple(1280, 960, 640, 480), 2);
    EXPECT_EQ(frame_scaler::whole_multiple(1279, 960, 640, 480), 1);
    EXPECT_EQ(frame_scaler::whole_multiple(2560, 1440, 640, 480), 3);
    EXPECT_EQ(frame_scaler::whole_multiple(600, 400, 640, 480), 1);   // never less than one
}

// Every display pixel of the visible part shows the colour of the frame
// pixel under its own position, at 2, 3 and 4 bytes a pixel.
TEST(FrameScaler, EveryDisplayPixelShowsTheNearestFramePixel) {
    struct scale_case {
        int display_w, display_h, scale, bytes;
    };
    const scale_case cases[] = {
        {1920, 1080, 0, 4}, {1280, 1024, 0, 2}, {800, 600, 2, 3}, {1000, 700, 0, 4}};
    std::vector<uint16_t> frame(640 * 480);
    for (int i = 0; i < 640 * 480; i++) frame[i] = uint16_t(i * 40503u);
    std::vector<const uint16_t *> rows(480);
    for (int y = 0; y < 480; y++) rows[y] = &frame[y * 640];
    for (const scale_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.display_w << "x" << c.display_h << " scale " << c.scale
                                        << ", " << c.bytes << " bytes");
        const rectangle on = engine::letterbox(c.display_w, c.display_h, 640, 480, c.scale);
        const rectangle t = frame_scaler::visible_part(on, c.display_w, c.display_h);
        // A colour table whose entries tell the frame pixel apart in every width.
        const uint32_t mask = c.bytes == 2 ? 0xffff : 0xffffff;
        const frame_scaler::plan p = frame_scaler::make_plan(
            on, t, c.bytes, 640, [&](int v) { return uint32_t(v * 2654435761u) & mask; });
        std::vector<unsigned char> display(size_t(t.w) * t.h * c.bytes);
        std::vector<unsigned char *> display_rows(t.h);
        for (int y = 0; y < t.h; y++) display_rows[y] = &display[size_t(y) * t.w * c.bytes];
        frame_scaler::scale(p, rows.data(), 480, display_rows.data());
        int wrong = 0;
        for (int y = 0; y < t.h; y++)
            for (int x = 0; x < t.w; x++) {
                const int fx = (t.x + x - on.x) * 640 / on.w, fy = (t.y + y - on.y) * 480 / on.h;
                uint32_t got = 0;
                std::memcpy(&got, display_rows[y] + x * c.bytes, c.bytes);
                wrong += got != ((uint32_t(frame[fy * 640 + fx]) * 2654435761u) & mask);
            }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
