// The flash meter: made-up frames that flash or do not by the rules it
// follows (area, rate, the dark limit, red), and a kept replay whose nuke
// flashes at full strength and not at all with soft flashes.
#include "core/world.h"
#include "effects/comfort.h"
#include "game/assists.h"
#include "headless/flash_meter.h"
#include "headless/game_start.h"
#include "headless/headless.h"
#include "render/engine.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// Frame `f` of 640 x 480: `back` with a `w` x `h` box of `box` at its top
// left; a width of 0 paints nine 40 x 40 boxes 220 x 170 apart instead,
// more than a quarter of a field together, never in one field; a width
// below 0 a 60 x 120 bar moving right 12 pixels a frame, as a shot does.
void paint(engine::Bitmap *b, int back, int box, int w, int h, int f = 0) {
    for (int y = 0; y < b->h; y++) {
        uint16_t *row = reinterpret_cast<uint16_t *>(b->line[y]);
        for (int x = 0; x < b->w; x++) {
            bool in = w > 0    ? x < w && y < h
                      : w == 0 ? x % 220 < 40 && y % 170 < 40
                               : y < 120 && (x - f * 12 % 640 + 640) % 640 < 60;
            row[x] = uint16_t(in ? box : back);
        }
    }
}

TEST(FlashMeter, CountsFlashesOverAQuarterOfTheFieldByTheirRules) {
    engine::open_display(640, 480);
    engine::Bitmap *frame = engine::create_bitmap_ex(16, 640, 480);
    const int black = engine::makecol(0, 0, 0), white = engine::makecol(255, 255, 255);
    struct Case {
        const char *name;
        int a, b;           // the two colours the box turns between
        int w, h;           // the box
        int period;         // frames of 60 a second between turns; 0: one turn only
        int general, red;   // expected in the second second
    } cases[] = {
        {"the whole frame at 6 Hz", black, white, 640, 480, 5, 6, 0},
        {"the whole frame at 3 Hz", black, white, 640, 480, 10, 3, 0},
        {"a box of a quarter of a field", black, white, 107, 80, 5, 6, 0},
        {"a box just under it", black, white, 105, 80, 5, 0, 0},
        {"small boxes over the frame", black, white, 0, 0, 5, 0, 0},
        {"a bright bar moving across", black, black, -1, 0, 5, 0, 0},
        {"one change and no more", black, white, 640, 480, 0, 0, 0},
        {"slower than a pair a second", black, white, 640, 480, 70, 0, 0},
        {"light grey and white: under 0.8 at its darker", engine::makecol(224, 224, 224), white, 640, 480, 5, 6, 0},
        {"lighter grey and white: both above 0.8", engine::makecol(232, 232, 232), white, 640, 480, 5, 0, 0},
        {"a small change of luminance", black, engine::makecol(40, 40, 40), 640, 480, 5, 0, 0},
        {"saturated red", black, engine::makecol(255, 0, 0), 640, 480, 5, 6, 6},
        {"dim saturated red: red only", black, engine::makecol(80, 0, 0), 640, 480, 5, 0, 6},
        {"dim orange is not red", black, engine::makecol(80, 40, 0), 640, 480, 5, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        headless::FlashMeter m;
        for (int f = 0; f < 180; f++) {
            int lit = c.period ? (f / c.period) % 2 : f >= 60;
            paint(frame, black, c.w < 0 ? white : lit ? c.b : c.a, c.w, c.h, f);
            headless::measure_frame(&m, frame, f / 60.0);
        }
        headless::finish_measure(&m);
        ASSERT_EQ(m.seconds.size(), 3u);
        EXPECT_EQ(m.seconds[1].general, c.general);
        EXPECT_EQ(m.seconds[1].red, c.red);
        EXPECT_EQ(headless::flashing_seconds(m) > 0, c.general + c.red > 0);
    }
    engine::destroy_bitmap(frame);
    headless::reset();
}

headless::FlashMeter *meter = nullptr;
void measure_presented() { headless::measure_frame(meter, back_buffer, now); }

// Starts playing `name` from the kept replays with full or soft flashes in
// a child process, which ends with its flashing seconds.
pid_t start_playing(const char *name, int soft) {
    pid_t child = fork();
    if (child == 0) {
        headless::FlashMeter m;
        meter = &m;
        soft_flashes = soft;
        headless::reset();
        headless::start_game_in(DATA_DIR, {"unit_tests", "-timedemo",
                                           std::string(FIXTURE_DIR) + "/../replays/" + name});
        headless::on_present(measure_presented);
        while (!quit_requested) main_loop_turn();
        int status = end_game();
        headless::finish_measure(&m);
        _exit(status == 0 ? std::min(headless::flashing_seconds(m), 100) : 255);
    }
    return child;
}

// The child's flashing seconds, or -1 when it did not play to its end.
int flashing_seconds_of(pid_t child) {
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

// The nuke's orange flash covers the screen: the meter finds it at full
// strength, and none of it, nor anything else, with soft flashes. The two
// play at once: each is long, and they share nothing.
TEST(FlashMeter, SoftFlashesLeaveTheNukeRunWithoutAFlashingSecond) {
    pid_t full = start_playing("nuke.rpl", 0), soft = start_playing("nuke.rpl", 1);
    EXPECT_GT(flashing_seconds_of(full), 0);
    EXPECT_EQ(flashing_seconds_of(soft), 0);
}

}  // namespace
