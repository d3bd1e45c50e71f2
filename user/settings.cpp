// settings.ini's text: its lines read one by one, the whole text of a new
// file, and the change of an existing one in its own lines (the file itself:
// settings_file.cpp).
#include "user/settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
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

// A section as the reader knows it, found once at its heading: its place in
// known_sections, or none of them. Lines before any heading are in none.
enum Section : size_t {
    display_section, frame_section, sound_section, keys_section, comfort_section, assist_section,
    no_section = std::size(known_sections), other_section
};

// Two texts alike. A compare of its own: the standard one is a call of its
// own in the fuzzers' build, a literal's length is known here.
bool same(std::string_view a, std::string_view b) {
    // An empty view may have no data at all, which memcmp must not be given.
    return a.size() == b.size() && (a.empty() || memcmp(a.data(), b.data(), a.size()) == 0);
}

Section section_of(std::string_view name) {
    for (size_t k = 0; k < std::size(known_sections); k++)
        if (same(name, known_sections[k])) return Section(k);
    return other_section;
}

// What a line of a section the game reads sets: one of its values, a key
// of [keys] (key_field + the action's place), or nothing: a line kept as read.
enum Field : int {
    mode_field, scale_field, smooth_field, cap_field, music_field, effects_field, flashes_field, speed_field,
    invincible_field, key_field, no_field = key_field + settings_action_count
};

// The one list of the names the game reads, each in its section.
Field field_of(Section section, std::string_view name) {
    switch (section) {
    case display_section:
        if (same(name, "mode")) return mode_field;
        if (same(name, "scale")) return scale_field;
        if (same(name, "smooth")) return smooth_field;
        break;
    case frame_section:
        if (same(name, "cap")) return cap_field;
        break;
    case sound_section:
        if (same(name, "music")) return music_field;
        if (same(name, "effects")) return effects_field;
        break;
    case keys_section:
        for (int i = 0; i < settings_action_count; i++)
            if (same(name, settings_action_names[i])) return Field(key_field + i);
        break;
    case comfort_section:
        if (same(name, "flashes")) return flashes_field;
        break;
    case assist_section:
        if (same(name, "speed")) return speed_field;
        if (same(name, "invincible")) return invincible_field;
        break;
    default:
        break;
    }
    return no_field;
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

// 1: understood; 0: a value out of range.
int take(Settings *s, Field field, const char *value) {
    switch (field) {
    case mode_field:
        if (strcasecmp(value, "fullscreen") == 0) return s->windowed = 0, 1;
        if (strcasecmp(value, "window") == 0) return s->windowed = 1, 1;
        return 0;
    case scale_field:
        return whole_number(value, 0, 64, &s->scale);
    case smooth_field:
        return truth(value, &s->smooth);
    case cap_field:
        if (strcasecmp(value, "display") == 0) return s->frame_cap = -1, 1;
        if (strcasecmp(value, "off") == 0) return s->frame_cap = 0, 1;
        return whole_number(value, 1, 1000, &s->frame_cap);
    case music_field:
        return whole_number(value, 0, 100, &s->music);
    case effects_field:
        return whole_number(value, 0, 100, &s->effects);
    case flashes_field:
        if (strcasecmp(value, "full") == 0) return s->soft_flashes = 0, 1;
        if (strcasecmp(value, "soft") == 0) return s->soft_flashes = 1, 1;
        return 0;
    case speed_field: {
        int speed;
        if (!whole_number(value, 50, 100, &speed) || speed % 10 != 0) return 0;
        return s->speed = speed, 1;
    }
    case invincible_field:
        return truth(value, &s->invincible);
    default:   // a key
        if (!*value) return 0;
        s->keys[field - key_field] = value;
        return 1;
    }
}

// One line of the file, as read: views into the file's text.
struct Line {
    enum Kind { blank, comment, heading, entry, unreadable } kind;
    std::string_view name, value;   // a heading's section in `name`
    const char *problem;            // why an unreadable line is one
    const char *end, *next;   // the line's end (its '\n' or the text's), the next line's start
};

// What a line is, from what read_line found in it: longer than a line may
// be, a zero byte in it, the first character of its text (0: none); for a
// heading, a ']' and a name before it, and the first character after the ']'
// and spaces (0: none); for an entry, an '=' or ':' (the first of them), a
// name before it, and whether that is a ':'. These branches are what the
// fuzzer sees of a line, so this is never inlined into read_line, which
// runs without hooks. Each part is a number of its own, and characters are
// told apart by switches: in the fuzzers' build a part read through a
// pointer costs a hook for its alignment check, and a compare of a
// character one, a switch none.
enum Reading {
    blank_line, comment_line, heading_line, entry_line, colon_entry_line, too_long_line, zero_line,
    unclosed_heading_line, unnamed_heading_line, no_heading_line, no_equals_line, no_name_line
};
[[gnu::noinline]] Reading line_kind(bool too_long, bool zero, char first, bool closed, bool named, char after,
                                    bool split, bool colon) {
    if (too_long) return too_long_line;
    if (zero) return zero_line;
    switch (first) {
    case '\0':
        return blank_line;
    case ';':
    case '#':
        return comment_line;
    case '[':
        if (!closed) return unclosed_heading_line;
        if (!named) return unnamed_heading_line;
        switch (after) {
        case '\0':
        case ';':
        case '#':
            return heading_line;
        default:
            return no_heading_line;
        }
    default:
        break;
    }
    if (!split) return no_equals_line;
    if (!named) return no_name_line;
    return colon ? colon_entry_line : entry_line;
}

// The walk over every character of every line, read and written, runs
// without the fuzzer's hooks (see fuzz/coverage_ignore.txt), in plain loops:
// a call of the standard searches cost more than the few characters of a
// line, and a loop of hooks more still. line_kind's branches say what the line is.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(const char *first, const char *end) {
    while (first < end && is_space(*first)) first++;
    while (end > first && is_space(end[-1])) end--;
    return std::string_view(first, size_t(end - first));
}

