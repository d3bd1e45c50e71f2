// settings.ini: parsing through libinih, the file's text, the atomic write.
#include "user/settings.h"

#include "user/atomic_file.h"
#include "user/user_folders.h"

#include <ini.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

const char *const settings_action_names[settings_action_count] = {
    "up", "down", "left", "right", "fire", "pause", "menu"};

namespace {

// Sections the game reads, then those it keeps for the work that follows.
const char *const known_sections[] = {"display", "frame", "sound", "keys", "game", "pad"};

struct ParseState {
    Settings *s;
    std::string *problem;
};

void note(ParseState *st, const char *section, const char *name, const char *value) {
    if (!st->problem->empty()) return;
    *st->problem = std::string("[") + section + "] " + name + " = \"" + value + "\" is not understood";
}

int whole_number(const char *text, int lo, int hi, int *out) {
    char *end = nullptr;
    errno = 0;
    long n = strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno || n < lo || n > hi) return 0;
    *out = int(n);
    return 1;
}

int truth(const char *text, int *out) {
    for (const char *t : {"true", "yes", "on", "1"})
        if (strcasecmp(text, t) == 0) return *out = 1, 1;
    for (const char *f : {"false", "no", "off", "0"})
        if (strcasecmp(text, f) == 0) return *out = 0, 1;
    return 0;
}

// 1: understood; 0: a value out of range; -1: a name the game does not read.
int take(Settings *s, const std::string &sec, const std::string &name, const char *value) {
    if (sec == "display") {
        if (name == "mode") {
            if (strcasecmp(value, "fullscreen") == 0) return s->windowed = 0, 1;
            if (strcasecmp(value, "window") == 0) return s->windowed = 1, 1;
            return 0;
        }
        if (name == "scale") return whole_number(value, 0, 64, &s->scale);
        if (name == "smooth") return truth(value, &s->smooth);
    } else if (sec == "frame") {
        if (name == "cap") {
            if (strcasecmp(value, "display") == 0) return s->frame_cap = -1, 1;
            if (strcasecmp(value, "off") == 0) return s->frame_cap = 0, 1;
            return whole_number(value, 1, 1000, &s->frame_cap);
        }
    } else if (sec == "sound") {
        if (name == "music") return whole_number(value, 0, 100, &s->music);
        if (name == "effects") return whole_number(value, 0, 100, &s->effects);
    } else if (sec == "keys") {
        for (int i = 0; i < settings_action_count; i++)
            if (name == settings_action_names[i]) {
                if (!*value) return 0;
                s->keys[i] = value;
                return 1;
            }
    }
    return -1;
}

// inih reads lines of up to INI_MAX_LINE - 1 characters and takes the rest
// of a longer one for a line of its own: such a file is damaged. What we
// write back must fit too, with room for " = ".
constexpr size_t longest_line = INI_MAX_LINE - 2;
constexpr size_t longest_entry = 190;
static_assert(longest_entry + 3 < longest_line, "written lines fit");

// The number of the first line too long for inih, or 0.
int overlong_line(const char *text) {
    int number = 1;
    size_t length = 0;
    for (const char *c = text; *c; c++) {
        if (*c == '\n') {
            number++;
            length = 0;
        } else if (++length > longest_line) {
            return number;
        }
    }
    return 0;
}

// Whether the line the file would get for this entry reads back as the same
// entry: a value that came from a continued line may hold what a single line
// cannot ("a ; b" would lose its comment part), and a line without a name
// would continue the one before it.
struct Echo {
    int count = 0;
    std::string section, name, value;
};

int on_echo(void *user, const char *section, const char *name, const char *value) {
    auto *e = static_cast<Echo *>(user);
    e->count++;
    e->section = section, e->name = name, e->value = value;
    return 1;
}

int writes_back(const char *section, const char *name, const char *value) {
    // " = x" would continue the line before it.
    if (!*name) return 0;
    std::string line = std::string(*section ? "[" + std::string(section) + "]\n" : "") + name +
                       " = " + value + "\n";
    Echo e;
    return ini_parse_string(line.c_str(), on_echo, &e) == 0 && e.count == 1 &&
           e.section == section && e.name == name && e.value == value;
}

int on_entry(void *user, const char *section, const char *name, const char *value) {
    auto *st = static_cast<ParseState *>(user);
    if (strlen(section) + 2 > longest_entry || strlen(name) + strlen(value) + 3 > longest_entry ||
        !writes_back(section, name, value)) {
        note(st, section, name, value);
        return 1;
    }
    int r = take(st->s, section, name, value);
    if (r == 0) note(st, section, name, value);
    if (r < 0) st->s->kept.push_back({section, name, value});
    return 1;
}

