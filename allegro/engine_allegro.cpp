// The Allegro 4 binding of the engine facade: the only file that includes
// allegro.h. Allegro's own names are reached with `::`; the facade's live in
// namespace engine.
#define ENGINE_BINDING
#include "formats/bmp_writer.h"
#include "render/data_dir.h"
#include "render/engine.h"
#include "render/key_names.h"
#include "render/large_blocks.h"
#include "render/live_input.h"
#include "render/soft.h"
#include "allegro/display_window.h"
#include "allegro/joystick_pad.h"

#include <allegro.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <ctime>
#include <utility>
#include <vector>

#include <unistd.h>

// Allegro's key names are macros; read their values before the facade's
// constants of the same names are defined.
static const int allegro_key_codes[] = {
    KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_LCONTROL, KEY_RCONTROL, KEY_ENTER,
    KEY_PAUSE, KEY_S, KEY_D, KEY_W, KEY_ESC, KEY_X, KEY_P};
static const engine::KeyNumbering allegro_numbering = {
    KEY_A, KEY_0, KEY_F1, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_LCONTROL, KEY_RCONTROL,
    KEY_LSHIFT, KEY_RSHIFT, KEY_ENTER, KEY_ESC, KEY_SPACE, KEY_TAB, KEY_BACKSPACE, KEY_PAUSE};
#undef KEY_LEFT
#undef KEY_RIGHT
#undef KEY_UP
#undef KEY_DOWN
#undef KEY_LCONTROL
#undef KEY_RCONTROL
#undef KEY_ENTER
#undef KEY_PAUSE
#undef KEY_S
#undef KEY_D
#undef KEY_W
#undef KEY_ESC
#undef KEY_X
#undef KEY_P

namespace engine {

struct Sample { SAMPLE *native; };
struct Tune { MIDI *native; };

Bitmap *screen = nullptr;
Bitmap *back_buffer = nullptr;
volatile char *live_key = ::key;

const int nebula_screens = 8;

const int KEY_LEFT = allegro_key_codes[0], KEY_RIGHT = allegro_key_codes[1],
          KEY_UP = allegro_key_codes[2], KEY_DOWN = allegro_key_codes[3],
          KEY_LCONTROL = allegro_key_codes[4], KEY_RCONTROL = allegro_key_codes[5],
          KEY_ENTER = allegro_key_codes[6], KEY_PAUSE = allegro_key_codes[7],
          KEY_S = allegro_key_codes[8], KEY_D = allegro_key_codes[9],
          KEY_W = allegro_key_codes[10], KEY_ESC = allegro_key_codes[11],
          KEY_X = allegro_key_codes[12], KEY_P = allegro_key_codes[13];

}  // namespace engine

namespace {

// The millisecond clocks count from their start on the system's monotonic
// clock: a timer ticking a counter a thousand times a second would wake the
// processor as often even on the idle title.
using steady = std::chrono::steady_clock;
steady::time_point clock_start, particle_start;
int clock_running = 0, particle_clock_running = 0;
int allegro_ready = 0;   // fatal_error may come before allegro_init worked

int ms_since(steady::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - start).count());
}

engine::Bitmap *wrap(BITMAP *b) {
    if (!b) return nullptr;
    return new engine::Bitmap{b->w, b->h, bitmap_color_depth(b), b->line, 0, 0, b->w, b->h, b};
}

// The Allegro bitmap behind a facade bitmap, clipped as the facade's clip
// rectangle says (a caller may have narrowed it).
BITMAP *native_of(engine::Bitmap *b) {
    if (!b) return nullptr;
    BITMAP *n = static_cast<BITMAP *>(b->native);
    if (n->cl != b->cl || n->ct != b->ct || n->cr != b->cr || n->cb != b->cb)
        set_clip_rect(n, b->cl, b->ct, b->cr - 1, b->cb - 1);
    return n;
}

// Allegro reads a picture cut short as if the missing bytes were there and
// returns garbage; refuse a file that ends before the pixel rows its header
// promises (when the header says: compressed files without a data size pass).
int bmp_rows_present(const char *name) {
    FILE *f = fopen(name, "rb");
    if (!f) return 0;
    unsigned char h[54] = {0};
    size_t got = fread(h, 1, sizeof h, f);
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    fclose(f);
    auto u16 = [&](int at) { return (unsigned long long)(h[at] | h[at + 1] << 8); };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    if (got < 26 || size < 0) return 0;
    unsigned long long header = u32(14), w, rows, bits, compression = 0, image = 0;
    if (header == 12) {   // the old OS/2 header
        w = u16(18), rows = u16(20), bits = u16(24);
    } else {
        if (got < 54) return 0;
        long long height = (int)u32(22);
        w = u32(18) & 0x7fffffff, rows = height < 0 ? -height : height;
        bits = u16(28), compression = u32(30), image = u32(34);
    }
    if (w > 65535 || rows > 65535) return 1;   // Allegro refuses such sizes itself
    unsigned long long data = compression == 0 || compression == 3
                                  ? (w * bits + 31) / 32 * 4 * rows
                                  : image;
    return u32(10) + data <= (unsigned long long)size;
}

}  // namespace

