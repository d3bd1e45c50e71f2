// The shooter-gl display: the full-screen window and its context, the 2-D
// projection, the message pump with its key state and character buffer,
// the clock, the fatal-error exit and the clean-up at exit.
#include "gl/window.h"

#include "gl/audio.h"
#include "gl/music.h"
#include "gl/platform.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

Bitmap *screen = &gl::display_window;
Bitmap *back_buffer = &gl::display_window;
volatile char *key = gl::key_state;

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

namespace {

int window_open = 0;
uint32_t last_pump_ms = 0;

void clean_up_at_exit() {
    close_audio();
    if (window_open) platform::close_window();
    window_open = 0;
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
    display_window.w = w;
    display_window.h = h;
    display_window.depth = depth;
    if (!platform::open_window(w, h, depth, "Zenth")) return 0;
    window_open = 1;
    set_projection(w, h);
    glClearColor(0, 0, 0, 0.5f);
    return 1;
}

void handle_key(int virtual_key, int down) {
    if (virtual_key >= 0 && virtual_key < 256) key_state[virtual_key] = char(down ? 1 : 0);
}

void handle_char(int c) {
    // A full buffer drops what is typed.
    if (char_count < char_buffer_size) char_buffer[char_count++] = char(c);
}

}  // namespace gl

namespace engine {

void open_display(int width, int height) {
    static int registered = 0;
    if (!registered) atexit(gl::clean_up_at_exit);
    registered = 1;
    const int depths[3] = {32, 24, 16};
    for (int depth : depths)
        if (gl::create_display_window(width, height, depth)) return;
    gl::display_window.depth = 24;
    fatal_error("Could not initialize video mode: %dx%d.", width, height);
}

void present_frame() {
    platform::swap_buffers();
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
        case platform::EVENT_RESIZE: gl::set_projection(e.w, e.h); break;
        // A close request does not end the program: only its quit key does.
        default: break;
        }
    }
    if (gl::take_end_of_tune_notice()) gl::restart_looping_tune();
}

// The game's waits for a key read only the clock; pumping here (at most once
// a millisecond) lets the key state change while they wait.
int clock_ms() {
    const uint32_t t = platform::ticks_ms();
    if (t != gl::last_pump_ms) pump_messages();
    return int(t);
}

void show_fatal_message(const char *text) { platform::message_box("Error", text); }

int keypressed() { return gl::char_count > 0; }

// Newest first; 0 when nothing is waiting.
int readkey() {
    if (gl::char_count == 0) return 0;
    gl::char_count -= 1;
    return (unsigned char)gl::char_buffer[gl::char_count];
}

int control_held() { return key[17] != 0; }

// A press is seen when the key is found down after being found up.
int take_key_press(int k) {
    static char was_down[256];
    if (k < 0 || k >= 256) return 0;
    const int down = key[k] != 0, pressed = down && !was_down[k];
    was_down[k] = char(down);
    return pressed;
}

int window_focused() { return 1; }

int close_requested() { return 0; }

void idle(int) {}

}  // namespace engine
