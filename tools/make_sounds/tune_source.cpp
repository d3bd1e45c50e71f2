/*
 * Compiles tune text to a time-ordered list of MIDI events in two passes. The first reads the
 * source line by line, expands groups, and stores each pattern as notes timed from the pattern's
 * own start, with one list per voice. The second walks the song order, lays the patterns end to
 * end with their transposition, settles clashes on a shared key and sorts the result. Both passes
 * share one object holding the voices, patterns, song and current line number, and the first error
 * stops the work with a message naming that line.
 */
#include "tools/make_sounds/tune_source.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Nothing we write is longer than this; it bounds memory on bad input.
constexpr int64_t max_song_ticks = (int64_t)ticks_per_quarter * 4 * 2000;

// Several voices may share a channel. The source counts channels from 1, so its channel 10 is
// stored as 9, the one that reads drum names.
struct Voice {
    std::string name;
    int channel = 0;          // 0-based
    int program = 0;          // GM 1..128, 0 = none
    int volume = 100, pan = 64, reverb = 40;
    bool drums() const { return channel == 9; }
};

// Start counts from the beginning of the pattern and pitch is as written. Transposition and the
// gap before the next note are applied only when the song is laid out, so one pattern can serve
// several song entries.
struct Note {
    int64_t start, length;
    int pitch, velocity;
};

struct Pattern {
    int64_t length = 0;
    std::vector<std::vector<Note>> notes;   // by voice index
};

// The name is looked up only after the whole source is read, so a song may list patterns defined
// further down. The line is kept so that a failed lookup can still point at its entry.
struct SongItem {
    std::string pattern;
    int repeat, transpose, line;
};

// Per voice, per pattern: where the next token goes and what carries over.
struct LineState {
    int64_t cursor = 0;
    // Every voice starts a pattern with quarter notes at velocity 90, whatever the previous
    // pattern ended with.
    int64_t length = ticks_per_quarter;
    int velocity = 90;
    // These index the voice's note list; positions stay valid when the vector grows, where
    // pointers would not.
    size_t chord_first = 0, chord_count = 0;   // the notes a '-' lengthens
    // Tells a voice that is absent from the pattern, which is allowed, from one whose lines come
    // out too short.
    bool used = false;
};

struct DrumName {
    const char *name;
    int note;
};

const DrumName drum_names[] = {
    {"kick", 36}, {"kick2", 35}, {"rim", 37},   {"snare", 38}, {"clap", 39},
    {"snare2", 40}, {"tom1", 50}, {"tom2", 47},  {"tom3", 45},  {"tom4", 41},
    {"hat", 42},  {"pedal", 44}, {"ohat", 46},  {"crash", 49}, {"ride", 51},
    {"china", 52}, {"bell", 53}, {"tamb", 54},  {"splash", 55}, {"cowbell", 56},
    {"crash2", 57}, {"shaker", 70}, {"wood", 76}, {"triangle", 81},
};

struct Compiler {
    std::string error;
    int line_no = 0;
    int tempo = 120, beats = 4, beat_unit = 4;
    std::vector<Voice> voices;
    std::map<std::string, Pattern> patterns;
    std::vector<SongItem> song;

    // Returns false so that a caller can report and leave in one statement. The message takes the
    // current line number, so any code that runs after reading must set it first.
    bool fail(const std::string &what) {
        error = "line " + std::to_string(line_no) + ": " + what;
        return false;
    }
    // Multiplying before dividing keeps the result whole for meters such as 6/8, which gives 4 * 6
    // / 8 = 3 quarters.
    int64_t bar_ticks() const { return (int64_t)ticks_per_quarter * 4 * beats / beat_unit; }

    int find_voice(const std::string &name) const {
        for (size_t i = 0; i < voices.size(); i++)
            if (voices[i].name == name) return (int)i;
        return -1;
    }

    // Accepts an optional sign and digits only, and leaves the output untouched on failure, so
    // defaults survive. The limit of nine characters keeps the value inside a 32-bit long before
    // the range is tested.
    static bool parse_int(const std::string &s, int lo, int hi, int &out) {
        if (s.empty() || s.size() > 9) return false;
        size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
        if (i == s.size()) return false;
        for (size_t k = i; k < s.size(); k++)
            if (s[k] < '0' || s[k] > '9') return false;
        long v = strtol(s.c_str(), nullptr, 10);
        if (v < lo || v > hi) return false;
        out = (int)v;
        return true;
    }

