// level_tool: compiles level sources into "wave%d.dat" scripts, prints a
// script back as source, and checks a source against what the game reads.
//
//   level_tool compile in.txt out.dat
//   level_tool print in.dat
//   level_tool check in.txt
#include "level_source.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Binary mode keeps the bytes as they are, which a wave script needs. An empty file counts as read
// and gives an empty string; contents is left alone when the open fails.
bool read_file(const char *name, std::string &contents) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    contents = s.str();
    return true;
}

// Status 2 sets a wrong command line apart from a failed file or source, which gives 1.
int usage() {
    fprintf(stderr,
            "usage: level_tool compile in.txt out.dat\n"
            "       level_tool print in.dat\n"
            "       level_tool check in.txt\n");
    return 2;
}

// Parses and reports; returns the script, whose errors decide the exit status.
LevelScript checked_source(const char *name, bool &readable) {
    std::string source;
    readable = read_file(name, source);
    if (!readable) {
        fprintf(stderr, "%s: error: cannot read the file\n", name);
        // This empty script has an error count of 0, so callers must test readable as well as
        // errors.
        return {};
    }
    LevelScript script = parse_level_source(source, name);
    for (const std::string &m : script.messages) fprintf(stderr, "%s\n", m.c_str());
    return script;
}

// The output is opened only once the source has no errors, because "wb" empties an existing file
// at once.
int compile(const char *in_name, const char *out_name) {
    bool readable;
    LevelScript script = checked_source(in_name, readable);
    if (!readable || script.errors) return 1;
    std::vector<unsigned char> bytes = encode_level_script(script.records);
    FILE *out = fopen(out_name, "wb");
    if (!out) {
        fprintf(stderr, "%s: error: cannot write the file\n", out_name);
        return 1;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Closing flushes the buffer, so a full disk may show only here. fclose stands first in the
    // expression so that it runs even after a short write.
    ok = (fclose(out) == 0) && ok;
    if (!ok) {
        fprintf(stderr, "%s: error: writing failed\n", out_name);
        // Leaves no half-written script behind for the game to load.
        remove(out_name);
        return 1;
    }
    return 0;
}

// Damage in the script goes to stderr as warnings and the status stays 0, so whatever could be
// read is still printed.
int print(const char *in_name) {
    std::string data;
    if (!read_file(in_name, data)) {
        fprintf(stderr, "%s: error: cannot read the file\n", in_name);
        return 1;
    }
    std::vector<std::string> warnings;
    std::string text = print_wave_script(reinterpret_cast<const unsigned char *>(data.data()),
                                         long(data.size()), warnings);
    // The name goes out as a comment line, which keeps the printout a valid source.
    printf("# %s\n%s", in_name, text.c_str());
    for (const std::string &w : warnings) fprintf(stderr, "%s: warning: %s\n", in_name, w.c_str());
    return 0;
}

// Warnings alone still give status 0.
int check(const char *in_name) {
    bool readable;
    LevelScript script = checked_source(in_name, readable);
    return !readable || script.errors ? 1 : 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 4 && !strcmp(argv[1], "compile")) return compile(argv[2], argv[3]);
    if (argc == 3 && !strcmp(argv[1], "print")) return print(argv[2]);
    if (argc == 3 && !strcmp(argv[1], "check")) return check(argv[2]);
    return usage();
}
