// settings.ini: what the player chose, read with libinih and written whole.
// The game never writes it at start; only a change by the player does.
#pragma once

#include <string>
#include <vector>

// The actions of [keys], in the order of the game's control table.
constexpr int settings_action_count = 7;
extern const char *const settings_action_names[settings_action_count];

// A line the game does not know, kept so that a rewrite loses nothing.
struct SettingsEntry {
    std::string section, name, value;
};

struct Settings {
    int windowed = 0;     // [display] mode: fullscreen (0) or window (1)
    int scale = 0;        // [display] scale: 0 fits the screen, N exactly N times (to 64)
    int smooth = 0;       // [display] smooth
    int frame_cap = -1;   // [frame] cap: -1 display, 0 off, N frames a second
    int music = 100;      // [sound] 0-100
    int effects = 100;    // [sound] 0-100
    // [keys]: one or two key names a line, "Pause, P"; empty keeps the game's default.
    std::string keys[settings_action_count];
    // Unknown keys and sections, grouped by section in the order the file is
    // written (see settings_text), each section's lines as read.
    std::vector<SettingsEntry> kept;
};

// Reads `text` (the file's contents) into `out`, which starts from the
// defaults. Returns 1 when all was understood; otherwise 0 with the first
// problem in `problem`: a syntax error gives the defaults entire, a bad
// value leaves its own key at the default.
int parse_settings(const char *text, Settings *out, std::string *problem);

// Reads the file at `path`. A missing file gives the defaults quietly; a
// damaged or unreadable one gives the defaults (but its good values) and
// one warning line on standard error. Returns 1 when the file was read cleanly.
int read_settings(const std::string &path, Settings *out);

// The whole file for `s`, the kept lines under their sections.
std::string settings_text(const Settings &s);

// "true", "yes", "on", "1" (1) or "false", "no", "off", "0" (0), in any
// case, into `out`; 0 when the text is none of them.
int read_truth(const char *text, int *out);

// Writes the file atomically. Returns 1 on success, else 0 after one
// warning line.
int write_settings(const std::string &path, const Settings &s);

// The file in the player's config folder; empty without one.
std::string settings_path();

// Writes the file into the config folder, made when first needed. Returns
// 1 on success; without a folder, 0 after the one warning of the run.
int save_settings(const Settings &s);
