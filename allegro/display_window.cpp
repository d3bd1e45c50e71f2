#define ENGINE_BINDING
#include "allegro/display_window.h"

#include "allegro/desktop_x11.h"
#include "allegro/frame_scaler.h"
#include "render/letterbox.h"
#include "render/live_input.h"

#include <allegro.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using steady = std::chrono::steady_clock;

int frame_w = 640, frame_h = 480;
int windowed = 0;                 // what is shown now: Alt+Enter flips it
frame_scaler::plan plan;
BITMAP *canvas = nullptr;         // the visible part of the scaled frame, at the display's depth
std::vector<const uint16_t *> frame_rows;
steady::duration frame_period;
steady::time_point next_show;

// Written by Allegro's input thread.
volatile int close_asked = 0;
volatile int focused = 1;
std::atomic<int> presses[KEY_MAX];
char held[KEY_MAX];               // to tell a new press from a repeat
std::atomic<int> toggle_asked{0};
engine::Bitmap *last_frame = nullptr;   // shown again when Alt+Enter comes during a wait

void on_close_button() { close_asked = 1; }

void release_keys() {
    for (int k = 0; k < KEY_MAX; k++) key[k] = 0, held[k] = 0;
}

void on_focus_lost() {
    focused = 0;
    release_keys();
}

void on_focus_back() { focused = 1; }

// Sees every press and release as it arrives, so a tap shorter than a frame
// still counts. Alt+Enter is the binding's own and never reaches the game.
void on_key(int scancode) {
    const int k = scancode & 0x7f;
    if (scancode & 0x80) {
        held[k] = 0;
        return;
    }
    if (held[k]) return;
    held[k] = 1;
    if (k == KEY_ENTER && (key[KEY_ALT] || key[KEY_ALTGR])) {
        key[KEY_ENTER] = 0;   // Allegro has just set it
        toggle_asked = 1;
        return;
    }
    presses[k]++;
}

// Memory bitmaps keep red high at every depth, as the game's pixel code
// (render/pixel.h) does; Allegro's Unix defaults keep it low, and the
// display's own layout reaches the screen only through the scaler's table.
void use_red_high_layouts() {
    _rgb_r_shift_15 = 10, _rgb_g_shift_15 = 5, _rgb_b_shift_15 = 0;
    _rgb_r_shift_16 = 11, _rgb_g_shift_16 = 5, _rgb_b_shift_16 = 0;
    _rgb_r_shift_24 = 16, _rgb_g_shift_24 = 8, _rgb_b_shift_24 = 0;
    _rgb_r_shift_32 = 16, _rgb_g_shift_32 = 8, _rgb_b_shift_32 = 0, _rgb_a_shift_32 = 24;
}

// A window of the largest whole multiple of the frame that the desktop's
// free area holds (or the asked scale); else the desktop's whole size,
// never a mode change.
void set_mode(int want_window) {
    int desk_w, desk_h;
    if (get_desktop_resolution(&desk_w, &desk_h) != 0) desk_w = frame_w, desk_h = frame_h;
    const int scale = engine::display_settings.scale;
    int w = desk_w, h = desk_h;
    if (want_window) {
        int area_w = desk_w - 40, area_h = desk_h - 80;   // room for panels and a title bar
        desktop_x11::work_area(&area_w, &area_h);
        const int k = scale > 0 ? scale : frame_scaler::whole_multiple(area_w, area_h, frame_w, frame_h);
        w = frame_w * k, h = frame_h * k;
    }
    int depth = desktop_color_depth();
    if (depth == 0 || depth == 24) depth = 32;   // 24-bit X visuals keep 32-bit pixels
    set_color_depth(depth);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) != 0)
        engine::fatal_error("Couldn't set video mode: %dx%dx%d", w, h, depth);
    windowed = want_window;
    depth = bitmap_color_depth(screen);

    // The table is built while the display's own layout is in force.
    const frame_scaler::rectangle on = engine::letterbox(SCREEN_W, SCREEN_H, frame_w, frame_h, scale);
    const frame_scaler::rectangle target = frame_scaler::visible_part(on, SCREEN_W, SCREEN_H);
    plan = frame_scaler::make_plan(on, target, (depth + 7) / 8, frame_w, [depth](int v) {
        return uint32_t(makecol_depth(depth, (v >> 11 & 31) * 255 / 31, (v >> 5 & 63) * 255 / 63,
                                      (v & 31) * 255 / 31));
    });
    if (canvas) destroy_bitmap(canvas);
    canvas = target.w > 0 && target.h > 0 ? create_bitmap_ex(depth, target.w, target.h) : nullptr;
    clear_to_color(screen, makecol_depth(depth, 0, 0, 0));
    use_red_high_layouts();
    set_color_depth(16);

    // A new mode drops these.
    set_display_switch_mode(SWITCH_BACKGROUND);
    set_display_switch_callback(SWITCH_OUT, on_focus_lost);
    set_display_switch_callback(SWITCH_IN, on_focus_back);
    set_close_button_callback(on_close_button);
    desktop_x11::make_full_screen(!windowed);
    desktop_x11::hide_pointer(!windowed);

    const int asked = engine::display_settings.frame_rate;
    const int rate = asked > 0 ? asked : get_refresh_rate();
    frame_period = std::chrono::duration_cast<steady::duration>(
        std::chrono::duration<double>(1.0 / (rate > 0 ? rate : 60)));
    next_show = steady::now();
}

// Sleeps until the next refresh is due.
void wait_for_frame_slot() {
    const steady::time_point now = steady::now();
    if (next_show > now) {
        const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(next_show - now).count());
        if (ms > 0) rest(ms);
    }
    const steady::time_point after = steady::now();
    // After a stall, start counting afresh rather than rush to catch up.
    next_show = next_show + frame_period < after ? after + frame_period : next_show + frame_period;
}

}  // namespace

namespace display_window {

void open(int w, int h) {
    frame_w = w, frame_h = h;
    frame_rows.resize(h);
    keyboard_lowlevel_callback = on_key;
    set_mode(engine::display_settings.windowed);
}

void show(engine::Bitmap *frame) {
    last_frame = frame;
    if (toggle_asked.exchange(0)) {
        set_mode(!windowed);
        release_keys();
    }
    if (canvas && frame && frame->depth == 16) {
        for (int y = 0; y < frame_h; y++) frame_rows[y] = reinterpret_cast<const uint16_t *>(frame->line[y]);
        frame_scaler::scale(plan, frame_rows.data(), frame_h, canvas->line);
    }
    if (engine::display_settings.capped) wait_for_frame_slot();
    if (canvas) blit(canvas, screen, 0, 0, plan.target.x, plan.target.y, canvas->w, canvas->h);
}

int ask_mode(int want_window) {
    if (want_window != windowed) toggle_asked = 1;
    return 1;
}

}  // namespace display_window

namespace engine {

int live_take_key_press(int k) {
    if (k < 0 || k >= KEY_MAX) return 0;
    return presses[k].exchange(0);
}

int live_window_focused() { return focused; }

int live_close_requested() { return close_asked; }

// A wait that sees Alt+Enter shows its picture again in the new mode; the
// X server itself repaints an uncovered window.
void idle(int ms) {
    if (toggle_asked && last_frame) display_window::show(last_frame);
    rest(ms > 0 ? ms : 0);
}

}  // namespace engine
