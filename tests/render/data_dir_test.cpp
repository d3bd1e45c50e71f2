// The data folder: where every loader looks, the -data option, and a whole
// start-up from another working directory (screenshots stay there).
#include "core/world.h"
#include "shell/shell.h"
#include "headless/headless.h"
#include "render/data_dir.h"
#include "tests/game_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct DataDirReset : ::testing::Test {
    void TearDown() override { set_data_dir(""); }
};

TEST_F(DataDirReset, DataFileTable) {
    struct Case {
        const char *dir, *name, *path;
    } cases[] = {
        {nullptr, "ship.bmp", "ship.bmp"},   // no folder: the working directory
        {"", "ship.bmp", "ship.bmp"},
        {"/usr/share/games/shooter", "ship.bmp", "/usr/share/games/shooter/ship.bmp"},
        {"/usr/share/games/shooter/", "wave1.dat", "/usr/share/games/shooter/wave1.dat"},
        {"/data//", "a.wav", "/data/a.wav"},
        {"relative/dir", "level0.mid", "relative/dir/level0.mid"},
        {"/", "font.bmp", "/font.bmp"},
        {"/data", "/elsewhere/tune.mid", "/elsewhere/tune.mid"},   // absolute names stay
    };
    for (const Case &c : cases) {
        set_data_dir(c.dir);
        EXPECT_EQ(data_file(c.name), c.path) << (c.dir ? c.dir : "(null)") << " + " << c.name;
    }
}

// -data DIR over the compiled-in folder; without it that folder stays. Its
// mistakes (no folder, an empty one) are the parse's (command_line_test.cpp).
TEST_F(DataDirReset, DataOptionTable) {
    struct Case {
        std::vector<const char *> args;
        const char *dir;
    } cases[] = {
        {{}, "compiled"},
        {{"-data", "/opt/shooter"}, "/opt/shooter"},
        {{"-data", "/opt/shooter/"}, "/opt/shooter"},
        {{"-data", "a", "-data", "b"}, "b"},   // the last one wins
        {{"-window", "-data", "d", "-warp", "2"}, "d"},
    };
    for (const Case &c : cases) {
        std::string trace;
        for (const char *a : c.args) trace += std::string(a) + " ";
        SCOPED_TRACE(trace);
        set_data_dir("compiled");
        std::vector<char *> argv = {const_cast<char *>("shooter")};
        for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
        CommandLine options;
        ASSERT_EQ(parse_command_line(int(argv.size()), argv.data(), &options), "");
        apply_data_option(options);
        EXPECT_STREQ(data_dir(), c.dir);
    }
}

std::string empty_dir() {
    char name[] = "/tmp/shooter-cwd-XXXXXX";
    if (!mkdtemp(name)) abort();
    return name;
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// Starts the game from the empty folder `cwd` with "-data DIR" and ARGS;
// status 0 when start-up returns.
void start_with_data(const std::string &cwd, const std::string &dir, std::vector<const char *> args) {
    headless::reset();
    if (chdir(cwd.c_str()) != 0) abort();
    std::vector<char *> argv = {const_cast<char *>("shooter"), const_cast<char *>("-data"),
                                const_cast<char *>(dir.c_str())};
    for (const char *a : args) argv.push_back(const_cast<char *>(a));
    argv.push_back(nullptr);
    start_up(int(argv.size()) - 1, argv.data());
}

// Run in a forked child: the tune comes from the folder, and a screenshot
// lands in the working directory, not in the data. Exits with 0 when so.
void play_and_shoot(const std::string &cwd, const std::string &dir) {
    start_with_data(cwd, dir, {"-warp", "1"});
    if (headless::current_tune() != dir + "/level1.mid") {
        fprintf(stderr, "tune: %s\n", headless::current_tune().c_str());
        _exit(2);
    }
    headless::press(KEY_S, 1);
    main_loop_turn();
    if (!exists(cwd + "/screen01.bmp")) _exit(3);
    if (exists(dir + "/screen01.bmp")) _exit(4);
    _exit(0);
}

TEST(DataDirDeathTest, StartsFromAnotherFolderAndShootsIntoTheWorkingOne) {
    std::string dir = fixture::make_data_dir();
    fixture::write_tune(dir + "/level1.mid");
    std::string cwd = empty_dir();
    EXPECT_EXIT(play_and_shoot(cwd, dir), ::testing::ExitedWithCode(0), "");
}

// A missing file is named with the folder it was looked for in.
TEST(DataDirDeathTest, MissingFileIsNamedWithItsFolder) {
    std::string dir = fixture::make_data_dir();
    unlink((dir + "/ship.bmp").c_str());
    std::string cwd = empty_dir();
    std::string message = "Couldn't load resource: '" + dir + "/ship.bmp'";
    EXPECT_EXIT(start_with_data(cwd, dir, {}), ::testing::ExitedWithCode(1), "^" + message + "\n$");
}

}  // namespace
