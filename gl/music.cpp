// Tunes through FluidSynth. The player may wrap around once, with a tick
// callback: the moment its tick reaches the tune's last event, or wraps to
// the start, the tune has ended. Rendering stops there and the notice goes
// to the message pump, which reopens a looping tune from its beginning.
// The SoundFont loads on a thread of its own: a General MIDI one is over a
// hundred megabytes, seconds on a busy machine, and the first picture must
// not wait for it. The pump takes the synthesiser once it is ready and
// starts the tune asked for meanwhile.
#include "gl/music.h"

#include "gl/platform.h"
#include "render/engine.h"

#include <fluidsynth.h>

#include <glob.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace gl {

engine::Tune *looping_tune = nullptr;

namespace {

fluid_settings_t *settings = nullptr;
fluid_synth_t *synth = nullptr;     // in the mix; null until its SoundFont has loaded
fluid_player_t *player = nullptr;   // the open tune, null when none
int music_percent = 100;            // the level set_music_level asked for last

std::atomic<int> tune_over{0};      // the player has passed the tune's end
std::atomic<int> end_notice{0};     // not yet taken by the pump
int last_tick = 0;

// The synthesiser being made on the loader thread: its own until `loaded`,
// then the main thread's. The thread is held by pointer: a joinable
// std::thread destroyed with the program's statics would end it by
// std::terminate.
struct Loader {
    std::thread *thread = nullptr;
    std::atomic<int> loaded{0};
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;   // null when no SoundFont loaded
    std::string chosen;               // SHOOTER_SOUNDFONT, read before the thread starts
};
Loader loader;

// A tune played before the synthesiser was ready: it starts once it is.
engine::Tune *waiting_tune = nullptr;
int waiting_loop = 0;

// Audio thread: called as the player's tick advances.
int on_tick(void *, int tick) {
    if (tune_over.load()) return FLUID_OK;
    const int total = player ? fluid_player_get_total_ticks(player) : 0;
    if (tick < last_tick || (total > 0 && tick >= total)) {
        tune_over = 1;
        end_notice = 1;
    }
    last_tick = tick;
    return FLUID_OK;
}

void close_player() {
    if (!player) return;
    platform::lock_audio();
    fluid_player_stop(player);
    delete_fluid_player(player);
    player = nullptr;
    fluid_synth_all_sounds_off(synth, -1);
    platform::unlock_audio();
}

int loads(fluid_synth_t *into, const std::string &font) {
    return !font.empty() && fluid_is_soundfont(font.c_str()) &&
           fluid_synth_sfload(into, font.c_str(), 1) != FLUID_FAILED;
}

// FluidSynth's own default, then the first SoundFont in the usual places.
int load_a_system_soundfont(fluid_settings_t *made, fluid_synth_t *into) {
    char *fluid_default = nullptr;
    if (fluid_settings_dupstr(made, "synth.default-soundfont", &fluid_default) == FLUID_OK &&
        fluid_default) {
        const std::string font = fluid_default;
        fluid_free(fluid_default);
        if (loads(into, font)) return 1;
    }
    for (const char *pattern : soundfont_places) {
        glob_t found;
        int loaded = 0;
        if (glob(pattern, 0, nullptr, &found) == 0)
            for (size_t i = 0; i < found.gl_pathc && !loaded; i++) loaded = loads(into, found.gl_pathv[i]);
        globfree(&found);
        if (loaded) return 1;
    }
    return 0;
}

// The player's choice wins; without any SoundFont the tunes are silent.
int load_soundfont(fluid_settings_t *made, fluid_synth_t *into, const std::string &chosen) {
    if (!chosen.empty()) {
        if (loads(into, chosen)) return 1;
        fprintf(stderr, "SHOOTER_SOUNDFONT: '%s' is no SoundFont: music is silent.\n", chosen.c_str());
        return 0;
    }
    if (load_a_system_soundfont(made, into)) return 1;
    fprintf(stderr, "No General MIDI SoundFont found (set SHOOTER_SOUNDFONT): music is silent.\n");
    return 0;
}

// The synthesiser without its SoundFont, made on the main thread: the first
// one FluidSynth makes draws its dither noise from the C library's rand(),
// which must happen before the game seeds it, never beside the game, or
// replays would not repeat.
fluid_synth_t *new_synth(int rate, double gain, fluid_settings_t **made) {
    *made = new_fluid_settings();
    if (!*made) return nullptr;
    fluid_settings_setnum(*made, "synth.sample-rate", rate);
    fluid_settings_setnum(*made, "synth.gain", gain);
    fluid_settings_setstr(*made, "player.timing-source", "sample");
    fluid_synth_t *s = new_fluid_synth(*made);
    if (!s) {
        delete_fluid_settings(*made);
        *made = nullptr;
    }
    return s;
}

// The loader thread: the synthesiser with its SoundFont, or nothing. It
// runs at a lower priority: on a busy machine the load (most of a start's
// work) took the processor from the main thread, and the first picture
// came seconds late; the tune may come a moment late instead.
void load_synth(fluid_settings_t *made, fluid_synth_t *s) {
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);   // a thread's own niceness on Linux
    if (s && !load_soundfont(made, s, loader.chosen)) {
        delete_fluid_synth(s);
        delete_fluid_settings(made);
        s = nullptr;
        made = nullptr;
    }
    loader.settings = made;
    loader.synth = s;
    loader.loaded.store(1);
}

