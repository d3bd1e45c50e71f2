// The engine facade: every call the game logic (game/, effects/) makes of
// a binding, and nothing else. Each binding (allegro/, gl/, headless/)
// defines these calls in its own folder and is chosen by linking; the
// helpers every binding shares (font, must_load, fatal_error, the software
// renderer) are in render/.
#pragma once

#include <cstdarg>

namespace engine {

// An image. The game reads w, h, depth and the row pointers directly;
// `native` belongs to the binding. The clip rectangle (left/top inclusive,
// right/bottom exclusive) covers the whole bitmap unless a caller narrows it.
struct Bitmap {
    int w, h;
    int depth;               // bits per pixel: 15, 16, 24 or 32
    unsigned char **line;    // h row pointers
    int cl, ct, cr, cb;      // clip rectangle
    void *native;
};

struct Sample;   // a loaded sound effect, defined by the binding
struct Tune;     // a loaded MIDI tune, defined by the binding

extern Bitmap *screen;        // the display
extern Bitmap *back_buffer;   // the 640 x 480 frame the game draws into

// The binding's key codes (they differ per binding) of the keys the game
// gives a job of its own; the controls layer (core/controls.h) reads them.
extern const int KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_LCONTROL,
    KEY_RCONTROL, KEY_ENTER, KEY_PAUSE, KEY_S, KEY_D, KEY_W, KEY_ESC, KEY_X, KEY_P;

// How many screen widths the painted nebula backdrop spans: 8 where frames
// are drawn in software, 2 in the OpenGL build (it becomes textures).
extern const int nebula_screens;

// How the 640 x 480 frame reaches the desktop. The game sets these from the
// command line before open_display; it draws the same frame whatever they are.
struct DisplaySettings {
    int windowed;   // 0: borderless full screen at the desktop's size; 1: a window
    int scale;      // 0: the largest 4:3 rectangle that fits; N: exactly N times
    int capped;     // 1: frames paced to the display; 0: as fast as they come
    int smooth;     // linear filtering where the frame is scaled (OpenGL only)
    int frame_rate; // capped frames held to this many a second; 0: the display's rate
};
extern DisplaySettings display_settings;

// 1: fades end at once, for a timed playback that measures frames, not waits.
extern int instant_fades;

// Loudness of the music and of the sound effects, 0 to 100 % of the
// binding's own full level; read when the audio opens.
struct SoundLevels {
    int music;
    int effects;
};
extern SoundLevels sound_levels;

// Puts sound_levels into the live mixer and music now, so that a change is
// heard while the player adjusts it.
void apply_sound_levels();
// Shows the frame full screen or in a window as display_settings.windowed
// now asks, as Alt+Enter would. Returns 1 when the binding switches at once
// (before the next picture), 0 when the change waits for the next start.
// Scale and frame cap always wait for the next start.
int apply_display_mode();

// Start-up, frame and clock.
void open_display(int width, int height);
void open_audio();
void clear_frame();
void present_frame();
void pump_messages();
int clock_ms();
// Formats into 1024 bytes, writes the message to standard error, shows it
// the binding's way (show_fatal_message) and exits with status 1.
[[noreturn]] void fatal_error(const char *format, ...)
    __attribute__((format(printf, 1, 2)));
void show_fatal_message(const char *text);

// The second 1 ms tick that ages particles; runs from the first call on.
void start_particle_clock();
int particle_clock_ms();

// Resources. The must_ forms stop the program on failure.
int file_readable(const char *name);
Bitmap *load_bmp(const char *name, void *palette);
Bitmap *must_load_bitmap(const char *name);
Sample *load_wav(const char *name);
Sample *must_load_sample(const char *name);
Tune *load_midi(const char *name);
// Loads what the instruments of the tune in file `name` need, before it
// first plays, where a binding loads that on a tune's first play and keeps
// it (Allegro's patches: a level's first tune grew the program for good,
// mid-run). Silent. Where the instruments load with the audio (a SoundFont)
// or the tunes are recordings, it does nothing, not even read the file.
void prepare_tune(const char *name);
Bitmap *create_bitmap(int w, int h);
Bitmap *create_bitmap_ex(int depth, int w, int h);
Bitmap *must_create_bitmap(int w, int h);
Bitmap *must_create_bitmap_ex(int depth, int w, int h);
void destroy_bitmap(Bitmap *bmp);
void destroy_midi(Tune *tune);
// Writes `bmp` as a 24-bit BMP file through the careful writer (never
// through a link). Returns 0, or the errno of the failure.
int save_bmp(const char *name, Bitmap *bmp, void *palette);
// The same into a file that must not exist yet (a screenshot's slot):
// EEXIST when the name is taken, under any form, links included.
int save_new_bmp(const char *name, Bitmap *bmp);

// Pixels and colours.
void blit(Bitmap *src, Bitmap *dst, int sx, int sy, int dx, int dy, int w, int h);
void clear_bitmap(Bitmap *bmp);
int getpixel(Bitmap *bmp, int x, int y);
void putpixel(Bitmap *bmp, int x, int y, int color);
int makecol(int r, int g, int b);
void hsv_to_rgb(float h, float s, float v, int *r, int *g, int *b);
int bitmap_mask_color(Bitmap *bmp);
// Whether the display keeps red in the high bits of a pixel; the Allegro
// binding swaps the red and blue amounts of the glyph blend and the flash
// when it doesn't.
int red_is_high();

// Sprites and outlines.
void draw_sprite(Bitmap *dst, Bitmap *sprite, int x, int y);
void rotate_sprite(Bitmap *dst, Bitmap *sprite, int x, int y, int fixed_angle);
// Bilinear rotate-and-scale about a pivot placed at (x, y); angle in
// radians, clockwise; mask pixels transparent.
void draw_rotated_scaled(Bitmap *target, Bitmap *sprite, double x, double y, double pivot_x,
                         double pivot_y, double angle, double scale);
void rect(Bitmap *bmp, int x1, int y1, int x2, int y2, int color);
// A Gouraud-shaded quad, colours as 0xRRGGBB, corners in the order top-left,
// top-right, bottom-right, bottom-left. It covers its right and bottom edge
// pixels too: the software bindings move those corners one pixel out for
// their polygon fills, which leave the far edges out.
void shaded_quad(Bitmap *bmp, const int xs[4], const int ys[4], const int rgb[4]);

// How a picture is drawn: as a sprite (draw_sprite, rotate_sprite,
// draw_rotated_scaled: its mask colour transparent) or whole (a blit to the
// display, the additive blends).
enum picture_use { DRAWN_AS_SPRITE = 1, DRAWN_WHOLE = 2 };
// Readies a finished picture for the draws of `uses` before its first one,
// where the binding draws from a copy of the pixels: shooter-gl uploads its
// textures here instead of in the frame that first draws the picture, which
// a texture of the title's size made tens of milliseconds late. Called
// again once the picture's pixels have changed (a kept canvas repainted),
// it fills that copy again in place. Bindings that draw from the pixels
// themselves do nothing.
void prepare_picture(Bitmap *b, int uses);

// The additive blends. The particle blend: the sprite stretched over
// [x0, x1) x [y0, y1) and added, tinted by (r, g, b) x a / 256; near-black
// source pixels add nothing.
void draw_additive(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int r, int g,
                   int b, int a);
// The glyph blend: a w x h block of the sprite added at its own size, tinted.
void additive_blit(Bitmap *sprite, Bitmap *target, int sx, int sy, int dx, int dy, int w, int h,
                   int r, int g, int b, int a);

// Whole-screen effects. fade_screen blocks for 0.5 s: a blur of the back
// buffer shown on the display where frames are drawn in software, a
// darkening overlay (out-transitions only) in the OpenGL build.
enum fade_direction { FADE_IN, FADE_OUT };
void fade_screen(fade_direction direction, double strength);
// Adds the colour (0..255 a channel) to every pixel, saturating.
void flash_screen(Bitmap *bmp, int r, int g, int b);

// Sound and music. A null sample or tune is accepted and does nothing
// (play_midi(null) stops the music).
void play_sample(Sample *spl, int volume, int pan, int freq, int loop);
void stop_sample(Sample *spl);
void set_volume(int digital, int midi);
int play_midi(Tune *tune, int loop);

// The game's commands: what the player asks of the game, whichever key or
// pad button asked it. The controls layer (core/controls.cpp) turns the
// devices into these; replays record them, never device keys.
enum command {
    // The actions, on the keys the player bound and the pad.
    CMD_UP, CMD_DOWN, CMD_LEFT, CMD_RIGHT, CMD_FIRE, CMD_PAUSE, CMD_MENU,
    // The menus' own: the arrows and the pad's directions, Enter or either
    // Control or A to confirm, Escape or B to go back, the pad's Start.
    CMD_MENU_UP, CMD_MENU_DOWN, CMD_MENU_LEFT, CMD_MENU_RIGHT, CMD_CONFIRM, CMD_BACK, CMD_START,
    // Keys with a job of their own: X quits, S takes a screenshot, D shows
    // the debug overlay, W picks a level on the title.
    CMD_QUIT, CMD_SCREENSHOT, CMD_OVERLAY, CMD_LEVEL_SELECT,
    // The pad's Back on the best-score tables and the Replays screen (no
    // key: R and Delete are typed): opens the screen, removes a replay.
    // Last, so that the commands of replays kept before keep their numbers.
    CMD_REPLAYS,
    COMMAND_COUNT
};
// Whether the command is held, as of the last clock_ms().
int command_held(command c);
// How many times it went down since the last call for it: presses are
// counted as they arrive, so a tap between two frames is never lost.
int take_command_presses(command c);

// Typed keys, for the name entry and the screens any key leaves: readkey()
// gives a character (1-255), typed_arrow(c) for an arrow (c is one of
// CMD_MENU_UP..CMD_MENU_RIGHT), or 0 for another key without text.
constexpr int typed_arrow(command c) { return 0x100 + int(c); }
int keypressed();
int readkey();
int control_held();
// For rebinding: the key pressed since the last look, as its index among
// the keys a player can bind (core/controls.h `nameable_key_name`), or -1.
// Escape and the keys with a job of their own never count.
int take_key_choice();
// The binding's code for a key named as in settings.ini ("Up", "Space",
// "LeftControl", "F1", "A", "7"; see render/key_names.h), or -1.
int key_named(const char *name);

// The gamepad in the standard layout: the first one plugged in, none
// holding nothing. Fire is A or X; confirm is A and cancel B (menus); the
// directions are the D-pad or the left stick past its dead zone.
enum pad_control {
    PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_FIRE, PAD_START, PAD_BACK, PAD_CONFIRM, PAD_CANCEL,
    PAD_CONTROL_COUNT
};

// The window. Losing the focus releases every held key.
int window_focused();
// Whether the player asked the window to close (its button, the desktop's
// shortcut).
int close_requested();
// Gives the processor away for about `ms` milliseconds; waiting loops call
// it between looks at the clock instead of spinning.
void idle(int ms);
// The end of a waiting loop's turn: a frame of a timed playback, as a turn of
// the main loop is (the replay layer times them; replay::mark_frame).
void mark_wait_turn();

}  // namespace engine

// The bindings define these names next to their library's own; everyone
// else uses them unqualified.
#ifndef ENGINE_BINDING
using namespace engine;
#endif