namespace engine {

void show_fatal_message(const char *text) {
    // Scripts and tests read standard error; a box would wait for a click.
    if (getenv("SHOOTER_NO_MESSAGE_BOX")) return;
    if (allegro_ready) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("%s\n", text);
    }
}

void open_display(int width, int height) {
    map_large_blocks_apart();
    if (allegro_init() != 0) {
        // Without an X display Allegro fails with an empty error text.
        if (allegro_error[0]) fatal_error("Couldn't initialise Allegro: %s", allegro_error);
        fatal_error("Couldn't initialise Allegro: no display (is DISPLAY set?)");
    }
    allegro_ready = 1;
    if (install_keyboard() != 0) fatal_error("Couldn't install the keyboard: %s", allegro_error);
    if (install_timer() != 0) fatal_error("Couldn't install the timer: %s", allegro_error);
    clock_start = steady::now();
    clock_running = 1;
    joystick_pad::open();
    display_window::open(width, height);
    // The game draws into memory at 16 bits; the fades' `screen` is a frame
    // like the back buffer, and whatever reaches it is shown scaled.
    screen = wrap(::create_bitmap(width, height));
    if (!screen) fatal_error("Couldn't create buffer: %dx%dx%d", width, height, 16);
    back_buffer = wrap(::create_bitmap(width, height));
    if (!back_buffer) fatal_error("Couldn't create buffer: %dx%dx%d", width, height, 16);
}

void open_audio() {
    // With a data folder, its allegro.cfg (sound set-up and the MIDI patch
    // index) wins over one beside the program: an installed program lives
    // in /usr/games, where no configuration belongs. Only read: nothing is
    // set, so Allegro never writes it back.
    if (data_dir()[0]) {
        std::string cfg = data_file("allegro.cfg");
        if (access(cfg.c_str(), R_OK) == 0) override_config_file(cfg.c_str());
    }
    // No sound card is no error: samples and tunes still load, and play
    // silently.
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
    apply_sound_levels();
}

// 200 is the effects level the game always had, 255 the music's.
void apply_sound_levels() { ::set_volume(200 * sound_levels.effects / 100, 255 * sound_levels.music / 100); }

int apply_display_mode() { return display_window::ask_mode(display_settings.windowed); }

void clear_frame() { clear_bitmap(back_buffer); }

void present_frame() { display_window::show(back_buffer); }

void pump_messages() {}

int live_clock_ms() { return clock_running ? ms_since(clock_start) : 0; }

void start_particle_clock() {
    if (particle_clock_running) return;
    particle_start = steady::now();
    particle_clock_running = 1;
}

int live_particle_clock_ms() { return particle_clock_running ? ms_since(particle_start) : 0; }

// Resources.

Bitmap *load_bmp(const char *name, void *palette) {
    if (!bmp_rows_present(name)) return nullptr;
    return wrap(::load_bmp(name, static_cast<RGB *>(palette)));
}

Sample *load_wav(const char *name) {
    SAMPLE *s = ::load_wav(name);
    return s ? new Sample{s} : nullptr;
}

Tune *load_midi(const char *name) {
    MIDI *m = ::load_midi(name);
    return m ? new Tune{m} : nullptr;
}

Bitmap *create_bitmap(int w, int h) { return wrap(::create_bitmap(w, h)); }

Bitmap *create_bitmap_ex(int depth, int w, int h) {
    return wrap(::create_bitmap_ex(depth, w, h));
}

void destroy_bitmap(Bitmap *bmp) {
    if (!bmp) return;
    ::destroy_bitmap(static_cast<BITMAP *>(bmp->native));
    delete bmp;
}

// play_midi loads the patches of the tune's instruments that are not yet
// loaded; stopped at once, at no volume, the tune sounds nothing.
void prepare_tune(const char *name) {
    if (!midi_driver || !midi_driver->load_patches) return;
    MIDI *tune = ::load_midi(name);
    if (!tune) return;
    int digital = 0, midi = 0;
    get_volume(&digital, &midi);
    ::set_volume(-1, 0);
    ::play_midi(tune, 0);
    ::stop_midi();
    ::set_volume(-1, midi);
    ::destroy_midi(tune);
}

void destroy_midi(Tune *tune) {
    if (!tune) return;
    ::destroy_midi(tune->native);
    delete tune;
}

// Through the game's own writer rather than Allegro's, which opens the file
// by name and would follow a link put there.
static int save(const char *name, Bitmap *bmp, int only_new) {
    if (!bmp || bmp->w <= 0 || bmp->h <= 0) return EINVAL;
    BITMAP *native = native_of(bmp);
    const int depth = bitmap_color_depth(native);
    std::vector<unsigned char> row(size_t(bmp->w) * 3);
    auto row_of = [&](int y) {
        for (int x = 0; x < bmp->w; x++) {
            int c = ::getpixel(native, x, y);
            row[size_t(x) * 3] = (unsigned char)getb_depth(depth, c);
            row[size_t(x) * 3 + 1] = (unsigned char)getg_depth(depth, c);
            row[size_t(x) * 3 + 2] = (unsigned char)getr_depth(depth, c);
        }
        return row.data();
    };
    return only_new ? bmp::write_new_24(name, bmp->w, bmp->h, row_of) : bmp::write_24(name, bmp->w, bmp->h, row_of);
}