// Kept lines in the order the file is written: those before any section,
// then ours, then the others in the order first met; within a section as read.
void order_as_written(std::vector<SettingsEntry> *kept) {
    std::map<std::string, size_t> rank = {{"", 0}};
    for (const char *k : known_sections) rank.emplace(k, rank.size());
    for (const SettingsEntry &e : *kept) rank.emplace(e.section, rank.size());
    std::stable_sort(kept->begin(), kept->end(), [&](const SettingsEntry &a, const SettingsEntry &b) {
        return rank[a.section] < rank[b.section];
    });
}

}  // namespace

int parse_settings(const char *text, Settings *out, std::string *problem) {
    *out = Settings();
    problem->clear();
    ParseState st{out, problem};
    int line = overlong_line(text);
    if (line == 0) line = ini_parse_string(text, on_entry, &st);
    if (line != 0) {
        *out = Settings();
        *problem = "line " + std::to_string(line) + " is damaged";
    }
    order_as_written(&out->kept);
    return problem->empty();
}

int read_settings(const std::string &path, Settings *out) {
    *out = Settings();
    FILE *f = fopen(path.c_str(), "rb");
    if (!f && errno == ENOENT) return 0;
    std::string contents, problem;
    if (f) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) contents.append(chunk, n);
        if (ferror(f)) problem = strerror(errno);
        fclose(f);
    } else {
        problem = strerror(errno);
    }
    if (problem.empty() && contents.find('\0') != std::string::npos)
        problem = "it holds a zero byte";
    if (problem.empty()) {
        if (parse_settings(contents.c_str(), out, &problem)) return 1;
        fprintf(stderr, "%s: %s; the defaults are used for what is not understood.\n",
                path.c_str(), problem.c_str());
        return 0;
    }
    fprintf(stderr, "%s cannot be read (%s): using the default settings.\n", path.c_str(),
            problem.c_str());
    return 0;
}

static void put_kept(std::ostringstream &o, const Settings &s, const std::string &section) {
    for (const SettingsEntry &e : s.kept)
        if (e.section == section) o << e.name << " = " << e.value << "\n";
}

static int has_kept(const Settings &s, const std::string &section) {
    for (const SettingsEntry &e : s.kept)
        if (e.section == section) return 1;
    return 0;
}

std::string settings_text(const Settings &s) {
    std::ostringstream o;
    o << "; The game's settings. The game rewrites this file whole when you change\n"
         "; something in it; lines it does not know are kept.\n";
    put_kept(o, s, "");   // lines before any section stay before them all
    o << "[display]\nmode = " << (s.windowed ? "window" : "fullscreen") << "\nscale = " << s.scale
      << "\nsmooth = " << (s.smooth ? "true" : "false") << "\n";
    put_kept(o, s, "display");
    o << "\n[frame]\ncap = ";
    if (s.frame_cap < 0) o << "display";
    else if (s.frame_cap == 0) o << "off";
    else o << s.frame_cap;
    o << "\n";
    put_kept(o, s, "frame");
    o << "\n[sound]\nmusic = " << s.music << "\neffects = " << s.effects << "\n";
    put_kept(o, s, "sound");
    o << "\n[keys]\n";
    for (int i = 0; i < settings_action_count; i++)
        if (!s.keys[i].empty()) o << settings_action_names[i] << " = " << s.keys[i] << "\n";
    put_kept(o, s, "keys");
    // The kept sections, ours first, then the others in the order first met.
    std::vector<std::string> sections = {"game", "pad"};
    for (const SettingsEntry &e : s.kept) {
        int seen = 0;
        for (const char *k : known_sections) seen |= e.section == k;
        for (const std::string &k : sections) seen |= e.section == k;
        if (!seen) sections.push_back(e.section);
    }
    for (const std::string &section : sections) {
        if (section.empty() || !has_kept(s, section)) continue;
        o << "\n[" << section << "]\n";
        put_kept(o, s, section);
    }
    return o.str();
}

int write_settings(const std::string &path, const Settings &s) {
    if (write_file_atomically(path, settings_text(s))) return 1;
    fprintf(stderr, "Cannot write %s (%s): the settings are not saved.\n", path.c_str(),
            strerror(errno));
    return 0;
}

std::string settings_path() {
    std::string folder = config_folder();
    return folder.empty() ? "" : folder + "/settings.ini";
}

int save_settings(const Settings &s) {
    std::string folder = folder_for_writing(config_folder());
    return !folder.empty() && write_settings(folder + "/settings.ini", s);
}

int read_truth(const char *text, int *out) { return truth(text, out); }
