// The command line: every option read into the plain struct, the last of two
// contradicting options winning, each mistake one line naming the program,
// echoed arguments escaped, the help that lists the table, and what main does
// with --help, --version and a mistake before anything opens.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every field, so that a difference shows which.
std::string fields(const CommandLine &c) {
    // The values are joined into one text, so a single comparison covers the whole struct and a
    // failure prints both sides. A field added to CommandLine must be added here too, or the table
    // of valid command lines cannot notice that the parse sets it wrongly.
    std::ostringstream o;
    // difficulty_given is printed beside the difficulty, so "-difficulty normal" can be told from
    // no -difficulty at all even where the level itself would be the same.
    o << "program=" << c.program << " help=" << c.help << " version=" << c.version << " data=" << c.data_dir
      << " warp=" << c.warp_level << " difficulty=" << c.difficulty_given << "/" << c.difficulty
      << " windowed=" << c.windowed << " scale=" << c.scale << " nocap=" << c.nocap << " smooth=" << c.smooth
      << " record=" << c.record << " playback=" << c.playback << " timed=" << c.timed;
    return o.str();
}

// Parses PROGRAM ARGS... into *out; returns the error line.
std::string parse(const char *program, const std::vector<const char *> &args, CommandLine *out) {
    // The casts only match the argument type that main's argv has. Most strings behind them are
    // literals, so parse_command_line must not write into them.
    std::vector<char *> argv = {const_cast<char *>(program)};
    for (const char *a : args) argv.push_back(const_cast<char *>(a));
    // The list ends with a null pointer as main's argv does, and the count passed on leaves it
    // out: for "-warp 3" the vector holds four pointers and argc is 3.
    argv.push_back(nullptr);
    return parse_command_line(int(argv.size()) - 1, argv.data(), out);
}

// Names a table row in a failure. The brackets keep empty arguments and blanks visible: "-warp"
// with " 3" becomes "[-warp] [ 3] ", and an empty argument shows as "[]".
std::string words(const std::vector<const char *> &args) {
    std::string text;
    for (const char *a : args) text += std::string("[") + a + "] ";
    return text;
}

