// A binary wave script back in the source notation, so that compiling the
// printout gives the same bytes.
#include "level_source.h"

#include "game/wave_format.h"

#include <cstdio>

namespace {

std::string quoted(const unsigned char *text, long length) {
    std::string out = "\"";
    for (long i = 0; i < length; i++) {
        unsigned char c = text[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c >= 32 && c < 127) {
            out += char(c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out + "\"";
}

// The parameter of kinds that have no use for it is left out when it is 0.
bool param_matters(int kind) {
    return kind >= kind_first_ship && kind <= kind_last_ship;
}

}  // namespace

std::string print_wave_script(const unsigned char *data, long size,
                              std::vector<std::string> &warnings) {
    std::string out;
    WaveCursor cursor{data, size, 0};
    WaveRecord r;
    long steps = 0;
    int count = 0;
    long before = 0;   // where the record that ended the loop began
    while (next_wave_record(cursor, r)) {
        count++;
        steps += r.delay;
        char line[128];
        const char *name = kind_name(r.kind);
        char number[8];
        snprintf(number, sizeof number, "%d", r.kind);
        snprintf(line, sizeof line, "+%-6.2f %5.2f  %-16s", r.delay * wave_time_step,
                 r.y * wave_y_step, name ? name : number);
        out += line;
        if (r.kind == kind_text) {
            out += quoted(r.text, r.text_length);
            // Its zero byte was consumed unless the data ended first.
            if ((r.text - data) + r.text_length == cursor.pos)
                warnings.push_back("record " + std::to_string(count) + ": the file ends inside its text");
        } else if (r.param < 0) {
            warnings.push_back("record " + std::to_string(count) +
                               ": the file ends before its parameter byte");
        } else if (param_matters(r.kind) || r.param != 0) {
            snprintf(line, sizeof line, "%3d", r.param);
            out += line;
        }
        snprintf(line, sizeof line, "  # @%.2f\n", steps * wave_time_step);
        out += line;
        before = cursor.pos;
    }
    // Anything but the terminator ending the data means the script was cut.
    if (cursor.pos - before != 3 || data[before] != 255 || data[before + 1] != 255 ||
        data[before + 2] != 255)
        warnings.push_back("the script has no terminator (255, 255, 255)");
    return out;
}
