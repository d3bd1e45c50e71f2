// The facade's input calls over the binding's live ones (render/live_input.h),
// and the stream of events a recording keeps. Each call the game makes is
// one event, in order, so that a playback gives every call exactly what it
// got; a call that meets an event of another kind means the replay no
// longer fits the game, and the playback stops.
#define ENGINE_BINDING
#include "replay/replay.h"

#include "files/printable.h"

#include "render/engine.h"
#include "render/live_input.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

enum Tag : uint8_t {
    tag_command = 1,      // + (command << 1 | down), before the clock read it belongs to
    tag_clock,            // + zigzag varint step from the last clock value
    tag_particle_clock,   // + zigzag varint step
    tag_keypressed_no,
    tag_keypressed_yes,
    tag_readkey,          // + varint typed key
    tag_control_up,
    tag_control_held,
    tag_presses,          // + command + varint count
    tag_no_press,         // + command
    tag_unfocused,
    tag_focused,
    tag_open,
    tag_close_asked,
    tag_key_choice,       // + varint (index of the key's name + 1, 0: none)
    tag_count
};

const char *const tag_names[tag_count] = {
    "nothing", "a command change", "a clock read", "a particle clock read", "a look at the buffer",
    "a look at the buffer", "a character", "a look at Control", "a look at Control",
    "a count of presses", "a count of presses", "a look at the focus", "a look at the focus",
    "a look for a close request", "a look for a close request", "a look for a key to bind",
};

enum Mode { live, recording_mode, playing_mode };

Mode mode = live;
std::string path_to_write, message;
size_t recording_limit = replay::max_recorded_events;
replay::File file;
size_t cursor = 0;
char seen[engine::COMMAND_COUNT];         // the commands as the game sees them
char live_before[engine::COMMAND_COUNT];  // the live commands at the last clock read
int last_clock = 0, last_particle_clock = 0;
bool started_clock = false, started_particle_clock = false;
bool stopping = false;
std::string why_stopped;
int first_clock = 0;
std::string path_for_take_over;
// After a take-over the live clocks are moved onto the replay's, so that
// the recording goes on from the values the playback had reached.
int clock_offset = 0, particle_clock_offset = 0;

// The viewer's pause and speed during a playback, and whether the turn now
// running is one whose frame is shown.
bool viewer_pause = false;
int speed = 1;
bool frame_shown = true;

bool timing = false;
std::vector<double> frame_ms;
std::chrono::steady_clock::time_point last_mark, first_mark;
bool marked = false;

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
    for (char &h : seen) h = 0;
    seen[engine::CMD_QUIT] = 1;   // the game's own way out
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

// A count of presses of a command: given back from the replay, or taken
// live and kept.
int counted_presses(engine::command c) {
    if (mode == playing_mode) {
        int t = expect(tag_presses, tag_no_press);
        if (t < 0 || !more(1)) return 0;
        if (file.events[cursor++] != c) {
            stop("the replay no longer fits this game: it counted presses of another command");
            return 0;
        }
        uint64_t n = 0;
        if (t == tag_presses && !get_varint(&n)) return 0;
        return int(n & 0xff);
    }
    int n = engine::live_take_command_presses(c);
    if (mode == recording_mode) {
        file.events.push_back(n ? tag_presses : tag_no_press);
        file.events.push_back(uint8_t(c));
        if (n) put_varint(uint64_t(n));
    }
    return n;
}

void live_keys_stop_playback() {
    if (engine::live_key[engine::KEY_X] || engine::live_key[engine::KEY_ESC] ||
        engine::live_close_requested())
        stop("stopped by the player");
}

// Presses of a key by name since the last look; a binding without it has none.
int live_presses_of(const char *key) {
    int code = engine::key_named(key);
    return code < 0 ? 0 : engine::live_take_key_press(code);
}

}  // namespace

