// settings.ini: what is read from a file's text, the round trip through the
// written text, the reading of damaged and unreadable files, unknown lines
// kept across a rewrite, and the write that a crash cannot leave half done.
#include "tests/text_files.h"
#include "files/careful_write.h"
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
        // A line that cannot be read costs only that line.
        {"[display]\nmode = window\n[sound\nmusic = 5\n",
         "1 0 0 -1 100 100 [] [] [] [] [] [] [] {display|music|5}", 0},
        {"[display]\nmode = window\nthis line has no equals sign\n",
         "1 0 0 -1 100 100 [] [] [] [] [] [] []", 0},
        {"[sound]\nmusic 30\neffects = 20\n", "0 0 0 -1 100 20 [] [] [] [] [] [] []", 0},
        {std::string("[sound]\nmusic = 3\0 0\neffects = 20\n", 34), "0 0 0 -1 100 20 [] [] [] [] [] [] []", 0},
        {"[sound]\nmusic = " + std::string(1000, '7') + "\neffects = 20\n",
         "0 0 0 -1 100 20 [] [] [] [] [] [] []", 0},
        {"[sound]\n; " + std::string(300, 'c') + "\nmusic = 30\n", "0 0 0 -1 30 100 [] [] [] [] [] [] []", 1},
        // Unknown keys and sections are kept: lines before any section first,
        // then by section in the order the file is written, each as read.
        {"top = 1\n[display]\nmode = window\nfancy = yes\n[pad]\nenabled = true\n[mods]\nx = y z\n",
         "1 0 0 -1 100 100 [] [] [] [] [] [] [] {|top|1} {display|fancy|yes} {pad|enabled|true} "
         "{mods|x|y z}", 1},
        {"[mods]\nx = 1\n[display]\nfancy = yes\n[pad]\nenabled = true\n[mods]\ny = 2\n[Display]\nz = 3\n",
         "0 0 0 -1 100 100 [] [] [] [] [] [] [] {display|fancy|yes} {pad|enabled|true} {mods|x|1} "
         "{mods|y|2} {Display|z|3}", 1},
        {"[sound]\nmusic = 5\n: no name\n", "0 0 0 -1 5 100 [] [] [] [] [] [] []", 0},
        {"[mods]\nx = 1\n  a ; b\ny = 2\n",
         "0 0 0 -1 100 100 [] [] [] [] [] [] [] {mods|x|1} {mods|y|2}", 0},
        // Long lines are read up to a thousand characters.
        {"[sound]\nmusic = 5\n[game]\nx = " + std::string(995, 'v') + "\n", nullptr, 1},
    };
    for (const Case &c : cases) {
        Settings s;
        std::string problem;
        EXPECT_EQ(parse_settings(c.text, &s, &problem), c.clean) << c.text;
        if (c.expected) EXPECT_EQ(fields(s), c.expected) << c.text;
        else EXPECT_EQ(s.kept.size() == 1 ? s.kept[0].value.size() : 0, 995u) << c.text;
        EXPECT_EQ(problem.empty(), c.clean != 0) << c.text;
    }
}

// The first problem names its line and what is wrong with it; the lines
// after it are still read.
TEST_F(SettingsTest, TheFirstProblemNamesItsLine) {
    struct Case {
        std::string text;
        const char *problem;
    } cases[] = {
        {"[sound]\nmusic 30\neffects = 40\n", "line 2 has no '='"},
        {"[sound]\r\n\r\n = 30\r\neffects = 40\r\n", "line 3 has no name before its '='"},
        {std::string("[sound]\nmusic\0= 5\n", 18) + "effects = 40\n", "line 2 holds a zero byte"},
        {"effects = " + std::string(1000, '4') + "\n[sound]\neffects = 40\n", "line 1 is too long"},
        {"[sound\n[sound]\neffects = 40\n", "line 1 is not a section heading"},
        {"[sound] x\n[sound] ; fine\neffects = 40\n", "line 1 is not a section heading"},
        {"[sound]\nmusic = loud ; too loud\neffects = 40\n", "[sound] music = \"loud\" is not understood"},
        {"[sound]\nmusic = 30\nmusic 1\nmusic 2\neffects = 40\n", "line 3 has no '='"},
    };
    for (const Case &c : cases) {
        Settings s;
        std::string problem;
        EXPECT_FALSE(parse_settings(c.text, &s, &problem)) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
        EXPECT_EQ(s.effects, 40) << c.text;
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
              "; The game's settings. When you change something in Options, the game\n"
              "; changes only its line; every other line, comments too, stays as it is.\n"
              "[display]\nmode = fullscreen\nscale = 0\nsmooth = false\n\n"
              "[frame]\ncap = display\n\n"
              "[sound]\nmusic = 100\neffects = 100\n\n"
              "[keys]\n\n"
              "[comfort]\nflashes = full\n\n"
              "[assist]\nspeed = 100\ninvincible = false\n\n"
              "[pad]\nenabled = true\n");
}

