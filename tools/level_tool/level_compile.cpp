// Level source to records: parsing one line per record, the checks against
// what the game reads and keeps, and the binary encoding.
#include "level_source.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// The quoted flag tells a bare 5 from "5" once split_line has removed the quotes and resolved the
// escapes. The parser needs it: delay, y and kind must be bare, a text must be quoted and a
// numeric parameter must not be.
struct Token {
    std::string text;
    bool quoted;
};

// Far beyond any level; keeps the step arithmetic and the filler loop small.
const double max_seconds = 100000.0;
const double max_y = 2.0;   // the world's height
// Limits a warning only: a ship with pattern 15 to 255 is still encoded as written.
const int max_pattern = 14;

// Declared apart from its definition because GCC takes the format attribute only on a declaration.
// The format is the fifth parameter and its arguments start at the sixth, so the compiler checks
// each call.
void report(LevelScript &script, const std::string &file, int line, bool error,
            const char *format, ...) __attribute__((format(printf, 5, 6)));

void report(LevelScript &script, const std::string &file, int line, bool error,
            const char *format, ...) {
    // vsnprintf cuts a longer message to 1023 bytes. The file name and line are joined on
    // afterwards as strings, so they are not cut.
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    script.messages.push_back(file + ":" + std::to_string(line) + (error ? ": error: " : ": warning: ") +
                              text);
    // Only errors are counted; a script with nothing but warnings still counts as good for
    // compiling.
    if (error) script.errors++;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits a line into words and quoted texts; a # outside quotes ends it.
// Returns an error message, or "" when the line is well formed.
std::string split_line(const std::string &line, std::vector<Token> &tokens) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // getline strips only the newline, so treating \r as a blank lets sources with CRLF line
        // ends parse the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            i++;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string text;
            // Starts just past the opening quote and leaves i on the closing one, which the i++
            // after the loop steps over. Blanks and # are plain text in here.
            for (i++;; i++) {
                if (i >= line.size()) return "text without its closing quote";
                if (line[i] == '"') break;
                if (line[i] != '\\') {
                    text += line[i];
                    continue;
                }
                if (++i >= line.size()) return "text without its closing quote";
                char e = line[i];
                if (e == '"' || e == '\\') {
                    text += e;
                } else if (e == 'n') {
                    text += '\n';
                } else if (e == 'x' && i + 2 < line.size() && hex_digit(line[i + 1]) >= 0 &&
                           hex_digit(line[i + 2]) >= 0) {
                    // Takes exactly two digits: \x7f gives 7 * 16 + 15 = 127, and \x414 is the
                    // byte 0x41 followed by the character 4.
                    text += char(hex_digit(line[i + 1]) * 16 + hex_digit(line[i + 2]));
                    i += 2;
                } else {
                    return std::string("unknown escape \\") + e + " in a text";
                }
            }
            i++;
            tokens.push_back({text, true});
        } else {
            size_t start = i;
            // A quote or # also ends a word, so text"Hi" splits into two tokens without a blank
            // between them.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '#' && line[i] != '"')
                i++;
            tokens.push_back({line.substr(start, i - start), false});
        }
    }
    return "";
}

// The whole string must be a number: strtod has to stop at the final zero, so "1.5x" fails, and
// isfinite turns away inf, nan and overflow such as 1e999. The empty string needs its own test,
// since strtod would stop at its final zero at once and it would pass as 0; this is what refuses a
// lone "+".
bool parse_number(const std::string &s, double &value) {
    if (s.empty()) return false;
    char *end = nullptr;
    value = strtod(s.c_str(), &end);
    return *end == 0 && std::isfinite(value);
}

