// The facade's input calls over the binding's live ones (render/live_input.h),
// and the stream of events a recording keeps. Each call the game makes is
// one event, in order, so that a playback gives every call exactly what it
// got; a call that meets an event of another kind means the replay no
// longer fits the game, and the playback stops.
#define ENGINE_BINDING
#include "replay/replay.h"

#include "render/engine.h"
#include "render/live_input.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

enum Tag : uint8_t {
    tag_key = 1,          // + (named key << 1 | down), before the clock read it belongs to
    tag_clock,            // + zigzag varint step from the last clock value
    tag_particle_clock,   // + zigzag varint step
    tag_keypressed_no,
    tag_keypressed_yes,
    tag_readkey,          // + varint character
    tag_control_up,
    tag_control_held,
    tag_key_presses,      // + named key + varint count
    tag_no_key_press,     // + named key
    tag_unfocused,
    tag_focused,
    tag_open,
    tag_close_asked,
    tag_pad,              // + (pad control << 1 | down), before the clock read it belongs to
    tag_pad_presses,      // + pad control + varint count
    tag_no_pad_press,     // + pad control
    tag_count
};

const char *const tag_names[tag_count] = {
    "nothing", "a key change", "a clock read", "a particle clock read", "a look at the buffer",
    "a look at the buffer", "a character", "a look at Control", "a look at Control",
    "a count of presses", "a count of presses", "a look at the focus", "a look at the focus",
    "a look for a close request", "a look for a close request", "a pad change",
    "a count of pad presses", "a count of pad presses",
};

enum Mode { live, recording_mode, playing_mode };

// The keys the game reads, by name: the file holds these indices, because
// the bindings' key codes differ.
constexpr int named_keys = 14;
const int *const key_codes[named_keys] = {
    &engine::KEY_LEFT,  &engine::KEY_RIGHT, &engine::KEY_UP,    &engine::KEY_DOWN,
    &engine::KEY_LCONTROL, &engine::KEY_RCONTROL, &engine::KEY_ENTER, &engine::KEY_PAUSE,
    &engine::KEY_S,     &engine::KEY_D,     &engine::KEY_W,     &engine::KEY_ESC,
    &engine::KEY_X,     &engine::KEY_P,
};
constexpr int named_x = 12;

// Every binding's key codes are below 512.
constexpr int key_array_size = 512;
volatile char visible_keys[key_array_size];

Mode mode = live;
std::string path_to_write, version_written, message;
replay::File file;
size_t cursor = 0;
char held[named_keys];        // what the game sees, by name
char live_before[named_keys]; // the live keys at the last clock read
char pad_seen[engine::PAD_CONTROL_COUNT];        // the pad as the game sees it
char pad_live_before[engine::PAD_CONTROL_COUNT]; // the live pad at the last clock read
char shown[key_array_size];   // what show_held last wrote
int last_clock = 0, last_particle_clock = 0;
bool started_clock = false, started_particle_clock = false;
bool stopping = false;
std::string why_stopped;

bool timing = false;
std::vector<double> frame_ms;
std::chrono::steady_clock::time_point last_mark, first_mark;
bool marked = false;

int named_index(int code) {
    for (int i = 0; i < named_keys; i++)
        if (*key_codes[i] == code) return i;
    return -1;
}

int slot(int i) { return *key_codes[i] & (key_array_size - 1); }

void show_held() {
    for (int i = 0; i < named_keys; i++) visible_keys[slot(i)] = shown[slot(i)] = 0;
    // Two names can share a code (one Control key in the OpenGL build).
    for (int i = 0; i < named_keys; i++)
        if (held[i]) visible_keys[slot(i)] = shown[slot(i)] = 1;
}

// The game lets go of a key by clearing it (one screenshot a press): it
// stays up until the key itself goes down again. Playback sees the same
// writes, so they are not kept.
void take_game_writes() {
    for (int i = 0; i < named_keys; i++)
        if (visible_keys[slot(i)] != shown[slot(i)]) held[i] = visible_keys[slot(i)] ? 1 : 0;
}