// The comfort and assist keys: "flashes soft_flashes speed invincible".
std::string comfort_fields(const Settings &s) {
    return std::to_string(s.soft_flashes) + " " + std::to_string(s.speed) + " " + std::to_string(s.invincible);
}

TEST_F(SettingsTest, ReadsTheComfortAndAssistKeys) {
    struct Case {
        const char *text, *expected;
        int clean;
    } cases[] = {
        {"", "0 100 0", 1},
        {"[comfort]\nflashes = soft\n[assist]\nspeed = 50\ninvincible = yes\n", "1 50 1", 1},
        {"[comfort]\nflashes = FULL\n[assist]\nspeed = 70\ninvincible = off\n", "0 70 0", 1},
        {"[assist]\nspeed = 100\n", "0 100 0", 1},
        // Bad values leave their own key at the default.
        {"[comfort]\nflashes = dim\n[assist]\nspeed = 60\n", "0 60 0", 0},
        {"[assist]\nspeed = 40\n", "0 100 0", 0},
        {"[assist]\nspeed = 110\n", "0 100 0", 0},
        {"[assist]\nspeed = 75\n", "0 100 0", 0},
        {"[assist]\nspeed = 5O\n", "0 100 0", 0},
        {"[assist]\nspeed =\ninvincible = 2\n", "0 100 0", 0},
        {"[assist]\ninvincible = true\nspeed = -50\n", "0 100 1", 0},
        // The names belong to their sections only.
        {"[sound]\nspeed = 50\nflashes = soft\n", "0 100 0", 1},
    };
    for (const Case &c : cases) {
        Settings s;
        std::string problem;
        EXPECT_EQ(parse_settings(c.text, &s, &problem), c.clean) << c.text;
        EXPECT_EQ(comfort_fields(s), c.expected) << c.text;
    }
}

