// Sound of the browser binding: effects decoded by our WAV reader into Web
// Audio buffers, tunes as the OGG files the build renders from our MIDI
// files (web/render_tunes.sh), looped by Web Audio. Browsers start audio only
// after the player's first key or click; the page resumes it then.
#define ENGINE_BINDING
#include "formats/wav_reader.h"
#include "render/engine.h"

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

// clang-format off
EM_JS(void, js_audio_open, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || Module['audio']) return;
    const ctx = new Context();
    const effects = ctx.createGain(), music = ctx.createGain();
    effects.connect(ctx.destination);
    music.connect(ctx.destination);
    Module['audio'] = {ctx: ctx, effects: effects, music: music, samples: [], voices: [], tunes: [],
                       tune: null, tune_id: -1};
    if (Module['onAudioOpen']) Module['onAudioOpen'](ctx);
});

EM_JS(int, js_sample_new, (const short *pcm, int frames, int channels, int rate), {
    const a = Module['audio'];
    if (!a || frames <= 0) return -1;
    const buffer = a.ctx.createBuffer(channels, frames, rate);
    for (let c = 0; c < channels; c++) {
        const out = buffer.getChannelData(c);
        for (let i = 0; i < frames; i++) out[i] = HEAP16[(pcm >> 1) + i * channels + c] / 32768;
    }
    a.samples.push(buffer);
    a.voices.push([]);
    return a.samples.length - 1;
});

EM_JS(void, js_sample_play, (int id, double volume, double pan, double rate, int loop), {
    const a = Module['audio'];
    if (!a || id < 0 || a.ctx.state !== 'running') return;
    const source = a.ctx.createBufferSource();
    source.buffer = a.samples[id];
    source.playbackRate.value = rate;
    source.loop = !!loop;
    const gain = a.ctx.createGain();
    gain.gain.value = volume;
    let last = gain;
    if (a.ctx.createStereoPanner) {
        const panner = a.ctx.createStereoPanner();
        panner.pan.value = pan;
        gain.connect(panner);
        last = panner;
    }
    source.connect(gain);
    last.connect(a.effects);
    const voices = a.voices[id];
    voices.push(source);
    source.onended = () => { const at = voices.indexOf(source); if (at >= 0) voices.splice(at, 1); };
    source.start();
    a.started = (a.started || 0) + 1;
});

EM_JS(void, js_sample_stop, (int id), {
    const a = Module['audio'];
    if (!a || id < 0) return;
    for (const v of a.voices[id].splice(0)) v.stop();
});

EM_JS(void, js_set_volume, (double effects, double music), {
    const a = Module['audio'];
    if (!a) return;
    a.effects.gain.value = effects;
    a.music.gain.value = music;
});

EM_JS(int, js_tune_new, (const char *path), {
    const a = Module['audio'];
    if (!a) return -1;
    const bytes = FS.readFile(UTF8ToString(path));
    const decoding = a.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
    a.tunes.push(decoding.catch(e => { console.warn('tune not decoded: ' + e); return null; }));
    return a.tunes.length - 1;
});

EM_JS(void, js_tune_play, (int id, int loop), {
    const a = Module['audio'];
    if (!a) return;
    if (a.tune) { a.tune.stop(); a.tune = null; }
    a.tune_id = id;
    if (id < 0) return;
    a.tunes[id].then(buffer => {
        if (!buffer || a.tune_id !== id) return;
        const source = a.ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = !!loop;
        source.connect(a.music);
        source.start();
        a.tune = source;
    });
});
// clang-format on

namespace engine {

struct Sample { int id; };
struct Tune { int id; };

void open_audio() {
    js_audio_open();
    apply_sound_levels();
}

Sample *load_wav(const char *name) {
    FILE *f = fopen(name, "rb");
    if (!f) return nullptr;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    wav::Wave wave;
    if (wav::decode(bytes.data(), bytes.size(), wave)) return nullptr;
    const int frames = int(wave.samples.size() / size_t(wave.channels));
    // Without a sound device the sample is a silent one, as in the other builds.
    return new Sample{js_sample_new(wave.samples.data(), frames, wave.channels, int(wave.rate))};
}

// The tune is the OGG rendered beside the MIDI file at build time.
Tune *load_midi(const char *name) {
    std::string path = name;
    const size_t dot = path.rfind(".mid");
    if (dot == std::string::npos || !file_readable(name)) return nullptr;
    path.replace(dot, 4, ".ogg");
    if (!file_readable(path.c_str())) return nullptr;
    return new Tune{js_tune_new(path.c_str())};
}

// Decoded tunes stay with the audio context; the game loads each a few times at most.
void destroy_midi(Tune *tune) { delete tune; }

// The tunes are recordings, loaded whole.
void prepare_tune(const char *) {}

// Allegro's ranges, which the game uses: volume 0-255, pan 0-255 with 128 in
// the middle, frequency 1000 for the sample's own.
void play_sample(Sample *s, int volume, int pan, int freq, int loop) {
    if (s) js_sample_play(s->id, volume / 255.0, (pan - 128) / 128.0, freq / 1000.0, loop);
}

void stop_sample(Sample *s) {
    if (s) js_sample_stop(s->id);
}

void set_volume(int digital, int midi) { js_set_volume(digital / 255.0, midi / 255.0); }

// 200 is the effects level the game always had, 255 the music's.
void apply_sound_levels() { set_volume(200 * sound_levels.effects / 100, 255 * sound_levels.music / 100); }

int play_midi(Tune *tune, int loop) {
    js_tune_play(tune ? tune->id : -1, loop);
    return 0;
}

}  // namespace engine
