// Stereo pan from the source's position and the pitch bands of the cues.
#include "effects/sound_cues.h"

#include "core/world.h"

int pan_for(double x) {
    double pan = x * 255 / view_width;
    // Written so that a NaN position also sticks to the left edge.
    if (!(pan > 0)) return 0;
    if (pan >= 255) return 255;
    return int(pan);
}

int jitter_pitch_for(double f) { return int(1000 + (2 * f - 1) * 100); }
int low_pitch_for(double f) { return int(400 + 50 * f); }
int lower_pitch_for(double f) { return int(300 + 50 * f); }

int jitter_pitch() { return jitter_pitch_for(frand()); }
int low_pitch() { return low_pitch_for(frand()); }
int lower_pitch() { return lower_pitch_for(frand()); }
