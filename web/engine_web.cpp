// The browser binding of the engine facade (shooter-web): the frame drawn by
// the software renderer into memory bitmaps (as the headless binding draws),
// shown in the page's canvas; keys, pad, focus and the clock from the page.
// Built with -sASYNCIFY: idle() and the frame pacing give the browser its
// turn, so the game's waiting loops run unchanged.
#define ENGINE_BINDING
#include "headless/bitmap.h"
#include "render/engine.h"
#include "render/key_names.h"
#include "render/letterbox.h"
#include "render/live_input.h"
#include "render/pad.h"
#include "render/soft.h"
#include "web/frame.h"
#include "web/page.h"
#include "web/web_keys.h"

#include <emscripten.h>

#include <cstdint>
#include <ctime>
#include <deque>
#include <vector>

// A screenshot: kept in storage, and downloaded, where a player finds it.
void headless::screenshot_written(const char *path) { web_page::download_file(path); }

namespace engine {

Bitmap *screen = nullptr;
Bitmap *back_buffer = nullptr;

static volatile char key_state[256];
volatile char *live_key = key_state;

// The page turns the browser's key names into the Allegro numbering
// (web/web_keys.h), so that the headless binding and the tests read alike.
const int KEY_LEFT = web_keys::left, KEY_RIGHT = web_keys::right, KEY_UP = web_keys::up,
          KEY_DOWN = web_keys::down, KEY_LCONTROL = web_keys::left_control,
          KEY_RCONTROL = web_keys::right_control, KEY_ENTER = web_keys::enter,
          KEY_PAUSE = web_keys::pause, KEY_S = web_keys::a + 18, KEY_D = web_keys::a + 3,
          KEY_W = web_keys::a + 22, KEY_ESC = web_keys::escape, KEY_X = web_keys::a + 23,
          KEY_P = web_keys::a + 15;

// Frames are drawn in software, as in the Allegro build.
const int nebula_screens = 8;

int key_named(const char *name) { return key_code_of(name, web_keys::numbering); }

}  // namespace engine

namespace {

using namespace engine;

double clock_start = 0, particle_start = 0;
int particle_clock_running = 0;
int presses[256];        // key presses not yet taken
std::deque<int> typed;   // (key code << 8) | character, like Allegro's readkey
int focused = 1;
PadTracker pad_tracker;
double last_pad_look = -1;
double last_yield = 0;   // when an uncapped run last gave the browser its turn
std::vector<uint32_t> rgba;
web_frame::ColourTable colours;

// The Gamepad API is polled: one look every few milliseconds is plenty.
void look_at_pad() {
    const double now = emscripten_get_now();
    if (now - last_pad_look < 4) return;
    last_pad_look = now;
    PadReading reading{};
    web_page::read_pad(&reading);
    track_pad(&pad_tracker, reading);
}

// The 16-bit frame into the canvas.
void show_bitmap(Bitmap *frame) {
    if (!frame || frame->depth != 16 || rgba.size() != size_t(frame->w) * size_t(frame->h)) return;
    web_frame::to_rgba(frame, colours, rgba.data());
    web_page::show_frame(rgba.data(), frame->w, frame->h);
}

void release_keys() {
    for (auto &k : key_state) k = 0;
}

// The browser paints the canvas only when the program gives it its turn:
// capped, each frame is shown and the turn lasts until the display's next
// refresh; uncapped (-nocap, -timedemo) the program takes a turn once a
// second, and only the frame shown then could ever be seen.
void show_and_give_browser_its_turn(Bitmap *frame) {
    if (display_settings.capped) {
        show_bitmap(frame);
        web_page::wait_for_refresh(display_settings.frame_rate);
        last_yield = emscripten_get_now();
    } else if (emscripten_get_now() - last_yield > 1000) {
        show_bitmap(frame);
        emscripten_sleep(0);
        last_yield = emscripten_get_now();
    }
}

}  // namespace

// Called by the page (web/shell.html) as the player types, clicks away or
// comes back.
extern "C" {

EMSCRIPTEN_KEEPALIVE void web_key(int code, int down, int character) {
    if (code <= 0 || code > 255) return;
    if (down) {
        if (!key_state[code]) presses[code] += 1;
        typed.push_back(code << 8 | (character & 0xff));
        if (typed.size() > 64) typed.pop_front();
    }
    key_state[code] = char(down ? 1 : 0);
}

// Losing the focus releases every held key, as on the desktop; the game
// pauses when it reads window_focused().
EMSCRIPTEN_KEEPALIVE void web_focus(int has_focus) {
    focused = has_focus;
    if (!has_focus) release_keys();
}

}  // extern "C"

namespace engine {

void open_display(int width, int height) {
    headless::display_depth = 16;
    if (!screen) screen = create_bitmap(width, height);
    if (!back_buffer) back_buffer = create_bitmap(width, height);
    if (!back_buffer || !screen) fatal_error("Couldn't create buffer: %dx%dx%d", width, height, 16);
    rgba.assign(size_t(width) * size_t(height), 0xff000000u);
    web_frame::fill_colour_table(&colours);
    web_page::open_canvas(width, height, display_settings.smooth);
    clock_start = emscripten_get_now();
    last_yield = clock_start;
}

void clear_frame() { clear_bitmap(back_buffer); }


void present_frame() {
    blit(back_buffer, screen, 0, 0, 0, 0, back_buffer->w, back_buffer->h);
    show_and_give_browser_its_turn(screen);
}

void pump_messages() {}

int live_clock_ms() {
    look_at_pad();
    return int(emscripten_get_now() - clock_start);
}

void start_particle_clock() {
    if (particle_clock_running) return;
    particle_start = emscripten_get_now();
    particle_clock_running = 1;
}

int live_particle_clock_ms() { return particle_clock_running ? int(emscripten_get_now() - particle_start) : 0; }

unsigned live_start_seed() { return unsigned(time(nullptr)); }

void show_fatal_message(const char *text) { web_page::show_message(text); }

// The page itself is the window: the browser asks for full screen only
// after a key or a click, which the Options screen's change is.
int apply_display_mode() { return web_page::set_full_screen(!display_settings.windowed); }

int live_keypressed() { return !typed.empty(); }

// Like Allegro's, an empty buffer waits for a key, giving the page its turn.
int live_readkey() {
    while (typed.empty()) emscripten_sleep(10);
    const int k = typed.front();
    typed.pop_front();
    return k;
}

int live_control_held() { return key_state[KEY_LCONTROL] || key_state[KEY_RCONTROL]; }

int live_take_key_press(int k) {
    if (k < 0 || k > 255) return 0;
    const int n = presses[k];
    presses[k] = 0;
    return n;
}

int live_pad_held(pad_control c) {
    look_at_pad();
    return pad_tracker.held[c];
}

int live_take_pad_press(pad_control c) {
    look_at_pad();
    return take_tracked_press(&pad_tracker, c);
}

int live_window_focused() { return focused; }

// A tab is closed by the browser, never asked of the game.
int live_close_requested() { return 0; }

void idle(int ms) {
    emscripten_sleep(unsigned(ms > 0 ? ms : 0));
    last_yield = emscripten_get_now();
}

// The blur of the software builds, each step shown at the display's pace,
// the page getting its turn between them.
static void show_fade_step() {
    show_bitmap(screen);
    web_page::wait_for_refresh(0);
}

void fade_screen(fade_direction direction, double strength) {
    soft::fade_screen(direction, strength, show_fade_step);
}

}  // namespace engine
