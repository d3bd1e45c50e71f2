// The generated sounds and tunes: files the engines can load, sensible
// lengths and levels, clean edges and loops, the same bytes on every build,
// and clear errors from the tune compiler on bad source.
#include "tools/make_sounds/midi_file.h"
#include "tools/make_sounds/sound_recipes.h"
#include "tools/make_sounds/tune_source.h"
#include "tools/make_sounds/wav_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened comes back empty, which read_wav reports as "not RIFF WAVE" and
// read_midi as "bad MThd".
std::vector<uint8_t> read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string read_text(const std::string &path) {
    // Binary mode hands compile_tune the same bytes that make_tunes reads.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// WAV fields are little-endian and MIDI fields big-endian, hence two sets of readers. None of them
// checks bounds, so the caller must know that the bytes exist. The top byte is cast before its
// shift because it could otherwise reach the sign bit of an int.
uint32_t le32(const std::vector<uint8_t> &b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}
uint32_t le16(const std::vector<uint8_t> &b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t be32(const std::vector<uint8_t> &b, size_t at) {
    return (uint32_t)b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}
uint32_t be16(const std::vector<uint8_t> &b, size_t at) { return b[at] << 8 | b[at + 1]; }
bool tag_at(const std::vector<uint8_t> &b, size_t at, const char *tag) {
    // A tag that would run past the end counts as absent, so this can be called at any offset.
    return at + 4 <= b.size() && std::equal(tag, tag + 4, b.begin() + at);
}

// --- WAV files -----------------------------------------------------------

// A WAV read the way a strict loader would: every chunk inside the file,
// PCM 16-bit mono. `error` names the first thing wrong.
struct WavInfo {
    int rate = 0;
    std::vector<int> samples;
    // Empty means that the file passed; otherwise the other fields hold whatever was read before
    // the fault.
    std::string error;
};

WavInfo read_wav(const std::vector<uint8_t> &b) {
    WavInfo w;
    // In these returns the comma sets the error first and then yields w as the result.
    if (b.size() < 12 || !tag_at(b, 0, "RIFF") || !tag_at(b, 8, "WAVE")) return w.error = "not RIFF WAVE", w;
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
    if (le32(b, 4) != b.size() - 8) return w.error = "RIFF size disagrees with the file", w;
    bool have_fmt = false, have_data = false;
    for (size_t at = 12; at < b.size();) {
        if (at + 8 > b.size()) return w.error = "truncated chunk header", w;
        uint32_t len = le32(b, at + 4);
        // Written as a subtraction so that a huge len cannot overflow a sum. The header check
        // above guarantees that size - at - 8 does not go below zero.
        if (len > b.size() - at - 8) return w.error = "chunk runs past the end", w;
        if (tag_at(b, at, "fmt ")) {
            if (len < 16) return w.error = "short fmt chunk", w;
            if (le16(b, at + 8) != 1) return w.error = "not PCM", w;
            if (le16(b, at + 10) != 1) return w.error = "not mono", w;
            w.rate = (int)le32(b, at + 12);
            if (w.rate != 22050 && w.rate != 44100) return w.error = "odd sample rate", w;
            // One 16-bit channel takes 2 bytes a sample, so at 44100 Hz the byte rate must be
            // 88200, the block size 2 and the depth 16 bits.
            if (le32(b, at + 16) != (uint32_t)w.rate * 2 || le16(b, at + 20) != 2 || le16(b, at + 22) != 16)
                return w.error = "not 16-bit or inconsistent rates", w;
            have_fmt = true;
        } else if (tag_at(b, at, "data")) {
            if (!have_fmt) return w.error = "data before fmt", w;
            if (len % 2) return w.error = "odd data size", w;
            // The cast restores the sign: bytes 00 C0 read as 0xC000 and become -16384.
            for (uint32_t i = 0; i < len; i += 2) w.samples.push_back((int16_t)le16(b, at + 8 + i));
            have_data = true;
        }
        // Chunks start on even offsets, and the padding byte after an odd one is not counted in
        // len. Chunks with other tags are stepped over here too.
        at += 8 + len + (len & 1);
    }
    if (!have_data) w.error = "no data chunk";
    return w;
}

// Decibels relative to full scale: 32768 gives 0 and 16384 about -6. The floor of 1e-9 keeps log10
// away from zero when the input is silence.
double to_db(double v) { return 20.0 * std::log10(std::max(v, 1e-9) / 32768.0); }

// What one file is held to. The loop flag waives the fade-out check, since a looped sound runs on
// into its own start.
struct SoundCase {
    const char *file;
    double min_seconds, max_seconds;
    bool loop;
};

const SoundCase sound_cases[] = {
    {"laser.wav", 0.1, 0.5, false},    {"laser2.wav", 0.1, 0.4, false},   {"shot.wav", 0.1, 0.6, false},
    {"shot2.wav", 0.1, 0.6, false},    {"item.wav", 0.2, 1.2, false},     {"explode.wav", 0.8, 1.5, false},
    {"explode2.wav", 0.3, 1.0, false}, {"explode3.wav", 0.5, 1.5, false}, {"wind.wav", 1.5, 2.5, true},
    {"activate.wav", 0.5, 1.5, false},
};

TEST(SoundFiles, EveryWavIsShortCleanPcmAtSensibleLevels) {
    for (const SoundCase &c : sound_cases) {
        SCOPED_TRACE(c.file);
        WavInfo w = read_wav(read_file(std::string(DATA_DIR) + "/" + c.file));
        ASSERT_EQ(w.error, "");
        size_t n = w.samples.size();
        double seconds = (double)n / w.rate;
        EXPECT_GE(seconds, c.min_seconds);
        EXPECT_LE(seconds, c.max_seconds);

        int peak = 0, at_rail = 0;
        double energy = 0.0;
        for (int s : w.samples) {
            peak = std::max(peak, std::abs(s));
            // Counts samples at either limit of the 16-bit range; the negative one, -32768, has a
            // magnitude of 32768, so the test is >= and not ==.
            at_rail += std::abs(s) >= 32767;
            energy += (double)s * s;
        }
        EXPECT_EQ(at_rail, 0) << "clipped samples";
        // The recipes normalise to -3 dB, a peak near 23198; the tolerance admits roughly 20700 to
        // 26000.
        EXPECT_NEAR(to_db(peak), -3.0, 1.0);
        // The RMS level looks at the whole sound, so a file with one loud spike and little else
        // fails here although its peak is right. The limit of -30 dB is an RMS of about 1036.
        EXPECT_GT(to_db(std::sqrt(energy / n)), -30.0) << "nearly silent";

        // No click where a voice starts: the first samples are near zero.
        // One-shots also fade to zero; the loop's end is checked below.
        EXPECT_LE(std::abs(w.samples[0]), 328);
        // 328 is one percent of full scale, about -40 dB.
        EXPECT_LE(std::abs(w.samples[1]), 328);
        if (!c.loop) {
            EXPECT_LE(std::abs(w.samples[n - 1]), 328);
            EXPECT_LE(std::abs(w.samples[n - 2]), 328);
        }
    }
}

// The reader above guards the sound files, so it must see the faults.
TEST(SoundFiles, ReaderSeesBrokenFiles) {
    const std::vector<uint8_t> good = encode_wav(Wave{0.0f, 0.5f, -0.5f, 0.0f});
    WavInfo ok = read_wav(good);
    ASSERT_EQ(ok.error, "");
    // Half scale must come out as 16384 with either sign, which pins the scaling of encode_wav as
    // well as the reader.
    EXPECT_EQ(ok.samples, (std::vector<int>{0, 16384, -16384, 0}));

    // Changes one byte of a good file. The offsets used below rely on a 16-byte fmt chunk at 12:
    // its format is at 20, channel count at 22 and bit depth at 34, and the data chunk follows
    // with its tag at 36 and size at 40.
    auto broken = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // Each file has one fault and must be refused for that reason, not just refused. Changing the
    // data tag makes the chunk an unknown one, which is skipped, so the complaint is that no data
    // was found. The file cut to 20 bytes already fails on the RIFF size, which is checked before
    // the chunks.
    struct Case {
        std::vector<uint8_t> file;
        const char *error;
    } cases[] = {
        {broken(4, good[4] + 2), "RIFF size"},
        {broken(20, 3), "not PCM"},
        {broken(22, 2), "not mono"},
        {broken(34, 8), "not 16-bit"},
        {broken(40, good[40] + 2), "runs past the end"},
        {broken(36, 'X'), "no data chunk"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 20), "RIFF size"},
    };
    for (const Case &c : cases) {
        std::string error = read_wav(c.file).error;
        // Matches part of the message, so its wording can grow without breaking the test.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.error << " / got: " << error;
    }
}

// Largest and typical step between neighbouring samples, over a range.
std::pair<int, int> steps(const std::vector<int> &s, size_t from, size_t to) {
    // The range must hold at least two samples, or d stays empty and back() has nothing to return.
    // The typical step is the median, which a few large jumps hardly move.
    std::vector<int> d;
    for (size_t i = from; i + 1 < to; i++) d.push_back(std::abs(s[i + 1] - s[i]));
    std::sort(d.begin(), d.end());
    return {d.back(), d[d.size() / 2]};
}

double rms(const std::vector<int> &s, size_t from, size_t to) {
    // Summed as double because the squares of loud samples would soon overflow an int. The range
    // must not be empty, as its length is the divisor.
    double e = 0.0;
    for (size_t i = from; i < to; i++) e += (double)s[i] * s[i];
    return std::sqrt(e / (to - from));
}

TEST(SoundFiles, WindLoopsWithoutASeam) {
    WavInfo w = read_wav(read_file(std::string(DATA_DIR) + "/wind.wav"));
    ASSERT_EQ(w.error, "");
    const std::vector<int> &s = w.samples;
    // A tenth of a second in samples: 4410 at 44100 Hz.
    size_t n = s.size(), tenth = w.rate / 10;
    // The jump from the last sample back to the first is no bigger than the
    // steps around it.
    int seam = std::abs(s[0] - s[n - 1]);
    auto near_end = steps(s, n - tenth, n), near_start = steps(s, 0, tenth);
    EXPECT_LE(seam, std::max(near_end.first, near_start.first));
    // A single big step nearby would make the limit above too generous, so the seam is also held
    // to four times the median step. The 1 keeps that limit above zero if the median is 0.
    EXPECT_LE(seam, 4 * std::max({near_end.second, near_start.second, 1}));
    // And the level runs on across it: the last and first 100 ms match.
    EXPECT_NEAR(to_db(rms(s, n - tenth, n)), to_db(rms(s, 0, tenth)), 3.0);
    // It hums all the way through: no 100 ms window falls quiet.
    for (size_t at = 0; at + tenth <= n; at += tenth) EXPECT_GT(to_db(rms(s, at, at + tenth)), -25.0) << at;
}

TEST(SoundFiles, AllTenSoundsDiffer) {
    std::set<std::vector<uint8_t>> seen;
    // The set keeps one copy of equal contents, so two identical files would bring the count below
    // ten.
    for (const SoundCase &c : sound_cases) seen.insert(read_file(std::string(DATA_DIR) + "/" + c.file));
    EXPECT_EQ(seen.size(), 10u);
}

TEST(SoundFiles, SynthesisGivesTheSameBytesAsTheBuild) {
    ASSERT_EQ(sound_recipe_count, 10);
    for (int i = 0; i < sound_recipe_count; i++) {
        SCOPED_TRACE(sound_recipes[i].file);
        std::vector<uint8_t> again = encode_wav(sound_recipes[i].make());
        // Making the sound twice in one process reveals state left over from an earlier call, such
        // as a generator that is not reseeded. The comparison with the file then covers a separate
        // run of the program.
        EXPECT_EQ(again, encode_wav(sound_recipes[i].make()));
        EXPECT_TRUE(again == read_file(std::string(DATA_DIR) + "/" + sound_recipes[i].file));
    }
}

// --- MIDI files ----------------------------------------------------------

struct MidiNote {
    // Absolute ticks from the start of the track. While a note is still sounding, off is 0.
    uint32_t on, off;
    // Channels count from 0 here, so the drum channel 10 of a tune source is 9.
    int channel, key, velocity;
};

// A Standard MIDI File read strictly: chunk lengths, running status, meta
// and sysex lengths, every note-on closed by its note-off before the track's
// end-of-track. `error` names the first fault.
struct MidiInfo {
    int format = -1, division = 0;
    // end_tick is that of the longest track. bar_ticks stays 0 without a time signature, and if
    // there are several the last one read wins.
    uint32_t end_tick = 0, bar_ticks = 0;
    double seconds = 0.0;
    std::vector<MidiNote> notes;
    std::map<int, uint32_t> first_program_tick;   // by channel
    std::string error;
};

// Reads 7 bits from each byte until one has its high bit clear: 0x83 0x60 gives 3 * 128 + 96 =
// 480. Returns false if the data stops first or if a fourth byte still asks for more. On success,
// at is left just past the quantity.
bool read_vlq(const std::vector<uint8_t> &b, size_t &at, size_t end, uint32_t &v) {
    v = 0;
    for (int i = 0; i < 4; i++) {
        if (at >= end) return false;
        uint8_t c = b[at++];
        v = v << 7 | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}

MidiInfo read_midi(const std::vector<uint8_t> &b) {
    MidiInfo m;
    // The size test comes before be32, which does not check bounds itself.
    if (!tag_at(b, 0, "MThd") || b.size() < 14 || be32(b, 4) != 6) return m.error = "bad MThd", m;
    m.format = (int)be16(b, 8);
    uint32_t tracks = be16(b, 10);
    m.division = (int)be16(b, 12);
    // Format 0 means exactly one track and format 1 allows several; format 2 is refused.
    if (m.format > 1 || tracks < 1 || (m.format == 0 && tracks != 1)) return m.error = "bad format or track count", m;
    // With the top bit set the field would count SMPTE frames, and there would be no ticks per
    // quarter to work with.
    if (m.division <= 0 || m.division >= 0x8000) return m.error = "bad division", m;
    // Declared outside the track loop, because a tempo set in one track governs the timing of the
    // whole file.
    std::map<uint32_t, uint32_t> tempo;   // tick -> microseconds per quarter
    size_t at = 14;
    for (uint32_t t = 0; t < tracks; t++) {
        if (!tag_at(b, at, "MTrk") || at + 8 > b.size()) return m.error = "missing MTrk", m;
        size_t end = at + 8 + be32(b, at + 4);
        if (end > b.size()) return m.error = "MTrk runs past the end", m;
        at += 8;
        uint32_t tick = 0;
        // The status byte that a following event may leave out, or -1 when there is none. It
        // starts afresh in each track.
        int running = -1;
        bool ended = false;
        // Notes still open for each channel and key, oldest first. It belongs to one track, so a
        // note has to be closed in the track that opened it.
        std::map<std::pair<int, int>, std::vector<MidiNote>> sounding;
        while (at < end && !ended) {
            uint32_t delta;
            if (!read_vlq(b, at, end, delta)) return m.error = "bad delta", m;
            tick += delta;
            if (at >= end) return m.error = "event cut off", m;
            int status = b[at];
            // A byte below 0x80 is data, so the status was left out. The position stays where it
            // is, because this byte is the first data byte of the event.
            if (status < 0x80) {
                if (running < 0) return m.error = "data byte without running status", m;
                status = running;
            } else {
                at++;
            }
            if (status == 0xFF) {
                running = -1;
                if (at >= end) return m.error = "meta cut off", m;
                int type = b[at++];
                uint32_t len;
                if (!read_vlq(b, at, end, len) || len > end - at) return m.error = "bad meta length", m;
                // Three bytes, high byte first. A second tempo on the same tick replaces the
                // first.
                if (type == 0x51 && len == 3) tempo[tick] = b[at] << 16 | b[at + 1] << 8 | b[at + 2];
                // The denominator is stored as a power of two, hence the shift. 6/8 at division
                // 480 is 6 * 480 * 4 = 11520, shifted right by 3, which makes 1440 ticks.
                if (type == 0x58 && len == 4) m.bar_ticks = (uint32_t)(b[at] * m.division * 4 >> b[at + 1]);
                if (type == 0x2F) {
                    if (len != 0) return m.error = "bad end-of-track", m;
                    // Ends the event loop once this event has been stepped over. Bytes left in the
                    // chunk are then caught by the check after the loop.
                    ended = true;
                    m.end_tick = std::max(m.end_tick, tick);
                }
                at += len;
            } else if (status == 0xF0 || status == 0xF7) {
                running = -1;
                uint32_t len;
                if (!read_vlq(b, at, end, len) || len > end - at) return m.error = "bad sysex length", m;
                at += len;
            } else if (status >= 0xF0) {
                return m.error = "system event in a file", m;
            } else {
                running = status;
                int kind = status & 0xF0, channel = status & 0x0F;
                // Program change and channel pressure carry one data byte, the other channel
                // events two.
                size_t need = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
                if (at + need > end) return m.error = "channel event cut off", m;
                for (size_t k = 0; k < need; k++)
                    if (b[at + k] & 0x80) return m.error = "status byte inside an event", m;
                int key = b[at], velocity = need == 2 ? b[at + 1] : 0;
                at += need;
                // Only the first program change of a channel is kept, since the tune test asks
                // whether an instrument was chosen before the first note.
                if (kind == 0xC0 && !m.first_program_tick.count(channel)) m.first_program_tick[channel] = tick;
                // A note-on with velocity 0 counts as a note-off, so it falls through to the
                // branch below.
                if (kind == 0x90 && velocity > 0) {
                    sounding[{channel, key}].push_back({tick, 0, channel, key, velocity});
                } else if (kind == 0x80 || kind == 0x90) {
                    // If a key was struck twice before its release, the note-off closes the older
                    // note. Notes enter m.notes as they end, so the list is not in order of their
                    // starts, and the tests that need that order sort or search for it.
                    auto &open = sounding[{channel, key}];
                    if (open.empty()) return m.error = "note-off without note-on", m;
                    open.front().off = tick;
                    m.notes.push_back(open.front());
                    open.erase(open.begin());
                }
            }
        }
        if (!ended || at != end) return m.error = "track does not end with its end-of-track", m;
        // Lookups above may leave empty lists in the map, so only a list that still holds a note
        // is a fault.
        for (auto &s : sounding)
            if (!s.second.empty()) return m.error = "note left hanging at end-of-track", m;
    }
    if (at != b.size()) return m.error = "bytes after the last track", m;
    // Playing time through the tempo map (120 bpm until the first tempo).
    uint32_t last = 0, us = 500000;
    for (auto &t : tempo) {
        // A tempo on or after the last tick has no playing time left to change.
        if (t.first >= m.end_tick) break;
        m.seconds += (double)(t.first - last) / m.division * us / 1e6;
        last = t.first;
        us = t.second;
    }
    // The stretch after the last tempo change. With no tempo events it is the whole tune: 1920
    // ticks at division 480 are four quarters of 500000 microseconds, or 2 seconds.
    m.seconds += (double)(m.end_tick - last) / m.division * us / 1e6;
    return m;
}

// The reader above is what guards the tune files, so it must see the faults.
std::vector<uint8_t> smf(std::vector<uint8_t> track) {
    // Wraps raw track bytes in a format 0 header with one track and division 0x01E0, which is 480.
    // The track length goes into a single byte, so a test track must stay below 256 bytes.
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0,
                              (uint8_t)track.size()};
    for (uint8_t c : track) b.push_back(c);
    return b;
}

TEST(TuneFiles, ReaderSeesBrokenFiles) {
    // Note on, then off by running status (velocity 0), then end-of-track.
    std::vector<uint8_t> good = {0, 0x90, 60, 100, 0x83, 0x60, 60, 0, 0, 0xFF, 0x2F, 0};
    MidiInfo ok = read_midi(smf(good));
    ASSERT_EQ(ok.error, "");
    ASSERT_EQ(ok.notes.size(), 1u);
    // The delta 0x83 0x60 is 480 ticks, one quarter at this division, and lasts half a second at
    // the default 120 bpm.
    EXPECT_EQ(ok.notes[0].off, 480u);
    EXPECT_DOUBLE_EQ(ok.seconds, 0.5);

    // Most tracks here are short event lists with one thing wrong. The lambdas damage the
    // container instead: byte 21 is the low byte of the track length and byte 9 the low byte of
    // the format.
    struct Case {
        std::vector<uint8_t> file;
        const char *error;
    } cases[] = {
        {smf({0, 0x90, 60, 100, 0, 0xFF, 0x2F, 0}), "note left hanging"},
        {smf({0, 0x80, 60, 0, 0, 0xFF, 0x2F, 0}), "note-off without note-on"},
        {smf({0, 60, 100, 0, 0xFF, 0x2F, 0}), "without running status"},
        {smf({0, 0x90, 60, 100, 0x83, 0x60, 60, 0}), "does not end with its end-of-track"},
        {smf({0, 0x90, 60, 100, 0x83, 0x60, 60, 0, 0, 0xFF, 0x2F, 0, 0, 0x90, 61, 1}), "does not end"},
        {smf({0, 0xFF, 0x03, 40, 'x'}), "bad meta length"},
        {[&] { auto b = smf(good); b[21] += 1; return b; }(), "runs past the end"},
        {[&] { auto b = smf(good); b.push_back(0); return b; }(), "bytes after the last track"},
        {[&] { auto b = smf(good); b[9] = 2; return b; }(), "bad format"},
    };
    for (const Case &c : cases) {
        std::string error = read_midi(c.file).error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.error << " / got: " << error;
    }
}

// Stems of the file names, shared by the .tune sources and the compiled .mid files.
const char *tune_names[] = {"level0", "level1", "level2", "level3", "level4", "level5", "level6", "credits"};

TEST(TuneFiles, EveryTuneParsesLoopsCleanlyAndLastsOneToTwoMinutes) {
    for (const char *name : tune_names) {
        SCOPED_TRACE(name);
        MidiInfo m = read_midi(read_file(std::string(DATA_DIR) + "/" + name + ".mid"));
        ASSERT_EQ(m.error, "");
        EXPECT_GE(m.seconds, 60.0);
        EXPECT_LE(m.seconds, 120.0);
        // Has to stop the test on failure, because the next line divides by bar_ticks.
        ASSERT_GT(m.bar_ticks, 0u) << "no time signature";
        EXPECT_EQ(m.end_tick % m.bar_ticks, 0u) << "loop point is not on a bar line";
        ASSERT_GT(m.notes.size(), 200u);
        // General MIDI: every melodic channel picks its instrument before
        // its first note; the drums are on channel 10.
        std::map<int, uint32_t> first_note;
        // Looks for the smallest start on each channel, since read_midi lists notes by when they
        // end.
        for (const MidiNote &n : m.notes)
            if (!first_note.count(n.channel) || n.on < first_note[n.channel]) first_note[n.channel] = n.on;
        EXPECT_TRUE(first_note.count(9)) << "no drums on channel 10";
        for (auto &f : first_note) {
            if (f.first == 9) continue;
            ASSERT_TRUE(m.first_program_tick.count(f.first)) << "channel " << f.first + 1;
            // The program change may share a tick with the first note: rank_setup puts it ahead of
            // the note-on when the file is written.
            EXPECT_LE(m.first_program_tick[f.first], f.second);
        }
        for (const MidiNote &n : m.notes) EXPECT_LE(n.off, m.end_tick);
    }
}

TEST(TuneFiles, CompilingTheSourceGivesTheSameBytesAsTheBuild) {
    for (const char *name : tune_names) {
        SCOPED_TRACE(name);
        std::string source = read_text(std::string(TUNE_SOURCE_DIR) + "/" + name + ".tune");
        // Two separate results from one source, so that state carried over from the first
        // compilation would show up as different bytes.
        CompiledTune a, b;
        std::string error;
        ASSERT_TRUE(compile_tune(source, a, error)) << error;
        ASSERT_TRUE(compile_tune(source, b, error)) << error;
        std::vector<uint8_t> bytes = encode_midi_file(a.events, a.end_tick);
        EXPECT_EQ(bytes, encode_midi_file(b.events, b.end_tick));
        EXPECT_TRUE(bytes == read_file(std::string(DATA_DIR) + "/" + name + ".mid"));
    }
}

// --- The tune compiler ---------------------------------------------------

MidiInfo compile_and_read(const std::string &source) {
    // A refusal by the compiler is handed back in the error field, so one check of m.error in the
    // caller covers both compiling and reading.
    CompiledTune tune;
    std::string error;
    if (!compile_tune(source, tune, error)) {
        MidiInfo m;
        m.error = "compile: " + error;
        return m;
    }
    return read_midi(encode_midi_file(tune.events, tune.end_tick));
}

// One bar of 4/4, 1920 ticks, in three voices. A length carries over to what follows: the '-' adds
// a second eighth to E4, and hat is an eighth like the kick before it. Voices a and b share a
// channel on purpose, and the song plays the pattern twice, the second time two semitones up.
const char *small_tune = R"(
tempo 120   # two seconds a bar
meter 4/4
voice a channel 1 program 1
voice b channel 1 program 1
voice kit channel 10
pattern p
  a: | C4/4 E4/8 - r/2 |   # comment after notes
  b: | r/2 C4+G4/4 r |
  kit: | [ kick/8 hat ]*2 snare!/2 |
end
song
  p
  p +2
end
)";

