// The shooter-gl display: the window (full screen over the desktop, or a
// window) and its context, the 2-D projection, the message pump with its key
// state, key presses, focus and character buffer, the clock, the
// fatal-error exit and the clean-up at exit.
#include "gl/window.h"

#include "gl/audio.h"
#include "gl/music.h"
#include "gl/platform.h"
#include "gl/present.h"
#include "render/live_input.h"

#include "render/key_names.h"
#include "render/large_blocks.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

Bitmap *screen = &gl::display_window;
Bitmap *back_buffer = &gl::display_window;
volatile char *live_key = gl::key_state;

// Windows virtual-key codes; both Control keys are the one Control key.
const int nebula_screens = 2;

const int KEY_LEFT = 37, KEY_RIGHT = 39, KEY_UP = 38, KEY_DOWN = 40, KEY_LCONTROL = 17,
          KEY_RCONTROL = 17, KEY_ENTER = 13, KEY_PAUSE = 19, KEY_S = 83, KEY_D = 68, KEY_W = 87,
          KEY_ESC = 27, KEY_X = 88, KEY_P = 80;

}  // namespace engine

namespace gl {

engine::Bitmap display_window = {0, 0, 24, nullptr, 0, 0, 0, 0, nullptr};
char char_buffer[char_buffer_size];
int char_count = 0;
volatile char key_state[256];
int key_presses[256];
int focused = 1;
int close_asked = 0;

namespace {

int window_open = 0;
int fullscreen = 1;
int window_w = 640, window_h = 480;   // the size in a window
int shown_frame_stale = 0;            // the window changed since the last frame was shown
uint32_t last_pump_ms = 0;
engine::PadTracker pad;

// The window and its context go with the process: the X server closes
// them when the connection ends. Closing them here waited for the server,
// and an exit on a lost connection then waited forever.
void clean_up_at_exit() { close_audio(); }

void toggle_fullscreen() {
    if (!window_open) return;
    fullscreen = !fullscreen;
    platform::set_fullscreen(fullscreen, window_w, window_h);
    shown_frame_stale = 1;
}

void lose_focus() {
    // Keys released while another window has the focus never come back up.
    for (auto &k : key_state) k = 0;
    focused = 0;
}

}  // namespace

int is_display(const engine::Bitmap *b) { return b && (b == &display_window || !b->line); }

void set_projection(int w, int h) {
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, h, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

int create_display_window(int w, int h, int depth) {
    const engine::DisplaySettings &settings = engine::display_settings;
    display_window.w = w;
    display_window.h = h;
    display_window.depth = depth;
    int usable_w = w, usable_h = h;
    platform::usable_desktop_size(&usable_w, &usable_h);
    window_size(usable_w, usable_h, w, h, settings.scale, &window_w, &window_h);
    fullscreen = !settings.windowed;
    if (!platform::open_window(window_w, window_h, depth, "Zenth", fullscreen)) return 0;
    window_open = 1;
    // A rate of the player's own is held by sleeping, not by the display.
    platform::set_swap_pacing(settings.capped && !settings.frame_rate);
    set_projection(w, h);
    glClearColor(0, 0, 0, 0.5f);
    prepare_frame();
    return 1;
}

void handle_key(int virtual_key, int down) {
    if (virtual_key < 0 || virtual_key >= 256) return;
    if (down && !key_state[virtual_key]) key_presses[virtual_key]++;
    key_state[virtual_key] = char(down ? 1 : 0);
}

void handle_char(int c) {
    // A full buffer drops what is typed.
    if (char_count < char_buffer_size) char_buffer[char_count++] = char(c);
}

}  // namespace gl

namespace engine {

void open_display(int width, int height) {
    map_large_blocks_apart();
    static int registered = 0;
    if (!registered) atexit(gl::clean_up_at_exit);
    registered = 1;
    const int depths[3] = {32, 24, 16};
    for (int depth : depths)
        if (gl::create_display_window(width, height, depth)) return;
    gl::display_window.depth = 24;
    fatal_error("Could not initialize video mode: %dx%d.", width, height);
}

// Where swaps do not wait for the display (no vsync, as on a virtual X
// server), a capped frame is held to the refresh rate by sleeping; where
// they do, the swap has already taken the frame's time and nothing sleeps.
static void pace_frame() {
    static uint32_t last_shown = 0;
    if (display_settings.capped) {
        const int hz = display_settings.frame_rate ? display_settings.frame_rate
                                                   : platform::refresh_rate();
        const uint32_t period = uint32_t(1000 / (hz > 0 ? hz : 60));
        const uint32_t since = platform::ticks_ms() - last_shown;
        if (since < period) platform::sleep_ms(int(period - since));
    }
    last_shown = platform::ticks_ms();
}

void present_frame() {
    pace_frame();
    gl::present_scaled();
    gl::shown_frame_stale = 0;
    pump_messages();
}

// Handles every pending message, and the music's end-of-tune notice.
void pump_messages() {
    gl::last_pump_ms = platform::ticks_ms();
    platform::Event e;
    while (platform::poll_event(&e)) {
        switch (e.kind) {
        case platform::EVENT_KEY_DOWN: gl::handle_key(e.code, 1); break;
        case platform::EVENT_KEY_UP: gl::handle_key(e.code, 0); break;
        case platform::EVENT_CHAR: gl::handle_char(e.code); break;
        // The frame keeps its size; the next showing fits it to the window.
        case platform::EVENT_RESIZE:
        case platform::EVENT_EXPOSE: gl::shown_frame_stale = 1; break;
        case platform::EVENT_TOGGLE_FULLSCREEN: gl::toggle_fullscreen(); break;
        case platform::EVENT_FOCUS_LOST: gl::lose_focus(); break;
        case platform::EVENT_FOCUS_GAINED: gl::focused = 1; break;
        // The game asks close_requested() and ends in its own way.
        case platform::EVENT_CLOSE: gl::close_asked = 1; break;
        default: break;
        }
    }
    engine::PadReading reading;
    platform::read_pad(&reading);
    track_pad(&gl::pad, reading);
    gl::take_loaded_music();
    if (gl::take_end_of_tune_notice()) gl::restart_looping_tune();
}

// The game's waits for a key read only the clock; pumping here (at most once
// a millisecond) lets the key state change while they wait.
int live_clock_ms() {
    const uint32_t t = platform::ticks_ms();
    if (t != gl::last_pump_ms) pump_messages();
    return int(t);
}

void show_fatal_message(const char *text) { platform::message_box("Error", text); }

int live_keypressed() { return gl::char_count > 0; }

// Newest first; 0 when nothing is waiting.
int live_readkey() {
    if (gl::char_count == 0) return 0;
    gl::char_count -= 1;
    return (unsigned char)gl::char_buffer[gl::char_count];
}

int live_control_held() { return live_key[17] != 0; }

// Presses are counted by the pump as they arrive.
int key_named(const char *name) {
    // Virtual-key codes again: one code for either Control key, and for either Shift.
    static const KeyNumbering numbering = {'A', '0', 112, 38, 40, 37, 39, 17, 17,
                                           16,  16,  13,  27, 32, 9,  8,  19};
    return key_code_of(name, numbering);
}

int live_take_key_press(int k) {
    if (k < 0 || k >= 256) return 0;
    const int n = gl::key_presses[k];
    gl::key_presses[k] = 0;
    return n;
}

// The pad is read by the pump, like the keys.
int live_pad_held(pad_control c) { return gl::pad.held[c]; }

int live_take_pad_press(pad_control c) { return take_tracked_press(&gl::pad, c); }

int live_window_focused() { return gl::focused; }

// Alt+Enter's switch, asked for by the game.
int apply_display_mode() {
    if (gl::fullscreen == display_settings.windowed) gl::toggle_fullscreen();
    return 1;
}

int live_close_requested() { return gl::close_asked; }

// A wait shows its last frame again when the window changed under it (a
// resize, Alt+Enter, an uncovered window).
void idle(int ms) {
    platform::sleep_ms(ms);
    pump_messages();
    if (gl::shown_frame_stale && gl::window_open) {
        gl::show_kept_frame(1, 1);
        gl::shown_frame_stale = 0;
    }
}

}  // namespace engine
