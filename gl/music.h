// Music of shooter-gl: MIDI tunes opened by name when played, synthesised by
// FluidSynth with a General MIDI SoundFont into the mixer. The end of a tune
// is noticed exactly (on the audio thread) and reported through the message
// pump, which restarts a looping tune from its beginning.
#pragma once

#include "render/engine.h"

namespace engine {

struct Tune {
    char *name;   // a copy of the file name; the file is opened by play_midi
};

}  // namespace engine

namespace gl {

// Where a General MIDI SoundFont usually is, when neither SHOOTER_SOUNDFONT
// nor FluidSynth's own default names one: the first that loads is used.
constexpr const char *default_soundfont = "/usr/share/sounds/sf2/default-GM.sf2";
constexpr const char *soundfont_places[] = {
    default_soundfont,          "/usr/share/sounds/sf2/*.sf2", "/usr/share/soundfonts/*.sf2",
    "/usr/share/sounds/sf3/*.sf3", "/usr/share/soundfonts/*.sf3", "/usr/local/share/soundfonts/*.sf2"};

// Starts making the synthesiser at the output's rate and loading its
// SoundFont, on a thread of its own; without one tunes are silent. A tune
// played meanwhile starts when the pump takes the synthesiser.
void open_music(int rate);
// Waits for a load still running, then closes.
void close_music();
// The synthesiser into the mix once its SoundFont has loaded, and the tune
// played meanwhile started (the message pump asks); wait_for_music waits
// for the load first.
void take_loaded_music();
void wait_for_music();
// The synthesiser's gain for `percent` (0-100) of the music's full level,
// from now on (the audio thread picks it up with its next block).
void set_music_level(int percent);

// Adds the music of the next `frames` frames to the two channels (audio thread).
void render_music(float *left, float *right, int frames);

// 1 once after a tune has ended (the message pump asks).
int take_end_of_tune_notice();
void restart_looping_tune();

extern engine::Tune *looping_tune;

}  // namespace gl
