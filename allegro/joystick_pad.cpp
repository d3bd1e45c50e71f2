// Allegro 4's joystick as the game's pad.
#define ENGINE_BINDING
#include "allegro/joystick_pad.h"
#include "render/live_input.h"

#include <allegro.h>

#include <chrono>

namespace joystick_pad {

namespace {

engine::PadTracker tracker;
int installed = 0;
std::chrono::steady_clock::time_point last_look, last_install;

int axis(const JoystickLook &look, int i) { return i < look.axis_count ? look.axes[i] : 0; }
int button(const JoystickLook &look, int i) { return i < look.button_count && look.buttons[i]; }

// Allegro finds joysticks only when its driver is installed. A driver that
// failed is tried again now and then; one that is in keeps what it found
// (taking it out and in again while the game runs stops the program from
// ending).
void install_if_missing() {
    const auto t = std::chrono::steady_clock::now();
    if (installed || t - last_install < std::chrono::seconds(2)) return;
    last_install = t;
    installed = install_joystick(JOY_TYPE_AUTODETECT) == 0;
}

JoystickLook look_at_first_joystick() {
    JoystickLook look{};
    const JOYSTICK_INFO &j = joy[0];
    for (int s = 0; s < j.num_sticks; s++)
        for (int a = 0; a < j.stick[s].num_axis && look.axis_count < max_axes; a++)
            look.axes[look.axis_count++] = j.stick[s].axis[a].pos;
    for (int b = 0; b < j.num_buttons && b < max_buttons; b++) look.buttons[look.button_count++] = j.button[b].b;
    return look;
}

// Polls at most once a millisecond: the game asks for every control in turn.
void refresh() {
    const auto t = std::chrono::steady_clock::now();
    if (t - last_look < std::chrono::milliseconds(1)) return;
    last_look = t;
    install_if_missing();
    engine::PadReading reading{};
    if (installed && num_joysticks > 0 && poll_joystick() == 0) reading = reading_of(look_at_first_joystick());
    track_pad(&tracker, reading);
}

}  // namespace

engine::PadReading reading_of(const JoystickLook &look) {
    // Allegro's axes run to 128; the shared dead zone is in the 16-bit range.
    auto wide = [](int pos) { return pos * 256; };
    engine::PadReading r{};
    r.connected = 1;
    r.stick_x = wide(axis(look, 0));
    r.stick_y = wide(axis(look, 1));
    r.dpad_left = axis(look, 6) < 0 || button(look, 11);
    r.dpad_right = axis(look, 6) > 0 || button(look, 12);
    r.dpad_up = axis(look, 7) < 0 || button(look, 13);
    r.dpad_down = axis(look, 7) > 0 || button(look, 14);
    r.a = button(look, 0);
    r.b = button(look, 1);
    r.x = button(look, 2);
    r.back = button(look, 6);
    r.start = button(look, 7);
    return r;
}

void open() {
    last_install = std::chrono::steady_clock::now();
    installed = install_joystick(JOY_TYPE_AUTODETECT) == 0;
}

}  // namespace joystick_pad

namespace engine {

int live_pad_held(pad_control c) {
    joystick_pad::refresh();
    return joystick_pad::tracker.held[c];
}

int live_take_pad_press(pad_control c) {
    joystick_pad::refresh();
    return take_tracked_press(&joystick_pad::tracker, c);
}

}  // namespace engine