void put_varint(uint64_t v) {
    while (v >= 0x80) {
        file.events.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    file.events.push_back(uint8_t(v));
}

void put_signed(int64_t v) { put_varint(uint64_t(v << 1) ^ uint64_t(v >> 63)); }

void stop(const std::string &why) {
    if (stopping) return;
    stopping = true;
    why_stopped = why;
    for (char &h : held) h = 0;
    for (char &h : pad_seen) h = 0;
    held[named_x] = 1;   // the game's own way out
    show_held();
}

bool more(size_t n) {
    if (file.events.size() - cursor >= n) return true;
    stop("the game asked for more than the replay holds");
    return false;
}

bool get_varint(uint64_t *v) {
    *v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (!more(1)) return false;
        uint8_t b = file.events[cursor++];
        *v |= uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    stop("the replay is damaged");
    return false;
}

bool get_signed(int64_t *v) {
    uint64_t u;
    if (!get_varint(&u)) return false;
    *v = int64_t(u >> 1) ^ -int64_t(u & 1);
    return true;
}

// The next event's tag if it is one of `a`, `b`; otherwise the playback stops.
int expect(int a, int b) {
    if (stopping || !more(1)) return -1;
    int t = file.events[cursor];
    if (t == a || t == b) {
        cursor++;
        return t;
    }
    char where[160];
    snprintf(where, sizeof where, "the replay no longer fits this game: at byte %zu the game made %s, the replay holds %s",
             cursor, tag_names[a], t > 0 && t < tag_count ? tag_names[t] : "a damaged event");
    stop(where);
    return -1;
}

// A count of presses of the key or pad control `index`: given back from the
// replay, or taken live and kept (an index below 0 is not kept).
template <typename Live>
int counted_presses(Tag some, Tag none, int index, const char *what, Live live) {
    if (mode == playing_mode) {
        int t = expect(some, none);
        if (t < 0 || !more(1)) return 0;
        if (file.events[cursor++] != index) {
            stop(std::string("the replay no longer fits this game: it counted presses of another ") + what);
            return 0;
        }
        uint64_t n = 0;
        if (t == some && !get_varint(&n)) return 0;
        return int(n & 0xff);
    }
    int n = live();
    if (mode == recording_mode && index >= 0) {
        file.events.push_back(n ? some : none);
        file.events.push_back(uint8_t(index));
        if (n) put_varint(uint64_t(n));
    }
    return n;
}

void live_keys_stop_playback() {
    if (engine::live_key[engine::KEY_X] || engine::live_key[engine::KEY_ESC] ||
        engine::live_close_requested())
        stop("stopped by the player");
}

}  // namespace

namespace engine {

// Live play without a recording reads the binding's keys as they are; a
// recording and its playback read what the clock reads showed. (live_key is
// the address of an array, set before any code runs.)
volatile char *key = live_key;

int clock_ms() {
    if (mode == live) return live_clock_ms();
    take_game_writes();
    if (mode == playing_mode) {
        live_keys_stop_playback();
        while (!stopping && more(1) && (file.events[cursor] == tag_key || file.events[cursor] == tag_pad)) {
            const bool pad = file.events[cursor] == tag_pad;
            cursor++;
            if (!more(1)) break;
            int v = file.events[cursor++];
            if ((v >> 1) >= (pad ? int(engine::PAD_CONTROL_COUNT) : named_keys)) stop("the replay is damaged");
            else if (pad) pad_seen[v >> 1] = char(v & 1);
            else held[v >> 1] = char(v & 1);
        }
        show_held();
        int64_t step;
        if (expect(tag_clock, tag_clock) < 0 || !get_signed(&step)) return ++last_clock;
        last_clock = int(last_clock + step);
        return last_clock;
    }
    int t = live_clock_ms();
    for (int i = 0; i < named_keys; i++) {
        char down = live_key[*key_codes[i]] ? 1 : 0;
        if (down == live_before[i]) continue;
        live_before[i] = down;
        if (down == held[i]) continue;
        held[i] = down;
        if (mode == recording_mode) {
            file.events.push_back(tag_key);
            file.events.push_back(uint8_t(i << 1 | down));
        }
    }
    for (int c = 0; c < PAD_CONTROL_COUNT; c++) {
        char down = live_pad_held(pad_control(c)) ? 1 : 0;
        if (down == pad_live_before[c]) continue;
        pad_live_before[c] = down;
        if (down == pad_seen[c]) continue;
        pad_seen[c] = down;
        if (mode == recording_mode) {
            file.events.push_back(tag_pad);
            file.events.push_back(uint8_t(c << 1 | down));
        }
    }
    show_held();
    if (mode == recording_mode) {
        file.events.push_back(tag_clock);
        put_signed(started_clock ? int64_t(t) - last_clock : t);
    }
    started_clock = true;
    last_clock = t;
    return t;
}

int particle_clock_ms() {
    if (mode == playing_mode) {
        int64_t step;
        if (expect(tag_particle_clock, tag_particle_clock) < 0 || !get_signed(&step))
            return last_particle_clock;
        last_particle_clock = int(last_particle_clock + step);
        return last_particle_clock;
    }
    int t = live_particle_clock_ms();
    if (mode == recording_mode) {
        file.events.push_back(tag_particle_clock);
        put_signed(started_particle_clock ? int64_t(t) - last_particle_clock : t);
    }
    started_particle_clock = true;
    last_particle_clock = t;
    return t;
}

// A yes/no call: live, kept, or given back. `when_stopped` is what a
// stopping playback answers, chosen so that every wait of the game ends.
static int yes_no(int (*live_call)(), Tag no, Tag yes, int when_stopped) {
    if (mode == playing_mode) {
        int t = expect(no, yes);
        return t < 0 ? when_stopped : t == yes;
    }
    int v = live_call() ? 1 : 0;
    if (mode == recording_mode) file.events.push_back(v ? yes : no);
    return v;
}

int keypressed() { return yes_no(live_keypressed, tag_keypressed_no, tag_keypressed_yes, 0); }
int control_held() { return yes_no(live_control_held, tag_control_up, tag_control_held, 0); }
int window_focused() { return yes_no(live_window_focused, tag_unfocused, tag_focused, 1); }
int close_requested() { return yes_no(live_close_requested, tag_open, tag_close_asked, 1); }

int readkey() {
    if (mode == playing_mode) {
        uint64_t c;
        if (expect(tag_readkey, tag_readkey) < 0 || !get_varint(&c)) return 0;
        return int(c & 0xffff);
    }
    int c = live_readkey() & 0xffff;
    if (mode == recording_mode) {
        file.events.push_back(tag_readkey);
        put_varint(uint64_t(c));
    }
    return c;
}

int take_key_press(int k) {
    return counted_presses(tag_key_presses, tag_no_key_press, named_index(k), "key",
                           [k] { return live_take_key_press(k); });
}

// The pad, like the keys: live play reads it as it is; a recording and its
// playback see what the clock reads showed.
int pad_held(pad_control c) {
    if (c < 0 || c >= PAD_CONTROL_COUNT) return 0;
    if (mode == live) return live_pad_held(c);
    return pad_seen[c];
}

int take_pad_press(pad_control c) {
    if (c < 0 || c >= PAD_CONTROL_COUNT) return 0;
    return counted_presses(tag_pad_presses, tag_no_pad_press, c, "pad control",
                           [c] { return live_take_pad_press(c); });
}

}  // namespace engine

