// settings.ini: what is read from a file's text, the round trip through the
// written text, the reading of damaged and unreadable files, unknown lines
// kept across a rewrite, and the write that a crash cannot leave half done.
#include "tests/text_files.h"
#include "user/atomic_file.h"
#include "user/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// What a test compares: every field the game reads.
std::string fields(const Settings &s) {
    std::ostringstream o;
    o << s.windowed << ' ' << s.scale << ' ' << s.smooth << ' ' << s.frame_cap << ' ' << s.music
      << ' ' << s.effects;
    for (const std::string &k : s.keys) o << " [" << k << "]";
    for (const SettingsEntry &e : s.kept) o << " {" << e.section << '|' << e.name << '|' << e.value << '}';
    return o.str();
}

// Each test has a fresh folder of its own, removed afterwards.
struct SettingsTest : ::testing::Test {
    std::string dir = temporary_folder("settings_test");
    void TearDown() override { std::filesystem::remove_all(dir); }
};

Settings with(void (*change)(Settings &)) {
    Settings s;
    change(s);
    return s;
}

TEST_F(SettingsTest, TheDefaultsChangeNothingForThePlayer) {
    Settings s;
    EXPECT_EQ(fields(s), "0 0 0 -1 100 100 [] [] [] [] [] [] []");
}

TEST_F(SettingsTest, ReadsEachKeyOfTheFile) {
    struct Case {
        std::string text;
        const char *expected;   // null: kept whole, checked below
        int clean;
    } cases[] = {
        {"", "0 0 0 -1 100 100 [] [] [] [] [] [] []", 1},
        {"[display]\nmode = window\nscale = 3\nsmooth = true\n",
         "1 3 1 -1 100 100 [] [] [] [] [] [] []", 1},
        {"[display]\nmode = FullScreen ; a comment\nsmooth = off\n",
         "0 0 0 -1 100 100 [] [] [] [] [] [] []", 1},
        {"[frame]\ncap = off\n", "0 0 0 0 100 100 [] [] [] [] [] [] []", 1},
        {"[frame]\ncap = 75\n", "0 0 0 75 100 100 [] [] [] [] [] [] []", 1},
        {"[frame]\ncap = 75\ncap = display\n", "0 0 0 -1 100 100 [] [] [] [] [] [] []", 1},
        {"[sound]\nmusic = 0\neffects = 35\n", "0 0 0 -1 0 35 [] [] [] [] [] [] []", 1},
        {"[keys]\nup = W\ndown = S\nleft = A\nright = D\nfire = Space\npause = Pause, P\nmenu = Escape\n",
         "0 0 0 -1 100 100 [W] [S] [A] [D] [Space] [Pause, P] [Escape]", 1},
        // Bad values: that key keeps its default, the rest is read.
        {"[display]\nmode = sideways\nscale = 2\n", "0 2 0 -1 100 100 [] [] [] [] [] [] []", 0},
        {"[display]\nscale = 65\n", "0 0 0 -1 100 100 [] [] [] [] [] [] []", 0},
        {"[display]\nscale = -1\nsmooth = maybe\n", "0 0 0 -1 100 100 [] [] [] [] [] [] []", 0},
        {"[frame]\ncap = 0\n", "0 0 0 -1 100 100 [] [] [] [] [] [] []", 0},
        {"[sound]\nmusic = 101\neffects = 12abc\n", "0 0 0 -1 100 100 [] [] [] [] [] [] []", 0},
        {"[keys]\nfire =\n", "0 0 0 -1 100 100 [] [] [] [] [] [] []", 0},
        // A syntax error anywhere: the defaults entire.
        {"[display]\nmode = window\n[sound\nmusic = 5\n", "0 0 0 -1 100 100 [] [] [] [] [] [] []", 0},
        {"[display]\nmode = window\nthis line has no equals sign\n",
         "0 0 0 -1 100 100 [] [] [] [] [] [] []", 0},
        // Unknown keys and sections are kept: lines before any section first,
        // then by section in the order the file is written, each as read.
        {"top = 1\n[display]\nmode = window\nfancy = yes\n[pad]\nenabled = true\n[mods]\nx = y z\n",
         "1 0 0 -1 100 100 [] [] [] [] [] [] [] {|top|1} {display|fancy|yes} {pad|enabled|true} "
         "{mods|x|y z}", 1},
        {"[mods]\nx = 1\n[display]\nfancy = yes\n[pad]\nenabled = true\n[mods]\ny = 2\n[Display]\nz = 3\n",
         "0 0 0 -1 100 100 [] [] [] [] [] [] [] {display|fancy|yes} {pad|enabled|true} {mods|x|1} "
         "{mods|y|2} {Display|z|3}", 1},
        // Lines that could not be written back as they were read.
        {"[sound]\nmusic = 5\n: no name\n", "0 0 0 -1 5 100 [] [] [] [] [] [] []", 0},
        {"[mods]\nx = 1\n  a ; b\ny = 2\n",
         "0 0 0 -1 100 100 [] [] [] [] [] [] [] {mods|x|1} {mods|y|2}", 0},
        // inih's lines end at 198 characters: a longer one damages the file;
        // a line too long to be written back is not understood.
        {"[sound]\nmusic = 5\n[game]\nx = " + std::string(195, 'v') + "\nnext = line\n",
         "0 0 0 -1 100 100 [] [] [] [] [] [] []", 0},
        {"[sound]\nmusic = 5\n[game]\nx = " + std::string(194, 'v') + "\n",
         "0 0 0 -1 5 100 [] [] [] [] [] [] []", 0},
        {("[game]\nx = " + std::string(186, 'v') + "\n").c_str(), nullptr, 1},
        {("[game]\nx = " + std::string(187, 'v') + "\n").c_str(),
         "0 0 0 -1 100 100 [] [] [] [] [] [] []", 0},
    };
    for (const Case &c : cases) {
        Settings s;
        std::string problem;
        EXPECT_EQ(parse_settings(c.text.c_str(), &s, &problem), c.clean) << c.text;
        if (c.expected) EXPECT_EQ(fields(s), c.expected) << c.text;
        else EXPECT_EQ(s.kept.size() == 1 ? s.kept[0].value.size() : 0, 186u) << c.text;
        EXPECT_EQ(problem.empty(), c.clean != 0) << c.text;
    }
}