TEST(TuneCompiler, PlacesNotesHoldsChordsRepeatsAndTransposes) {
    MidiInfo m = compile_and_read(small_tune);
    ASSERT_EQ(m.error, "");
    EXPECT_EQ(m.format, 0);
    EXPECT_EQ(m.end_tick, 2u * 1920);
    EXPECT_DOUBLE_EQ(m.seconds, 4.0);
    // read_midi returns notes in the order they end. Sorting by start, channel and key gives each
    // note a fixed index to compare by.
    std::sort(m.notes.begin(), m.notes.end(), [](const MidiNote &x, const MidiNote &y) {
        return x.on != y.on ? x.on < y.on : x.channel != y.channel ? x.channel < y.channel : x.key < y.key;
    });
    // Each note ends a little early (an eighth of its length, at most 40
    // ticks) so that repeats are heard; '-' lengthens the E to a quarter.
    std::vector<MidiNote> want = {
        {0, 440, 0, 60, 90},      {0, 210, 9, 36, 90},      {240, 450, 9, 42, 90},
        {480, 920, 0, 64, 90},    {480, 690, 9, 36, 90},    {720, 930, 9, 42, 90},
        {960, 1400, 0, 60, 90},   {960, 1880, 9, 38, 115},  {960, 1400, 0, 67, 90},
    };
    // The list must be sorted by the same rule as m.notes for the indices to agree. Its end ticks
    // follow from the early release: an eighth of 240 ticks loses 30 and ends at 210, while a
    // quarter of 480 would lose 60 but is capped at 40 and ends at 440.
    std::sort(want.begin(), want.end(), [](const MidiNote &x, const MidiNote &y) {
        return x.on != y.on ? x.on < y.on : x.channel != y.channel ? x.channel < y.channel : x.key < y.key;
    });
    // Two passes of nine notes. The second pass starts at tick 1920, after every start in the
    // first, so its notes sort into the upper half of the list.
    ASSERT_EQ(m.notes.size(), 2 * want.size());
    for (size_t i = 0; i < want.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.notes[i].on, want[i].on);
        EXPECT_EQ(m.notes[i].channel, want[i].channel);
        EXPECT_EQ(m.notes[i].key, want[i].key);
        // Notes without a mark are expected at velocity 90, and the '!' on the snare raises it to
        // 115.
        EXPECT_EQ(m.notes[i].velocity, want[i].velocity);
        // Voice a's C4 meets voice b's C4 on the same channel at 960: the
        // earlier one ends there rather than overlapping.
        EXPECT_EQ(m.notes[i].off, want[i].off);
        // The second pass: a bar later, melody up a tone, drums unchanged.
        const MidiNote &later = m.notes[i + want.size()];
        EXPECT_EQ(later.on, want[i].on + 1920);
        EXPECT_EQ(later.key, want[i].key + (want[i].channel == 9 ? 0 : 2));
    }
}

