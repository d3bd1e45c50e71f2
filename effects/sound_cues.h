// Positional sound: pan by the world x of the source, pitch by rule.
#pragma once

// trunc(x * 255 / view_width), clamped to 0..255.
int pan_for(double x);
// 900..1099: repeated sounds don't sound identical.
int jitter_pitch();
// 400..449 and 300..349: the lower pitch bands.
int low_pitch();
int lower_pitch();

// The same rules for a given random value f in [0, 1), so that their edges
// can be checked without hunting for a random sequence.
int jitter_pitch_for(double f);
int low_pitch_for(double f);
int lower_pitch_for(double f);
