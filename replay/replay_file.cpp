/*
 * Turns a replay into bytes and back, moves those bytes to and from disk, and compares the
 * summaries of two runs. Saving goes from write_file through encode to files::replace_file;
 * loading gathers the whole file in read_file and hands it to decode, which walks it with a
 * Reader. Fields have no tags, so decode must take them in exactly the order and widths encode
 * puts them. A new field therefore needs a change in both functions, a higher format version and a
 * default for older files.
 */
#include "replay/replay_file.h"

#include "files/careful_write.h"
#include "files/printable.h"

#include <cerrno>

#include <cstdio>
#include <cstring>

namespace replay {

// compare pairs these with Summary::values by index, so the order here must match the order in
// which the values are filled in.
const char *const summary_field_names[summary_fields] = {
    "score",       "health",       "level",         "level clock ms",  "world objects",
    "hostiles",    "projectiles",  "messages",      "items",           "frames",
    "positions checksum",
};

// Four bytes without a terminating zero: compare them with memcmp and a length of 4, not with
// string functions.
static const char magic[4] = {'S', 'H', 'R', 'P'};

namespace {

// Appends the low `bytes` bytes of v, least significant first, whatever the host's byte order:
// put(out, 6, 2) appends 06 00. Higher bytes are dropped silently.
void put(std::vector<uint8_t> &out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; i++) out.push_back(uint8_t(v >> (8 * i)));
}

// Reads from a bounded range; any read past its end fails the whole decode.
struct Reader {
    const uint8_t *p;
    size_t left;
    bool ok = true;
    // A read that does not fit returns 0, moves nothing and clears ok, which is not set again.
    // Callers can thus make several reads in a row and test ok once afterwards, before they trust
    // the values.
    uint64_t get(int bytes) {
        if (left < size_t(bytes)) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; i++) v |= uint64_t(p[i]) << (8 * i);
        p += bytes;
        left -= bytes;
        return v;
    }
};

}  // namespace

std::vector<uint8_t> encode(const File &file) {
    std::vector<uint8_t> out(magic, magic + 4);
    put(out, format_version, 2);
    // Cutting the name to the maximum keeps its length within the one byte written for it and
    // within what decode accepts.
    size_t n = file.program_version.size() < size_t(max_version_length) ? file.program_version.size()
                                                                       : max_version_length;
    put(out, n, 1);
    out.insert(out.end(), file.program_version.begin(), file.program_version.begin() + n);
    // Only the low byte goes out and no range is checked here, so the caller must supply values
    // that decode accepts.
    put(out, uint64_t(file.start_level), 1);
    put(out, file.seed, 4);
    n = file.difficulty.size() < size_t(max_difficulty_length) ? file.difficulty.size() : max_difficulty_length;
    put(out, n, 1);
    out.insert(out.end(), file.difficulty.begin(), file.difficulty.begin() + n);
    put(out, uint64_t(file.speed), 1);
    put(out, uint64_t(file.invincible), 1);
    put(out, uint64_t(file.at_boss), 1);
    put(out, uint64_t(file.from_title), 1);
    put(out, file.events.size(), 4);
    out.insert(out.end(), file.events.begin(), file.events.end());
    put(out, summary_fields, 1);
    // The cast keeps the bit pattern of a negative value: -1 becomes eight FF bytes, which decode
    // casts back to -1.
    for (int64_t v : file.summary.values) put(out, uint64_t(v), 8);
    return out;
}

