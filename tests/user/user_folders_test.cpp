// The player's folders: the XDG rules with and without the variables, the
// making of missing folders, and carrying on without one.
#include "user/user_folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Sets or unsets an environment variable for one test, and puts it back.
struct ScopedEnv {
    std::string name, old;
    // Tells a variable that was unset from one set to an empty string. `old` is empty in both
    // cases, so the destructor needs this flag to choose between unsetting and setting.
    int had;
    // A null `value` unsets the variable for the scope. The old value is copied into `old` before
    // the change, since the pointer from getenv may not outlive a setenv or unsetenv of the same
    // name.
    ScopedEnv(const char *n, const char *value) : name(n) {
        const char *o = getenv(n);
        had = o != nullptr;
        if (o) old = o;
        if (value) setenv(n, value, 1);
        else unsetenv(n);
    }
    ~ScopedEnv() {
        if (had) setenv(name.c_str(), old.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

// Gives each test a fresh temporary folder in `dir` and deletes it with all its contents
// afterwards, so folders made by one test can't satisfy another.
struct UserFoldersTest : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // A writable array, not a pointer to a literal, because mkdtemp replaces the X's in place
        // with the name it made.
        char name[] = "/tmp/user_folders_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(UserFoldersTest, FollowsTheBaseDirectoryRules) {
    // A null `xdg` or `home` stands for an unset variable and "" for one set to nothing; both must
    // fall through alike. An empty `expected` means that neither value gave an absolute path, as
    // with "rel" and "also/rel".
    struct Case {
        const char *xdg, *home, *relative, *expected;
    } cases[] = {
        {"/cfg", "/home/ann", ".config", "/cfg/shooter"},
        {nullptr, "/home/ann", ".config", "/home/ann/.config/shooter"},
        {"", "/home/ann", ".config", "/home/ann/.config/shooter"},
        // Relative values are to be ignored.
        {"relative/path", "/home/ann", ".local/share", "/home/ann/.local/share/shooter"},
        {"/data", nullptr, ".local/share", "/data/shooter"},
        {nullptr, nullptr, ".config", ""},
        {nullptr, "", ".config", ""},
        {"rel", "also/rel", ".config", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(xdg_folder(c.xdg, c.home, c.relative), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// Each block has its own scope, so its variables are put back before the next block sets them
// again.
TEST_F(UserFoldersTest, ReadsTheEnvironment) {
    {
        ScopedEnv home("HOME", "/home/ann");
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(config_folder(), "/home/ann/.config/shooter");
        EXPECT_EQ(data_folder(), "/home/ann/.local/share/shooter");
    }
    {
        ScopedEnv home("HOME", "/home/ann");
        ScopedEnv config("XDG_CONFIG_HOME", "/etc/xdg-ann");
        ScopedEnv data("XDG_DATA_HOME", "/srv/ann");
        EXPECT_EQ(config_folder(), "/etc/xdg-ann/shooter");
        EXPECT_EQ(data_folder(), "/srv/ann/shooter");
    }
    {
        ScopedEnv home("HOME", nullptr);
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(config_folder(), "");
        EXPECT_EQ(data_folder(), "");
    }
}

TEST_F(UserFoldersTest, MakesMissingFoldersPrivately) {
    std::string deep = dir + "/a/b/c";
    EXPECT_TRUE(make_folders(deep));
    struct stat st;
    ASSERT_EQ(stat(deep.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask keeps the permission bits and drops the file type that st_mode also holds. 0700
    // leaves the folder open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(make_folders(deep));   // already there
    EXPECT_TRUE(make_folders(deep + "/"));

    // The temporary stream is destroyed at the end of the statement, so the file is on disk before
    // the calls below meet it. It stands where a folder is wanted, first as the last part of the
    // path, then as a parent.
    std::ofstream(dir + "/file") << "x";
    EXPECT_FALSE(make_folders(dir + "/file"));
    EXPECT_FALSE(make_folders(dir + "/file/below"));
    EXPECT_FALSE(make_folders(""));
}

TEST_F(UserFoldersTest, WritingFoldersAreMadeWhenFirstNeeded) {
    ScopedEnv data("XDG_DATA_HOME", dir.c_str());
    // `dir` exists but neither "shooter" nor "screenshots" does, so the call has to make two
    // levels.
    EXPECT_EQ(folder_for_writing(data_folder(), "screenshots"), dir + "/shooter/screenshots");
    struct stat st;
    EXPECT_EQ(stat((dir + "/shooter/screenshots").c_str(), &st), 0);
    EXPECT_EQ(folder_for_writing(data_folder()), dir + "/shooter");
}

// Fails in two ways: with both variables unset data_folder() is empty, and then a plain file
// blocks the way. Each call must return "" while the three together print one warning at most.
TEST_F(UserFoldersTest, WithoutAFolderTheGameWarnsOnceAndCarriesOn) {
    std::ofstream(dir + "/file") << "x";
    ScopedEnv home("HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(folder_for_writing(data_folder(), "screenshots"), "");
    EXPECT_EQ(folder_for_writing(dir + "/file", "screenshots"), "");
    EXPECT_EQ(folder_for_writing(dir + "/file"), "");
    std::string err = testing::internal::GetCapturedStderr();
    // At most one line for the whole run (another test may have had it already).
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(UserFoldersTest, ScreenshotsGoBesideTheGameWhileItMayWriteThere) {
    // The tests run in a folder of their own that they may write in; the
    // read-only case runs as another user under Xvfb (tests/e2e).
    EXPECT_EQ(screenshot_folder(), ".");
}

TEST_F(UserFoldersTest, MessagesShowTheHomeFolderAsATilde) {
    ScopedEnv home("HOME", "/home/ann");
    EXPECT_EQ(shown_path("/home/ann/.local/share/shooter/screenshots/screen01.bmp"),
              "~/.local/share/shooter/screenshots/screen01.bmp");
    // "/home/anna" begins with the letters of "/home/ann" but is another folder. A bare prefix
    // comparison would turn it into "~a/x.bmp".
    EXPECT_EQ(shown_path("/home/anna/x.bmp"), "/home/anna/x.bmp");
    EXPECT_EQ(shown_path("screen01.bmp"), "screen01.bmp");
}

}  // namespace
