// The Allegro build's pad: a joystick as Allegro numbers it, in the Linux
// numbering of the standard layout, to the game's pad controls. (No uinput
// device here to plug a real one in.)
#include "allegro/joystick_pad.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using joystick_pad::JoystickLook;

// An Xbox-style pad: eight axes, eleven buttons, at rest.
JoystickLook pad_at_rest() {
    JoystickLook look{};
    look.axis_count = 8;
    look.button_count = 11;
    return look;
}

TEST(JoystickPad, TheStandardLayoutMapsToThePadControls) {
    const struct {
        const char *name;
        void (*set)(JoystickLook *);
        std::string held;   // one letter a control: u d l r f s b c x (fire start back confirm cancel)
    } cases[] = {
        {"at rest", [](JoystickLook *) {}, ""},
        {"stick a little right: the dead zone", [](JoystickLook *j) { j->axes[0] = 30; }, ""},
        {"stick right", [](JoystickLook *j) { j->axes[0] = 100; }, "r"},
        {"stick full up and left", [](JoystickLook *j) { j->axes[0] = j->axes[1] = -128; }, "ul"},
        {"hat down", [](JoystickLook *j) { j->axes[7] = 128; }, "d"},
        {"hat left", [](JoystickLook *j) { j->axes[6] = -128; }, "l"},
        {"right stick and triggers do nothing", [](JoystickLook *j) { j->axes[2] = j->axes[3] = j->axes[4] = j->axes[5] = 128; }, ""},
        {"A", [](JoystickLook *j) { j->buttons[0] = 1; }, "fc"},
        {"B", [](JoystickLook *j) { j->buttons[1] = 1; }, "x"},
        {"X", [](JoystickLook *j) { j->buttons[2] = 1; }, "f"},
        {"Y does nothing", [](JoystickLook *j) { j->buttons[3] = 1; }, ""},
        {"Back", [](JoystickLook *j) { j->buttons[6] = 1; }, "b"},
        {"Start", [](JoystickLook *j) { j->buttons[7] = 1; }, "s"},
        {"D-pad as buttons: up and right",
         [](JoystickLook *j) { j->button_count = 15, j->buttons[13] = j->buttons[12] = 1; }, "ur"},
        {"two axes, four buttons: no hat read out of range",
         [](JoystickLook *j) { j->axis_count = 2, j->button_count = 4, j->axes[6] = -128, j->buttons[7] = 1; }, ""},
    };
    const char letters[PAD_CONTROL_COUNT + 1] = "udlrfsbcx";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        JoystickLook look = pad_at_rest();
        c.set(&look);
        int held[PAD_CONTROL_COUNT];
        pad_controls_of(joystick_pad::reading_of(look), held);
        std::string out;
        for (int i = 0; i < PAD_CONTROL_COUNT; i++)
            if (held[i]) out += letters[i];
        EXPECT_EQ(out, c.held);
    }
}

}  // namespace