// Takes the loader's synthesiser into the mix (waiting for it when
// `wait`), and starts the tune played meanwhile.
void take_synth(int wait) {
    if (!loader.thread || (!wait && !loader.loaded.load())) return;
    loader.thread->join();
    delete loader.thread;
    loader.thread = nullptr;
    platform::lock_audio();
    settings = loader.settings;
    synth = loader.synth;
    platform::unlock_audio();
    loader.settings = nullptr;
    loader.synth = nullptr;
    set_music_level(music_percent);
    engine::Tune *tune = waiting_tune;
    waiting_tune = nullptr;
    if (tune) engine::play_midi(tune, waiting_loop);
}

// A load still running at exit is waited for: the program must not end
// under FluidSynth's feet.
void wait_at_exit() {
    waiting_tune = nullptr;
    take_synth(1);
}

}  // namespace

void open_music(int rate) {
    if (synth || loader.thread) return;
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; level++)
        fluid_set_log_function(level, nullptr, nullptr);
    static int registered = 0;
    if (!registered) atexit(wait_at_exit);
    registered = 1;
    const char *chosen = getenv("SHOOTER_SOUNDFONT");
    loader.chosen = chosen ? chosen : "";
    loader.loaded = 0;
    music_percent = engine::sound_levels.music;
    fluid_settings_t *made = nullptr;
    fluid_synth_t *s = new_synth(rate, 0.5 * music_percent / 100, &made);
    loader.thread = new std::thread(load_synth, made, s);
}

void take_loaded_music() { take_synth(0); }

void wait_for_music() { take_synth(1); }

void set_music_level(int percent) {
    music_percent = percent;
    if (synth) fluid_synth_set_gain(synth, float(0.5 * percent / 100));
}

void close_music() {
    looping_tune = nullptr;
    waiting_tune = nullptr;
    wait_for_music();
    close_player();
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
    synth = nullptr;
    settings = nullptr;
}

void render_music(float *left, float *right, int frames) {
    if (!synth || !player || tune_over.load()) return;
    // Small steps, so that little of the tune's restart sounds before the
    // tick callback has stopped it.
    const int step = 64;
    float l[step], r[step];
    for (int done = 0; done < frames && !tune_over.load(); done += step) {
        const int n = frames - done < step ? frames - done : step;
        fluid_synth_write_float(synth, n, l, 0, 1, r, 0, 1);
        for (int i = 0; i < n; i++) {
            left[done + i] += l[i] * 32767.0f;
            right[done + i] += r[i] * 32767.0f;
        }
    }
}

int take_end_of_tune_notice() { return end_notice.exchange(0); }

void restart_looping_tune() {
    engine::Tune *tune = looping_tune;
    if (!tune) return;
    looping_tune = nullptr;
    engine::play_midi(nullptr, 0);
    engine::play_midi(tune, 1);
    looping_tune = tune;
}

}  // namespace gl

namespace engine {

Tune *load_midi(const char *name) {
    if (!name) return nullptr;
    char *copy = strdup(name);
    if (!copy) return nullptr;
    return new Tune{copy};
}

// The SoundFont holds every instrument, loaded with the audio.
void prepare_tune(const char *) {}

void destroy_midi(Tune *tune) {
    if (!tune) return;
    if (gl::looping_tune == tune) gl::looping_tune = nullptr;
    if (gl::waiting_tune == tune) gl::waiting_tune = nullptr;
    free(tune->name);
    delete tune;
}

// 0 on success; non-zero when the tune cannot be opened (nothing plays).
int play_midi(Tune *tune, int loop) {
    gl::waiting_tune = nullptr;
    if (!tune) {
        gl::looping_tune = nullptr;
        gl::close_player();
        return 0;
    }
    gl::close_player();
    int result = 1;
    if (!gl::synth && gl::loader.thread && fluid_is_midifile(tune->name)) {
        // Its SoundFont is still loading: the tune starts when it has.
        gl::waiting_tune = tune;
        gl::waiting_loop = loop;
        result = 0;
    } else if (gl::synth && fluid_is_midifile(tune->name)) {
        // The player hooks itself into the synthesiser the audio thread runs.
        platform::lock_audio();
        fluid_player_t *p = new_fluid_player(gl::synth);
        if (p && fluid_player_add(p, tune->name) == FLUID_OK) {
            // One wrap is enough to see the end. Endless looping would hang
            // the audio thread (and with it the game) on a damaged file:
            // the player retries a file that fails to load without end.
            fluid_player_set_loop(p, 1);
            gl::player = p;
            gl::last_tick = 0;
            gl::tune_over = 0;
            gl::end_notice = 0;
            fluid_player_set_tick_callback(p, gl::on_tick, nullptr);
            fluid_player_play(p);
            result = 0;
        } else if (p) {
            delete_fluid_player(p);
        }
        platform::unlock_audio();
    }
    gl::looping_tune = loop ? tune : nullptr;
    return result;
}

}  // namespace engine