namespace replay {

void reset() {
    mode = live;
    engine::key = engine::live_key;
    file = File();
    cursor = 0;
    for (char &h : held) h = 0;
    for (char &h : live_before) h = 0;
    for (char &h : pad_seen) h = 0;
    for (char &h : pad_live_before) h = 0;
    show_held();
    started_clock = started_particle_clock = false;
    last_clock = last_particle_clock = 0;
    stopping = false;
    why_stopped.clear();
    timing = false;
    frame_ms.clear();
    marked = false;
}

void begin_recording(const std::string &path, const std::string &program_version, int start_level,
                     uint32_t seed, const std::string &difficulty) {
    reset();
    mode = recording_mode;
    engine::key = visible_keys;
    path_to_write = path;
    file.program_version = program_version;
    file.start_level = start_level;
    file.seed = seed;
    file.difficulty = difficulty;
}

void begin_playback(const File &f) {
    reset();
    file = f;
    mode = playing_mode;
    engine::key = visible_keys;
}

bool begin_playback(const std::string &path, const std::string &program_version, File *header,
                    std::string *error) {
    File f;
    if (!read_file(path, &f, error)) return false;
    if (f.program_version != program_version) {
        *error = path + ": recorded by version " + f.program_version + ", this is " + program_version;
        return false;
    }
    begin_playback(f);
    header->program_version = f.program_version;
    header->start_level = f.start_level;
    header->seed = f.seed;
    header->difficulty = f.difficulty;
    return true;
}

bool recording() { return mode == recording_mode; }
bool playing() { return mode == playing_mode; }
bool stopped_early() { return stopping; }
std::string stop_reason() { return why_stopped; }

void set_timing(bool on) { timing = on; }

void mark_frame() {
    if (!timing) return;
    auto t = std::chrono::steady_clock::now();
    if (marked) frame_ms.push_back(std::chrono::duration<double, std::milli>(t - last_mark).count());
    else first_mark = t;
    marked = true;
    last_mark = t;
}

std::string timing_line() {
    std::vector<double> ms = frame_ms;
    double total = marked ? std::chrono::duration<double>(last_mark - first_mark).count() : 0;
    char line[200];
    if (ms.empty()) {
        snprintf(line, sizeof line, "timedemo: 0 frames");
        return line;
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    snprintf(line, sizeof line,
             "timedemo: %zu frames in %.2f s; frame ms: mean %.2f, median %.2f, p99 %.2f, worst %.2f",
             ms.size(), total, sum / double(ms.size()), at(0.5), at(0.99), ms.back());
    return line;
}

int finish(const Summary &summary) {
    int status = 0;
    if (mode == recording_mode) {
        file.summary = summary;
        std::string error;
        if (!write_file(path_to_write, file, &error)) {
            fprintf(stderr, "%s\n", error.c_str());
            message = error;
            status = 1;
        } else {
            message = "replay written to " + path_to_write;
        }
    } else if (mode == playing_mode) {
        if (!stopping && cursor != file.events.size())
            why_stopped = "the game ended before the replay did";
        message = why_stopped.empty() ? compare(file.summary, summary)
                                      : why_stopped + "; " + compare(file.summary, summary);
        if (timing) printf("%s\n", timing_line().c_str());
        printf("%s\n", message.c_str());
        fflush(stdout);
        // A replay that no longer fits this game is a file it cannot use.
        status = stopping && why_stopped != "stopped by the player" ? 1 : 0;
    }
    reset();
    return status;
}

std::string last_message() { return message; }

}  // namespace replay
