// The options of both programs in one table, which the parse and --help
// both read.
#include "shell/command_line.h"

#include "files/printable.h"

#include <algorithm>
#include <cstring>

namespace {

// A whole number of digits only from `low` to `high` into *out; nothing
// written when `text` is not one ("3x", "+3", " 3", "").
bool whole_number(const char *text, int low, int high, int *out) {
    // Without this test an empty text would skip the loop and pass as 0 wherever `low` is 0, as it
    // is for -scale.
    if (!*text) return false;
    long n = 0;
    for (const char *c = text; *c; c++) {
        if (*c < '0' || *c > '9') return false;
        n = n * 10 + (*c - '0');
        // Testing after each digit keeps n from overflowing however long the text is: with a
        // `high` of 99, "100" grows 1, 10, 100 and is refused there. Leading zeros pass, so "007"
        // is 7.
        if (n > high) return false;
    }
    if (n < low) return false;
    *out = int(n);
    return true;
}

// Takes the option's argument (nullptr for an option without one) into
// `out`; false when the option does not accept it.
using take_option = bool (*)(const char *argument, CommandLine *out);

// One row of the table. Where `argument` is nullptr, `wants` is too, and `take` is called with
// nullptr: it must not read its argument and must return true, because the refusal message is
// built from both strings.
struct Option {
    const char *name;
    const char *argument;   // its name in the help; nullptr: the option takes none
    const char *wants;      // what a missing or refused argument is told
    const char *help;
    take_option take;
};

// A name that is not empty into *field.
bool name_into(const char *text, std::string *field) {
    // An empty field means the option was not given, so an empty argument could not be told from
    // none.
    if (!*text) return false;
    *field = text;
    return true;
}

// The help lists the options in this order. A new option needs only a row here, with a lambda that
// captures nothing, since `take` is a plain function pointer.
const Option options[] = {
    {"-data", "DIR", "a folder", "read the game's data from DIR",
     [](const char *a, CommandLine *o) { return name_into(a, &o->data_dir); }},
    {"-warp", "N", "a level from 1 to 99", "start level N (1-99) at once instead of the title menu",
     [](const char *a, CommandLine *o) { return whole_number(a, 1, 99, &o->warp_level); }},
    {"-difficulty", "NAME", "easy, normal or hard", "play this run at easy, normal or hard (not saved)",
     [](const char *a, CommandLine *o) {
         // The flag is set only once the name is accepted; it tells a chosen normal from the
         // field's default.
         if (!difficulty_from_name(a, &o->difficulty)) return false;
         o->difficulty_given = true;
         return true;
     }},
    {"-window", nullptr, nullptr, "start in a window",
     [](const char *, CommandLine *o) {
         o->windowed = 1;
         return true;
     }},
    {"-fullscreen", nullptr, nullptr, "start on the full screen (the default)",
     [](const char *, CommandLine *o) {
         o->windowed = 0;
         return true;
     }},
    // Larger would not fit any desktop.
    {"-scale", "N", "a whole number from 0 to 64", "enlarge exactly N times, 0-64 (0: as far as fits)",
     [](const char *a, CommandLine *o) { return whole_number(a, 0, 64, &o->scale); }},
    {"-nocap", nullptr, nullptr, "draw frames as fast as they come, not paced to the display",
     [](const char *, CommandLine *o) {
         o->nocap = true;
         return true;
     }},
    {"-smooth", nullptr, nullptr, "shooter-gl only: smooth the enlarged picture",
     [](const char *, CommandLine *o) {
         o->smooth = true;
         return true;
     }},
    {"-record", "FILE", "a file name", "record this run, or a replay taken over, into FILE",
     [](const char *a, CommandLine *o) { return name_into(a, &o->record); }},
    {"-playdemo", "FILE", "a replay file", "play the replay FILE back; P pause, F faster, T take over",
     [](const char *a, CommandLine *o) {
         // Both replay options share `playback`, so each also sets `timed`; otherwise -playdemo
         // after -timedemo would still run timed.
         o->timed = false;
         return name_into(a, &o->playback);
     }},
    {"-timedemo", "FILE", "a replay file", "play FILE back as fast as frames can be drawn, and time it",
     [](const char *a, CommandLine *o) {
         o->timed = true;
         return name_into(a, &o->playback);
     }},
    {"--help", nullptr, nullptr, "print this help and exit",
     [](const char *, CommandLine *o) {
         o->help = true;
         return true;
     }},
    {"--version", nullptr, nullptr, "print the version and exit",
     [](const char *, CommandLine *o) {
         o->version = true;
         return true;
     }},
};

// Names must match exactly: "-scale=2" finds no row, and the nullptr returned becomes the unknown
// option message.
const Option *option_named(const char *name) {
    for (const Option &o : options)
        if (!strcmp(o.name, name)) return &o;
    return nullptr;
}

// "name ARGUMENT" as the help shows it.
std::string synopsis(const Option &o) { return o.argument ? std::string(o.name) + " " + o.argument : o.name; }

std::string program_name(int argc, char **argv) {
    // argv[0] may be missing or empty. Otherwise the part after the last slash is taken, so
    // "bin/shooter" gives "shooter", and a path ending in a slash falls back to the default.
    if (argc < 1 || !argv[0] || !*argv[0]) return "shooter";
    const char *slash = strrchr(argv[0], '/');
    const char *base = slash ? slash + 1 : argv[0];
    return *base ? files::printable(base) : "shooter";
}

}  // namespace

