// The headless binding: no display, no sound device. Time is a virtual clock
// the tests drive, keys and characters are scripted, and sound and music
// calls are logged so that tests can check what the game played.
#include "headless/bitmap.h"
#include "headless/headless.h"
#include "render/engine.h"
#include "render/key_names.h"
#include "render/large_blocks.h"
#include "render/live_input.h"
#include "render/pad.h"
#include "render/soft.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

namespace engine {

struct Sample { std::string name; };
struct Tune { std::string name; };

Bitmap *screen = nullptr;
Bitmap *back_buffer = nullptr;

static volatile char key_state[256];
volatile char *live_key = key_state;

// The key codes of the Allegro build, so that scripted tests read alike.
const int nebula_screens = 8;

const int KEY_LEFT = 82, KEY_RIGHT = 83, KEY_UP = 84, KEY_DOWN = 85, KEY_LCONTROL = 105,
          KEY_RCONTROL = 106, KEY_ENTER = 67, KEY_PAUSE = 93, KEY_S = 19, KEY_D = 4,
          KEY_W = 23, KEY_ESC = 59, KEY_X = 24, KEY_P = 16;

// The same numbering for every key a player can name.
static const KeyNumbering headless_numbering = {1,  27, 47, 84, 85, 82, 83, 105, 106,
                                                103, 104, 67, 59, 75, 64, 63, 93};
int key_named(const char *name) { return key_code_of(name, headless_numbering); }

}  // namespace engine

namespace {

using namespace engine;

struct Event { int at_ms; int key_code; int down; int ch; int is_pad; engine::PadReading pad; };

int clock_now = 0;
int ms_per_read = 1;
std::deque<Event> events;          // kept in time order
std::deque<int> typed;             // first in, first out, like Allegro's buffer
std::vector<headless::SoundCall> sounds;
std::string tune_playing;
int frames = 0;
int presses[256];   // key presses not yet taken by live_take_key_press
int focused = 1;
int close_asked = 0;
void (*present_hook)() = nullptr;
engine::PadTracker pad_tracker;

void set_key(int code, int down) {
    if (down && !key_state[code & 255]) presses[code & 255] += 1;
    key_state[code & 255] = char(down ? 1 : 0);
}

void apply_due_events() {
    while (!events.empty() && events.front().at_ms <= clock_now) {
        Event e = events.front();
        events.pop_front();
        if (e.is_pad) track_pad(&pad_tracker, e.pad);
        else if (e.ch) typed.push_back(e.ch);
        else set_key(e.key_code, e.down);
    }
}

void schedule(Event e) {
    auto at = std::upper_bound(events.begin(), events.end(), e,
                               [](const Event &a, const Event &b) { return a.at_ms < b.at_ms; });
    events.insert(at, e);
    apply_due_events();
}

void log_sound(const char *op, const std::string &name, int v, int p, int f, int l) {
    sounds.push_back({op, name, v, p, f, l, clock_now});
}

bool starts_with(const char *name, const char *magic) {
    FILE *f = fopen(name, "rb");
    if (!f) return false;
    char buf[4] = {0};
    size_t n = fread(buf, 1, 4, f);
    fclose(f);
    return n == 4 && memcmp(buf, magic, 4) == 0;
}

}  // namespace

namespace headless {

void reset() {
    clock_now = 0;
    ms_per_read = 1;
    events.clear();
    typed.clear();
    sounds.clear();
    tune_playing.clear();
    frames = 0;
    present_hook = nullptr;
    for (auto &k : key_state) k = 0;
    for (int &n : presses) n = 0;
    focused = 1;
    close_asked = 0;
    pad_tracker = PadTracker{};
}

void set_clock(int ms) { clock_now = ms; apply_due_events(); }
void advance(int ms) { clock_now += ms; apply_due_events(); }
void set_ms_per_read(int ms) { ms_per_read = ms; }
int now_ms() { return clock_now; }
void key_at(int at_ms, int key_code, int down) { schedule({at_ms, key_code, down, 0, 0, {}}); }
void type_at(int at_ms, int ch) { schedule({at_ms, 0, 0, ch, 0, {}}); }
void pad_at(int at_ms, const engine::PadReading &reading) { schedule({at_ms, 0, 0, 0, 1, reading}); }
void set_pad(const engine::PadReading &reading) { track_pad(&pad_tracker, reading); }
void press(int key_code, int down) { set_key(key_code, down); }
void set_focus(int has_focus) { focused = has_focus; }
void request_close() { close_asked = 1; }
void type(int ch) { typed.push_back(ch); }
const std::vector<SoundCall> &sound_log() { return sounds; }
// Its storage too: a long-lived process (the soak) would keep the longest
// playback's log.
void clear_sound_log() { std::vector<SoundCall>().swap(sounds); }
std::string current_tune() { return tune_playing; }
int presented_frames() { return frames; }
void on_present(void (*hook)()) { present_hook = hook; }
void screenshot_written(const char *) {}

}  // namespace headless

