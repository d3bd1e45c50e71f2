// progress.txt: each difficulty's furthest level and bosses kept apart, the
// text both ways, damaged files set aside (never a crash, never lost), a
// newer version's file left alone, and the locked update that writes only
// what changed.
#include "tests/text_files.h"
#include "user/progress.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

// Drives the progress table in memory and the file behind it. One test sends a chain of steps
// through add_progress on a single table; the fixture's tests go through read_progress and
// save_progress on path, inside a folder that TearDown deletes. Tables are compared as one line of
// text made by shown, so a wrong level, boss or order appears in the failure message. In these
// tests the file calls return 1 when progress could be read or started afresh, and 0 when a newer
// version owns the file.
struct ProgressTest : ::testing::Test {
    std::string dir = temporary_folder("progress_test");
    // Members are initialised in the order they are declared, so dir has to stay above path.
    std::string path = dir + "/progress.txt";
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// "difficulty furthest boss boss; ..." for a whole table.
std::string shown(const Progress &p) {
    std::string out;
    for (const DifficultyProgress &d : p.difficulties) {
        // The separator goes in front of every entry but the first: normal at 2 with boss 1, then
        // easy at 4 with bosses 2 and 4, gives "normal 2 1; easy 4 2 4".
        out += (out.empty() ? "" : "; ") + d.difficulty + " " + std::to_string(d.furthest_level);
        for (int b : d.bosses) out += " " + std::to_string(b);
    }
    return out;
}

TEST(Progress, EachDifficultyKeepsItsOwnFurthestLevelAndBosses) {
    // One table lives through all the steps, so each row's expected text includes what the rows
    // above it added; moving or removing a row changes those below.
    Progress p;
    struct Step {
        const char *difficulty;
        // Boss 0 records a level without a boss; changed is the expected return of add_progress, 0
        // both for nothing new and for a refused step.
        int level, boss, changed;
        const char *after;
    } steps[] = {
        {"normal", 1, 1, 1, "normal 1 1"},
        {"normal", 2, 0, 1, "normal 2 1"},
        {"normal", 2, 1, 0, "normal 2 1"},            // nothing new
        {"easy", 4, 4, 1, "normal 2 1; easy 4 4"},     // apart from normal's
        {"easy", 3, 2, 1, "normal 2 1; easy 4 2 4"},   // a lower level keeps the furthest; bosses in order
        {"normal", 1, 0, 0, "normal 2 1; easy 4 2 4"},
        {"normal", 100, 0, 0, "normal 2 1; easy 4 2 4"},   // out of range: refused
        {"normal", 0, 0, 0, "normal 2 1; easy 4 2 4"},
        {"Hard", 3, 0, 0, "normal 2 1; easy 4 2 4"},       // not a difficulty's name
        {"hard", 5, 100, 0, "normal 2 1; easy 4 2 4"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.difficulty) + " " + std::to_string(s.level) + " " + std::to_string(s.boss));
        EXPECT_EQ(add_progress(&p, s.difficulty, s.level, s.boss), s.changed);
        // Compared after refused steps too: hard 5 with boss 100 must not leave the level behind
        // without the boss.
        EXPECT_EQ(shown(p), s.after);
    }
    EXPECT_EQ(progress_of(p, "easy").furthest_level, 4);
    EXPECT_EQ(progress_of(p, "hard").furthest_level, 1) << "nothing reached: level 1";
    EXPECT_TRUE(progress_of(p, "hard").bosses.empty());

    // The text reads back as the same table.
    Progress back;
    std::string problem;
    ASSERT_EQ(parse_progress(progress_text(p), &back, &problem), 1) << problem;
    EXPECT_EQ(shown(back), shown(p));
}

