// The mixer: eight rotating voices per Sample, gains from the logarithmic
// volume table and the pan law, resampled by linear interpolation, plus the
// music, summed into the output in the audio callback.
#include "gl/audio.h"

#include "formats/bmp_reader.h"
#include "gl/music.h"
#include "gl/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace gl {

int volume_table[256];
int master_volume = 255;
int sound_device = 0;
int output_rate = 44100;

namespace {

// Every Sample ever made; the game never frees one.
std::vector<engine::Sample *> samples;

void fill_volume_table() {
    volume_table[0] = 0;
    for (int i = 1; i < 256; i++) volume_table[i] = int(std::log10(double(i)) * 106) & 255;
}

// Hundredths of a decibel as an amplitude; -10000 is silence.
float amplitude(int hundredths) {
    if (hundredths <= -10000) return 0;
    return float(std::pow(10.0, hundredths / 2000.0));
}

void mix_voice(const wav::Wave &wave, Voice &v, float *left, float *right, int frames) {
    const size_t length = wave.samples.size() / wave.channels;
    if (length == 0) {
        v.playing = 0;
        return;
    }
    const int16_t *s = wave.samples.data();
    const int stereo = wave.channels == 2;
    for (int i = 0; i < frames; i++) {
        if (v.position >= double(length)) {
            if (!v.loop) {
                v.playing = 0;
                return;
            }
            v.position = std::fmod(v.position, double(length));
        }
        const size_t a = size_t(v.position);
        size_t b = a + 1;
        if (b >= length) b = v.loop ? 0 : a;
        const float f = float(v.position - double(a));
        const size_t ca = a * wave.channels, cb = b * wave.channels;
        const float l = s[ca] + (s[cb] - s[ca]) * f;
        const float r = stereo ? s[ca + 1] + (s[cb + 1] - s[ca + 1]) * f : l;
        left[i] += l * v.left;
        right[i] += r * v.right;
        v.position += v.step;
    }
}

}  // namespace

void close_audio() {
    platform::close_audio_output();
    close_music();
    sound_device = 0;
}

int attenuation_for(int volume, int master) {
    volume = std::clamp(volume, 0, 255);
    const int index = volume * master / 255;
    return volume_table[std::clamp(index, 0, 255)] * 10000 / 255 - 10000;
}

int pan_hundredths(int pan) {
    pan = std::clamp(pan, 0, 255);
    if (pan <= 127) {
        if (pan == 0) return -10000;
        return std::max(int(std::log10(pan / 128.0) * 1000), -10000);
    }
    const int p = 255 - pan;
    if (p == 0) return 10000;
    return std::min(int(-std::log10(p / 128.0) * 1000), 10000);
}

uint32_t frequency_for(int frequency, uint32_t rate) {
    // Computed wide: a large factor must not wrap round to a low pitch, and a
    // negative one is the lowest pitch.
    const long long hz = frequency < 0 ? 0 : (long long)frequency * rate / 1000;
    return uint32_t(std::clamp(hz, 100LL, 100000LL));
}

// A positive pan attenuates the left channel, a negative one the right.
void channel_gains(int attenuation, int pan, float *left, float *right) {
    const float a = amplitude(attenuation);
    *left = a * (pan > 0 ? amplitude(-pan) : 1.0f);
    *right = a * (pan < 0 ? amplitude(pan) : 1.0f);
}

engine::Sample *make_sample(const wav::Wave &wave) {
    engine::Sample *s = new engine::Sample();
    s->rate = wave.rate;
    s->wave = std::make_shared<const wav::Wave>(wave);
    platform::lock_audio();
    samples.push_back(s);
    platform::unlock_audio();
    return s;
}

void mix_audio(int16_t *out, int frames) {
    const int chunk = 256;
    float left[chunk], right[chunk];
    while (frames > 0) {
        const int n = std::min(frames, chunk);
        std::fill(left, left + n, 0.0f);
        std::fill(right, right + n, 0.0f);
        for (engine::Sample *s : samples)
            for (Voice &v : s->voices)
                if (v.playing) mix_voice(*s->wave, v, left, right, n);
        render_music(left, right, n);
        for (int i = 0; i < n; i++) {
            out[2 * i] = int16_t(std::clamp(std::lrint(left[i]), -32768L, 32767L));
            out[2 * i + 1] = int16_t(std::clamp(std::lrint(right[i]), -32768L, 32767L));
        }
        out += 2 * n;
        frames -= n;
    }
}

}  // namespace gl

namespace engine {

// Without a device the game plays silently: samples still load, playing
// them does nothing.
void open_audio() {
    const int rate = platform::open_audio_output(44100, gl::mix_audio);
    if (rate > 0) {
        gl::sound_device = 1;
        gl::output_rate = rate;
        gl::fill_volume_table();
        gl::open_music(rate);
    } else {
        fprintf(stderr, "No sound device: playing without sound.\n");
    }
    apply_sound_levels();
}

// 200 is the effects level the game always had; the music's gain is set by
// music.cpp.
void apply_sound_levels() {
    gl::master_volume = 200 * sound_levels.effects / 100;
    gl::set_music_level(sound_levels.music);
}

// Null for a file that is no PCM WAVE.
Sample *load_wav(const char *name) {
    std::vector<uint8_t> bytes;
    if (!bmp::read_file(name, bytes)) return nullptr;
    wav::Wave wave;
    if (wav::decode(bytes.data(), bytes.size(), wave)) return nullptr;
    return gl::make_sample(wave);
}

void play_sample(Sample *spl, int volume, int pan, int freq, int loop) {
    if (!gl::sound_device || !spl) return;
    float left, right;
    gl::channel_gains(gl::attenuation_for(volume, gl::master_volume), gl::pan_hundredths(pan), &left,
                      &right);
    const uint32_t hz = gl::frequency_for(freq, spl->rate);
    platform::lock_audio();
    // The ninth voice in a row restarts the oldest.
    gl::Voice &v = spl->voices[spl->next_voice];
    v.position = 0;
    v.step = double(hz) / gl::output_rate;
    v.left = left;
    v.right = right;
    v.loop = loop ? 1 : 0;
    v.playing = 1;
    spl->next_voice = (spl->next_voice + 1) % gl::voice_count;
    platform::unlock_audio();
}

void stop_sample(Sample *spl) {
    if (!gl::sound_device || !spl) return;
    platform::lock_audio();
    for (gl::Voice &v : spl->voices) v.playing = 0;
    platform::unlock_audio();
}

void set_volume(int digital, int) { gl::master_volume = std::clamp(digital, 0, 255); }

}  // namespace engine