// Reads the line at `at`, which is before `end`, the text's end, into `l`.
[[gnu::noinline]] void read_line(const char *at, const char *end, Line *l) {
    // To the first '=' or ':', then to the line's end.
    const char *p = at, *split = nullptr;
    bool zero = false;
    for (; p < end; p++) {
        const char c = *p;
        if (c == '\n') break;
        if (c == '=' || c == ':') {
            split = p;
            break;
        }
        zero |= c == '\0';
    }
    for (; p < end; p++) {
        const char c = *p;
        if (c == '\n') break;
        zero |= c == '\0';
    }
    l->end = p;
    l->next = p < end ? p + 1 : p;
    const char *const raw_end = p > at && p[-1] == '\r' ? p - 1 : p;
    const bool too_long = size_t(raw_end - at) > longest_settings_line;
    std::string_view text, name, value;
    char after = '\0';
    bool closed = false;
    if (!too_long && !zero) text = trimmed(at, raw_end);
    const char *const last = text.data() + text.size();
    if (!text.empty() && *text.data() == '[') {
        const char *close = text.data();
        while (close < last && *close != ']') close++;
        closed = close < last;
        if (closed) {
            name = trimmed(text.data() + 1, close);
            const std::string_view rest = trimmed(close + 1, last);
            if (!rest.empty()) after = *rest.data();
        }
    } else if (!text.empty() && split) {
        // The text holds the line's every '=' and ':', the first one first.
        name = trimmed(text.data(), split);
        // What follows " ;" or "\t;" is a comment; a ';' just after the '=' is not.
        const char *value_end = last;
        for (const char *c = split + 2; c < last; c++)
            if (*c == ';' && (c[-1] == ' ' || c[-1] == '\t')) {
                value_end = c;
                break;
            }
        value = trimmed(split + 1, value_end);
    }
    struct Meaning {
        Line::Kind kind;
        const char *problem;
    };
    static const Meaning meanings[] = {
        {Line::blank, ""}, {Line::comment, ""}, {Line::heading, ""}, {Line::entry, ""}, {Line::entry, ""},
        {Line::unreadable, "is too long"}, {Line::unreadable, "holds a zero byte"},
        {Line::unreadable, "is not a section heading"}, {Line::unreadable, "is not a section heading"},
        {Line::unreadable, "is not a section heading"}, {Line::unreadable, "has no '='"},
        {Line::unreadable, "has no name before its '='"}};
    const Meaning &m = meanings[line_kind(too_long, zero, text.empty() ? '\0' : *text.data(), closed,
                                          !name.empty(), after, split, split && *split == ':')];
    l->kind = m.kind, l->problem = m.problem;
    l->name = name, l->value = m.kind == Line::entry ? value : std::string_view();
}