TEST_F(SettingsTest, TheComfortAndAssistKeysSurviveTheRoundTrips) {
    for (int speed = 50; speed <= 100; speed += 10)
        for (int flags = 0; flags < 4; flags++) {
            Settings s;
            s.speed = speed, s.soft_flashes = flags & 1, s.invincible = flags >> 1;
            s.kept = {{"comfort", "other", "y"}, {"assist", "future", "x"}};
            Settings back;
            std::string problem;
            ASSERT_TRUE(parse_settings(settings_text(s), &back, &problem)) << problem;
            EXPECT_EQ(comfort_fields(back), comfort_fields(s));
            EXPECT_EQ(fields(back), fields(s));
            // Written into a file that has none of them, and into one that has
            // all of them, each reads back and the other lines stay.
            for (const char *file : {"# mine\n[sound]\nmusic = 100\n",
                                     "[assist]\nspeed = 90\ninvincible = true ; on\n[comfort]\nflashes = soft\n"}) {
                std::string updated = updated_settings_text(file, s);
                ASSERT_TRUE(parse_settings(updated, &back, &problem)) << updated << problem;
                EXPECT_EQ(comfort_fields(back), comfort_fields(s)) << updated;
                if (std::string(file).find("mine") != std::string::npos) {
                    EXPECT_EQ(updated.find("# mine\n[sound]\nmusic = 100\n"), 0u) << updated;
                }
            }
        }
    // A file without the keys is left as it was when nothing changes.
    EXPECT_EQ(updated_settings_text("[sound]\nmusic = 30\n", Settings()).find("assist"), std::string::npos);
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

// A name written twice: of the game's keys the last line read counts and a
// change rewrites every line of it; lines the game does not read stay as
// they are, each with its own value.
TEST_F(SettingsTest, ANameWrittenTwiceReadsBackAfterAChange) {
    const std::string original = "fire = Left\nup = Up\nfire = Right\n[sound]\nmusic = 10\n"
                                 "effects = 5\nmusic = 30\n[keys]\nfire = A\nfire = B\n";
    Settings s;
    std::string problem;
    ASSERT_TRUE(parse_settings(original, &s, &problem)) << problem;
    EXPECT_EQ(s.music, 30);
    EXPECT_EQ(s.keys[4], "B");
    s.effects = 60;
    std::string updated = updated_settings_text(original, s);
    EXPECT_EQ(updated, "fire = Left\nup = Up\nfire = Right\n[sound]\nmusic = 10\n"
                       "effects = 60\nmusic = 30\n[keys]\nfire = A\nfire = B\n");
    s.music = 37;
    s.keys[4] = "C";
    updated = updated_settings_text(original, s);
    EXPECT_EQ(updated, "fire = Left\nup = Up\nfire = Right\n[sound]\nmusic = 37\n"
                       "effects = 60\nmusic = 37\n[keys]\nfire = C\nfire = C\n");
    Settings back;
    parse_settings(updated, &back, &problem);
    EXPECT_EQ(fields(back), fields(s));
    // A value the game changes among them (the difficulty is one) is
    // changed in its own line; one more is added to its section.
    for (SettingsEntry &e : s.kept)
        if (e.name == "fire" && e.value == "Right") e.value = "Down";
    s.kept.push_back({"", "fire", "Up"});
    updated = updated_settings_text(original, s);
    EXPECT_EQ(updated, "fire = Left\nup = Up\nfire = Down\nfire = Up\n[sound]\nmusic = 37\n"
                       "effects = 60\nmusic = 37\n[keys]\nfire = C\nfire = C\n");
    parse_settings(updated, &back, &problem);
    EXPECT_EQ(fields(back), fields(s));
    // A value may start with ';' where no space comes before it.
    ASSERT_TRUE(parse_settings("[future]\nnote =;1\n[keys]\nfire=;\n", &s, &problem)) << problem;
    EXPECT_EQ(s.keys[4], ";");
    ASSERT_TRUE(parse_settings(settings_text(s), &back, &problem)) << problem;
    EXPECT_EQ(fields(back), fields(s));
    s.keys[4] = ";;";
    parse_settings(updated_settings_text("[keys]\nfire=;\n", s), &back, &problem);
    EXPECT_EQ(back.keys[4], ";;");
}

// The kept lines of a name are matched to the file's lines of it in their
// order, whatever the order of the other names among them: moving a name's
// entries about changes nothing; swapping two values of one name swaps its
// lines; the whole text groups them by section as ever.
TEST_F(SettingsTest, KeptLinesAreMatchedToTheFileByNameInTheirOrder) {
    const std::string original = "fire = Left\nfire = Right\n[future]\nthing = 1\n[game]\nlives = 5\n";
    Settings read;
    std::string problem;
    ASSERT_TRUE(parse_settings(original, &read, &problem)) << problem;
    struct Case {
        const char *what;
        void (*change)(std::vector<SettingsEntry> &);
        const char *updated;
    } cases[] = {
        {"as read", [](std::vector<SettingsEntry> &) {}, nullptr},
        {"the sections swapped", [](std::vector<SettingsEntry> &k) { std::swap(k[2], k[3]); }, nullptr},
        {"a name's lines moved last", [](std::vector<SettingsEntry> &k) { std::rotate(k.begin(), k.begin() + 2, k.end()); },
         nullptr},
        {"reversed", [](std::vector<SettingsEntry> &k) { std::reverse(k.begin(), k.end()); },
         "fire = Right\nfire = Left\n[future]\nthing = 1\n[game]\nlives = 5\n"},
        {"one more of a name", [](std::vector<SettingsEntry> &k) { k.insert(k.begin(), {"future", "thing", "2"}); },
         "fire = Left\nfire = Right\n[future]\nthing = 2\nthing = 1\n[game]\nlives = 5\n"},
    };
    for (const Case &c : cases) {
        Settings s = read;
        c.change(s.kept);
        EXPECT_EQ(updated_settings_text(original, read, s), c.updated ? c.updated : original) << c.what;
        EXPECT_EQ(updated_settings_text(original, s), c.updated ? c.updated : original) << c.what;
        const std::string text = settings_text(s);
        EXPECT_LT(text.find("[frame]"), text.find("[game]\nlives = 5\n")) << c.what << text;
        EXPECT_LT(text.find("[game]"), text.find("[future]\nthing = ")) << c.what << text;
        EXPECT_LT(text.find("fire = "), text.find("[display]")) << c.what << text;
    }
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
        {"broken", "[sound]\nmusic = 20\n[keys\n", 1, "0 0 0 -1 20 100 [] [] [] [] [] [] []"},
        {"bad value", "[sound]\nmusic = 20\neffects = loud\n", 1,
         "0 0 0 -1 20 100 [] [] [] [] [] [] []"},
        {"binary", "[sound]\nmusic = 20\n\0\xff\xfe", 1, "0 0 0 -1 20 100 [] [] [] [] [] [] []"},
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
        // What the writer leaves when it dies before the rename.
        std::string text = settings_text(new_settings);
        _exit(files::create_new_file(path + ".tmp-crashed", text.data(), text.size(), 0600).empty() ? 0 : 2);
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

namespace {

// A file with comments, an unknown section and key, and one way of damage;
// music changed in Options must change only its line, keep every other,
// leave out only the line that cannot be read, and keep the file as it was
// beside it.
TEST_F(SettingsTest, ChangingOneValueKeepsTheRestOfADamagedFile) {
    const std::string head = "; my settings\n[display]\nmode = window\nscale = 3\n";
    const std::string tail = "[keys]\nfire = Space\n# a note\n[future]\nthing = 1\n";
    struct Case {
        const char *name;
        std::string bad_line;   // put into [sound], before music
        bool set_aside;         // the file as it was is kept in settings.ini.bad-1
    } cases[] = {
        {"clean", "effects = 40", false},
        {"a long comment", "; " + std::string(250, 'c'), false},
        {"a line without '='", "music 30", true},
        {"a zero byte", std::string("effects\0= 40", 12), true},
        {"a line too long", "effects = " + std::string(1200, '4'), true},
        {"a broken heading", "[sound", true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/settings" + std::to_string(n++) + ".ini";
        const std::string original = head + "[sound]\n" + c.bad_line + "\nmusic = 70\n\n" + tail;
        write_text(path, original);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(update_settings(path, [](Settings *s) { s->music = 20; }));
        std::string err = testing::internal::GetCapturedStderr();
        std::string kept_line = c.set_aside ? "" : c.bad_line + "\n";
        EXPECT_EQ(read_text(path), head + "[sound]\n" + kept_line + "music = 20\n\n" + tail);
        EXPECT_EQ(read_text(path + ".bad-1"), c.set_aside ? original : "");
        if (c.set_aside) {
            EXPECT_NE(err.find(path + ".bad-1"), std::string::npos) << err;
        }
        // A second change finds a clean file: no second copy.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(update_settings(path, [](Settings *s) { s->effects = 10; }));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(std::filesystem::exists(path + ".bad-2"));
        Settings back;
        EXPECT_TRUE(read_settings(path, &back));
        EXPECT_EQ(back.music, 20);
        EXPECT_EQ(back.effects, 10);
        EXPECT_EQ(back.windowed, 1);
        EXPECT_EQ(back.scale, 3);
        EXPECT_EQ(back.keys[4], "Space");
    }
}

// What cannot be read at all, or is too large, is never written over.
TEST_F(SettingsTest, AFileThatCannotBeReadIsLeftAsItIs) {
    struct Case {
        const char *name;
        void (*make)(const std::string &path);
    } cases[] = {
        {"a folder", [](const std::string &p) { mkdir(p.c_str(), 0700); }},
        {"too large", [](const std::string &p) { write_text(p, "[sound]\n" + std::string(longest_settings_file, ';')); }},
        {"a link to /dev/zero", [](const std::string &p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
        {"a link to a file", [](const std::string &p) {
             write_text(p + ".elsewhere", "[sound]\nmusic = 70\n");
             ASSERT_EQ(symlink((p + ".elsewhere").c_str(), p.c_str()), 0);
         }},
        {"unreadable", [](const std::string &p) {
             write_text(p, "[sound]\nmusic = 70\n");
             chmod(p.c_str(), 0);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The owner reads any file as root: nothing to show there.
        if (std::string(c.name) == "unreadable" && geteuid() == 0) continue;
        std::string path = dir + "/settings" + std::to_string(n++) + ".ini";
        c.make(path);
        struct stat before;
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        const std::string text = read_text(path + ".elsewhere");
        Settings s;
        testing::internal::CaptureStderr();
        read_settings(path, &s);
        EXPECT_FALSE(update_settings(path, [](Settings *s) { s->music = 20; }));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(path), std::string::npos) << err;
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(read_text(path + ".elsewhere"), text);
        EXPECT_FALSE(std::filesystem::exists(path + ".bad-1"));
    }
}

// Two games saving at once each read the file again under the lock: both
// changes survive.
TEST_F(SettingsTest, TwoGamesSavingAtOnceKeepBothChanges) {
    std::string path = dir + "/settings.ini";
    write_text(path, "; mine\n[sound]\nmusic = 70\neffects = 70\n");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (int i = 0; i < 2; i++) {
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 0) _exit(3);   // the barrier: both start when it closes
            int ok = 1;
            for (int k = 1; k <= 30; k++) ok &= update_settings(path, [i, k](Settings *s) { (i ? s->effects : s->music) = k; });
            _exit(ok ? 0 : 2);
        }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(read_text(path), "; mine\n[sound]\nmusic = 30\neffects = 30\n");
}

}  // namespace
