// settings.ini: its lines read one by one, the whole text of a new file, the
// change of an existing one in its own lines, and the careful write under a
// lock.
#include "user/settings.h"

#include "files/careful_write.h"
#include "files/file_lock.h"
#include "files/printable.h"
#include "user/user_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string_view>

const char *const settings_action_names[settings_action_count] = {
    "up", "down", "left", "right", "fire", "pause", "menu"};

namespace {

// Sections the game reads, then those it keeps for the work that follows.
const char *const known_sections[] = {"display", "frame", "sound", "keys", "comfort", "assist", "game", "pad"};
const size_t read_sections = 6;   // the first six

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
int take(Settings *s, std::string_view sec, std::string_view name, const char *value) {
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
    } else if (sec == "comfort") {
        if (name == "flashes") {
            if (strcasecmp(value, "full") == 0) return s->soft_flashes = 0, 1;
            if (strcasecmp(value, "soft") == 0) return s->soft_flashes = 1, 1;
            return 0;
        }
    } else if (sec == "assist") {
        if (name == "speed") {
            int speed;
            if (!whole_number(value, 50, 100, &speed) || speed % 10 != 0) return 0;
            return s->speed = speed, 1;
        }
        if (name == "invincible") return truth(value, &s->invincible);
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

// One line of the file, as read: views into the file's text.
struct Line {
    enum Kind { blank, comment, heading, entry, unreadable } kind = blank;
    std::string_view name, value;   // a heading's section in `name`
    const char *problem = "";       // why an unreadable line is one
};

// The lines are read through views of the text: a copy of every line and
// of its parts was most of the work (a file is read and written several
// times a run of the fuzzer). Only what is kept is copied.
std::string_view trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r"), last = text.find_last_not_of(" \t\r");
    return first == std::string_view::npos ? std::string_view() : text.substr(first, last - first + 1);
}

// What follows " ;" or "\t;" is a comment.
std::string_view without_comment(std::string_view text) {
    for (size_t i = 1; i < text.size(); i++)
        if (text[i] == ';' && (text[i - 1] == ' ' || text[i - 1] == '\t')) return text.substr(0, i);
    return text;
}

Line read_line(std::string_view raw) {
    Line l;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.size() > longest_settings_line) {
        l.kind = Line::unreadable, l.problem = "is too long";
        return l;
    }
    if (raw.find('\0') != std::string_view::npos) {
        l.kind = Line::unreadable, l.problem = "holds a zero byte";
        return l;
    }
    std::string_view text = trimmed(raw);
    if (text.empty()) return l;
    if (text[0] == ';' || text[0] == '#') {
        l.kind = Line::comment;
        return l;
    }
    if (text[0] == '[') {
        size_t close = text.find(']');
        l.name = close == std::string_view::npos ? std::string_view() : trimmed(text.substr(1, close - 1));
        std::string_view rest = close == std::string_view::npos ? std::string_view() : trimmed(text.substr(close + 1));
        if (l.name.empty() || (!rest.empty() && rest[0] != ';' && rest[0] != '#')) {
            l.kind = Line::unreadable, l.problem = "is not a section heading";
            return l;
        }
        l.kind = Line::heading;
        return l;
    }
    size_t equals = text.find_first_of("=:");
    if (equals == std::string_view::npos) {
        l.kind = Line::unreadable, l.problem = "has no '='";
        return l;
    }
    l.name = trimmed(text.substr(0, equals));
    l.value = trimmed(without_comment(text.substr(equals + 1)));
    if (l.name.empty()) {
        l.kind = Line::unreadable, l.problem = "has no name before its '='";
        return l;
    }
    l.kind = Line::entry;
    return l;
}