// A name's line as the file writes it: views of the Settings it comes from,
// of literals or of a GameEntries' numbers.
struct EntryView {
    std::string_view section, name, value;
};

// "name = value"; a value that starts with ';' follows the '=' at once,
// or it would read back as a comment.
void add_entry_line(std::string *out, std::string_view name, std::string_view value) {
    const std::string_view equals = !value.empty() && *value.data() == ';' ? " =" : " = ";
    // Made in place: each append is a call of its own in the fuzzers' build.
    const size_t at = out->size();
    out->resize(at + name.size() + equals.size() + value.size() + 1);
    char *p = out->data() + at;
    memcpy(p, name.data(), name.size());
    memcpy(p += name.size(), equals.data(), equals.size());
    p += equals.size();
    if (!value.empty()) memcpy(p, value.data(), value.size());
    p[value.size()] = '\n';
}

// A line of the file as it is, with its '\n' (the last line gets one).
void add_line_as_is(std::string *out, const char *start, const Line &l) {
    if (l.next > l.end) out->append(start, size_t(l.next - start));
    else out->append(start, size_t(l.end - start)) += '\n';
}

// Two texts alike, compared in a plain loop without the fuzzer's hooks (see
// fuzz/coverage_ignore.txt): where texts of the file are compared with each
// other or with their own copies, memcmp's would tell it nothing.
[[gnu::noinline]] bool same_chars(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const char *const x = a.data(), *const y = b.data();
    for (size_t i = 0; i < a.size(); i++)
        if (x[i] != y[i]) return false;
    return true;
}

// A kept line's rank in the order the file is written: 0 before any
// section, then ours, then the others in the order first met, found in a
// table of their own by their hash (most files have none). The table's walk
// runs without the fuzzer's hooks (see fuzz/coverage_ignore.txt): a map's
// compares and nodes were most of the work of a file of many sections.
class SectionRanks {
  public:
    size_t rank_of(Section kind, std::string_view section) {
        if (kind == no_section) return 0;
        if (kind != other_section) return size_t(kind) + 1;
        return other_rank(section);
    }
    size_t rank_of(std::string_view section) {
        return rank_of(section.empty() ? no_section : section_of(section), section);
    }
    // One more than the highest rank given.
    size_t ranks() const { return std::size(known_sections) + 1 + others; }

  private:
    struct Slot {
        std::string_view section;
        size_t rank;   // 0: an empty slot
    };
    std::vector<Slot> slots;   // a power of two of them, at most half full
    size_t others = 0;

    static size_t hash(std::string_view text) {
        size_t h = 14695981039346656037u;
        for (size_t i = 0; i < text.size(); i++) h = (h ^ (unsigned char)text.data()[i]) * 1099511628211u;
        return h;
    }
    [[gnu::noinline]] size_t other_rank(std::string_view section) {
        if (2 * (others + 1) > slots.size()) {
            std::vector<Slot> old(std::max<size_t>(16, 2 * slots.size()), Slot{{}, 0});
            old.swap(slots);
            for (const Slot &s : old)
                if (s.rank) *free_slot(s.section) = s;
        }
        Slot *s = free_slot(section);
        if (!s->rank) *s = {section, ranks()}, others++;
        return s->rank;
    }
    // The slot of `section`, or the empty one where it goes.
    Slot *free_slot(std::string_view section) {
        const size_t mask = slots.size() - 1;
        for (size_t at = hash(section) & mask;; at = (at + 1) & mask)
            if (!slots[at].rank || same_chars(slots[at].section, section)) return &slots[at];
    }
};