namespace engine {

void open_display(int width, int height) {
    map_large_blocks_apart();
    headless::display_depth = 16;
    if (!screen) screen = create_bitmap(width, height);
    if (!back_buffer) back_buffer = create_bitmap(width, height);
    if (!back_buffer) fatal_error("Couldn't create buffer: %dx%dx%d", width, height, 16);
}

void open_audio() { set_volume(200, 255); }

void clear_frame() { clear_bitmap(back_buffer); }

void present_frame() {
    blit(back_buffer, screen, 0, 0, 0, 0, back_buffer->w, back_buffer->h);
    frames++;
    if (present_hook) present_hook();
}

// Nothing shows the memory screen during the blur: only its last step is drawn.
void fade_screen(fade_direction direction, double strength) { soft::fade_screen_unseen(direction, strength); }

void pump_messages() {}

int live_clock_ms() {
    clock_now += ms_per_read;
    apply_due_events();
    return clock_now;
}

void start_particle_clock() {}
int live_particle_clock_ms() { return clock_now; }

// The default sequence of the C library, as an unseeded game had: runs repeat.
unsigned live_start_seed() { return 1; }

// Standard error is all a test sees.
void show_fatal_message(const char *) {}

Sample *load_wav(const char *name) {
    if (!starts_with(name, "RIFF")) return nullptr;
    return new Sample{name};
}

Tune *load_midi(const char *name) {
    if (!starts_with(name, "MThd")) return nullptr;
    return new Tune{name};
}

void destroy_midi(Tune *tune) { delete tune; }

// No instruments to load.
void prepare_tune(const char *) {}

void play_sample(Sample *s, int volume, int pan, int freq, int loop) {
    if (s) log_sound("play_sample", s->name, volume, pan, freq, loop);
}

void stop_sample(Sample *s) {
    if (s) log_sound("stop_sample", s->name, 0, 0, 0, 0);
}

void set_volume(int digital, int midi) { log_sound("set_volume", "", digital, midi, 0, 0); }

// Logged as the set_volume the Allegro binding makes of it.
void apply_sound_levels() { set_volume(200 * sound_levels.effects / 100, 255 * sound_levels.music / 100); }

// There is no window to switch; the mode asked for is what a test reads.
int apply_display_mode() { return 1; }

int play_midi(Tune *tune, int loop) {
    tune_playing = tune ? tune->name : "";
    log_sound("play_midi", tune_playing, 0, 0, 0, loop);
    return 0;
}

int live_keypressed() {
    apply_due_events();
    return !typed.empty();
}

int live_readkey() {
    // Like Allegro, an empty buffer waits for a character; the virtual
    // clock runs on so that scripted characters arrive.
    while (typed.empty()) {
        if (events.empty()) return 0;
        live_clock_ms();
    }
    int c = typed.front();
    typed.pop_front();
    return c;
}

int live_control_held() { return key_state[KEY_LCONTROL] || key_state[KEY_RCONTROL]; }

int live_take_key_press(int k) {
    apply_due_events();
    const int n = presses[k & 255];
    presses[k & 255] = 0;
    return n;
}

int live_pad_held(pad_control c) {
    apply_due_events();
    return pad_tracker.held[c];
}

int live_take_pad_press(pad_control c) {
    apply_due_events();
    return take_tracked_press(&pad_tracker, c);
}

int live_window_focused() { return focused; }

int live_close_requested() { return close_asked; }

void idle(int) {}

}  // namespace engine