// A value in 0.05 steps; warns when it is not a whole number of steps.
long steps_of(double value, LevelScript &script, const std::string &file, int line,
              const char *what) {
    // For 1.03 this is 20.6, rounded to 21 steps, or 1.05, with a warning. The 1e-6 tolerance
    // keeps exact notations such as 1.15, which have no exact binary form, from warning.
    long steps = lround(value * 20.0);
    if (std::fabs(value * 20.0 - steps) > 1e-6)
        report(script, file, line, false, "%s %g is not a multiple of 0.05; rounded to %.2f", what,
               value, steps * 0.05);
    return steps;
}

// Use one Parser for a whole source, fed in line order, since now_steps carries over from line to
// line. It holds references, so the script and file name must outlive it.
struct Parser {
    LevelScript &script;
    const std::string &file;
    long now_steps = 0;   // script time of the previous record

    void parse_line(const std::string &text, int line);
};

// A line that fails a check adds one error and no record. now_steps moves only after the last
// check, so later lines are still timed from the last accepted record.
void Parser::parse_line(const std::string &text, int line) {
    std::vector<Token> tokens;
    std::string problem = split_line(text, tokens);
    if (!problem.empty()) {
        report(script, file, line, true, "%s", problem.c_str());
        return;
    }
    if (tokens.empty()) return;
    if (tokens.size() < 3 || tokens[0].quoted || tokens[1].quoted || tokens[2].quoted) {
        report(script, file, line, true, "expected: delay (+seconds or @time), y, kind [, parameter or \"text\"]");
        return;
    }

    // Delay.
    const std::string &d = tokens[0].text;
    double seconds;
    // d has at least one character, as split_line makes no empty bare word. "+-1" parses as -1 and
    // is caught by the sign test.
    if ((d[0] != '+' && d[0] != '@') || !parse_number(d.substr(1), seconds) || seconds < 0 ||
        seconds > max_seconds) {
        report(script, file, line, true, "bad delay '%s': expected +seconds or @time (0 to %g)",
               d.c_str(), max_seconds);
        return;
    }
    long gap = steps_of(seconds, script, file, line, "time");
    if (d[0] == '@') {
        // Compared in whole steps, after rounding; an equal time is allowed and gives a gap of 0.
        if (gap < now_steps) {
            report(script, file, line, true, "time %s is before the previous record (@%.2f)",
                   d.c_str(), now_steps * 0.05);
            return;
        }
        gap -= now_steps;
    }

    // Position.
    double y;
    // With this range y becomes 0 to 40 steps, which fits its byte.
    if (!parse_number(tokens[1].text, y) || y < 0 || y > max_y) {
        report(script, file, line, true, "y '%s' is outside the world (0 to %.1f)",
               tokens[1].text.c_str(), max_y);
        return;
    }
    LevelRecord r{0, int(steps_of(y, script, file, line, "y")), 0, 0, "", line};

    // Kind.
    r.kind = kind_from_token(tokens[2].text);
    if (r.kind < 0) {
        report(script, file, line, true, "unknown kind '%s'", tokens[2].text.c_str());
        return;
    }
    if (r.kind > kind_last_ship && r.kind <= kind_last_enemy) {
        report(script, file, line, true, "kind %d is an enemy without a picture; it never shows or collides",
               r.kind);
        return;
    }

    // Parameter or text.
    if (tokens.size() > 4) {
        report(script, file, line, true, "unexpected '%s' after the parameter", tokens[4].text.c_str());
        return;
    }
    if (r.kind == kind_text) {
        if (tokens.size() < 4 || !tokens[3].quoted) {
            report(script, file, line, true, "a text record needs a quoted text");
            return;
        }
        r.text = tokens[3].text;
        // The binary form ends a text at its first zero byte, so one written as \x00 would cut the
        // text and make the rest read as records.
        if (r.text.find('\0') != std::string::npos) {
            report(script, file, line, true, "a text cannot hold a zero byte");
            return;
        }
        // The length is counted after the escapes are resolved: \x41 is one byte, not four.
        if (r.text.size() > size_t(max_script_text_length)) {
            report(script, file, line, true, "text of %zu bytes is longer than the game reads (%d)",
                   r.text.size(), max_script_text_length);
            return;
        }
    } else if (tokens.size() == 4) {
        double p;
        // A quoted token stops the test before p is read. Notations such as 5.0 pass, as only the
        // value has to be whole.
        if (tokens[3].quoted || !parse_number(tokens[3].text, p) || p != std::floor(p) || p < 0 ||
            p > 255) {
            report(script, file, line, true, "parameter '%s' is not a whole number from 0 to 255",
                   tokens[3].text.c_str());
            return;
        }
        r.param = int(p);
    }
    if (is_ship_kind(r.kind) && r.param > max_pattern)
        report(script, file, line, false, "pattern %d is not one of 1 to %d; the enemy flies straight",
               r.param, max_pattern);
    if ((r.kind == kind_asteroids || r.kind == kind_small_asteroids) && r.param == 0)
        report(script, file, line, false, "an asteroid group of 0 asteroids spawns nothing");

    // Gaps longer than one delay byte are bridged with records that spawn nothing.
    now_steps += gap;
    // 600 steps become two waits of 255 and a delay of 90; exactly 255 needs no wait. The waits
    // carry the source line of the record they lead to, so messages about them point there.
    while (gap > 255) {
        script.records.push_back({255, 0, kind_wait, 0, "", line});
        gap -= 255;
    }
    r.delay = int(gap);
    script.records.push_back(r);
}

