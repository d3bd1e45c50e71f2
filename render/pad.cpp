// The pad reading -> pad controls mapping shared by the bindings.
#include "render/pad.h"

namespace engine {

// Turns pad readings into held controls, then counts presses by comparing each reading with the
// last. Counts add up in the tracker until take_tracked_press collects them.
void pad_controls_of(const PadReading &r, int held[PAD_CONTROL_COUNT]) {
    for (int c = 0; c < PAD_CONTROL_COUNT; c++) held[c] = 0;
    if (!r.connected) return;
    // The comparison is strict: an axis at 8000 holds nothing, at 8001 it does.
    held[PAD_UP] = r.dpad_up || r.stick_y < -pad_dead_zone;
    held[PAD_DOWN] = r.dpad_down || r.stick_y > pad_dead_zone;
    held[PAD_LEFT] = r.dpad_left || r.stick_x < -pad_dead_zone;
    held[PAD_RIGHT] = r.dpad_right || r.stick_x > pad_dead_zone;
    held[PAD_FIRE] = r.a || r.x;
    held[PAD_START] = r.start != 0;
    held[PAD_BACK] = r.back != 0;
    held[PAD_CONFIRM] = r.a != 0;
    held[PAD_CANCEL] = r.b != 0;
}

void track_pad(PadTracker *t, const PadReading &r) {
    int held[PAD_CONTROL_COUNT];
    pad_controls_of(r, held);
    for (int c = 0; c < PAD_CONTROL_COUNT; c++) {
        // Only going down counts: from rest, 1, 1, 0, 1 makes two presses.
        if (held[c] && !t->held[c]) t->presses[c] += 1;
        t->held[c] = held[c];
    }
}

int take_tracked_press(PadTracker *t, pad_control c) {
    const int n = t->presses[c];
    t->presses[c] = 0;
    return n;
}

}  // namespace engine