namespace engine {

int clock_ms() {
    if (mode == live) return live_clock_ms();
    if (mode == playing_mode) {
        live_keys_stop_playback();
        while (!stopping && more(1) && file.events[cursor] == tag_command) {
            cursor++;
            if (!more(1)) break;
            int v = file.events[cursor++];
            if ((v >> 1) >= COMMAND_COUNT) stop("the replay is damaged");
            else seen[v >> 1] = char(v & 1);
        }
        int64_t step;
        if (expect(tag_clock, tag_clock) < 0 || !get_signed(&step)) return ++last_clock;
        last_clock = int(last_clock + step);
        if (!started_clock) first_clock = last_clock;
        started_clock = true;
        return last_clock;
    }
    int t = live_clock_ms() + clock_offset;
    for (int c = 0; c < COMMAND_COUNT; c++) {
        char down = live_command_held(command(c)) ? 1 : 0;
        if (down == live_before[c]) continue;
        live_before[c] = down;
        if (down == seen[c]) continue;
        seen[c] = down;
        file.events.push_back(tag_command);
        file.events.push_back(uint8_t(c << 1 | down));
    }
    if (file.events.size() >= recording_limit && !seen[CMD_QUIT]) {
        fprintf(stderr, "The recording has reached the largest size a replay may have: the game "
                        "ends here and the replay is saved.\n");
        seen[CMD_QUIT] = 1;
        file.events.push_back(tag_command);
        file.events.push_back(uint8_t(CMD_QUIT << 1 | 1));
    }
    file.events.push_back(tag_clock);
    put_signed(started_clock ? int64_t(t) - last_clock : t);
    started_clock = true;
    last_clock = t;
    return t;
}

void mark_wait_turn() { replay::mark_frame(); }

int particle_clock_ms() {
    if (mode == playing_mode) {
        int64_t step;
        if (expect(tag_particle_clock, tag_particle_clock) < 0 || !get_signed(&step))
            return last_particle_clock;
        last_particle_clock = int(last_particle_clock + step);
        started_particle_clock = true;
        return last_particle_clock;
    }
    int t = live_particle_clock_ms() + particle_clock_offset;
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
    int c = live_typed_key() & 0xffff;
    if (mode == recording_mode) {
        file.events.push_back(tag_readkey);
        put_varint(uint64_t(c));
    }
    return c;
}

// Live play without a recording reads the devices as they are; a recording
// and its playback see what the clock reads showed.
int command_held(command c) {
    if (c < 0 || c >= COMMAND_COUNT) return 0;
    if (mode == live) return live_command_held(c);
    return seen[c];
}

int take_command_presses(command c) {
    if (c < 0 || c >= COMMAND_COUNT) return 0;
    return counted_presses(c);
}

int take_key_choice() {
    if (mode == playing_mode) {
        uint64_t v;
        if (expect(tag_key_choice, tag_key_choice) < 0 || !get_varint(&v)) return -1;
        return int(v > 0xff ? 0 : v) - 1;
    }
    int i = live_take_key_choice();
    if (mode == recording_mode) {
        file.events.push_back(tag_key_choice);
        put_varint(uint64_t(i + 1));
    }
    return i;
}

}  // namespace engine