// Each kept line's rank, looked up only where the section changes.
std::vector<size_t> written_ranks(const std::vector<SettingsEntry> &kept) {
    SectionRanks sections;
    std::vector<size_t> ranks;
    ranks.reserve(kept.size());
    for (size_t i = 0; i < kept.size(); i++)
        ranks.push_back(i > 0 && same_chars(kept[i].section, kept[i - 1].section) ? ranks.back()
                                                                                  : sections.rank_of(kept[i].section));
    return ranks;
}

// The kept lines' indices in the order the file is written, each section's
// lines as read; empty when they already are in that order. Counted into
// place, as the ranks are small numbers: a sort paid a hook on each compare.
std::vector<size_t> written_order(const std::vector<size_t> &ranks) {
    std::vector<size_t> order;
    if (std::is_sorted(ranks.begin(), ranks.end())) return order;
    std::vector<size_t> start(*std::max_element(ranks.begin(), ranks.end()) + 2);
    for (size_t r : ranks) start[r + 1]++;
    for (size_t r = 1; r < start.size(); r++) start[r] += start[r - 1];
    order.resize(ranks.size());
    for (size_t i = 0; i < ranks.size(); i++) order[start[ranks[i]]++] = i;
    return order;
}

// The kept lines of a file being read: views of its text, copied once all
// are read, each rank's after those of the ranks before it, in the order
// read. Mere moves of data: they run without the fuzzer's hooks (see
// fuzz/coverage_ignore.txt), never inlined into the reader, which has them.
class KeptLines {
  public:
    // Room for a line in every 32 bytes of the text, more as needed.
    explicit KeptLines(size_t text_size) { views.reserve(text_size / 32 + 8); }

    [[gnu::noinline]] void add(std::string_view section, std::string_view name, std::string_view value,
                               size_t rank) {
        if (!views.empty() && views.back().rank > rank) in_order = false;
        views.push_back({section, name, value, rank});
    }

    // Into `kept`, with ranks below `ranks`.
    [[gnu::noinline]] void copy_to(std::vector<SettingsEntry> *kept, size_t ranks) {
        std::vector<size_t> start;   // of each rank's lines in `kept`
        if (!in_order) {
            start.resize(ranks + 1);
            for (const View &v : views) start[v.rank + 1]++;
            for (size_t r = 1; r < start.size(); r++) start[r] += start[r - 1];
        }
        kept->resize(views.size());
        for (size_t i = 0; i < views.size(); i++) {
            const View &from = views[i];
            SettingsEntry &to = (*kept)[in_order ? i : start[from.rank]++];
            to.section.assign(from.section), to.name.assign(from.name), to.value.assign(from.value);
        }
    }

  private:
    struct View {
        std::string_view section, name, value;
        size_t rank;
    };
    std::vector<View> views;
    bool in_order = true;
};

// Two lists of kept lines alike, each text compared by same_chars.
[[gnu::noinline]] bool same_lines(const std::vector<SettingsEntry> &a, const std::vector<SettingsEntry> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (!same_chars(a[i].section, b[i].section) || !same_chars(a[i].name, b[i].name) ||
            !same_chars(a[i].value, b[i].value))
            return false;
    return true;
}

// The game's own values in `s`, as the file writes them, in the order of its
// text, and so of its sections. Views, made without a copy: the numbers are
// written into the object, which is therefore not copied.
struct GameEntries {
    static constexpr size_t slots = 9 + settings_action_count;
    // Each value in its own slot, so that two Settings' are compared slot by
    // slot; a key the player has not set is not `written`.
    EntryView at[slots];
    Section sections[slots];
    bool written[slots];
    char numbers[5][12];

