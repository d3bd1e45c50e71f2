// STUB: replaced by the sound cues.
#include "effects/sound_cues.h"
int pan_for(double) { return 128; }
int jitter_pitch() { return 1000; }
int low_pitch() { return 400; }
int lower_pitch() { return 300; }