TEST_F(SettingsTest, WrittenTextReadsBackTheSame) {
    const Settings cases[] = {
        Settings(),
        with([](Settings &s) {
            s.windowed = 1, s.scale = 2, s.smooth = 1, s.frame_cap = 0, s.music = 0, s.effects = 7;
        }),
        with([](Settings &s) { s.frame_cap = 144, s.scale = 64, s.music = 100, s.effects = 0; }),
        with([](Settings &s) {
            s.keys[0] = "W", s.keys[4] = "Space, LeftControl", s.keys[6] = "F10";
        }),
        with([](Settings &s) {
            s.kept = {{"", "note", "top"}, {"display", "gamma", "1.2"}, {"keys", "dash", "Z"},
                      {"game", "difficulty", "hard"}, {"pad", "enabled", "false"},
                      {"extra", "a", "1"}, {"other", "b", "two words"}};
        }),
    };
    for (const Settings &s : cases) {
        Settings back;
        std::string problem;
        std::string text = settings_text(s);
        EXPECT_TRUE(parse_settings(text.c_str(), &back, &problem)) << text << problem;
        EXPECT_EQ(fields(back), fields(s)) << text;
    }
}

TEST_F(SettingsTest, TheWrittenFileHasTheDocumentedShape) {
    Settings s;
    s.kept = {{"pad", "enabled", "true"}};
    EXPECT_EQ(settings_text(s),
              "; The game's settings. The game rewrites this file whole when you change\n"
              "; something in it; lines it does not know are kept.\n"
              "[display]\nmode = fullscreen\nscale = 0\nsmooth = false\n\n"
              "[frame]\ncap = display\n\n"
              "[sound]\nmusic = 100\neffects = 100\n\n"
              "[keys]\n\n"
              "[pad]\nenabled = true\n");
}

