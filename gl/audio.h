// shooter-gl's sound effects: one mixer of our own, fed to the audio output
// of platform.h. Each Sample has eight voices used in rotation; volume, pan
// and frequency are worked out as device settings (attenuation and pan in
// hundredths of a decibel, frequency in Hz) and applied as gains.
#pragma once

#include "formats/wav_reader.h"
#include "render/engine.h"

#include <cstdint>
#include <memory>

namespace gl {

constexpr int voice_count = 8;

struct Voice {
    int playing = 0, loop = 0;
    double position = 0;   // in frames of the waveform
    double step = 0;       // frames of the waveform per output frame
    float left = 0, right = 0;
};

}  // namespace gl

namespace engine {

struct Sample {
    int next_voice = 0;    // the voice the next play_sample uses
    uint32_t rate = 0;     // the waveform's own frames per second
    gl::Voice voices[gl::voice_count];
    std::shared_ptr<const wav::Wave> wave;
};

}  // namespace engine

namespace gl {

extern int volume_table[256];
extern int master_volume;      // 0..255
extern int sound_device;       // 1 while an output runs
extern int output_rate;        // frames per second of the output

// Opens the output (the mixer runs from then on); closed at exit.
void close_audio();

// What play_sample sets on a voice, each worked out on its own.
int attenuation_for(int volume, int master);      // hundredths of a dB, -10000..0
int pan_hundredths(int pan);                      // -10000 (left) .. 10000 (right)
uint32_t frequency_for(int frequency, uint32_t rate);   // Hz, 100..100000
// Gains of the two channels for an attenuation and a pan.
void channel_gains(int attenuation, int pan, float *left, float *right);

// A Sample of the decoded wave, registered with the mixer.
engine::Sample *make_sample(const wav::Wave &wave);

// Adds `frames` stereo frames of every playing voice and the music into out
// (overwritten), saturating at 16 bits. The audio thread calls it.
void mix_audio(int16_t *out, int frames);

}  // namespace gl