// The file's lines, each without its '\n': views into `text`.
std::vector<std::string_view> lines_of(const std::string &text) {
    std::vector<std::string_view> lines;
    lines.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(std::string_view(text).substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// "name = value"; a value that starts with ';' follows the '=' at once,
// or it would read back as a comment.
void add_entry_line(std::string *out, std::string_view name, std::string_view value) {
    out->append(name).append(!value.empty() && value[0] == ';' ? " =" : " = ").append(value) += '\n';
}

// Kept lines in the order the file is written: those before any section,
// then ours, then the others in the order first met; within a section as read.
void order_as_written(std::vector<SettingsEntry> *kept) {
    if (kept->size() < 2) return;
    // Each entry's rank found once, not at every comparison of the sort; a
    // map only for sections the game does not know (most files have none).
    const size_t known = std::size(known_sections);
    std::map<std::string_view, size_t> others;
    auto rank_of = [&](const std::string &section) {
        if (section.empty()) return size_t(0);
        for (size_t k = 0; k < known; k++)
            if (section == known_sections[k]) return k + 1;
        return others.emplace(section, known + 1 + others.size()).first->second;
    };
    std::vector<std::pair<size_t, size_t>> order;   // rank, index
    order.reserve(kept->size());
    for (const SettingsEntry &e : *kept) order.push_back({rank_of(e.section), order.size()});
    if (std::is_sorted(order.begin(), order.end())) return;
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<SettingsEntry> sorted;
    sorted.reserve(kept->size());
    for (const auto &o : order) sorted.push_back(std::move((*kept)[o.second]));
    kept->swap(sorted);
}

std::string frame_cap_text(int cap) {
    if (cap < 0) return "display";
    if (cap == 0) return "off";
    return std::to_string(cap);
}

// The game's own values in `s`, as the file writes them.
std::vector<SettingsEntry> game_entries_of(const Settings &s) {
    std::vector<SettingsEntry> out = {
        {"display", "mode", s.windowed ? "window" : "fullscreen"},
        {"display", "scale", std::to_string(s.scale)},
        {"display", "smooth", s.smooth ? "true" : "false"},
        {"frame", "cap", frame_cap_text(s.frame_cap)},
        {"sound", "music", std::to_string(s.music)},
        {"sound", "effects", std::to_string(s.effects)},
    };
    for (int i = 0; i < settings_action_count; i++)
        if (!s.keys[i].empty()) out.push_back({"keys", settings_action_names[i], s.keys[i]});
    out.push_back({"comfort", "flashes", s.soft_flashes ? "soft" : "full"});
    out.push_back({"assist", "speed", std::to_string(s.speed)});
    out.push_back({"assist", "invincible", s.invincible ? "true" : "false"});
    return out;
}

// The file's contents, at most longest_settings_file bytes. 1: read; 0: no
// such file; -1: not read, with why.
int read_contents(const std::string &path, std::string *text, std::string *why) {
    text->clear();
    // Non-blocking, so that a pipe in its place cannot stall the start.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) return 0;
    if (fd < 0) {
        *why = strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a plain file";
        close(fd);
        return -1;
    }
    char chunk[4096];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = strerror(errno);
            close(fd);
            return -1;
        }
        if (n == 0) break;
        text->append(chunk, size_t(n));
        if (text->size() > longest_settings_file) {
            *why = "it is larger than " + std::to_string(longest_settings_file / 1024) + " KB";
            close(fd);
            return -1;
        }
    }
    close(fd);
    return 1;
}

}  // namespace

int parse_settings(const std::string &text, Settings *out, std::string *problem) {
    *out = Settings();
    problem->clear();
    std::string_view section;
    std::string value;   // the value NUL-ended for the number readers
    int number = 0;
    const std::vector<std::string_view> lines = lines_of(text);
    out->kept.reserve(lines.size());   // a line keeps at most one entry
    for (std::string_view raw : lines) {
        number++;
        Line l = read_line(raw);
        if (l.kind == Line::unreadable) {
            if (problem->empty()) *problem = "line " + std::to_string(number) + " " + l.problem;
            continue;
        }
        if (l.kind == Line::heading) section = l.name;
        if (l.kind != Line::entry) continue;
        value.assign(l.value);
        int r = take(out, section, l.name, value.c_str());
        if (r == 0 && problem->empty())
            *problem = "[" + std::string(section) + "] " + std::string(l.name) + " = \"" + value + "\" is not understood";
        if (r < 0) out->kept.push_back({std::string(section), std::string(l.name), value});
    }
    order_as_written(&out->kept);
    return problem->empty();
}

