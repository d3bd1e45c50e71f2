// settings.ini: what the player chose. The game never writes it at start;
// only a change by the player does, and then it changes only the lines of
// what changed, in the file's own text: comments, unknown keys and sections
// stay as they are. A line that cannot be read costs only that line, and the
// file as it was is first kept beside it (settings.ini.bad-N).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The actions of [keys], in the order of the game's control table.
constexpr int settings_action_count = 7;
extern const char *const settings_action_names[settings_action_count];

// The largest settings.ini read: a larger file is refused, with a message,
// and never written over. The file the game writes is far smaller.
constexpr size_t longest_settings_file = 64 * 1024;
// The longest line read; a longer one is a line that cannot be read.
constexpr size_t longest_settings_line = 1000;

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
    int soft_flashes = 0;    // [comfort] flashes: full (0) or soft (1)
    int speed = 100;         // [assist] speed: the game clock's share of real time, 50-100 by 10
    int invincible = 0;      // [assist] invincible
    // [keys]: one or two key names a line, "Pause, P"; empty keeps the game's default.
    std::string keys[settings_action_count];
    // Unknown keys and sections, grouped by section in the order the file is
    // written (see settings_text), each section's lines as read.
    std::vector<SettingsEntry> kept;
};

// Reads `text` (the file's contents) into `out`, which starts from the
// defaults, line by line: "[section]", "name = value" (or "name: value";
// " ; comment" after it), comments starting with ';' or '#', blank lines.
// Returns 1 when all was understood; otherwise 0 with the first problem in
// `problem`: a line that cannot be read (no '=', a zero byte, too long, a
// broken section heading) is skipped, a bad value leaves its own key at the
// default; everything else is read.
int parse_settings(std::string_view text, Settings *out, std::string *problem);

// Reads the file at `path`. A missing file gives the defaults quietly; a
// damaged one gives what could be read and one warning line on standard
// error; an unreadable or too large one the defaults and one warning line.
// Returns 1 when the file was read cleanly.
int read_settings(const std::string &path, Settings *out);

// The whole file for `s`, the kept lines under their sections: what a new
// settings.ini holds.
std::string settings_text(const Settings &s);

// `original` (a settings.ini's text) with each value `s` holds otherwise
// than the text does written in: that key's line rewritten in place, a key
// missing added at the end of its section (a missing section at the end),
// lines that cannot be read left out; every other line, comments included,
// as it was.
std::string updated_settings_text(std::string_view original, const Settings &s);
// The same where `read` is what parse_settings read from `original`, which
// is then not read twice.
std::string updated_settings_text(std::string_view original, const Settings &read, const Settings &s);

// "true", "yes", "on", "1" (1) or "false", "no", "off", "0" (0), in any
// case, into `out`; 0 when the text is none of them.
int read_truth(const char *text, int *out);

// Writes the whole file for `s` through the careful writer. Returns 1 on
// success, else 0 after one warning line.
int write_settings(const std::string &path, const Settings &s);

// Changes the file at `path` as another game may be doing at the same moment:
// under a lock beside it (`path`.lock) the file is read again, `change`
// applied to what it holds, and only what changed is written back
// (updated_settings_text). A file that could not be read cleanly is first
// copied to the first free `path`.bad-N; one that cannot be read at all, or
// is too large, is left as it is. Returns 1 when the file holds the change.
int update_settings(const std::string &path, const std::function<void(Settings *)> &change);

// update_settings on the file in the config folder, made when first needed;
// without a folder, 0 after the one warning of the run.
int update_settings(const std::function<void(Settings *)> &change);

// The file in the player's config folder; empty without one.
std::string settings_path();
