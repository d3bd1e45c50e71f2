// What the OpenGL layer needs from the system: a window (full screen over
// the desktop or a resizable one) with an OpenGL 1.x context, its events, a
// millisecond clock and sleep, OpenGL entry points beyond 1.1, an audio output that pulls its samples from a
// callback, and a message box. platform_sdl.cpp provides it on SDL2; the
// tests link a scripted stand-in.
#pragma once

#include "render/pad.h"

#include <cstdint>

namespace platform {

// Opens the window and makes its context current, asking for `colour_bits`
// (32, 24 or 16) of colour: borderless over the whole desktop at its own
// resolution when `fullscreen` (w and h then unused), else a resizable w x h
// window. 0 when refused, with everything it made undone.
int open_window(int w, int h, int colour_bits, const char *title, int fullscreen);
void close_window();
void swap_buffers();
// The address of the OpenGL entry point `name` of the current context, for
// calls beyond OpenGL 1.1; null when the system has none by that name (a
// name found does not prove the context supports it).
void *gl_proc(const char *name);
// Switches the open window between the desktop-sized full screen and a
// w x h window; the mouse pointer shows only in the window.
void set_fullscreen(int fullscreen, int w, int h);
// Pixels of the window's drawing area now.
void drawable_size(int *w, int *h);
// The part of the desktop a window may cover (without panels and docks).
void usable_desktop_size(int *w, int *h);
// Waits for the display's refresh on each swap when `capped` (adaptively
// where offered), never otherwise.
void set_swap_pacing(int capped);
// The display's refresh rate in Hz; 0 when unknown.
int refresh_rate();

enum event_kind {
    EVENT_KEY_DOWN, EVENT_KEY_UP, EVENT_CHAR, EVENT_CLOSE, EVENT_RESIZE, EVENT_EXPOSE,
    EVENT_FOCUS_LOST, EVENT_FOCUS_GAINED, EVENT_TOGGLE_FULLSCREEN
};

struct Event {
    int kind;
    int code;   // virtual-key code (key events) or character code (EVENT_CHAR)
    int w, h;   // new size (EVENT_RESIZE)
};

// Takes the next pending event; 0 when there is none. Held keys repeat as
// characters only, never as key-down events.
int poll_event(Event *event);

// The first game controller plugged in, in the standard layout; a pad
// plugged in or out is noticed as events are polled. Without one the
// reading is not connected.
void read_pad(engine::PadReading *reading);

// Milliseconds since an arbitrary origin.
uint32_t ticks_ms();
// Gives the processor away for about `ms` milliseconds.
void sleep_ms(int ms);

// Audio output: 16-bit interleaved stereo. `fill` runs on the audio
// thread; lock_audio/unlock_audio keep it out while the game changes what
// it reads. open_audio_output gives the rate in use, or 0 without a device.
using audio_fill = void (*)(int16_t *out, int frames);
int open_audio_output(int rate, audio_fill fill);
void close_audio_output();
void lock_audio();
void unlock_audio();

// Shows a modal message where a desktop can show one; does nothing
// otherwise, and nothing when SHOOTER_NO_MESSAGE_BOX is set.
void message_box(const char *caption, const char *text);

}  // namespace platform