int read_settings(const std::string &path, Settings *out) {
    *out = Settings();
    std::string contents, why;
    int r = read_contents(path, &contents, &why);
    if (r == 0) return 0;
    if (r < 0) {
        fprintf(stderr, "%s cannot be read (%s): using the default settings; the game will not "
                        "write over it.\n", path.c_str(), why.c_str());
        return 0;
    }
    std::string problem;
    if (parse_settings(contents, out, &problem)) return 1;
    fprintf(stderr, "%s: %s; the defaults are used for what is not understood.\n", path.c_str(),
            files::printable(problem).c_str());
    return 0;
}

static void put_kept(std::string *o, const Settings &s, const std::string &section) {
    for (const SettingsEntry &e : s.kept)
        if (e.section == section) add_entry_line(o, e.name, e.value);
}

static int has_kept(const Settings &s, const std::string &section) {
    for (const SettingsEntry &e : s.kept)
        if (e.section == section) return 1;
    return 0;
}

std::string settings_text(const Settings &s) {
    std::string o;
    o.reserve(1024);
    o += "; The game's settings. When you change something in Options, the game\n"
         "; changes only its line; every other line, comments too, stays as it is.\n";
    put_kept(&o, s, "");   // lines before any section stay before them all
    // The game's sections, each with its heading even when it has no line.
    const std::vector<SettingsEntry> ours = game_entries_of(s);
    for (size_t k = 0; k < read_sections; k++) {
        const char *section = known_sections[k];
        if (k > 0) o += '\n';
        o.append("[").append(section) += "]\n";
        for (const SettingsEntry &e : ours)
            if (e.section == section) add_entry_line(&o, e.name, e.value);
        put_kept(&o, s, section);
    }
    // The kept sections, ours first, then the others in the order first met.
    std::vector<std::string> sections(known_sections + read_sections, std::end(known_sections));
    for (const SettingsEntry &e : s.kept) {
        int seen = 0;
        for (const char *k : known_sections) seen |= e.section == k;
        for (const std::string &k : sections) seen |= e.section == k;
        if (!seen) sections.push_back(e.section);
    }
    for (const std::string &section : sections) {
        if (section.empty() || !has_kept(s, section)) continue;
        o.append("\n[").append(section) += "]\n";
        put_kept(&o, s, section);
    }
    return o;
}

std::string updated_settings_text(const std::string &original, const Settings &s) {
    Settings old;
    std::string problem;
    parse_settings(original, &old, &problem);
    // What `s` holds otherwise than the file. Of the game's keys the last
    // value read wins, so a changed one rewrites every line of its name.
    const std::vector<SettingsEntry> had = game_entries_of(old);
    std::vector<SettingsEntry> changed;
    for (const SettingsEntry &e : game_entries_of(s)) {
        auto h = std::find_if(had.begin(), had.end(), [&e](const SettingsEntry &o) {
            return o.section == e.section && o.name == e.name;
        });
        if (h == had.end() || h->value != e.value) changed.push_back(e);
    }
    // Lines the game does not read may repeat a name with other values: the
    // n-th line of a name takes the n-th value `s` keeps of it, and values
    // beyond the file's lines are added. The keys are views of the kept
    // entries and of `original`, which outlive them.
    const size_t rewritable = changed.size();
    typedef std::pair<std::string_view, std::string_view> Key;
    std::map<Key, std::vector<std::string_view>> kept_values;
    std::map<Key, size_t> in_file, seen;
    for (const SettingsEntry &e : s.kept) kept_values[{e.section, e.name}].push_back(e.value);
    for (const SettingsEntry &e : old.kept) in_file[{e.section, e.name}]++;
    for (const auto &k : kept_values) {
        auto f = in_file.find(k.first);
        for (size_t i = f == in_file.end() ? 0 : f->second; i < k.second.size(); i++)
            changed.push_back({std::string(k.first.first), std::string(k.first.second), std::string(k.second[i])});
    }
    Settings scratch;
    std::vector<bool> done(changed.size());
    std::string out, blanks, value;
    std::string_view section;
    out.reserve(original.size() + 256);
    // Keys missing from a section go after its last line, before the blank
    // lines that part it from the next.
    auto add_missing = [&](std::string_view sec) {
        for (size_t i = 0; i < changed.size(); i++)
            if (!done[i] && changed[i].section == sec) {
                add_entry_line(&out, changed[i].name, changed[i].value);
                done[i] = true;
            }
        out += blanks;
        blanks.clear();
    };
    for (std::string_view raw : lines_of(original)) {
        Line l = read_line(raw);
        if (l.kind == Line::unreadable) continue;   // the copy set aside keeps it
        if (l.kind == Line::blank) {
            blanks.append(raw) += '\n';
            continue;
        }
        if (l.kind == Line::heading) {
            add_missing(section);
            section = l.name;
        }
        out += blanks;
        blanks.clear();
        std::string_view with;   // the value the line is written with; none: as it is
        bool rewrite = false;
        if (l.kind == Line::entry && take(&scratch, section, l.name, value.assign(l.value).c_str()) < 0) {
            auto v = kept_values.find({section, l.name});
            size_t n = seen[{section, l.name}]++;
            if (v != kept_values.end() && n < v->second.size() && v->second[n] != l.value)
                with = v->second[n], rewrite = true;
        } else if (l.kind == Line::entry) {
            for (size_t i = 0; i < rewritable; i++)
                if (changed[i].section == section && changed[i].name == l.name) {
                    with = changed[i].value, rewrite = true;
                    done[i] = true;
                }
        }
        if (rewrite) add_entry_line(&out, l.name, with);
        else out.append(raw) += '\n';
    }
    add_missing(section);
    // Sections the file does not have yet, in the order of the game's text.
    for (size_t i = 0; i < changed.size(); i++) {
        if (done[i]) continue;
        out.append(out.empty() ? "[" : "\n[").append(changed[i].section) += "]\n";
        for (size_t j = i; j < changed.size(); j++)
            if (!done[j] && changed[j].section == changed[i].section) {
                add_entry_line(&out, changed[j].name, changed[j].value);
                done[j] = true;
            }
    }
    return out;
}