    explicit GameEntries(const Settings &s) {
        add(display_section, "mode", s.windowed ? "window" : "fullscreen");
        add(display_section, "scale", number(0, s.scale));
        add(display_section, "smooth", s.smooth ? "true" : "false");
        add(frame_section, "cap", s.frame_cap < 0 ? "display" : s.frame_cap == 0 ? "off" : number(1, s.frame_cap));
        add(sound_section, "music", number(2, s.music));
        add(sound_section, "effects", number(3, s.effects));
        for (int i = 0; i < settings_action_count; i++)
            add(keys_section, settings_action_names[i], s.keys[i], !s.keys[i].empty());
        add(comfort_section, "flashes", s.soft_flashes ? "soft" : "full");
        add(assist_section, "speed", number(4, s.speed));
        add(assist_section, "invincible", s.invincible ? "true" : "false");
    }
    GameEntries(const GameEntries &) = delete;
    GameEntries &operator=(const GameEntries &) = delete;

  private:
    size_t count = 0;
    void add(Section section, std::string_view name, std::string_view value, bool is_written = true) {
        sections[count] = section, written[count] = is_written;
        at[count++] = {known_sections[section], name, value};
    }
    std::string_view number(int slot, int n) {
        char *const at = numbers[slot];
        return std::string_view(at, size_t(std::to_chars(at, at + sizeof numbers[slot], n).ptr - at));
    }
};

}  // namespace