// The checks over the whole script.
void check_script(LevelScript &script, const std::string &file, int last_line) {
    // The record at index max_script_records is the first one over the limit, and the bridging
    // waits count towards it.
    if (int(script.records.size()) > max_script_records)
        report(script, file, script.records[max_script_records].line, true,
               "more than %d records; the game keeps only the first %d", max_script_records,
               max_script_records);
    // Source lines count from 1, so end_line at 0 can mean that no end record has been seen. It is
    // set at the bottom of the loop, after the test for unreached records, and keeps the first end
    // record.
    int texts = 0, boss = 0, end_line = 0, warned_unreached = 0;
    for (const LevelRecord &r : script.records) {
        if (r.kind == kind_text && ++texts == max_script_texts + 1)
            report(script, file, r.line, true, "more than %d texts; the game keeps only the first %d",
                   max_script_texts, max_script_texts);
        if (end_line && r.line != end_line && !warned_unreached) {
            report(script, file, r.line, false,
                   "never reached: the game ends at the end record on line %d", end_line);
            warned_unreached = 1;
        }
        if (r.kind == kind_boss) boss = 1;
        if (r.kind == kind_end && !end_line) end_line = r.line;
    }
    if (!boss && !end_line)
        report(script, file, last_line, false,
               "no boss (201) and no end record (0): the level never ends");
}

}  // namespace

// The whole-script checks run even after line errors, so a boss line that was refused can also
// bring the warning that the level never ends. Look at errors before using the records.
LevelScript parse_level_source(const std::string &source, const std::string &file) {
    LevelScript script;
    Parser parser{script, file};
    std::istringstream in(source);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) parser.parse_line(text, ++line);
    check_script(script, file, line);
    return script;
}

// Expects records as the parser makes them: each number must lie in 0 to 255, as the casts drop
// higher bits, and a text must hold no zero byte. A text takes the place of the parameter byte.
std::vector<unsigned char> encode_level_script(const std::vector<LevelRecord> &records) {
    std::vector<unsigned char> out;
    for (const LevelRecord &r : records) {
        out.push_back((unsigned char)r.delay);
        out.push_back((unsigned char)r.y);
        out.push_back((unsigned char)r.kind);
        if (r.kind == kind_text) {
            out.insert(out.end(), r.text.begin(), r.text.end());
            out.push_back(0);
        } else {
            out.push_back((unsigned char)r.param);
        }
    }
    // Parsed records have y at most 40, so none of them can be mistaken for this terminator.
    out.insert(out.end(), {255, 255, 255});
    return out;
}