    bool parse_pitch(const std::string &s, bool drums, int &pitch) {
        if (drums) {
            for (const DrumName &d : drum_names)
                if (s == d.name) return pitch = d.note, true;
            // Any key without a name in the table can be given by number, as in "n60".
            if (s.size() > 1 && s[0] == 'n' && parse_int(s.substr(1), 0, 127, pitch)) return true;
            return fail("unknown drum '" + s + "'");
        }
        // Semitones above C within one octave, indexed from A because the letter is turned into an
        // index by subtracting 'A'.
        static const int semitone[] = {9, 11, 0, 2, 4, 5, 7};   // A B C D E F G
        if (s.empty() || s[0] < 'A' || s[0] > 'G') return fail("bad note '" + s + "'");
        int p = semitone[s[0] - 'A'];
        size_t i = 1;
        if (i < s.size() && s[i] == '#') p++, i++;
        else if (i < s.size() && s[i] == 'b') p--, i++;
        int octave;
        if (!parse_int(s.substr(i), -1, 9, octave)) return fail("bad octave in note '" + s + "'");
        // Octave -1 starts at key 0, so C4 is 0 + 12 * 5 = 60. The accidental is already in the
        // sum and may cross the octave: Cb4 gives 59.
        p += 12 * (octave + 1);
        if (p < 0 || p > 127) return fail("note '" + s + "' is out of the MIDI range");
        pitch = p;
        return true;
    }

    // Takes the text after the slash: a power of two, then any suffixes, applied from left to
    // right. "4." gives one and a half quarters and "8t" a third of a quarter.
    bool parse_length(const std::string &s, int64_t &ticks) {
        size_t i = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') i++;
        int n;
        // A power of two has a single bit set, so n & (n - 1) is zero: 8 & 7 passes, while 6 & 5
        // leaves 4 and is refused.
        if (!parse_int(s.substr(0, i), 1, 64, n) || (n & (n - 1)))
            return fail("bad length '/" + s + "' (1, 2, 4 .. 64)");
        ticks = (int64_t)ticks_per_quarter * 4 / n;
        for (; i < s.size(); i++) {
            if (s[i] == '.') ticks = ticks * 3 / 2;
            else if (s[i] == 't') ticks = ticks * 2 / 3;
            else return fail("bad length '/" + s + "'");
        }
        return true;
    }

