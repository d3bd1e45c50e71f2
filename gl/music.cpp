// Tunes through FluidSynth. The player may wrap around once, with a tick
// callback: the moment its tick reaches the tune's last event, or wraps to
// the start, the tune has ended. Rendering stops there and the notice goes
// to the message pump, which reopens a looping tune from its beginning.
#include "gl/music.h"

#include "gl/platform.h"
#include "render/engine.h"

#include <fluidsynth.h>

#include <glob.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gl {

engine::Tune *looping_tune = nullptr;

namespace {

fluid_settings_t *settings = nullptr;
fluid_synth_t *synth = nullptr;
fluid_player_t *player = nullptr;   // the open tune, null when none
std::atomic<int> tune_over{0};      // the player has passed the tune's end
std::atomic<int> end_notice{0};     // not yet taken by the pump
int last_tick = 0;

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

int loads(const std::string &font) {
    return !font.empty() && fluid_is_soundfont(font.c_str()) &&
           fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED;
}

// FluidSynth's own default, then the first SoundFont in the usual places.
int load_a_system_soundfont() {
    char *fluid_default = nullptr;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &fluid_default) == FLUID_OK &&
        fluid_default) {
        const std::string font = fluid_default;
        fluid_free(fluid_default);
        if (loads(font)) return 1;
    }
    for (const char *pattern : soundfont_places) {
        glob_t found;
        int loaded = 0;
        if (glob(pattern, 0, nullptr, &found) == 0)
            for (size_t i = 0; i < found.gl_pathc && !loaded; i++) loaded = loads(found.gl_pathv[i]);
        globfree(&found);
        if (loaded) return 1;
    }
    return 0;
}

// The player's choice wins; without any SoundFont the tunes are silent.
int load_soundfont() {
    const char *chosen = getenv("SHOOTER_SOUNDFONT");
    if (chosen && *chosen) {
        if (loads(chosen)) return 1;
        fprintf(stderr, "SHOOTER_SOUNDFONT: '%s' is no SoundFont: music is silent.\n", chosen);
        return 0;
    }
    if (load_a_system_soundfont()) return 1;
    fprintf(stderr, "No General MIDI SoundFont found (set SHOOTER_SOUNDFONT): music is silent.\n");
    return 0;
}

}  // namespace

void open_music(int rate) {
    if (synth) return;
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; level++)
        fluid_set_log_function(level, nullptr, nullptr);
    settings = new_fluid_settings();
    if (!settings) return;
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setnum(settings, "synth.gain", 0.5 * engine::sound_levels.music / 100);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    synth = new_fluid_synth(settings);
    if (!synth || !load_soundfont()) {
        if (synth) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        synth = nullptr;
        settings = nullptr;
    }
}

void set_music_level(int percent) {
    if (synth) fluid_synth_set_gain(synth, float(0.5 * percent / 100));
}

void close_music() {
    looping_tune = nullptr;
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

void destroy_midi(Tune *tune) {
    if (!tune) return;
    if (gl::looping_tune == tune) gl::looping_tune = nullptr;
    free(tune->name);
    delete tune;
}

// 0 on success; non-zero when the tune cannot be opened (nothing plays).
int play_midi(Tune *tune, int loop) {
    if (!tune) {
        gl::looping_tune = nullptr;
        gl::close_player();
        return 0;
    }
    gl::close_player();
    int result = 1;
    if (gl::synth && fluid_is_midifile(tune->name)) {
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
