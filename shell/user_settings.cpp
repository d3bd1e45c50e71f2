// settings.ini into the game's own tables.
#include "shell/user_settings.h"

#include "core/controls.h"
#include "effects/comfort.h"
#include "files/printable.h"
#include "render/engine.h"
#include "user/settings.h"

#include <cctype>
#include <cstdio>
#include <string>

// Carries what was read from settings.ini into the game's own variables, and writes the difficulty
// back. load_user_settings and reset_program_settings both go through apply_settings, the first
// with the file's values and the second with a default Settings, so keys and comfort are reset
// before the given values go on top. The [pad] and [game] lines stay as text in the kept list:
// they are interpreted here, and save_difficulty edits that same list.
static_assert(int(ACTION_COUNT) == settings_action_count, "one [keys] line an action");

difficulty_level difficulty_setting = DIFFICULTY_NORMAL;
assists assist_setting;

// The codes of "Name" or "Name, Name"; 0 when a name is unknown or there are too many.
static int key_codes(const std::string &line, int codes[keys_per_action]) {
    // Slots without a name stay -1. On a 0 return the array may be partly filled, so the caller
    // must not use it.
    for (int k = 0; k < keys_per_action; k++) codes[k] = -1;
    int count = 0;
    size_t at = 0;
    // The end of the line counts as a comma, and <= lets an empty name after a trailing comma be
    // looked up too: with "A," the second round starts at 2, the length, and takes an empty name.
    while (at <= line.size()) {
        size_t comma = line.find(',', at);
        if (comma == std::string::npos) comma = line.size();
        std::string name = line.substr(at, comma - at);
        size_t first = name.find_first_not_of(" \t"), last = name.find_last_not_of(" \t");
        name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
        int code = key_named(name.c_str());
        if (code < 0 || count == keys_per_action) return 0;
        codes[count++] = code;
        at = comma + 1;
    }
    return count > 0;
}

// As the other words of the file, the difficulty's may be in any case.
static std::string lower_case(std::string text) {
    // tolower takes only unsigned char values or EOF, so a negative char must be cast first.
    for (char &c : text) c = char(tolower((unsigned char)c));
    return text;
}

// The kept line `name` of [section], or null.
static const SettingsEntry *kept_entry(const Settings &s, const char *section, const char *name) {
    // The first match wins. The pointer is into s.kept and is good only while that list lives
    // unchanged.
    for (const SettingsEntry &e : s.kept)
        if (e.section == section && e.name == name) return &e;
    return nullptr;
}

void apply_settings(const Settings &s) {
    display_settings.windowed = s.windowed;
    display_settings.scale = s.scale;
    display_settings.smooth = s.smooth;
    // A cap of 0 means uncapped, 60 means capped at 60, and a negative one is capped with a
    // frame_rate of 0.
    display_settings.capped = s.frame_cap != 0;
    display_settings.frame_rate = s.frame_cap > 0 ? s.frame_cap : 0;
    sound_levels.music = s.music;
    sound_levels.effects = s.effects;
    reset_comfort();
    soft_flashes = s.soft_flashes;
    assist_setting.speed = s.speed;
    assist_setting.invincible = s.invincible;
    reset_assists(assist_setting);

    // [pad] and [game] are kept as read, so that the file keeps its lines as written.
    difficulty_setting = DIFFICULTY_NORMAL;
    if (const SettingsEntry *e = kept_entry(s, "game", "difficulty"))
        if (!difficulty_from_name(lower_case(e->value).c_str(), &difficulty_setting))
            fprintf(stderr, "settings.ini: [game] difficulty = %s is not easy, normal or hard; "
                            "the game is Normal.\n", files::printable(e->value).c_str());
    current_difficulty = difficulty_setting;
    reset_controls();   // the pad on and the default keys, before the file's own
    // Unlike the difficulty, where the first line counts, the last [pad] enabled line decides
    // here.
    for (const SettingsEntry &e : s.kept)
        if (e.section == "pad" && e.name == "enabled" && !read_truth(e.value.c_str(), &pad_enabled)) {
            pad_enabled = 1;
            fprintf(stderr, "settings.ini: [pad] enabled = %s is neither true nor false; the pad stays on.\n",
                    files::printable(e.value).c_str());
        }

    int reported = 0;
    for (int a = 0; a < ACTION_COUNT; a++) {
        if (s.keys[a].empty()) continue;
        int codes[keys_per_action];
        if (key_codes(s.keys[a], codes)) {
            // All slots are copied, so a line with one name also replaces the action's further
            // default keys with -1.
            for (int k = 0; k < keys_per_action; k++) action_keys[a][k] = codes[k];
        } else if (!reported) {
            fprintf(stderr, "settings.ini: [keys] %s = %s names a key the game does not know; "
                            "its usual keys are kept.\n", settings_action_names[a],
                    files::printable(s.keys[a]).c_str());
            reported = 1;
        }
    }
}

void reset_program_settings() {
    apply_settings(Settings());
    reset_difficulty_values();
}

void load_user_settings() {
    Settings s;
    std::string path = settings_path();
    if (!path.empty()) read_settings(path, &s);
    apply_settings(s);
}

int save_difficulty(difficulty_level level) {
    const char *name = difficulty_name(level);
    int changed = 0;
    int saved = update_settings([&](Settings *s) {
        for (SettingsEntry &e : s->kept)
            if (e.section == "game" && e.name == "difficulty") {
                if (e.value == name) return;
                e.value = name;
                changed = 1;
                return;
            }
        // A file without the line means Normal already.
        if (level == DIFFICULTY_NORMAL) return;
        s->kept.push_back({"game", "difficulty", name});
        changed = 1;
    });
    // Both are needed: changed alone would give 1 even when the save failed.
    return saved && changed;
}