    // Applies one token to a voice, peeling its decorations off from the right until only the
    // note, rest or hold is left. For "C4!/8*2" the repeat goes first, then "/8", then the accent,
    // leaving "C4". The cursor moves by the full time of the token, and length and velocity stay
    // in the state for later tokens.
    bool voice_token(const std::string &tok, int voice, Pattern &pat, LineState &st) {
        std::vector<Note> &notes = pat.notes[voice];
        if (tok == "|") {
            // A bar sign takes no time; it only checks that the cursor is a whole number of bars
            // from the pattern's start.
            if (st.cursor % bar_ticks())
                return fail("'|' after " + std::to_string(st.cursor % bar_ticks()) +
                            " ticks of a bar, not on a bar line");
            return true;
        }
        if (tok[0] == 'v' && tok.size() > 1 && isdigit((unsigned char)tok[1])) {
            if (!parse_int(tok.substr(1), 1, 127, st.velocity)) return fail("bad velocity '" + tok + "'");
            return true;
        }
        std::string head = tok;
        int count = 1;
        size_t star = head.find('*');
        if (star != std::string::npos) {
            if (!parse_int(head.substr(star + 1), 1, 64, count)) return fail("bad repeat in '" + tok + "'");
            head.erase(star);
        }
        // The accent may stand before or after the length: "C4!/8" or "C4/8!".
        bool accent = !head.empty() && head.back() == '!';
        // An accent after the length must go now, or "8!" would reach the length parser and be
        // refused.
        if (accent) head.pop_back();
        size_t slash = head.find('/');
        if (slash != std::string::npos) {
            // Written straight into the state, which is what carries the length over to later
            // tokens, including those after a rest or a hold.
            if (!parse_length(head.substr(slash + 1), st.length)) return false;
            head.erase(slash);
        }
        if (!head.empty() && head.back() == '!') {
            accent = true;
            head.pop_back();
        }
        // The accent affects this token alone: 90 becomes 115, 110 stops at 127, and the stored
        // velocity stays as it was.
        int velocity = accent ? std::min(127, st.velocity + 25) : st.velocity;
        if (head.empty()) return fail("bad token '" + tok + "'");
        int64_t span = st.length * count;
        // Tested before any branch moves the cursor or adds notes, so notes, rests and holds all
        // obey the same limit.
        if (st.cursor + span > max_song_ticks) return fail("pattern is too long");
        if (head == "r") {
            st.cursor += span;
            // Forgetting the chord makes a hold directly after a rest an error instead of
            // stretching a note across the silence.
            st.chord_count = 0;
            return true;
        }
        if (head == "-") {
            if (!st.chord_count) return fail("'-' holds nothing (no note just before it)");
            // Lengthens every note of the last chord. The chord stays remembered, so holds can
            // follow one another: "C4/4 - -" lasts three quarters.
            for (size_t k = 0; k < st.chord_count; k++) notes[st.chord_first + k].length += span;
            st.cursor += span;
            return true;
        }
        std::vector<int> pitches;
        std::stringstream parts(head);
        std::string part;
        while (std::getline(parts, part, '+')) {
            int p;
            if (!parse_pitch(part, voices[voice].drums(), p)) return false;
            // Notes of one chord start together, so a second copy of a key could not sound as a
            // note of its own.
            if (std::find(pitches.begin(), pitches.end(), p) != pitches.end())
                return fail("note repeated in chord '" + tok + "'");
            pitches.push_back(p);
        }
        if (pitches.empty()) return fail("bad token '" + tok + "'");
        for (int r = 0; r < count; r++) {
            // Set anew for each repetition, so a hold after "C4*4" lengthens only the fourth note.
            st.chord_first = notes.size();
            st.chord_count = pitches.size();
            for (int p : pitches) notes.push_back({st.cursor, st.length, p, velocity});
            st.cursor += st.length;
        }
        return true;
    }

    // Handles one "voice:" line. A voice may have several lines in a pattern; since its state
    // outlives the line, each continues at the tick, length and velocity where the one before it
    // stopped.
    bool pattern_line(const std::vector<std::string> &words, Pattern &pat, std::vector<LineState> &states) {
        std::string name = words[0];
        if (name.size() < 2 || name.back() != ':') return fail("expected 'voice:' or 'end', got '" + name + "'");
        name.pop_back();
        int v = find_voice(name);
        if (v < 0) return fail("unknown voice '" + name + "'");
        states[v].used = true;
        std::vector<std::string> tokens;
        size_t next = 1;
        if (!expand_groups(words, next, tokens, 0)) return false;
        if (next != words.size()) return fail("']' without '['");
        for (const std::string &tok : tokens)
            if (!voice_token(tok, v, pat, states[v])) return false;
        return true;
    }

    // "[ a b ]*3" is "a b a b a b"; groups nest. Reads words from `i` to the
    // closing ']' of this depth (or the end of the line at depth 0).
    bool expand_groups(const std::vector<std::string> &words, size_t &i, std::vector<std::string> &out,
                       int depth) {
        // An inner call returns with the index still on the closing word, and its caller consumes
        // that word because it may carry the repeat count. Brackets are recognised only as
        // separate words, so "[C4" counts as an ordinary token.
        while (i < words.size()) {
            const std::string &w = words[i];
            if (w == "[") {
                if (depth >= 8) return fail("groups nested too deep");
                std::vector<std::string> inner;
                i++;
                if (!expand_groups(words, i, inner, depth + 1)) return false;
                if (i >= words.size()) return fail("'[' without ']'");
                int count = 1;
                const std::string &close = words[i++];
                if (close != "]" && (close.compare(0, 2, "]*") || !parse_int(close.substr(2), 1, 64, count)))
                    return fail("bad group end '" + close + "' (']' or ']*4')");
                // Checked before copying because nesting multiplies: eight levels of "]*64" would
                // ask for 64 to the eighth power copies.
                if (out.size() + inner.size() * count > 100000) return fail("line expands to too many notes");
                for (int r = 0; r < count; r++) out.insert(out.end(), inner.begin(), inner.end());
            } else if (w[0] == ']') {
                return depth > 0 ? true : fail("']' without '['");
            } else {
                out.push_back(w);
                i++;
            }
        }
        return depth == 0 ? true : fail("'[' without ']'");
    }