int save_bmp(const char *name, Bitmap *bmp, void *) { return save(name, bmp, 0); }
int save_new_bmp(const char *name, Bitmap *bmp) { return save(name, bmp, 1); }

// Pixels and colours.

void blit(Bitmap *src, Bitmap *dst, int sx, int sy, int dx, int dy, int w, int h) {
    if (!src || !dst) return;
    ::blit(native_of(src), native_of(dst), sx, sy, dx, dy, w, h);
    if (dst == screen) display_window::show(screen);
}

void clear_bitmap(Bitmap *bmp) {
    if (bmp) ::clear_bitmap(native_of(bmp));
}

int getpixel(Bitmap *bmp, int x, int y) { return ::getpixel(native_of(bmp), x, y); }

void putpixel(Bitmap *bmp, int x, int y, int color) { ::putpixel(native_of(bmp), x, y, color); }

int makecol(int r, int g, int b) { return ::makecol(r, g, b); }

void hsv_to_rgb(float h, float s, float v, int *r, int *g, int *b) { ::hsv_to_rgb(h, s, v, r, g, b); }

int bitmap_mask_color(Bitmap *bmp) { return ::bitmap_mask_color(native_of(bmp)); }

// Pictures are drawn from their pixels.
void prepare_picture(Bitmap *, int) {}

// Only meaningful after set_gfx_mode, which picks the layout of the display.
int red_is_high() { return _rgb_r_shift_16 == 11; }

// Sprites and outlines.

void draw_sprite(Bitmap *dst, Bitmap *sprite, int x, int y) {
    if (!dst || !sprite) return;
    ::draw_sprite(native_of(dst), native_of(sprite), x, y);
}

void rotate_sprite(Bitmap *dst, Bitmap *sprite, int x, int y, int fixed_angle) {
    if (!dst || !sprite) return;
    ::rotate_sprite(native_of(dst), native_of(sprite), x, y, fixed_angle);
}

void rect(Bitmap *bmp, int x1, int y1, int x2, int y2, int color) {
    ::rect(native_of(bmp), x1, y1, x2, y2, color);
}

void shaded_quad(Bitmap *bmp, const int xs[4], const int ys[4], const int rgb[4]) {
    // Allegro's polygon fill leaves out the far edges.
    const soft::quad_corners q = soft::with_far_edges(xs, ys);
    V3D corner[4];
    V3D *corners[4];
    for (int i = 0; i < 4; i++) {
        corner[i] = V3D{itofix(q.xs[i]), itofix(q.ys[i]), 0, 0, 0, rgb[i]};
        corners[i] = &corner[i];
    }
    polygon3d(native_of(bmp), POLYTYPE_GRGB, nullptr, 4, corners);
}

// The software renderer draws into the memory frame. Its layouts keep red
// high; when the display's 16-bit layout keeps it low, the red and blue
// amounts of the glyph blend and the flash trade places so that red still
// brightens red.

void draw_rotated_scaled(Bitmap *target, Bitmap *sprite, double x, double y, double pivot_x,
                         double pivot_y, double angle, double scale) {
    soft::draw_rotated_scaled(target, sprite, x, y, pivot_x, pivot_y, angle, scale);
}

void draw_additive(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int r, int g,
                   int b, int a) {
    soft::draw_additive(target, sprite, x0, y0, x1, y1, r, g, b, a);
}

void additive_blit(Bitmap *sprite, Bitmap *target, int sx, int sy, int dx, int dy, int w, int h,
                   int r, int g, int b, int a) {
    if (!red_is_high()) std::swap(r, b);
    soft::additive_blit(sprite, target, sx, sy, dx, dy, w, h, r, g, b, a);
}

void fade_screen(fade_direction direction, double strength) { soft::fade_screen(direction, strength); }

void flash_screen(Bitmap *bmp, int r, int g, int b) {
    if (!red_is_high()) std::swap(r, b);
    soft::flash_screen(bmp, r, g, b);
}

// Sound and music: a null sample or tune is silence.

void play_sample(Sample *spl, int volume, int pan, int freq, int loop) {
    if (spl) ::play_sample(spl->native, volume, pan, freq, loop);
}

void stop_sample(Sample *spl) {
    if (spl) ::stop_sample(spl->native);
}

void set_volume(int digital, int midi) { ::set_volume(digital, midi); }

int play_midi(Tune *tune, int loop) { return ::play_midi(tune ? tune->native : nullptr, loop); }

// Keyboard.

int live_keypressed() { return ::keypressed(); }

int live_readkey() { return ::readkey(); }

int live_control_held() { return live_key[KEY_LCONTROL] || live_key[KEY_RCONTROL]; }

// The time of day: two games differ.
unsigned live_start_seed() { return unsigned(time(nullptr)) ^ unsigned(steady::now().time_since_epoch().count()) * 2654435761u; }

int key_named(const char *name) { return key_code_of(name, allegro_numbering); }

}  // namespace engine