// Fields are stored into *file as they are read, so after a false return it may hold a mixture of
// old and new values. Use it only when the result is true.
bool decode(const uint8_t *data, size_t size, File *file, std::string *error) {
    Reader r{data, size};
    auto fail = [&](const char *why) {
        *error = why;
        return false;
    };
    // The size is tested first so that memcmp does not read past a shorter buffer; empty input
    // ends here too.
    if (size < 4 || memcmp(data, magic, 4) != 0) return fail("not a replay file");
    r.get(4);
    uint64_t version = r.get(2);
    if (!r.ok) return fail("the replay file is truncated");
    // Formats 2 and 3 get a message of their own; 0, 1 and anything above format_version fall to
    // the next check.
    if (version < uint64_t(oldest_format_read) && version >= 2) {
        *error = "replay format " + std::to_string(version) +
                 " kept the keys pressed, not the game's commands; this program reads formats " +
                 std::to_string(oldest_format_read) + " to " + std::to_string(format_version) +
                 " only: record the game again";
        return false;
    }
    if (version > uint64_t(format_version) || version < 2) {
        *error = "replay format " + std::to_string(version) + ", this program reads formats " +
                 std::to_string(oldest_format_read) + " to " + std::to_string(format_version);
        return false;
    }
    uint64_t n = r.get(1);
    // The text is copied straight from r.p, not through get, so its length has to be checked
    // against r.left here, and p and left moved on by hand.
    if (!r.ok || n > uint64_t(max_version_length) || n > r.left) return fail("the replay file is truncated");
    file->program_version.assign(reinterpret_cast<const char *>(r.p), size_t(n));
    r.p += n;
    r.left -= size_t(n);
    file->start_level = int(r.get(1));
    file->seed = uint32_t(r.get(4));
    n = r.get(1);
    if (!r.ok || n > r.left) return fail("the replay file is truncated");
    if (n == 0 || n > uint64_t(max_difficulty_length)) return fail("the replay file names no difficulty the game has");
    file->difficulty.assign(reinterpret_cast<const char *>(r.p), size_t(n));
    r.p += n;
    r.left -= size_t(n);
    // A format 4 file has no bytes for these, and the caller's File may hold values from earlier
    // use, so the defaults are set before the version is looked at.
    file->speed = 100;
    file->invincible = 0;
    if (version >= 5) {
        uint64_t speed = r.get(1), invincible = r.get(1);
        if (!r.ok) return fail("the replay file is truncated");
        if (speed < 50 || speed > 100 || invincible > 1) return fail("the replay file's assists are not the game's");
        file->speed = int(speed);
        file->invincible = int(invincible);
    }
    file->at_boss = 0;
    file->from_title = 0;
    if (version >= 6) {
        uint64_t at_boss = r.get(1), from_title = r.get(1);
        if (!r.ok) return fail("the replay file is truncated");
        if (at_boss > 1 || from_title > 1) return fail("the replay file's start is not one the game makes");
        file->at_boss = int(at_boss);
        file->from_title = int(from_title);
    }
    uint64_t events = r.get(4);
    if (!r.ok) return fail("the replay file is truncated");
    // Tested before the bytes left, so an excessive count is reported as such and not as a
    // truncated file.
    if (events > max_events_bytes) return fail("the replay file holds more input than any game makes");
    if (events > r.left) return fail("the replay file is truncated");
    if (file->start_level > 99) return fail("the replay file starts at a level the game does not have");
    file->events.assign(r.p, r.p + events);
    r.p += events;
    r.left -= size_t(events);
    uint64_t fields = r.get(1);
    if (!r.ok) return fail("the replay file is truncated");
    // Summary values are known only by position, so a file with another count cannot be matched to
    // the fields.
    if (fields != uint64_t(summary_fields)) return fail("the replay file's summary is not this program's");
    for (int64_t &v : file->summary.values) v = int64_t(r.get(8));
    if (!r.ok) return fail("the replay file is truncated");
    if (r.left != 0) return fail("the replay file has bytes after its end");
    return true;
}

bool read_file(const std::string &path, File *file, std::string *error) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot open the replay " + files::printable(path) + ": " + strerror(errno);
        return false;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    bool too_big = false;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) {
        // Checked before the chunk is added, so the buffer does not grow past max_file_bytes; a
        // file of exactly that size is still accepted.
        if (bytes.size() + got > max_file_bytes) {
            too_big = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // The stream's error flag has to be read before fclose, after which f may not be used.
    bool failed = ferror(f) != 0;
    fclose(f);
    if (too_big) {
        *error = files::printable(path) + ": too large for a replay";
        return false;
    }
    if (failed) {
        *error = "cannot read the replay " + files::printable(path);
        return false;
    }
    if (!decode(bytes.data(), bytes.size(), file, error)) {
        *error = files::printable(path) + ": " + *error;
        return false;
    }
    return true;
}

bool write_file(const std::string &path, const File &file, std::string *error) {
    std::vector<uint8_t> bytes = encode(file);
    // A replay is the player's to share: readable by others, as the umask allows.
    std::string why = files::replace_file(path, bytes.data(), bytes.size(), 0666);
    if (why.empty()) return true;
    *error = "could not save the replay " + files::printable(path) + ": " + why;
    return false;
}

// Played comes before recorded in the text: a score of 1200 recorded and 1300 played gives "replay
// differs: score 1300, recorded 1200", with further fields joined by "; ".
std::string compare(const Summary &recorded, const Summary &played) {
    std::string differs;
    for (int i = 0; i < summary_fields; i++) {
        if (recorded.values[i] == played.values[i]) continue;
        differs += differs.empty() ? "replay differs: " : "; ";
        differs += std::string(summary_field_names[i]) + " " + std::to_string(played.values[i]) +
                   ", recorded " + std::to_string(recorded.values[i]);
    }
    return differs.empty() ? "replay matches" : differs;
}

}  // namespace replay