    bool finish_pattern(const std::string &name, Pattern &pat, const std::vector<LineState> &states) {
        // The longest voice sets the pattern's length. Voices that were used must match it
        // exactly, so a two-bar lead over a one-bar bass is refused, while unused voices are
        // simply silent.
        for (const LineState &st : states) pat.length = std::max(pat.length, st.cursor);
        if (pat.length == 0) return fail("pattern '" + name + "' is empty");
        if (pat.length % bar_ticks()) return fail("pattern '" + name + "' does not end on a bar line");
        for (size_t v = 0; v < states.size(); v++)
            if (states[v].used && states[v].cursor != pat.length)
                return fail("voice '" + voices[v].name + "' of pattern '" + name + "' is " +
                            std::to_string(states[v].cursor) + " ticks long, the pattern " +
                            std::to_string(pat.length));
        patterns[name] = pat;
        return true;
    }

    bool voice_line(const std::vector<std::string> &w) {
        if (w.size() < 2) return fail("voice needs a name");
        if (find_voice(w[1]) >= 0) return fail("voice '" + w[1] + "' declared twice");
        if (voices.size() >= 16) return fail("too many voices");
        Voice v;
        v.name = w[1];
        // Zero cannot be entered, since the parser accepts 1..16, so it marks a channel that was
        // never given.
        int channel = 0;
        for (size_t i = 2; i + 1 < w.size(); i += 2) {
            const std::string &key = w[i], &val = w[i + 1];
            bool ok = key == "channel"  ? parse_int(val, 1, 16, channel)
                      : key == "program" ? parse_int(val, 1, 128, v.program)
                      : key == "volume"  ? parse_int(val, 0, 127, v.volume)
                      : key == "pan"     ? parse_int(val, 0, 127, v.pan)
                      : key == "reverb"  ? parse_int(val, 0, 127, v.reverb)
                                         : false;
            if (!ok) return fail("bad voice setting '" + key + " " + val + "'");
        }
        // The keyword and name make two words and each setting adds two, so an odd count means a
        // key without its value. The loop above stops short of such a key and leaves it to this
        // test.
        if (w.size() % 2) return fail("voice settings come in pairs: 'channel 1'");
        if (!channel) return fail("voice '" + v.name + "' needs a channel");
        v.channel = channel - 1;
        voices.push_back(v);
        return true;
    }

    // Repeat and transpose may come in either order, and without them the pattern plays once as
    // written.
    bool song_line(const std::vector<std::string> &w) {
        SongItem item{w[0], 1, 0, line_no};
        for (size_t i = 1; i < w.size(); i++) {
            if (w[i][0] == 'x') {
                if (!parse_int(w[i].substr(1), 1, 64, item.repeat)) return fail("bad repeat '" + w[i] + "'");
            } else if (w[i][0] == '+' || w[i][0] == '-') {
                if (!parse_int(w[i], -48, 48, item.transpose)) return fail("bad transpose '" + w[i] + "'");
            } else {
                return fail("expected 'x2' or '+5' after the pattern name, got '" + w[i] + "'");
            }
        }
        song.push_back(item);
        return true;
    }

