/*
 * Implements the platform calls on plain variables, so tests can run the layer above without a
 * window, a real clock or a sound device. Tests set the accepted depths, desktop size, ticks and
 * queued events; the platform functions answer from these and note what was asked of them in the
 * counters and the window record. All of it outlives a single test, so reset must run before a
 * test relies on it.
 */
#include "fake_platform.h"

#include <deque>

namespace {

int accepted[3] = {32, 24, 16};
int attempts = 0, open_count = 0;
std::deque<platform::Event> events;
uint32_t ticks = 0;
fake_platform::WindowRecord record;
int usable_w = 1920, usable_h = 1040;

}  // namespace

namespace fake_platform {

void reset() {
    accept_depths(32, 24, 16);
    attempts = open_count = 0;
    events.clear();
    ticks = 0;
    record = WindowRecord{};
    usable_w = 1920, usable_h = 1040;
}

const WindowRecord &window() { return record; }
void set_usable_desktop(int w, int h) { usable_w = w, usable_h = h; }

void accept_depths(int a, int b, int c) { accepted[0] = a, accepted[1] = b, accepted[2] = c; }
int open_attempts() { return attempts; }
int windows_open() { return open_count; }
void queue(int kind, int code) { events.push_back(platform::Event{kind, code, 0, 0}); }
void set_ticks(uint32_t ms) { ticks = ms; }

}  // namespace fake_platform

namespace platform {

int open_window(int w, int h, int colour_bits, const char *, int fullscreen) {
    attempts++;
    // Zero marks an unused slot and never matches, even a request for zero bits. Refused attempts
    // have been counted already.
    for (int d : accepted)
        if (d && d == colour_bits) {
            open_count++;
            record.w = w, record.h = h, record.fullscreen = fullscreen;
            return 1;
        }
    return 0;
}

void set_fullscreen(int fullscreen, int w, int h) {
    record.fullscreen = fullscreen;
    record.toggles++;
    // Entering full screen keeps the windowed size, so drawable_size goes on reporting it.
    if (!fullscreen) record.w = w, record.h = h;
}

void drawable_size(int *w, int *h) { *w = record.w, *h = record.h; }
void usable_desktop_size(int *w, int *h) { *w = usable_w, *h = usable_h; }
void set_swap_pacing(int capped) { record.pacing = capped; }
// Sleeping is only added up; the clock stays where set_ticks put it.
void sleep_ms(int ms) { record.slept_ms += ms; }

int refresh_rate() { return 0; }

void close_window() {
    if (open_count > 0) open_count--;
}

void swap_buffers() {}

// No OpenGL beyond 1.1: the frame is drawn in the back buffer's corner.
void *gl_proc(const char *) { return nullptr; }

void read_pad(engine::PadReading *reading) { *reading = engine::PadReading{}; }

int poll_event(Event *event) {
    if (events.empty()) return 0;
    *event = events.front();
    events.pop_front();
    return 1;
}

uint32_t ticks_ms() { return ticks; }

// Reports the requested rate as granted and drops the fill callback, so sound is mixed only when a
// test asks.
int open_audio_output(int rate, audio_fill) { return rate; }
void close_audio_output() {}
void lock_audio() {}
void unlock_audio() {}
void message_box(const char *, const char *) {}

}  // namespace platform