// Stops at the first mistake, leaving in *out what the earlier options set, so check the returned
// text before using the fields.
std::string parse_command_line(int argc, char **argv, CommandLine *out) {
    *out = CommandLine();
    // Set before the loop because each error message starts with it.
    out->program = program_name(argc, argv);
    const std::string see_help = "; see --help";
    for (int i = 1; i < argc; i++) {
        const Option *o = option_named(argv[i]);
        if (!o) return out->program + ": unknown option '" + files::printable(argv[i]) + "'" + see_help;
        const char *argument = nullptr;
        if (o->argument) {
            if (i + 1 >= argc) return out->program + ": " + o->name + " wants " + o->wants + see_help;
            // The next word is taken whatever it looks like: "-record -window" records into a file
            // named "-window" and opens no window.
            argument = argv[++i];
        }
        if (!o->take(argument, out))
            return out->program + ": " + o->name + " wants " + o->wants + ", not '" + files::printable(argument) +
                   "'" + see_help;
        // Later words are not looked at, so "--help -foo" prints the help, while "-foo --help" is
        // an error.
        if (out->help || out->version) return "";
    }
    // A watched replay may be taken over into -record's file; a timed one is
    // only measured.
    if (!out->record.empty() && out->timed && !out->playback.empty())
        return out->program + ": -record cannot go with -timedemo" + see_help;
    return "";
}

std::string command_line_help(const std::string &program) {
    size_t width = 0;
    // A first pass finds the longest synopsis so that the help texts line up in one column.
    for (const Option &o : options) width = std::max(width, synopsis(o).size());
    std::string text = "usage: " + program + " [option]...\n";
    for (const Option &o : options) {
        std::string left = synopsis(o);
        // Pads to two spaces past the widest entry. With "-difficulty NAME" the widest at 16,
        // "-nocap" gets 16 + 2 - 6 = 12 spaces. The count cannot go below 2, since width is the
        // maximum over the same table.
        text += "  " + left + std::string(width + 2 - left.size(), ' ') + o.help + "\n";
    }
    return text;
}

int exit_before_start(const CommandLine &options, const std::string &error, const char *version,
                      FILE *out, FILE *err) {
    // The error comes first: the options are only partly filled in when the parse has failed.
    if (!error.empty()) {
        fprintf(err, "%s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        fputs(command_line_help(options.program).c_str(), out);
        return 0;
    }
    if (options.version) {
        fprintf(out, "%s %s\n", options.program.c_str(), version);
        return 0;
    }
    // Not an exit status: it tells the caller to go on and start the game.
    return -1;
}