    // Reads the source as a small state machine: the current section decides how a line's first
    // word is taken, and "end" leads back to the top level. Inside a pattern, words such as
    // "tempo" are therefore not commands.
    bool parse(const std::string &source) {
        enum { top, in_pattern, in_song } section = top;
        std::string pattern_name;
        Pattern pat;
        std::vector<LineState> states;
        bool had_song = false;
        std::stringstream lines(source);
        std::string line;
        while (std::getline(lines, line)) {
            line_no++;
            for (size_t i = 0; i < line.size(); i++)
                if (line[i] == '#' && (i == 0 || isspace((unsigned char)line[i - 1]))) {
                    line.erase(i);
                    break;
                }
            std::vector<std::string> w;
            std::stringstream words(line);
            for (std::string word; words >> word;) w.push_back(word);
            if (w.empty()) continue;

            if (section == in_pattern) {
                if (w[0] == "end") {
                    if (w.size() != 1) return fail("'end' stands alone");
                    if (!finish_pattern(pattern_name, pat, states)) return false;
                    section = top;
                } else if (!pattern_line(w, pat, states)) {
                    return false;
                }
            } else if (section == in_song) {
                if (w[0] == "end") section = top;
                else if (!song_line(w)) return false;
            } else if (w[0] == "tempo") {
                if (w.size() != 2 || !parse_int(w[1], 20, 300, tempo)) return fail("tempo takes 20..300");
            } else if (w[0] == "meter") {
                size_t slash = w.size() == 2 ? w[1].find('/') : std::string::npos;
                // The lower number must be a power of two because the MIDI time signature stores
                // it as an exponent.
                if (slash == std::string::npos || !parse_int(w[1].substr(0, slash), 1, 16, beats) ||
                    !parse_int(w[1].substr(slash + 1), 1, 16, beat_unit) || (beat_unit & (beat_unit - 1)))
                    return fail("meter takes a time signature such as 4/4 or 6/8");
                // Patterns are checked against the bar length as they are read, so a later change
                // would invalidate those already accepted. Tempo has no such tie and may stand
                // between them.
                if (!patterns.empty()) return fail("meter must come before the patterns");
            } else if (w[0] == "voice") {
                if (!patterns.empty()) return fail("voices must come before the patterns");
                if (!voice_line(w)) return false;
            } else if (w[0] == "pattern") {
                if (w.size() != 2) return fail("pattern takes one name");
                if (patterns.count(w[1])) return fail("pattern '" + w[1] + "' defined twice");
                if (voices.empty()) return fail("declare the voices before the patterns");
                pattern_name = w[1];
                pat = Pattern();
                // One note list and one state per voice, matched by index. This is why voices
                // cannot be added once a pattern exists.
                pat.notes.assign(voices.size(), {});
                states.assign(voices.size(), LineState());
                section = in_pattern;
            } else if (w[0] == "song") {
                if (had_song) return fail("only one song section");
                had_song = true;
                section = in_song;
            } else {
                return fail("unknown word '" + w[0] + "'");
            }
        }
        // Errors found at the end of the source are reported one past the last line.
        line_no++;
        if (section != top) return fail("missing 'end'");
        if (song.empty()) return fail("no song section (or it is empty)");
        return true;
    }

    // The length is written as a single byte, which suits the three and four data bytes used here;
    // MIDI needs a longer form from 128 bytes up.
    static std::vector<uint8_t> meta(uint8_t type, std::vector<uint8_t> data) {
        std::vector<uint8_t> b = {0xFF, type, (uint8_t)data.size()};
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }

    // Builds the events in three steps: setup at tick 0, then all notes of the song at absolute
    // ticks, then one sort over everything. It relies on a successful parse for a nonempty song
    // and valid settings.
    bool emit(CompiledTune &out) {
        // Tempo 120 gives 500000 microseconds, sent as three bytes, highest first: 07 A1 20.
        uint32_t us_per_quarter = 60000000u / (uint32_t)tempo;
        int den_log2 = 0;
        while ((1 << den_log2) < beat_unit) den_log2++;
        out.events.push_back({0, rank_setup, meta(0x51, {(uint8_t)(us_per_quarter >> 16),
                                                         (uint8_t)(us_per_quarter >> 8),
                                                         (uint8_t)us_per_quarter})});
        out.events.push_back({0, rank_setup, meta(0x58, {(uint8_t)beats, (uint8_t)den_log2, 24, 8})});
        for (const Voice &v : voices) {
            uint8_t ch = (uint8_t)v.channel;
            // The source counts programs from 1 and MIDI from 0. A voice without a program sends
            // no program change.
            if (v.program) out.events.push_back({0, rank_setup, {(uint8_t)(0xC0 | ch), (uint8_t)(v.program - 1)}});
            out.events.push_back({0, rank_setup, {(uint8_t)(0xB0 | ch), 7, (uint8_t)v.volume}});
            out.events.push_back({0, rank_setup, {(uint8_t)(0xB0 | ch), 10, (uint8_t)v.pan}});
            out.events.push_back({0, rank_setup, {(uint8_t)(0xB0 | ch), 91, (uint8_t)v.reverb}});
        }

        struct Placed {
            int64_t on, off;
            int channel, pitch, velocity;
        };
        std::vector<Placed> placed;
        int64_t at = 0;
        for (const SongItem &item : song) {
            // Makes errors below name the song entry instead of the end of the source.
            line_no = item.line;
            auto found = patterns.find(item.pattern);
            if (found == patterns.end()) return fail("unknown pattern '" + item.pattern + "'");
            const Pattern &pat = found->second;
            // The position advances after every repetition, so after the last entry it holds the
            // length of the whole song.
            for (int r = 0; r < item.repeat; r++, at += pat.length) {
                if (at + pat.length > max_song_ticks) return fail("song is too long");
                for (size_t v = 0; v < voices.size(); v++)
                    for (const Note &n : pat.notes[v]) {
                        // On the drum channel the key selects the instrument, so transposing it
                        // would swap one drum for another.
                        int pitch = n.pitch + (voices[v].drums() ? 0 : item.transpose);
                        if (pitch < 0 || pitch > 127) return fail("transpose takes a note out of the MIDI range");
                        // A short gap keeps repeated notes distinct.
                        int64_t gap = std::min<int64_t>(n.length / 8, 40);
                        placed.push_back({at + n.start, at + n.start + n.length - gap, voices[v].channel,
                                          pitch, n.velocity});
                    }
            }
        }
        // Two voices on one channel may strike the same key while it sounds:
        // end the earlier note there so that every note-on has its own note-off.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
            if (a.channel != b.channel) return a.channel < b.channel;
            if (a.pitch != b.pitch) return a.pitch < b.pitch;
            return a.on < b.on;
        });
        // The sort put strikes of the same key next to each other in time order, so looking one
        // entry ahead is enough. A note from 0 to 400 followed by one at 240 is cut to end at 240.
        // Of notes starting together, only the last in sorted order keeps its length.
        for (size_t i = 0; i < placed.size(); i++) {
            Placed &p = placed[i];
            if (i + 1 < placed.size() && placed[i + 1].channel == p.channel && placed[i + 1].pitch == p.pitch)
                p.off = std::min(p.off, placed[i + 1].on);
            if (p.off <= p.on) continue;   // swallowed by an identical note
            uint8_t ch = (uint8_t)p.channel;
            out.events.push_back({(uint32_t)p.on, rank_note_on,
                                  {(uint8_t)(0x90 | ch), (uint8_t)p.pitch, (uint8_t)p.velocity}});
            // Note-on with velocity 0 is the note-off: it keeps running status.
            out.events.push_back({(uint32_t)p.off, rank_note_off, {(uint8_t)(0x90 | ch), (uint8_t)p.pitch, 0}});
        }
        // Order by time, then channel and key, so the bytes do not depend on
        // how the patterns were written.
        std::stable_sort(out.events.begin(), out.events.end(), [](const MidiEvent &a, const MidiEvent &b) {
            if (a.tick != b.tick) return a.tick < b.tick;
            if (a.rank != b.rank) return a.rank < b.rank;
            // Setup events compare as equal, so the stable sort keeps them as they were added. If
            // two voices on a channel set different volumes, the voice declared later has the
            // final word.
            if (a.rank == rank_setup) return false;
            return a.bytes < b.bytes;
        });
        // The end comes from the pattern lengths, not from the last note, so closing rests count
        // towards the loop.
        out.end_tick = (uint32_t)at;
        // Uses the same rounded tempo value that is sent out: 16 quarters at tempo 120 give 8
        // seconds.
        out.seconds = (double)at / ticks_per_quarter * us_per_quarter / 1e6;
        return true;
    }
};

}  // namespace

// Emission runs only after a successful parse. It can fail with events already added, so the
// output is cleared again and a caller never receives part of a tune. The error text is left alone
// on success.
bool compile_tune(const std::string &source, CompiledTune &out, std::string &error) {
    Compiler c;
    out = CompiledTune();
    if (!c.parse(source) || !c.emit(out)) {
        error = c.error;
        out = CompiledTune();
        return false;
    }
    return true;
}