TEST(TuneCompiler, BadSourceGivesALineNumberAndAReason) {
    const std::string head = "voice a channel 1\nvoice kit channel 10\n";
    const std::string tail = "song\n p\nend\n";
    // Some cases sit right at a limit. C4/4 and C4/8 make 480 + 240 = 720 ticks, short of a bar.
    // G9 is key 127, the highest in MIDI, so moving it up leaves the range. A repeat of 65 is
    // refused as such, while three nested repeats of 64 pass that test and fail on the total,
    // 262144 notes.
    struct Case {
        std::string source, error;
    } cases[] = {
        {head + "pattern p\n a: | C4/4 C4/8 | C4/2. |\nend\n" + tail, "line 4: '|' after 720 ticks"},
        {head + "pattern p\n a: C4/4*3\nend\n" + tail, "line 5: pattern 'p' does not end on a bar line"},
        {head + "pattern p\n a: C4/1\n kit: kick/2\nend\n" + tail, "voice 'kit' of pattern 'p' is 960 ticks"},
        {head + "pattern p\n z: C4/1\nend\n" + tail, "line 4: unknown voice 'z'"},
        {head + "pattern p\n kit: boom/1\nend\n" + tail, "unknown drum 'boom'"},
        {head + "pattern p\n a: H4/1\nend\n" + tail, "bad note 'H4'"},
        {head + "pattern p\n a: C10/1\nend\n" + tail, "bad octave"},
        {head + "pattern p\n a: G9/1\nend\nsong\n p +12\nend\n", "line 7: transpose takes a note out"},
        {head + "pattern p\n a: C4/3\nend\n" + tail, "bad length '/3'"},
        {head + "pattern p\n a: - C4/1\nend\n" + tail, "'-' holds nothing"},
        {head + "pattern p\n a: r/8 - C4/2..\nend\n" + tail, "'-' holds nothing"},
        {head + "pattern p\n a: [ C4/4 C4\nend\n" + tail, "'[' without ']'"},
        {head + "pattern p\n a: C4/4 ]*2\nend\n" + tail, "']' without '['"},
        {head + "pattern p\n a: [ C4/4 ]*65\nend\n" + tail, "bad group end"},
        {head + "pattern p\n a: C4*100/1\nend\n" + tail, "bad"},
        {head + "pattern p\n a: v200 C4/1\nend\n" + tail, "bad velocity"},
        {head + "pattern p\n a: C4+C4/1\nend\n" + tail, "note repeated in chord"},
        {head + "pattern p\n a: C4/1\n", "line 5: missing 'end'"},
        {head + "pattern p\n a: C4/1\n" + tail, "line 5: expected 'voice:' or 'end', got 'song'"},
        {head + "pattern p\n a: C4/1\nend\n", "no song section"},
        {head + "pattern p\n a: C4/1\nend\nsong\n q\nend\n", "line 7: unknown pattern 'q'"},
        {head + "pattern p\n a: [ [ [ [ [ [ [ [ [ C4/1 ] ] ] ] ] ] ] ] ]\nend\n" + tail, "nested too deep"},
        {head + "pattern p\n a: [ [ [ C4/64 ]*64 ]*64 ]*64\nend\n" + tail, "too many notes"},
        {"voice a channel 17\n", "line 1: bad voice setting 'channel 17'"},
        {"voice a program 5\n", "needs a channel"},
        {"voice a channel 1 program\n", "in pairs"},
        {"tempo 1000\n", "tempo takes"},
        {"meter 4/3\n", "meter takes"},
        {"flute\n", "unknown word 'flute'"},
        {"pattern p\n", "declare the voices"},
        {"", "no song section"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        CompiledTune tune;
        std::string error;
        EXPECT_FALSE(compile_tune(c.source, tune, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A refused source must leave no half-built events behind for a caller to write out.
        EXPECT_TRUE(tune.events.empty());
    }
}

// Every cut-off prefix of a real tune either compiles into a valid file or
// is refused with a message: never a crash or a broken file.
TEST(TuneCompiler, TruncatedSourceIsRefusedOrValid) {
    std::string source = read_text(std::string(TUNE_SOURCE_DIR) + "/level0.tune");
    // An unreadable source would come back empty and leave the loop below with almost nothing to
    // try.
    ASSERT_GT(source.size(), 100u);
    // Starts with the empty source and moves the cut by 7 bytes at a time, so it lands in the
    // middle of words as well as between them.
    for (size_t len = 0; len <= source.size(); len += 7) {
        CompiledTune tune;
        std::string error;
        if (compile_tune(source.substr(0, len), tune, error)) {
            // Compiling is not enough: the result must also pass the strict reader, which would
            // notice hanging notes or wrong lengths.
            EXPECT_EQ(read_midi(encode_midi_file(tune.events, tune.end_tick)).error, "") << len;
        } else {
            EXPECT_FALSE(error.empty()) << len;
        }
    }
}

}  // namespace
