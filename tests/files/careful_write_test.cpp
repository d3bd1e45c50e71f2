// The careful writer: a file replaced whole, never through a link at the
// target or at a temporary name; new files made only where no name is; copies
// set aside never over an earlier one; every failure with its reason.
#include "files/careful_write.h"
#include "tests/text_files.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Members are initialised in declaration order, so dir has to stay above other, which is built
// from it. TearDown removes planted links as links, because remove_all does not follow them.
struct CarefulWriteTest : ::testing::Test {
    std::string dir = temporary_folder("careful_write_test");
    std::string other = dir + "/other.txt";   // what a planted link points to
    void SetUp() override { write_text(other, "not yours\n"); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Sorted because readdir gives no fixed order, so a caller can compare the result with a
    // literal list. Names with a leading dot are skipped, which drops the . and .. entries.
    std::vector<std::string> listing() {
        std::vector<std::string> names;
        DIR *d = opendir(dir.c_str());
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Uses lstat because stat would follow the link: it would report the target's type, and fail
// outright on a dangling link.
int is_link(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST_F(CarefulWriteTest, ReplacesWholeAndNeverThroughALink) {
    struct Case {
        const char *name;
        const char *before;      // "link": a link to other.txt, "dangling": a link to nowhere, null: none
        bool written;
    } cases[] = {
        {"no file yet", nullptr, true},
        {"a file", "old text\n", true},
        {"a link to another file", "link", false},
        {"a dangling link", "dangling", false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/target" + std::to_string(n++);
        // n has already been incremented here, so the first case pairs target0 with nowhere1 and
        // the last pairs target3 with nowhere4. Each case therefore works on names of its own.
        std::string nowhere = dir + "/nowhere" + std::to_string(n);
        // The words "link" and "dangling" are markers that plant a symlink; other non-null text
        // becomes the content of a regular file, and null leaves the name free.
        if (c.before && std::string(c.before) == "link") ASSERT_EQ(symlink(other.c_str(), path.c_str()), 0);
        else if (c.before && std::string(c.before) == "dangling") ASSERT_EQ(symlink(nowhere.c_str(), path.c_str()), 0);
        else if (c.before) write_text(path, c.before);
        std::string why = files::replace_file(path, "new text\n");
        // An empty string means success, so this checks both directions: accepted cases give no
        // reason, refused ones must give some.
        EXPECT_EQ(why.empty(), c.written) << why;
        EXPECT_EQ(read_text(other), "not yours\n");
        EXPECT_FALSE(std::filesystem::exists(nowhere)) << "a dangling link's target is never made";
        if (c.written) {
            EXPECT_EQ(read_text(path), "new text\n");
            struct stat st;
            ASSERT_EQ(stat(path.c_str(), &st), 0);
            // The mask drops the file type bits. The same 0600 is expected whether the name was
            // free or already held a file.
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        } else {
            EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
            EXPECT_TRUE(is_link(path)) << "the link itself is left as it was";
        }
    }
    // No temporary file is ever left behind.
    for (const std::string &name : listing()) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

TEST_F(CarefulWriteTest, LinksAtLikelyTemporaryNamesAreNeverWrittenThrough) {
    std::string path = dir + "/demo.rpl";
    // The names a writer with a fixed temporary would take.
    for (const char *suffix : {".part", ".tmp", ".new", "~"})
        ASSERT_EQ(symlink(other.c_str(), (path + suffix).c_str()), 0);
    // The first round creates the file and the other nineteen replace it; each must succeed
    // although the four planted names stay occupied throughout.
    for (int i = 0; i < 20; i++) EXPECT_EQ(files::replace_file(path, "replay bytes"), "");
    EXPECT_EQ(read_text(path), "replay bytes");
    EXPECT_EQ(read_text(other), "not yours\n");
}

TEST_F(CarefulWriteTest, FailuresCarryTheirReasonAndChangeNothing) {
    EXPECT_EQ(files::replace_file(dir + "/no/such/folder/file", "x"), "No such file or directory");
    // A folder in the file's place: the rename fails, the temporary goes.
    std::string folder = dir + "/taken";
    mkdir(folder.c_str(), 0700);
    // The target's parent exists here, unlike in the check above, so the failure comes from the
    // folder standing at the target name itself.
    EXPECT_EQ(files::replace_file(folder, "x"), "Is a directory");
    // Comparing the whole listing catches a leftover temporary under any name without a leading
    // dot; other.txt is there from SetUp.
    EXPECT_EQ(listing(), (std::vector<std::string>{"other.txt", "taken"}));
}

TEST_F(CarefulWriteTest, NewFilesOnlyWhereNoNameIs) {
    struct Case {
        const char *name;
        const char *before;   // as above
        bool made;
    } cases[] = {
        {"free", nullptr, true},
        {"a file", "earlier shot", false},
        {"a link to another file", "link", false},
        {"a dangling link", "dangling", false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/screen" + std::to_string(n++) + ".bmp";
        std::string nowhere = dir + "/nowhere" + std::to_string(n);
        if (c.before && std::string(c.before) == "link") ASSERT_EQ(symlink(other.c_str(), path.c_str()), 0);
        else if (c.before && std::string(c.before) == "dangling") ASSERT_EQ(symlink(nowhere.c_str(), path.c_str()), 0);
        else if (c.before) write_text(path, c.before);
        // Starts false, so a true value after the call can only have been set by create_new_file.
        // It separates a name already in use from other reasons for failing.
        bool taken = false;
        std::string why = files::create_new_file(path, "BM", 2, 0644, &taken);
        EXPECT_EQ(why.empty(), c.made) << why;
        EXPECT_EQ(taken, !c.made);
        // Only the "free" case has a null before, and it is the one expected to be made, so the
        // other branch can turn c.before into a string.
        if (c.made) {
            EXPECT_EQ(read_text(path), "BM");
        } else if (std::string(c.before) == "earlier shot") {
            EXPECT_EQ(read_text(path), "earlier shot");
        }
        EXPECT_EQ(read_text(other), "not yours\n");
        EXPECT_FALSE(std::filesystem::exists(nowhere));
    }
}

TEST_F(CarefulWriteTest, CopiesSetAsideNeverOverwriteAnEarlierOne) {
    std::string path = dir + "/scores.txt";
    // A link where the first copy would go is passed over, not followed.
    ASSERT_EQ(symlink(other.c_str(), (path + ".bad-2").c_str()), 0);
    std::vector<std::string> names;
    // Traced: round 1 takes .bad-1; round 2 finds .bad-1 used and the link at .bad-2, so it takes
    // .bad-3; round 3 takes .bad-4.
    for (int i = 1; i <= 3; i++) {
        std::string text = "damaged " + std::to_string(i) + "\n", name;
        // Odd rounds write the file and move it away, so path is gone afterwards. The even round
        // therefore runs with no file at path, and keep_copy has to work from the text it is
        // handed.
        if (i % 2) {
            write_text(path, text);
            EXPECT_EQ(files::set_aside(path, &name), "");
            EXPECT_FALSE(std::filesystem::exists(path));
        } else {
            EXPECT_EQ(files::keep_copy(path, text, &name), "");
        }
        names.push_back(name);
        EXPECT_EQ(read_text(name), text);
    }
    EXPECT_EQ(names, (std::vector<std::string>{path + ".bad-1", path + ".bad-3", path + ".bad-4"}));
    // Read again after all rounds, since the check inside the loop runs too early to notice a
    // later round overwriting an earlier copy.
    for (int i = 0; i < 3; i++) EXPECT_EQ(read_text(names[size_t(i)]), "damaged " + std::to_string(i + 1) + "\n");
    EXPECT_EQ(read_text(other), "not yours\n");
}

}  // namespace
