// Stereo pan and the pitch bands at their edges.
#include "core/world.h"
#include "effects/sound_cues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The table fits x * 255 / view_width, cut to an integer and held to 0..255: the middle gives
// 127.5, so 127. The added 1e-9 keeps rounding from dropping an exact 200 to 199. Not-a-number
// must come out as 0.
TEST(SoundCuesTest, PanFollowsTheViewAndSticksToItsEdges) {
    struct Case { double x; int pan; } cases[] = {
        {-0.3, 0},
        {-1e300, 0},
        {0, 0},
        {view_width / 255 * 0.999, 0},    // truncated, not rounded
        {view_width / 2, 127},
        {view_width * 200 / 255 + 1e-9, 200},
        {view_width, 255},
        {view_width + 0.3, 255},
        {1e300, 255},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case &c : cases) EXPECT_EQ(pan_for(c.x), c.pan) << c.x;
}

// The values fit a base plus width times f, truncated: jitter is 900 + 200 * f, so 0.5 gives 1000.
// Since f stays below 1, the top value is 1099 and never 1100; low and lower span 50 in the same
// way.
TEST(SoundCuesTest, PitchBandsAtTheEdgesOfTheRandomValue) {
    const double top = 32767 / 32768.0;   // the largest frand
    struct Case { const char *rule; int (*pitch)(double); double f; int value; } cases[] = {
        {"jitter", jitter_pitch_for, 0, 900},
        {"jitter", jitter_pitch_for, 0.5, 1000},
        {"jitter", jitter_pitch_for, top, 1099},
        {"jitter", jitter_pitch_for, 1 / 32768.0, 900},
        {"low", low_pitch_for, 0, 400},
        {"low", low_pitch_for, top, 449},
        {"lower", lower_pitch_for, 0, 300},
        {"lower", lower_pitch_for, top, 349},
    };
    for (const Case &c : cases) EXPECT_EQ(c.pitch(c.f), c.value) << c.rule << " " << c.f;
}

// The draws are random, so the exact ends are not demanded, just that no value leaves the band and
// that the values spread over more than half of it: above 99 for jitter.
TEST(SoundCuesTest, DrawnPitchesStayInsideTheirBands) {
    struct Case { const char *rule; int (*pitch)(); int lo, hi; } cases[] = {
        {"jitter", jitter_pitch, 900, 1099},
        {"low", low_pitch, 400, 449},
        {"lower", lower_pitch, 300, 349},
    };
    for (const Case &c : cases) {
        int lo = 1 << 30, hi = -1;
        for (int i = 0; i < 20000; i++) {
            int p = c.pitch();
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        EXPECT_GE(lo, c.lo) << c.rule;
        EXPECT_LE(hi, c.hi) << c.rule;
        // The band is used, not a single value.
        EXPECT_GT(hi - lo, (c.hi - c.lo) / 2) << c.rule;
    }
}

}  // namespace