int parse_settings(std::string_view text, Settings *out, std::string *problem) {
    *out = Settings();
    problem->clear();
    bool clean = true;
    std::string_view section;
    // Found once a heading: the section's kind and (at its first kept line)
    // the rank its kept lines are written in.
    Section kind = no_section;
    bool ranked = true;
    size_t rank = 0;
    SectionRanks sections;
    KeptLines kept(text.size());
    char value[longest_settings_line + 1];   // the value NUL-ended for the number readers
    int number = 0;
    Line l;
    const char *const end = text.data() + text.size();
    for (const char *at = text.data(); at < end; at = l.next) {
        read_line(at, end, &l);
        number++;
        switch (l.kind) {
        case Line::unreadable:
            if (clean) *problem = "line " + std::to_string(number) + " " + l.problem, clean = false;
            continue;
        case Line::heading:
            section = l.name;
            kind = section_of(section);
            ranked = false;
            continue;
        case Line::entry:
            break;
        default:
            continue;
        }
        const Field field = field_of(kind, l.name);   // none outside the sections read
        if (field != no_field) {
            if (!l.value.empty()) memcpy(value, l.value.data(), l.value.size());
            value[l.value.size()] = '\0';
            if (!take(out, field, value) && clean)
                *problem = "[" + std::string(section) + "] " + std::string(l.name) + " = \"" + value +
                           "\" is not understood",
                clean = false;
            continue;
        }
        if (!ranked) rank = sections.rank_of(kind, section), ranked = true;
        kept.add(section, l.name, l.value, rank);
    }
    kept.copy_to(&out->kept, sections.ranks());
    return clean;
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
    size_t e = 0;   // its values are in the order of the sections
    for (size_t k = 0; k < read_sections; k++) {
        if (k > 0) o += '\n';
        o.append("[").append(known_sections[k]) += "]\n";
        for (; e < GameEntries::slots && ours.sections[e] == Section(k); e++)
            if (ours.written[e]) add_entry_line(&o, ours.at[e].name, ours.at[e].value);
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
    // Lines the game does not read may repeat a name with other values: the
    // n-th line of a name takes the n-th value `s` keeps of it, and values
    // beyond the file's lines are added. The kept values are sorted by name
    // (section, then name), each name's in the order kept; a name is found
    // by a binary search, and its lines in the file and those seen so far
    // are counted at the index of its first value. When `s` keeps what was
    // read, none are sorted: each such line stays as it is (the file's n-th
    // line of a name is the n-th value read of it).
    const bool kept_as_read = same_lines(s.kept, read.kept);
    // What `s` holds otherwise than the file. Of the game's keys the last
    // value read wins, so a changed one rewrites every line of its name.
    const GameEntries had(read), now(s);
    std::vector<EntryView> changed;
    changed.reserve(GameEntries::slots + (kept_as_read ? 0 : s.kept.size()));
    for (size_t i = 0; i < GameEntries::slots; i++)
        if (now.written[i] && (!had.written[i] || !same(had.at[i].value, now.at[i].value)))
            changed.push_back(now.at[i]);
    const size_t rewritable = changed.size();
    std::vector<EntryView> kept;
    if (!kept_as_read) kept.reserve(s.kept.size());
    for (size_t i = 0; !kept_as_read && i < s.kept.size(); i++)
        kept.push_back({s.kept[i].section, s.kept[i].name, s.kept[i].value});
    auto name_less = [](const EntryView &a, const EntryView &b) {
        return std::tie(a.section, a.name) < std::tie(b.section, b.name);
    };
    std::stable_sort(kept.begin(), kept.end(), name_less);
    auto first_of = [&](std::string_view section, std::string_view name) {
        if (kept.empty()) return std::string_view::npos;
        auto k = std::lower_bound(kept.begin(), kept.end(), EntryView{section, name, {}}, name_less);
        return k != kept.end() && same(k->section, section) && same(k->name, name) ? size_t(k - kept.begin())
                                                                                  : std::string_view::npos;
    };
    auto same_name = [&](size_t i, size_t j) {
        return i < kept.size() && same(kept[i].section, kept[j].section) && same(kept[i].name, kept[j].name);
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
    std::string_view section;
    Section kind = no_section;
    out.reserve(original.size() + 256);
    // Keys missing from a section go after its last line, before the blank
    // lines that part it from the next.
    auto add_missing = [&](std::string_view sec) {
        for (size_t i = 0; i < changed.size(); i++)
            if (!done[i] && same(changed[i].section, sec)) {
                add_entry_line(&out, changed[i].name, changed[i].value);
                done[i] = true;
            }
        out += blanks;
        blanks.clear();
    };
    const char *const file_end = original.data() + original.size();
    Line l;
    for (const char *at = original.data(); at < file_end; at = l.next) {
        read_line(at, file_end, &l);
        const char *const start = at;
        std::string_view with;   // the value the line is written with; none: as it is
        bool rewrite = false;
        switch (l.kind) {
        case Line::unreadable:
            continue;   // the copy set aside keeps it
        case Line::blank:
            add_line_as_is(&blanks, start, l);
            continue;
        case Line::heading:
            add_missing(section);
            section = l.name;
            kind = section_of(section);
            break;
        case Line::entry:
            if (field_of(kind, l.name) == no_field) {
                size_t first = first_of(section, l.name);
                if (first != std::string_view::npos) {
                    size_t n = first + seen[first]++;
                    if (same_name(n, first) && !same(kept[n].value, l.value)) with = kept[n].value, rewrite = true;
                }
            } else {
                for (size_t i = 0; i < rewritable; i++)
                    if (same(changed[i].section, section) && same(changed[i].name, l.name)) {
                        with = changed[i].value, rewrite = true;
                        done[i] = true;
                    }
            }
            break;
        default:
            break;
        }
        if (!blanks.empty()) {
            out += blanks;
            blanks.clear();
        }
        if (rewrite) add_entry_line(&out, l.name, with);
        else add_line_as_is(&out, start, l);
    }
    add_missing(section);
    // Sections the file does not have yet, in the order of the game's text.
    for (size_t i = 0; i < changed.size(); i++) {
        if (done[i]) continue;
        out.append(out.empty() ? "[" : "\n[").append(changed[i].section) += "]\n";
        for (size_t j = i; j < changed.size(); j++)
            if (!done[j] && same(changed[j].section, changed[i].section)) {
                add_entry_line(&out, changed[j].name, changed[j].value);
                done[j] = true;
            }
    }
    return out;
}

int read_truth(const char *text, int *out) { return truth(text, out); }