TEST_F(ProgressTest, DamagedFilesAreSetAsideAndProgressStartsAfresh) {
    // Cutting five characters takes " 1 2" and the line's end, leaving "normal 3": a last line
    // without its newline still counts.
    const std::string good = "shooter progress 1\nnormal 3 1 2\n";
    struct Case {
        const char *name;
        // A std::string carries its length, so the cases with a zero byte reach the file whole; a
        // plain C string would end there.
        std::string text;
        const char *read;   // nullptr: damaged, set aside
    } cases[] = {
        {"good", good, "normal 3 1 2"},
        {"comments, blank lines, CR LF", "shooter progress 1\n\n# hi\r\nnormal 3 1 2\r\neasy 1\n", "normal 3 1 2; easy 1"},
        {"empty", "", nullptr},
        {"no heading", "normal 3 1 2\n", nullptr},
        {"the scores' heading", "shooter scores 1\n", nullptr},
        {"version 0", "shooter progress 0\n", nullptr},
        {"cut in a line", good.substr(0, good.size() - 5), "normal 3"},   // still whole words: read
        {"no furthest level", "shooter progress 1\nnormal\n", nullptr},
        {"level 0", "shooter progress 1\nnormal 0\n", nullptr},
        {"level 100", "shooter progress 1\nnormal 100\n", nullptr},
        {"a huge number", "shooter progress 1\nnormal 99999999999\n", nullptr},
        {"a negative boss", "shooter progress 1\nnormal 3 -1\n", nullptr},
        {"bosses out of order", "shooter progress 1\nnormal 3 2 1\n", nullptr},
        {"a boss twice", "shooter progress 1\nnormal 3 2 2\n", nullptr},
        {"two spaces", "shooter progress 1\nnormal  3\n", nullptr},
        {"a difficulty twice", "shooter progress 1\nnormal 3\nnormal 4\n", nullptr},
        {"a difficulty in capitals", "shooter progress 1\nNormal 3\n", nullptr},
        {"a long line", "shooter progress 1\nnormal 3" + std::string(500, ' ') + "\n", nullptr},
        {"too long a file", "shooter progress 1\n" + std::string(5000, '\n'), nullptr},
        {"a zero byte", std::string("shooter progress 1\nnormal 3") + '\0' + "\n", nullptr},
        {"random bytes", std::string("\x89\xff\x00\x13shooter", 11), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an empty folder keeps an earlier case's set-aside copy away, so the name
        // checked below is .bad-1 each time.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        write_text(path, c.text);
        Progress p;
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_progress(path, &p), 1) << "may be saved over";
        // GoogleTest allows one capture of stderr at a time, so this one must be fetched before
        // the save below starts another.
        std::string said = testing::internal::GetCapturedStderr();
        if (c.read) {
            EXPECT_EQ(shown(p), c.read);
            EXPECT_EQ(said, "");
            EXPECT_EQ(read_text(path), c.text);
        } else {
            EXPECT_TRUE(p.difficulties.empty());
            EXPECT_NE(said.find("damaged"), std::string::npos) << said;
            EXPECT_FALSE(std::filesystem::exists(path));
            EXPECT_EQ(read_text(path + ".bad-1"), c.text) << "the player's file is kept";
            // The next progress goes into a fresh file.
            testing::internal::CaptureStderr();
            EXPECT_EQ(save_progress(path, "easy", 2, 0), 1);
            testing::internal::GetCapturedStderr();
            Progress again;
            EXPECT_EQ(read_progress(path, &again), 1);
            // Only the new entry is there: nothing from the damaged text leaks into the fresh
            // file.
            EXPECT_EQ(shown(again), "easy 2");
        }
    }
}

TEST_F(ProgressTest, ANewerVersionsFileIsLeftAloneAndAMissingOneIsNothingReached) {
    Progress p;
    EXPECT_EQ(read_progress(path, &p), 1);
    EXPECT_TRUE(p.difficulties.empty());
    EXPECT_EQ(progress_of(p, "normal").furthest_level, 1);

    // The second line would be damaged by version 1's rules, so the heading has to decide before
    // the lines are judged; otherwise the file would be set aside.
    const std::string newer = "shooter progress 2\nnormal 5 whatever comes next\n";
    write_text(path, newer);
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_progress(path, &p), 0);
    // Level 6 is above the file's 5, so there is something to save, and the 0 means refused.
    EXPECT_EQ(save_progress(path, "normal", 6, 0), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("newer version"), std::string::npos);
    EXPECT_EQ(read_text(path), newer);
    EXPECT_FALSE(std::filesystem::exists(path + ".bad-1"));
}

TEST_F(ProgressTest, TheFileIsWrittenOnlyWhenSomethingIsNew) {
    ASSERT_EQ(save_progress(path, "normal", 2, 1), 1);
    struct stat before, after;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // A careful write replaces the file: a new inode says it was written.
    EXPECT_EQ(save_progress(path, "normal", 2, 1), 1);
    // A lower level without a boss adds nothing, yet the result is 1: save_progress reports
    // success, whereas add_progress reports a change.
    EXPECT_EQ(save_progress(path, "normal", 1, 0), 1);
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "nothing new, nothing written";
    EXPECT_EQ(save_progress(path, "hard", 3, 0), 1);
    Progress p;
    EXPECT_EQ(read_progress(path, &p), 1);
    EXPECT_EQ(shown(p), "normal 2 1; hard 3");
}

}  // namespace