int write_settings(const std::string &path, const Settings &s) {
    std::string why = files::replace_file(path, settings_text(s));
    if (why.empty()) return 1;
    fprintf(stderr, "Cannot write %s (%s): the settings are not saved.\n", path.c_str(), why.c_str());
    return 0;
}

int update_settings(const std::string &path, const std::function<void(Settings *)> &change) {
    std::string why;
    int lock = files::lock_beside(path, &why);
    if (lock < 0) {
        fprintf(stderr, "Cannot lock %s (%s): the settings are not saved.\n", path.c_str(), why.c_str());
        return 0;
    }
    std::string original, problem;
    int r = read_contents(path, &original, &why);
    int saved = 0;
    Settings s;
    int clean = r <= 0 || parse_settings(original, &s, &problem);
    if (r < 0) {
        fprintf(stderr, "%s cannot be read (%s): it is left as it is, and the settings are not "
                        "saved.\n", path.c_str(), why.c_str());
    } else {
        const std::string before = settings_text(s);
        change(&s);
        std::string text = r > 0 ? updated_settings_text(original, s) : settings_text(s), copy;
        // No change, no file: the game never writes settings.ini unasked.
        if (text == original || (r == 0 && text == before)) {
            saved = 1;
        } else if (!clean && !(why = files::keep_copy(path, original, &copy)).empty()) {
            fprintf(stderr, "%s could not be read whole, and no copy of it can be kept (%s): it is "
                            "left as it is, and the settings are not saved.\n", path.c_str(), why.c_str());
        } else {
            if (!clean)
                fprintf(stderr, "%s could not be read whole (%s): kept as it was in %s; the lines "
                                "that could not be read are left out.\n", path.c_str(),
                        files::printable(problem).c_str(), copy.c_str());
            why = files::replace_file(path, text);
            saved = why.empty();
            if (!saved)
                fprintf(stderr, "Cannot write %s (%s): the settings are not saved.\n", path.c_str(), why.c_str());
        }
    }
    files::unlock(lock);
    return saved;
}

int update_settings(const std::function<void(Settings *)> &change) {
    std::string folder = folder_for_writing(config_folder());
    return !folder.empty() && update_settings(folder + "/settings.ini", change);
}

std::string settings_path() {
    std::string folder = config_folder();
    return folder.empty() ? "" : folder + "/settings.ini";
}

int read_truth(const char *text, int *out) { return truth(text, out); }
