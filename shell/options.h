// The Options screen of the title menu: how the frame is shown, the frame
// cap, the two volumes, the keys of each action, the flashes and the assists.
#pragma once

// The rows of the screen, top to bottom.
enum options_row {
    ROW_DISPLAY_MODE,
    ROW_SCALE,
    ROW_FRAME_CAP,
    ROW_MUSIC,
    ROW_EFFECTS,
    ROW_FIRST_ACTION,   // one row an action, in the control table's order
    ROW_FLASHES = ROW_FIRST_ACTION + 7,   // under a "Comfort" heading
    ROW_SPEED,                            // these two under "Assist"
    ROW_INVINCIBLE,
    ROW_BACK,
    ROW_COUNT
};

// The largest fixed scale offered; beyond it the frame outgrows any desktop.
constexpr int options_max_scale = 6;

// Runs the screen until Back, Escape or a close request. Volumes, flashes
// and the display mode take effect at once, the assists when it is left (in
// a game too, which then counts as assisted); settings.ini is written when the screen
// is left, and only if something changed.
void show_options();
