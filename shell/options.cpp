// The Options screen: a list of rows drawn with the game's font over the
// title picture. Up/Down move, Left/Right change a value, Enter activates,
// Escape leaves. Like the title, it draws only when its picture changes.
#include "shell/options.h"

#include "core/controls.h"
#include "core/resources.h"
#include "core/world.h"
#include "effects/comfort.h"
#include "game/assists.h"
#include "shell/panel.h"
#include "shell/user_settings.h"
#include "render/font.h"
#include "replay/replay.h"
#include "user/settings.h"

#include <algorithm>
#include <string>

namespace {

const char *const row_labels[ROW_COUNT] = {"Display mode", "Scale",  "Frame cap", "Music volume",
                                           "Effects volume", "Up",   "Down",      "Left",
                                           "Right",        "Fire",   "Pause",     "Menu",
                                           "Flashes",      "Game speed", "Invincible", "Back"};

// A heading drawn above a row, and the rows that start a group set apart.
const char *heading_above(int row) {
    if (row == ROW_FLASHES) return "Comfort";
    if (row == ROW_SPEED) return "Assist";
    return nullptr;
}
int starts_group(int row) { return row == ROW_FIRST_ACTION || row == ROW_BACK; }

// The frame caps offered, as settings.ini counts them: -1 the display's
// pace, 0 none.
const int frame_caps[] = {-1, 30, 60, 120, 144, 0};
const int frame_cap_count = 6;

const int idle_ms = 10;

// What the screen works on; the live settings change with it.
struct State {
    int row = 0;
    int capturing = 0;         // waiting for the key of the highlighted action
    int changed = 0;           // something to save
    int mode_applied = 1;      // the last display mode change took effect at once
    int touched[ROW_COUNT] = {};
};

int frame_cap_now() {
    if (!display_settings.capped) return 0;
    return display_settings.frame_rate > 0 ? display_settings.frame_rate : -1;
}

// The index of the cap in force among those offered; an unusual rate from
// settings.ini counts as the nearest slower one offered.
int frame_cap_index() {
    int cap = frame_cap_now(), best = 0;
    for (int i = 0; i < frame_cap_count; i++)
        if (frame_caps[i] == cap) return i;
    for (int i = 1; i < frame_cap_count - 1; i++)
        if (frame_caps[i] <= cap) best = i;
    return best;
}

std::string keys_text(int a) {
    std::string text;
    for (int code : action_keys[a]) {
        if (code < 0) continue;
        const char *name = key_name_of(code);
        if (!text.empty()) text += ", ";
        text += *name ? name : "?";
    }
    return text.empty() ? "none" : text;
}

std::string value_text(int row) {
    char text[32];
    switch (row) {
    case ROW_DISPLAY_MODE: return display_settings.windowed ? "Window" : "Full screen";
    case ROW_SCALE:
        if (display_settings.scale == 0) return "Fit";
        snprintf(text, sizeof text, "%dx", display_settings.scale);
        return text;
    case ROW_FRAME_CAP: {
        int cap = frame_cap_now();
        if (cap < 0) return "Display";
        if (cap == 0) return "Off";
        snprintf(text, sizeof text, "%d", cap);
        return text;
    }
    case ROW_MUSIC: snprintf(text, sizeof text, "%d%%", sound_levels.music); return text;
    case ROW_EFFECTS: snprintf(text, sizeof text, "%d%%", sound_levels.effects); return text;
    case ROW_FLASHES: return soft_flashes ? "Soft" : "Full";
    case ROW_SPEED: snprintf(text, sizeof text, "%d%%", assist_setting.speed); return text;
    case ROW_INVINCIBLE: return assist_setting.invincible ? "On" : "Off";
    case ROW_BACK: return "";
    default: return keys_text(row - ROW_FIRST_ACTION);
    }
}

const char *hint_text(const State &s) {
    if (s.capturing) return "Press a key (not X, S, D or W); Escape cancels";
    switch (s.row) {
    case ROW_DISPLAY_MODE:
        return s.mode_applied ? "Switches at once (Alt+Enter too)" : "Takes effect on the next start";
    case ROW_SCALE:
    case ROW_FRAME_CAP: return "Takes effect on the next start";
    case ROW_MUSIC:
    case ROW_EFFECTS: return "Heard at once";
    case ROW_FLASHES: return "Soft: full-screen flashes become gentle";
    case ROW_SPEED: return "The game runs slower; scores go to Assisted";
    case ROW_INVINCIBLE: return "The ship takes no damage; scores go to Assisted";
    case ROW_BACK: return "Saves and returns to the title";
    default: return "Enter, then press a key; a key in use is swapped";
    }
}

// A volume one step of 10 up or down, within 0-100.
int stepped_volume(int level, int step) { return std::clamp((level + 5) / 10 * 10 + 10 * step, 0, 100); }

// Changes the highlighted value one step (+1 or -1). Returns 1 if it moved.
int change_value(State &s, int step) {
    switch (s.row) {
    case ROW_DISPLAY_MODE:
        display_settings.windowed = !display_settings.windowed;
        s.mode_applied = apply_display_mode();
        break;
    case ROW_SCALE: {
        int scale = std::clamp(display_settings.scale + step, 0, options_max_scale);
        if (scale == display_settings.scale) return 0;
        display_settings.scale = scale;
        break;
    }
    case ROW_FRAME_CAP: {
        int i = std::clamp(frame_cap_index() + step, 0, frame_cap_count - 1);
        if (frame_caps[i] == frame_cap_now()) return 0;
        display_settings.capped = frame_caps[i] != 0;
        display_settings.frame_rate = frame_caps[i] > 0 ? frame_caps[i] : 0;
        break;
    }
    case ROW_MUSIC:
    case ROW_EFFECTS: {
        int &level = s.row == ROW_MUSIC ? sound_levels.music : sound_levels.effects;
        int next = stepped_volume(level, step);
        if (next == level) return 0;
        level = next;
        apply_sound_levels();
        break;
    }
    case ROW_FLASHES: soft_flashes = !soft_flashes; break;
    case ROW_SPEED: {
        int speed = std::clamp(assist_setting.speed + 10 * step, 50, 100);
        if (speed == assist_setting.speed) return 0;
        assist_setting.speed = speed;
        break;
    }
    case ROW_INVINCIBLE: assist_setting.invincible = !assist_setting.invincible; break;
    default: return 0;
    }
    s.touched[s.row] = 1;
    s.changed = 1;
    return 1;
}

// Where each row sits below the panel's first row, in pixels: the keys and
// Back a little apart from what is above them, a heading above a group.
int row_offset(int row) {
    const int pitch = panel_pitch();
    int y = 0;
    for (int r = 0; r < row; r++) {
        y += pitch;
        if (starts_group(r + 1)) y += pitch / 3;
        if (heading_above(r + 1)) y += pitch + pitch / 3;
    }
    return y;
}

// The rows scroll when they do not fit: the highlighted one stays in view,
// with a row of the others around it where there is one.
void draw_screen(const State &s) {
    const int pitch = panel_pitch();
    const int rows_height = row_offset(ROW_COUNT - 1) + pitch;
    const int room = screen_height - 16 - 4 * pitch;   // the panel less its heading and hint
    const int shown = std::min(rows_height, room);
    const int height = shown + 4 * pitch;
    const int top = std::max(8, screen_height - 8 - height);
    const int left = 110, right = screen_width - 110;
    int scroll = 0;
    if (rows_height > room) {
        const int lit = row_offset(s.row);
        scroll = std::clamp(lit - room / 2, 0, rows_height - room);
    }
    draw_panel_over_title(left, top, right, top + height, "Options");
    const int first_y = top + 2 * pitch;
    auto in_view = [&](int y) { return y >= first_y && y + pitch <= first_y + shown; };
    for (int row = 0; row < ROW_COUNT; row++) {
        int y = first_y + row_offset(row) - scroll;
        if (const char *heading = heading_above(row)) {
            int hy = y - pitch - pitch / 6;
            if (in_view(hy)) draw_text(back_buffer, font, left + 30, hy, 120, 190, 255, 255, "%s", heading);
        }
        if (!in_view(y)) continue;
        int lit = row == s.row;
        int r = lit ? 255 : 150, g = lit ? 250 : 165, b = lit ? 225 : 200;
        if (lit) draw_text(back_buffer, font, left + 12, y, 255, 220, 120, 255, ">");
        draw_text(back_buffer, font, left + 30, y, r, g, b, 255, "%s", row_labels[row]);
        std::string value = lit && s.capturing ? "press a key" : value_text(row);
        if ((row < ROW_FIRST_ACTION || (row >= ROW_FLASHES && row < ROW_BACK)) && lit)
            value = "< " + value + " >";
        draw_text(back_buffer, font, screen_width / 2 + 10, y, r, g, b, 255, "%s", value.c_str());
    }
    // Marks where rows are out of view.
    if (scroll > 0) draw_text(back_buffer, font, right - 24, first_y, 120, 190, 255, 255, "^");
    if (scroll < rows_height - shown)
        draw_text(back_buffer, font, right - 24, first_y + shown - pitch, 120, 190, 255, 255, "v");
    draw_text_centred(back_buffer, font, screen_width / 2, top + height - pitch - 2, 120, 190, 255, 255, "%s",
                      hint_text(s));
}

// The key pressed for the highlighted action, as the binding's code; -1 for
// Escape (or B) or a close request. X, S, D and W keep their own job
// (keeps_its_own_job): an action bound to one would do both.
int capture_key() {
    take_key_choice();
    take_command_presses(CMD_BACK);
    while (!close_requested()) {
        pump_messages();
        clock_ms();
        if (take_command_presses(CMD_BACK)) return -1;
        int chosen = take_key_choice();
        if (chosen >= 0) return key_named(nameable_key_name(chosen));
        idle(idle_ms);
    }
    return -1;
}

// settings.ini as read now, with what the player changed here on top; what
// the command line overrides for this run stays out of it unless changed.
// Another game may have saved meanwhile: the file is read again under its
// lock and only what this screen changed goes into it.
void save_changes(const State &s) {
    update_settings([&](Settings *out) {
        if (s.touched[ROW_DISPLAY_MODE]) out->windowed = display_settings.windowed;
        if (s.touched[ROW_SCALE]) out->scale = display_settings.scale;
        if (s.touched[ROW_FRAME_CAP]) out->frame_cap = frame_cap_now();
        if (s.touched[ROW_MUSIC]) out->music = sound_levels.music;
        if (s.touched[ROW_EFFECTS]) out->effects = sound_levels.effects;
        if (s.touched[ROW_FLASHES]) out->soft_flashes = soft_flashes;
        if (s.touched[ROW_SPEED]) out->speed = assist_setting.speed;
        if (s.touched[ROW_INVINCIBLE]) out->invincible = assist_setting.invincible;
        for (int a = 0; a < ACTION_COUNT; a++) {
            // A swap changes two actions: every line is written from the table.
            if (!s.touched[ROW_FIRST_ACTION]) break;
            std::string names;
            for (int code : action_keys[a]) {
                if (code < 0 || !*key_name_of(code)) continue;
                if (!names.empty()) names += ", ";
                names += key_name_of(code);
            }
            out->keys[a] = names;
        }
    });
}

}  // namespace