TEST_F(SettingsTest, UnknownLinesSurviveAChangeAndRewrite) {
    std::string path = dir + "/settings.ini";
    write_text(path, "[display]\nmode = window\nborder = thin\n[sound]\nmusic = 40\n"
                     "[game]\nlives = 5\n[future]\nthing = 1\nthing2 = two\n");
    Settings s;
    ASSERT_TRUE(read_settings(path, &s));
    s.music = 60;
    ASSERT_TRUE(write_settings(path, s));
    Settings back;
    ASSERT_TRUE(read_settings(path, &back));
    EXPECT_EQ(back.music, 60);
    EXPECT_EQ(back.windowed, 1);
    EXPECT_EQ(fields(back), fields(s));
    std::string text = read_text(path);
    EXPECT_NE(text.find("[display]\nmode = window\nscale = 0\nsmooth = false\nborder = thin\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("[game]\nlives = 5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[future]\nthing = 1\nthing2 = two\n"), std::string::npos) << text;
}

TEST_F(SettingsTest, MissingDamagedAndUnreadableFilesGiveTheDefaults) {
    struct Case {
        const char *name;
        const char *text;   // null: no file; "<dir>": a folder in its place
        int warnings;
        const char *expected;
    } cases[] = {
        {"missing", nullptr, 0, "0 0 0 -1 100 100 [] [] [] [] [] [] []"},
        {"clean", "[sound]\nmusic = 20\n", 0, "0 0 0 -1 20 100 [] [] [] [] [] [] []"},
        {"broken", "[sound]\nmusic = 20\n[keys\n", 1, "0 0 0 -1 100 100 [] [] [] [] [] [] []"},
        {"bad value", "[sound]\nmusic = 20\neffects = loud\n", 1,
         "0 0 0 -1 20 100 [] [] [] [] [] [] []"},
        {"binary", "[sound]\nmusic = 20\n\0\xff\xfe", 1, "0 0 0 -1 100 100 [] [] [] [] [] [] []"},
        {"a folder", "<dir>", 1, "0 0 0 -1 100 100 [] [] [] [] [] [] []"},
    };
    int n = 0;
    for (const Case &c : cases) {
        std::string path = dir + "/settings" + std::to_string(n++) + ".ini";
        if (c.text && std::string(c.text) == "<dir>") mkdir(path.c_str(), 0700);
        else if (c.text && std::string(c.name) == "binary") write_text(path, std::string(c.text, 22));   // the text up to its last byte
        else if (c.text) write_text(path, c.text);
        Settings s;
        s.music = 3;   // whatever was there before is replaced
        testing::internal::CaptureStderr();
        int clean = read_settings(path, &s);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(clean, c.text && c.warnings == 0) << c.name;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.warnings) << c.name << ": " << err;
        if (c.warnings) {
            EXPECT_NE(err.find(path), std::string::npos) << c.name;
        }
        EXPECT_EQ(fields(s), c.expected) << c.name;
    }
}

TEST_F(SettingsTest, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
    std::string path = dir + "/settings.ini";
    Settings old_settings;
    old_settings.music = 30;
    ASSERT_TRUE(write_settings(path, old_settings));
    const std::string old_text = read_text(path);

    // The new text is on the disk, but the process dies before the rename:
    // a child stops right there.
    Settings new_settings;
    new_settings.music = 90;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string temporary = write_temporary(path, settings_text(new_settings));
        _exit(temporary.empty() ? 2 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(read_text(path), old_text);
    Settings s;
    EXPECT_TRUE(read_settings(path, &s));
    EXPECT_EQ(s.music, 30);

    // The next write still works, over the same file.
    EXPECT_TRUE(write_settings(path, new_settings));
    EXPECT_TRUE(read_settings(path, &s));
    EXPECT_EQ(s.music, 90);
}

TEST_F(SettingsTest, AWriteThatCannotBeDoneChangesNothing) {
    struct stat st;
    // No such folder: a warning line, and no file anywhere.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write_settings(dir + "/no/such/folder/settings.ini", Settings()));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(stat((dir + "/no").c_str(), &st), 0);

    // A folder where the file should be: the rename fails, the temporary goes.
    std::string path = dir + "/settings.ini";
    mkdir(path.c_str(), 0700);
    write_text(path + "/inside", "x");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write_settings(path, Settings()));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_text(path + "/inside"), "x");
    std::string listing;
    FILE *ls = popen(("ls -A " + dir).c_str(), "r");
    char line[256];
    while (fgets(line, sizeof line, ls)) listing += line;
    pclose(ls);
    EXPECT_EQ(listing, "settings.ini\n");
}

}  // namespace
