// What the OpenGL layer needs from the system: a full-screen window with an
// OpenGL 1.x context, its events, a millisecond clock, an audio output that
// pulls its samples from a callback, and a message box. platform_sdl.cpp
// provides it on SDL2; the tests link a scripted stand-in.
#pragma once

#include <cstdint>

namespace platform {

// Opens the window and makes its context current, asking for `colour_bits`
// (32, 24 or 16) of colour. 0 when refused, with everything it made undone.
int open_window(int w, int h, int colour_bits, const char *title);
void close_window();
void swap_buffers();

enum event_kind { EVENT_KEY_DOWN, EVENT_KEY_UP, EVENT_CHAR, EVENT_CLOSE, EVENT_RESIZE, EVENT_EXPOSE };

struct Event {
    int kind;
    int code;   // virtual-key code (key events) or character code (EVENT_CHAR)
    int w, h;   // new size (EVENT_RESIZE)
};

// Takes the next pending event; 0 when there is none.
int poll_event(Event *event);

// Milliseconds since an arbitrary origin.
uint32_t ticks_ms();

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