void show_options() {
    State s;
    // The arrows or the pad's directions move, Enter or A activates, Escape
    // or B goes back; presses from before the screen opened are not for it.
    const command moves[] = {CMD_MENU_UP, CMD_MENU_DOWN, CMD_MENU_LEFT, CMD_MENU_RIGHT, CMD_CONFIRM, CMD_BACK};
    for (command c : moves) take_command_presses(c);
    int drawn = 0;
    while (!close_requested()) {
        if (!drawn) {
            draw_screen(s);
            present_frame();
            drawn = 1;
        }
        pump_messages();
        clock_ms();
        int before_row = s.row, changed = 0;
        if (take_command_presses(CMD_BACK)) break;
        int up = take_command_presses(CMD_MENU_UP);
        int down = take_command_presses(CMD_MENU_DOWN);
        int left = take_command_presses(CMD_MENU_LEFT);
        int right = take_command_presses(CMD_MENU_RIGHT);
        int enter = take_command_presses(CMD_CONFIRM);
        s.row = std::clamp(s.row - up + down, 0, ROW_COUNT - 1);
        for (int i = 0; i < left; i++) changed |= change_value(s, -1);
        for (int i = 0; i < right; i++) changed |= change_value(s, +1);
        if (enter && s.row == ROW_BACK) break;
        if (enter && s.row >= ROW_FIRST_ACTION && s.row < ROW_FLASHES) {
            const command confirm = CMD_CONFIRM;
            wait_for_release(&confirm, 1);
            s.capturing = 1;
            draw_screen(s);
            present_frame();
            int code = capture_key();
            s.capturing = 0;
            if (code >= 0) {
                const action a = action(s.row - ROW_FIRST_ACTION);
                bind_key(a, code);
                s.touched[ROW_FIRST_ACTION] = s.changed = 1;
                // The new key is the action's now: wait until it is up.
                const command bound = action_command(a);
                wait_for_release(&bound, 1);
            }
            changed = 1;
        } else if (enter) {
            changed |= change_value(s, +1);
        }
        if (changed || s.row != before_row) drawn = 0;
        else idle(idle_ms);
    }
    // The assists chosen here are the game's from now on.
    if (s.touched[ROW_SPEED] || s.touched[ROW_INVINCIBLE]) take_assists(assist_setting);
    // A replay shows another player's choices: they change nothing of the viewer's.
    if (s.changed && !replay::playing()) save_changes(s);
    // Escape or Enter still down must not resume a game or start an entry.
    const command leave[] = {CMD_BACK, CMD_CONFIRM, CMD_MENU};
    wait_for_release(leave, 3);
    for (command c : leave) take_command_presses(c);
}