// Each row gives the arguments and an edit that turns a default CommandLine into the expected one,
// so a row states just what its options change and the fields it doesn't mention are checked
// against their defaults.
TEST(CommandLine, ValidCommandLineTable) {
    using edit = void (*)(CommandLine &);
    struct Case {
        std::vector<const char *> args;
        // A plain function pointer is enough because the lambdas in the rows capture nothing.
        edit expect;   // from the defaults
    } cases[] = {
        {{}, [](CommandLine &) {}},
        {{"-data", "/opt/shooter"}, [](CommandLine &c) { c.data_dir = "/opt/shooter"; }},
        {{"-data", "a", "-data", "b"}, [](CommandLine &c) { c.data_dir = "b"; }},
        // The word after an option that takes one is its argument, whatever it looks like.
        {{"-data", "-window"}, [](CommandLine &c) { c.data_dir = "-window"; }},
        {{"-warp", "1"}, [](CommandLine &c) { c.warp_level = 1; }},
        {{"-warp", "3"}, [](CommandLine &c) { c.warp_level = 3; }},
        {{"-warp", "99"}, [](CommandLine &c) { c.warp_level = 99; }},
        {{"-warp", "03"}, [](CommandLine &c) { c.warp_level = 3; }},
        {{"-warp", "2", "-warp", "5"}, [](CommandLine &c) { c.warp_level = 5; }},
        {{"-difficulty", "easy"},
         [](CommandLine &c) { c.difficulty_given = true, c.difficulty = DIFFICULTY_EASY; }},
        {{"-difficulty", "normal"},
         [](CommandLine &c) { c.difficulty_given = true, c.difficulty = DIFFICULTY_NORMAL; }},
        {{"-difficulty", "hard", "-difficulty", "easy"},
         [](CommandLine &c) { c.difficulty_given = true, c.difficulty = DIFFICULTY_EASY; }},
        {{"-window"}, [](CommandLine &c) { c.windowed = 1; }},
        {{"-fullscreen"}, [](CommandLine &c) { c.windowed = 0; }},
        {{"-window", "-fullscreen"}, [](CommandLine &c) { c.windowed = 0; }},
        {{"-fullscreen", "-window"}, [](CommandLine &c) { c.windowed = 1; }},
        {{"-scale", "0"}, [](CommandLine &c) { c.scale = 0; }},
        {{"-scale", "3"}, [](CommandLine &c) { c.scale = 3; }},
        {{"-scale", "64"}, [](CommandLine &c) { c.scale = 64; }},
        {{"-scale", "2", "-scale", "4"}, [](CommandLine &c) { c.scale = 4; }},
        {{"-nocap"}, [](CommandLine &c) { c.nocap = true; }},
        {{"-smooth"}, [](CommandLine &c) { c.smooth = true; }},
        {{"-record", "run.rpl"}, [](CommandLine &c) { c.record = "run.rpl"; }},
        {{"-record", "a", "-record", "b"}, [](CommandLine &c) { c.record = "b"; }},
        {{"-playdemo", "run.rpl"}, [](CommandLine &c) { c.playback = "run.rpl"; }},
        {{"-timedemo", "run.rpl"}, [](CommandLine &c) { c.playback = "run.rpl", c.timed = true; }},
        {{"-playdemo", "a", "-timedemo", "b"}, [](CommandLine &c) { c.playback = "b", c.timed = true; }},
        {{"-timedemo", "a", "-playdemo", "b"}, [](CommandLine &c) { c.playback = "b"; }},
        // The file a watched replay taken over is recorded into.
        {{"-record", "a", "-playdemo", "b"}, [](CommandLine &c) { c.record = "a", c.playback = "b"; }},
        {{"-window", "-nocap", "-playdemo", "menu.rpl"},
         [](CommandLine &c) { c.windowed = 1, c.nocap = true, c.playback = "menu.rpl"; }},
        {{"-data", "d", "-warp", "2", "-difficulty", "hard", "-window", "-scale", "2", "-nocap", "-smooth",
          "-record", "r.rpl"},
         [](CommandLine &c) {
             // Options with and without an argument alternate here, so a parse that steps over one
             // word too many or too few goes wrong on this row.
             c.data_dir = "d", c.warp_level = 2, c.difficulty_given = true, c.difficulty = DIFFICULTY_HARD;
             c.windowed = 1, c.scale = 2, c.nocap = true, c.smooth = true, c.record = "r.rpl";
         }},
        {{"-record", "r.rpl", "-warp", "1", "-difficulty", "hard"},
         [](CommandLine &c) {
             // The same kind of options with -record in front: the order matters only between
             // options that set the same field.
             c.record = "r.rpl", c.warp_level = 1, c.difficulty_given = true, c.difficulty = DIFFICULTY_HARD;
         }},
        {{"--help"}, [](CommandLine &c) { c.help = true; }},
        {{"--version"}, [](CommandLine &c) { c.version = true; }},
        // --help and --version end the reading: what follows is not looked at.
        {{"--help", "-nonsense"}, [](CommandLine &c) { c.help = true; }},
        {{"--version", "-warp", "x"}, [](CommandLine &c) { c.version = true; }},
        {{"--version", "--help"}, [](CommandLine &c) { c.version = true; }},
        {{"-window", "--help", "-fullscreen"}, [](CommandLine &c) { c.windowed = 1, c.help = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(words(c.args));
        CommandLine got;
        got.warp_level = 42;   // the parse starts from the defaults
        // An empty error line is the sign of success. Had the parse written only the options it
        // met, the 42 would survive in each row without -warp and the comparison below would fail.
        EXPECT_EQ(parse("shooter", c.args, &got), "");
        // The expectation starts from a fresh struct and not from a copy of the parsed one, so a
        // field the parse changed without being asked shows up as a difference.
        CommandLine expected;
        c.expect(expected);
        EXPECT_EQ(fields(got), fields(expected));
    }
}

// Each row holds the complete error line, so the wording, the range it tells and the quoted
// argument are all fixed. A missing argument and an empty one differ: "-warp" alone ends after the
// range, while "-warp" with "" adds "not ''".
TEST(CommandLine, ErrorTable) {
    struct Case {
        std::vector<const char *> args;
        const char *error;
    } cases[] = {
        {{"-nonsense"}, "shooter: unknown option '-nonsense'; see --help"},
        {{"nonsense"}, "shooter: unknown option 'nonsense'; see --help"},
        {{""}, "shooter: unknown option ''; see --help"},
        {{"-Window"}, "shooter: unknown option '-Window'; see --help"},
        {{"-warpx", "3"}, "shooter: unknown option '-warpx'; see --help"},
        {{"-help"}, "shooter: unknown option '-help'; see --help"},
        {{"-window", "-bogus", "-scalex", "5"}, "shooter: unknown option '-bogus'; see --help"},
        // The first mistake is told, also before a later --help.
        {{"-nonsense", "-warp", "x"}, "shooter: unknown option '-nonsense'; see --help"},
        {{"-warp", "x", "--help"}, "shooter: -warp wants a level from 1 to 99, not 'x'; see --help"},

        {{"-warp"}, "shooter: -warp wants a level from 1 to 99; see --help"},
        {{"-warp", "7", "-warp"}, "shooter: -warp wants a level from 1 to 99; see --help"},
        {{"-warp", "0"}, "shooter: -warp wants a level from 1 to 99, not '0'; see --help"},
        {{"-warp", "100"}, "shooter: -warp wants a level from 1 to 99, not '100'; see --help"},
        {{"-warp", "3x"}, "shooter: -warp wants a level from 1 to 99, not '3x'; see --help"},
        {{"-warp", "abc"}, "shooter: -warp wants a level from 1 to 99, not 'abc'; see --help"},
        {{"-warp", "-1"}, "shooter: -warp wants a level from 1 to 99, not '-1'; see --help"},
        {{"-warp", "+3"}, "shooter: -warp wants a level from 1 to 99, not '+3'; see --help"},
        {{"-warp", " 3"}, "shooter: -warp wants a level from 1 to 99, not ' 3'; see --help"},
        {{"-warp", ""}, "shooter: -warp wants a level from 1 to 99, not ''; see --help"},
        {{"-warp", "99999999999999999999999"},
         "shooter: -warp wants a level from 1 to 99, not '99999999999999999999999'; see --help"},
        {{"-warp", "-warp", "4"}, "shooter: -warp wants a level from 1 to 99, not '-warp'; see --help"},

        {{"-scale"}, "shooter: -scale wants a whole number from 0 to 64; see --help"},
        {{"-scale", "65"}, "shooter: -scale wants a whole number from 0 to 64, not '65'; see --help"},
        {{"-scale", "-1"}, "shooter: -scale wants a whole number from 0 to 64, not '-1'; see --help"},
        {{"-scale", "two"}, "shooter: -scale wants a whole number from 0 to 64, not 'two'; see --help"},
        {{"-scale", "2x"}, "shooter: -scale wants a whole number from 0 to 64, not '2x'; see --help"},
        {{"-scale", "-window"},
         "shooter: -scale wants a whole number from 0 to 64, not '-window'; see --help"},

        {{"-difficulty"}, "shooter: -difficulty wants easy, normal or hard; see --help"},
        {{"-difficulty", "brutal"},
         "shooter: -difficulty wants easy, normal or hard, not 'brutal'; see --help"},
        {{"-difficulty", "Hard"}, "shooter: -difficulty wants easy, normal or hard, not 'Hard'; see --help"},
        {{"-difficulty", ""}, "shooter: -difficulty wants easy, normal or hard, not ''; see --help"},

        {{"-data"}, "shooter: -data wants a folder; see --help"},
        {{"-data", ""}, "shooter: -data wants a folder, not ''; see --help"},
        {{"-record"}, "shooter: -record wants a file name; see --help"},
        {{"-record", ""}, "shooter: -record wants a file name, not ''; see --help"},
        {{"-playdemo"}, "shooter: -playdemo wants a replay file; see --help"},
        {{"-timedemo", ""}, "shooter: -timedemo wants a replay file, not ''; see --help"},
        // A timed playback records nothing, in either order.
        {{"-record", "a", "-timedemo", "b"}, "shooter: -record cannot go with -timedemo; see --help"},
        {{"-timedemo", "b", "-record", "a"}, "shooter: -record cannot go with -timedemo; see --help"},

        // What is echoed cannot drive the terminal.
        {{"-\x1b[31m"}, "shooter: unknown option '-\\x1B[31m'; see --help"},
        {{"-warp", "1\n"}, "shooter: -warp wants a level from 1 to 99, not '1\\x0A'; see --help"},
        {{"-data\r"}, "shooter: unknown option '-data\\x0D'; see --help"},
        {{"-\xc3\xa9t\xc3\xa9"}, "shooter: unknown option '-\\xC3\\xA9t\\xC3\\xA9'; see --help"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(words(c.args));
        // What the parse left in the struct after a mistake is not checked; in this table the
        // error line alone counts.
        CommandLine got;
        std::string error = parse("shooter", c.args, &got);
        EXPECT_EQ(error, c.error);
        // The line comes without its newline, which exit_before_start adds when printing. A
        // newline inside an argument must not split it either: "1\n" is echoed as the four
        // characters \x0A after the 1.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// Messages and the help name the program as it was started, without its folder.
TEST(CommandLine, ProgramNameTable) {
    // The name is what follows the last slash. Where nothing follows it ("odd/") or argv[0] is
    // empty, "shooter" stands in, and control characters are escaped as in echoed arguments.
    struct Case {
        const char *argv0;
        const char *program;
    } cases[] = {
        {"shooter", "shooter"},
        {"./shooter-gl", "shooter-gl"},
        {"/usr/games/shooter-gl", "shooter-gl"},
        {"../lib/shooter/shooter", "shooter"},
        {"", "shooter"},
        {"odd/", "shooter"},
        {"/tmp/sh\x1booter", "sh\\x1Booter"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argv0);
        CommandLine got;
        // The unknown option "-x" is there to provoke a message, since a parse that succeeds
        // returns no text in which the name could be seen.
        EXPECT_EQ(parse(c.argv0, {"-x"}, &got), std::string(c.program) + ": unknown option '-x'; see --help");
        // The name is also stored when the parse fails, so it has to be set whether or not the
        // options are understood.
        EXPECT_EQ(got.program, c.program);
    }
    // No argv[0] at all (argc 0): still a name, and no argument is read.
    CommandLine got;
    // With argc 0 the null pointer is the first element, so argv[0] must not be read as a string.
    char *none[] = {nullptr};
    EXPECT_EQ(parse_command_line(0, none, &got), "");
    EXPECT_EQ(got.program, "shooter");
}

// One line an option, each of which the parse takes (with an argument of the
// kind the line names), after the usage line.
TEST(CommandLine, HelpListsTheOptionsTheParseTakes) {
    // The help is read line by line and each option found in it is handed back to the parse, which
    // ties the two together: a line for an option that the parse refuses fails here.
    std::string help = command_line_help("shooter-gl");
    std::istringstream lines(help);
    std::string line;
    // The usage line is taken off first, so the loop below sees option lines only.
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "usage: shooter-gl [option]...");
    std::vector<std::string> names;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        // 79 characters keep a line from wrapping on a terminal 80 columns wide.
        EXPECT_LE(line.size(), 79u);
        // The second word is the placeholder if the option takes an argument and otherwise the
        // start of its description. A description must therefore not begin with DIR, FILE, N or
        // NAME as a word of its own, or the option would be given an argument it does not take.
        std::istringstream words_of(line);
        std::string name, argument;
        words_of >> name >> argument;
        names.push_back(name);
        // The pointer refers into `name`, which stays unchanged until the parse below has
        // returned. Each option is tried alone, so pairs that exclude each other, such as -record
        // and -timedemo, do not meet.
        std::vector<const char *> args = {name.c_str()};
        if (argument == "DIR" || argument == "FILE") args.push_back("x");
        else if (argument == "N") args.push_back("1");
        else if (argument == "NAME") args.push_back("hard");
        CommandLine got;
        EXPECT_EQ(parse("shooter", args, &got), "");
    }
    // getline reads a last line the same with or without its newline, so the loop cannot tell
    // whether the help ends with one.
    EXPECT_EQ(help.back(), '\n');
    // The loop above only sees options that the help lists, so this list is what catches one left
    // out of it. It fixes the order as well; a new option needs its place here.
    std::vector<std::string> expected = {"-data",  "-warp",   "-difficulty", "-window",   "-fullscreen",
                                         "-scale", "-nocap",  "-smooth",     "-record",   "-playdemo",
                                         "-timedemo", "--help", "--version"};
    EXPECT_EQ(names, expected);
}

// Reads what was written to `f` from the start and closes it, so the caller must not use the
// stream afterwards. The rewind is also what allows reading on a stream that was just written to.
std::string read_back(FILE *f) {
    std::string text;
    rewind(f);
    // `c` is an int so that EOF stays distinct from a byte of value 255.
    for (int c; (c = fgetc(f)) != EOF;) text += char(c);
    fclose(f);
    return text;
}

// --help and --version print on standard output and end with 0, a mistake is
// its one line on standard error and status 2; anything else starts the game.
TEST(CommandLine, ExitBeforeStartTable) {
    struct Case {
        std::vector<const char *> args;
        // -1 means that the game is to start and nothing was printed; 0 and 2 are the exit
        // statuses for the program to end with.
        int status;
        std::string out, err;
    } cases[] = {
        {{}, -1, "", ""},
        {{"-warp", "3", "-window"}, -1, "", ""},
        {{"--help"}, 0, command_line_help("shooter"), ""},
        {{"-warp", "3", "--help"}, 0, command_line_help("shooter"), ""},
        {{"--version"}, 0, "shooter 9.8\n", ""},
        {{"-nonsense"}, 2, "", "shooter: unknown option '-nonsense'; see --help\n"},
        {{"-scale", "99", "--version"}, 2, "",
         "shooter: -scale wants a whole number from 0 to 64, not '99'; see --help\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(words(c.args));
        CommandLine options;
        // The mistake and the flags are passed on together. In the row "-scale 99 --version" the
        // parse stops at the 99, so the result is the error and status 2 and no version is
        // printed.
        std::string error = parse("/usr/games/shooter", c.args, &options);
        // Temporary files take the place of standard output and standard error, so each can be
        // compared by itself. They vanish when read_back closes them.
        FILE *out = tmpfile(), *err = tmpfile();
        ASSERT_TRUE(out && err);
        // The version is an argument, so the expected "shooter 9.8" does not depend on the version
        // being built.
        EXPECT_EQ(exit_before_start(options, error, "9.8", out, err), c.status);
        // Both streams are compared in each row, so a message that went to the wrong one fails
        // twice: once as missing, once as unexpected.
        EXPECT_EQ(read_back(out), c.out);
        EXPECT_EQ(read_back(err), c.err);
    }
}

}  // namespace