namespace replay {

void reset() {
    mode = live;
    recording_limit = max_recorded_events;
    file = File();
    cursor = 0;
    for (char &h : seen) h = 0;
    for (char &h : live_before) h = 0;
    started_clock = started_particle_clock = false;
    last_clock = last_particle_clock = 0;
    first_clock = 0;
    path_for_take_over.clear();
    clock_offset = particle_clock_offset = 0;
    viewer_pause = false;
    speed = 1;
    frame_shown = true;
    stopping = false;
    why_stopped.clear();
    timing = false;
    frame_ms.clear();
    marked = false;
}

void begin_recording(const std::string &path, const std::string &program_version, int start_level,
                     uint32_t seed, const std::string &difficulty, size_t most_events) {
    reset();
    mode = recording_mode;
    recording_limit = most_events;
    path_to_write = path;
    file.program_version = program_version;
    file.start_level = start_level;
    file.seed = seed;
    file.difficulty = difficulty;
}

void record_assists(int speed, int invincible) {
    file.speed = speed;
    file.invincible = invincible;
}

void record_start(int at_boss, int from_title) {
    file.at_boss = at_boss;
    file.from_title = from_title;
}

void begin_playback(const File &f) {
    reset();
    file = f;
    mode = playing_mode;
}

bool begin_playback(const std::string &path, const std::string &program_version, File *header,
                    std::string *error) {
    File f;
    if (!read_file(path, &f, error)) return false;
    if (f.program_version != program_version) {
        *error = files::printable(path) + ": recorded by version " + files::printable(f.program_version) +
                 ", this is " + program_version;
        return false;
    }
    begin_playback(f);
    header->program_version = f.program_version;
    header->start_level = f.start_level;
    header->seed = f.seed;
    header->difficulty = f.difficulty;
    header->speed = f.speed;
    header->invincible = f.invincible;
    header->at_boss = f.at_boss;
    header->from_title = f.from_title;
    return true;
}

bool recording() { return mode == recording_mode; }
bool playing() { return mode == playing_mode; }
bool from_title() { return mode != live && file.from_title; }
std::string recording_path() { return mode == recording_mode ? path_to_write : ""; }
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

std::string timing_summary(const std::vector<double> &frame_times, double total_seconds) {
    char line[200];
    if (frame_times.empty()) {
        snprintf(line, sizeof line, "timedemo: 0 frames");
        return line;
    }
    // The worst frame's number tells a level start or a first draw from
    // the frames of play.
    const size_t worst_at = size_t(std::max_element(frame_times.begin(), frame_times.end()) - frame_times.begin());
    std::vector<double> ms = frame_times;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    snprintf(line, sizeof line,
             "timedemo: %zu frames in %.2f s; frame ms: mean %.2f, median %.2f, p99 %.2f, worst %.2f (frame %zu)",
             ms.size(), total_seconds, sum / double(ms.size()), at(0.5), at(0.99), ms.back(), worst_at + 1);
    return line;
}

std::string timing_line() {
    return timing_summary(frame_ms, marked ? std::chrono::duration<double>(last_mark - first_mark).count() : 0);
}

bool take_viewer_keys() {
    if (mode != playing_mode) return false;
    live_keys_stop_playback();
    if (stopping) {
        viewer_pause = false;   // the game must run on to see its way out
        return false;
    }
    if (engine::live_take_command_presses(engine::CMD_PAUSE) % 2) viewer_pause = !viewer_pause;
    int faster = live_presses_of("F") + engine::live_take_pad_press(engine::PAD_RIGHT);
    for (int i = 0; i < faster; i++) speed = speed == 8 ? 1 : speed * 2;
    return live_presses_of("T") + engine::live_take_pad_press(engine::PAD_CONFIRM) > 0;
}

bool viewer_paused() { return viewer_pause; }
int viewer_speed() { return speed; }
void show_frames(bool shown) { frame_shown = shown; }
bool frames_shown() { return frame_shown; }
double playback_seconds() { return (last_clock - first_clock) / 1000.0; }

void set_take_over_path(const std::string &path) { path_for_take_over = path; }
std::string take_over_path() { return path_for_take_over; }

bool take_over(const std::string &path) {
    if (mode != playing_mode || stopping) return false;
    // What the replay holds past this moment is the game the player replaces.
    file.events.resize(cursor);
    file.summary = Summary();
    mode = recording_mode;
    path_to_write = path;
    recording_limit = max_recorded_events;
    clock_offset = last_clock - engine::live_clock_ms();
    particle_clock_offset = last_particle_clock - engine::live_particle_clock_ms();
    // Every command is compared with the devices at the next clock read,
    // so that what the replay held ends unless the player holds it too;
    // presses and typing the viewer made while watching are dropped.
    for (int c = 0; c < engine::COMMAND_COUNT; c++) {
        live_before[c] = 2;
        engine::live_take_command_presses(engine::command(c));
    }
    while (engine::live_keypressed()) engine::live_readkey();
    engine::live_take_key_choice();
    timing = false;
    viewer_pause = false;
    speed = 1;
    frame_shown = true;
    return true;
}

int64_t recorded_length_ms(const File &f) {
    const std::vector<uint8_t> &e = f.events;
    size_t at = 0;
    auto varint = [&](uint64_t *v) {
        *v = 0;
        for (int shift = 0; shift < 64 && at < e.size(); shift += 7) {
            uint8_t b = e[at++];
            *v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    };
    int64_t clock = 0, first = 0;
    bool started = false;
    uint64_t v;
    while (at < e.size()) {
        int t = e[at++];
        bool ok = true;
        switch (t) {
        case tag_command:
        case tag_no_press: ok = at++ < e.size(); break;
        case tag_presses: ok = at++ < e.size() && varint(&v); break;
        case tag_clock:
            if (!(ok = varint(&v))) break;
            clock += int64_t(v >> 1) ^ -int64_t(v & 1);
            if (!started) first = clock;
            started = true;
            break;
        case tag_particle_clock:
        case tag_readkey:
        case tag_key_choice: ok = varint(&v); break;
        case tag_keypressed_no: case tag_keypressed_yes: case tag_control_up: case tag_control_held:
        case tag_unfocused: case tag_focused: case tag_open: case tag_close_asked: break;
        default: ok = false;
        }
        if (!ok) break;
    }
    return started ? clock - first : 0;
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
