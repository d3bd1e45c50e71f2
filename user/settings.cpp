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
#include <numeric>
#include <string_view>
#include <tuple>

const char *const settings_action_names[settings_action_count] = {
    "up", "down", "left", "right", "fire", "pause", "menu"};

namespace {

// Sections the game reads, then those it keeps for the work that follows.
// Views, like the names below, so that a compare measures no literal.
constexpr std::string_view known_sections[] = {"display", "frame", "sound", "keys",
                                               "comfort", "assist", "game", "pad"};
const size_t read_sections = 6;   // the first six

// The names take() reads other than the keys', each with its section. A line
// of any other name is kept as read.
constexpr std::string_view game_names[][2] = {
    {"display", "mode"}, {"display", "scale"}, {"display", "smooth"}, {"frame", "cap"},   {"sound", "music"},
    {"sound", "effects"}, {"comfort", "flashes"}, {"assist", "speed"}, {"assist", "invincible"}};

// One of the sections take() reads: the first six known.
bool reads_section(std::string_view section) {
    return std::find(known_sections, known_sections + read_sections, section) != known_sections + read_sections;
}

bool game_reads(std::string_view section, std::string_view name) {
    for (const auto &n : game_names)
        if (section == n[0] && name == n[1]) return true;
    if (section == "keys")
        for (const char *action : settings_action_names)
            if (name == action) return true;
    return false;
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
// times a run of the fuzzer). Only what is kept is copied. The searches
// are memchr, or plain loops where only a few characters are looked at: the
// standard searches for one of a set call memchr for every character, and
// a loop over every character pays the fuzzer's hook on each of its compares.
bool is_space(char c) { return (unsigned char)c <= ' ' && (c == ' ' || c == '\t' || c == '\r'); }

std::string_view trimmed(std::string_view text) {
    size_t first = 0, end = text.size();
    while (first < end && is_space(text[first])) first++;
    while (end > first && is_space(text[end - 1])) end--;
    return text.substr(first, end - first);
}

// What follows " ;" or "\t;" is a comment.
std::string_view without_comment(std::string_view text) {
    for (size_t i = text.find(';', 1); i != std::string_view::npos; i = text.find(';', i + 1))
        if (text[i - 1] == ' ' || text[i - 1] == '\t') return text.substr(0, i);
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
    size_t equals = text.find('=');   // or a ':' before it
    const size_t colon = text.substr(0, equals).find(':');
    if (colon != std::string_view::npos) equals = colon;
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

// Takes the next line of `rest` (without its '\n') into `line`; false at the
// end. The lines are walked in place: a list of them cost an allocation and a
// count of the text on every read.
bool next_line(std::string_view *rest, std::string_view *line) {
    if (rest->empty()) return false;
    size_t end = rest->find('\n');
    *line = rest->substr(0, end);
    rest->remove_prefix(end == std::string_view::npos ? rest->size() : end + 1);
    return true;
}

// A name's line as the file writes it: views of the Settings it comes from,
// of literals or of a GameEntries' numbers.
struct EntryView {
    std::string_view section, name, value;
};

// "name = value"; a value that starts with ';' follows the '=' at once,
// or it would read back as a comment.
void add_entry_line(std::string *out, std::string_view name, std::string_view value) {
    out->append(name).append(!value.empty() && value[0] == ';' ? " =" : " = ").append(value) += '\n';
}

// A kept line's rank in the order the file is written: 0 before any
// section, then ours, then the others in the order first met. A map only
// for sections the game does not know (most files have none).
struct SectionRanks {
    std::map<std::string_view, size_t> others;
    size_t rank_of(std::string_view section) {
        const size_t known = std::size(known_sections);
        if (section.empty()) return 0;
        for (size_t k = 0; k < known; k++)
            if (section == known_sections[k]) return k + 1;
        return others.emplace(section, known + 1 + others.size()).first->second;
    }
};

// Each kept line's rank, looked up only where the section changes.
std::vector<size_t> written_ranks(const std::vector<SettingsEntry> &kept) {
    SectionRanks sections;
    std::vector<size_t> ranks;
    ranks.reserve(kept.size());
    for (size_t i = 0; i < kept.size(); i++)
        ranks.push_back(i > 0 && kept[i].section == kept[i - 1].section ? ranks.back()
                                                                        : sections.rank_of(kept[i].section));
    return ranks;
}

// The kept lines' indices in the order the file is written, each section's
// lines as read; empty when they already are in that order.
std::vector<size_t> written_order(const std::vector<size_t> &ranks) {
    std::vector<size_t> order;
    if (std::is_sorted(ranks.begin(), ranks.end())) return order;
    order.resize(ranks.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&ranks](size_t a, size_t b) { return ranks[a] < ranks[b]; });
    return order;
}

// Kept lines of the given ranks put in the order the file is written.
void order_as_written(std::vector<SettingsEntry> *kept, const std::vector<size_t> &ranks) {
    const std::vector<size_t> order = written_order(ranks);
    if (order.empty()) return;
    std::vector<SettingsEntry> sorted;
    sorted.reserve(kept->size());
    for (size_t i : order) sorted.push_back(std::move((*kept)[i]));
    kept->swap(sorted);
}

// The game's own values in `s`, as the file writes them, in the order of its
// text; a key the player has not set is left out. Views, made without a copy: the
// numbers are written into the object, which is therefore not copied.
struct GameEntries {
    EntryView at[9 + settings_action_count];
    size_t count = 0;
    char numbers[5][12];

    explicit GameEntries(const Settings &s) {
        add("display", "mode", s.windowed ? "window" : "fullscreen");
        add("display", "scale", number(0, s.scale));
        add("display", "smooth", s.smooth ? "true" : "false");
        add("frame", "cap", s.frame_cap < 0 ? "display" : s.frame_cap == 0 ? "off" : number(1, s.frame_cap));
        add("sound", "music", number(2, s.music));
        add("sound", "effects", number(3, s.effects));
        for (int i = 0; i < settings_action_count; i++)
            if (!s.keys[i].empty()) add("keys", settings_action_names[i], s.keys[i]);
        add("comfort", "flashes", s.soft_flashes ? "soft" : "full");
        add("assist", "speed", number(4, s.speed));
        add("assist", "invincible", s.invincible ? "true" : "false");
    }
    GameEntries(const GameEntries &) = delete;
    GameEntries &operator=(const GameEntries &) = delete;
    const EntryView *begin() const { return at; }
    const EntryView *end() const { return at + count; }

  private:
    void add(std::string_view section, std::string_view name, std::string_view value) {
        at[count++] = {section, name, value};
    }
    std::string_view number(int slot, int n) {
        return std::string_view(numbers[slot], size_t(snprintf(numbers[slot], sizeof numbers[slot], "%d", n)));
    }
};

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

int parse_settings(std::string_view text, Settings *out, std::string *problem) {
    *out = Settings();
    problem->clear();
    std::string_view section, rest = text, raw;
    // Found once a heading: whether take() reads the section, and (at its
    // first kept line) the rank its kept lines are written in.
    bool read_here = false, ranked = true;
    size_t rank = 0;
    SectionRanks sections;
    std::vector<size_t> ranks;   // of each kept line
    std::string value;           // the value NUL-ended for the number readers
    int number = 0;
    while (next_line(&rest, &raw)) {
        number++;
        Line l = read_line(raw);
        if (l.kind == Line::unreadable) {
            if (problem->empty()) *problem = "line " + std::to_string(number) + " " + l.problem;
            continue;
        }
        if (l.kind == Line::heading) {
            section = l.name;
            read_here = reads_section(section);
            ranked = false;
        }
        if (l.kind != Line::entry) continue;
        int r = -1;
        if (read_here) r = take(out, section, l.name, value.assign(l.value).c_str());
        if (r == 0 && problem->empty())
            *problem = "[" + std::string(section) + "] " + std::string(l.name) + " = \"" + value + "\" is not understood";
        if (r < 0) {
            // A line keeps at most one entry: room for every line left, once.
            if (out->kept.empty()) {
                const size_t lines = size_t(std::count(rest.begin(), rest.end(), '\n')) + 1;
                out->kept.reserve(lines);
                ranks.reserve(lines);
            }
            if (!ranked) rank = sections.rank_of(section), ranked = true;
            out->kept.push_back({std::string(section), std::string(l.name), std::string(l.value)});
            ranks.push_back(rank);
        }
    }
    order_as_written(&out->kept, ranks);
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

std::string settings_text(const Settings &s) {
    std::string o;
    o.reserve(1024);
    o += "; The game's settings. When you change something in Options, the game\n"
         "; changes only its line; every other line, comments too, stays as it is.\n";
    // The kept lines are walked once, in the order the file is written.
    const std::vector<size_t> ranks = written_ranks(s.kept), order = written_order(ranks);
    auto kept_at = [&](size_t i) { return order.empty() ? i : order[i]; };
    size_t next = 0;
    auto put_kept = [&](size_t rank) {
        for (; next < s.kept.size() && ranks[kept_at(next)] == rank; next++)
            add_entry_line(&o, s.kept[kept_at(next)].name, s.kept[kept_at(next)].value);
    };
    put_kept(0);   // lines before any section stay before them all
    // The game's sections, each with its heading even when it has no line.
    const GameEntries ours(s);
    for (size_t k = 0; k < read_sections; k++) {
        const std::string_view section = known_sections[k];
        if (k > 0) o += '\n';
        o.append("[").append(section) += "]\n";
        for (const EntryView &e : ours)
            if (e.section == section) add_entry_line(&o, e.name, e.value);
        put_kept(k + 1);
    }
    // The kept sections, ours first, then the others in the order first met.
    while (next < s.kept.size()) {
        const size_t at = kept_at(next);
        o.append("\n[").append(s.kept[at].section) += "]\n";
        put_kept(ranks[at]);
    }
    return o;
}

std::string updated_settings_text(std::string_view original, const Settings &s) {
    Settings read;
    std::string problem;
    parse_settings(original, &read, &problem);
    return updated_settings_text(original, read, s);
}

std::string updated_settings_text(std::string_view original, const Settings &read, const Settings &s) {
    // What `s` holds otherwise than the file. Of the game's keys the last
    // value read wins, so a changed one rewrites every line of its name.
    const GameEntries had(read), now(s);
    std::vector<EntryView> changed;
    changed.reserve(now.count + s.kept.size());
    for (const EntryView &e : now) {
        auto h = std::find_if(had.begin(), had.end(), [&e](const EntryView &o) {
            return o.section == e.section && o.name == e.name;
        });
        if (h == had.end() || h->value != e.value) changed.push_back(e);
    }
    // Lines the game does not read may repeat a name with other values: the
    // n-th line of a name takes the n-th value `s` keeps of it, and values
    // beyond the file's lines are added. The kept values are sorted by name
    // (section, then name), each name's in the order kept; a name is found
    // by a binary search, and its lines in the file and those seen so far
    // are counted at the index of its first value. When `s` keeps what was
    // read, none are sorted: each such line stays as it is (the file's n-th
    // line of a name is the n-th value read of it).
    const size_t rewritable = changed.size();
    auto same_entry = [](const SettingsEntry &a, const SettingsEntry &b) {
        return a.section == b.section && a.name == b.name && a.value == b.value;
    };
    const bool kept_as_read = std::equal(s.kept.begin(), s.kept.end(), read.kept.begin(), read.kept.end(), same_entry);
    std::vector<EntryView> kept;
    if (!kept_as_read) kept.reserve(s.kept.size());
    for (size_t i = 0; !kept_as_read && i < s.kept.size(); i++)
        kept.push_back({s.kept[i].section, s.kept[i].name, s.kept[i].value});
    auto name_less = [](const EntryView &a, const EntryView &b) {
        return std::tie(a.section, a.name) < std::tie(b.section, b.name);
    };
    std::stable_sort(kept.begin(), kept.end(), name_less);
    auto first_of = [&](std::string_view section, std::string_view name) {
        auto k = std::lower_bound(kept.begin(), kept.end(), EntryView{section, name, {}}, name_less);
        return k != kept.end() && k->section == section && k->name == name ? size_t(k - kept.begin())
                                                                          : std::string_view::npos;
    };
    auto same_name = [&](size_t i, size_t j) {
        return i < kept.size() && kept[i].section == kept[j].section && kept[i].name == kept[j].name;
    };
    std::vector<size_t> in_file(kept.size()), seen(kept.size());
    for (size_t i = 0; !kept_as_read && i < read.kept.size(); i++) {
        size_t first = first_of(read.kept[i].section, read.kept[i].name);
        if (first != std::string_view::npos) in_file[first]++;
    }
    for (size_t first = 0; first < kept.size();) {
        size_t end = first + 1;
        while (same_name(end, first)) end++;
        for (size_t i = first + in_file[first]; i < end; i++) changed.push_back(kept[i]);
        first = end;
    }
    std::vector<bool> done(changed.size());
    std::string out, blanks;
    std::string_view section, rest = original, raw;
    bool read_here = false;   // take() reads the section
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
    while (next_line(&rest, &raw)) {
        Line l = read_line(raw);
        if (l.kind == Line::unreadable) continue;   // the copy set aside keeps it
        if (l.kind == Line::blank) {
            blanks.append(raw) += '\n';
            continue;
        }
        if (l.kind == Line::heading) {
            add_missing(section);
            section = l.name;
            read_here = reads_section(section);
        }
        out += blanks;
        blanks.clear();
        std::string_view with;   // the value the line is written with; none: as it is
        bool rewrite = false;
        if (l.kind == Line::entry && !(read_here && game_reads(section, l.name))) {
            size_t first = first_of(section, l.name);
            if (first != std::string_view::npos) {
                size_t n = first + seen[first]++;
                if (same_name(n, first) && kept[n].value != l.value) with = kept[n].value, rewrite = true;
            }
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
