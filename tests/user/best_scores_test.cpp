// The best-scores table: its order (ties keep the earlier entry above, the
// eleventh drops off), names, the text both ways, damaged files set aside,
// the write that a crash cannot leave half done, and the name typed.
#include "shell/best_scores_screen.h"
#include "tests/text_files.h"
#include "files/careful_write.h"
#include "user/best_scores.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

ScoreEntry entry(const char *name, int score, int level = 6, int deaths = 0) {
    ScoreEntry e;
    e.name = name;
    e.score = score;
    e.level = level;
    e.deaths = deaths;
    return e;
}

// "name score, name score, ..." best first.
std::string order(const ScoreTable &t) {
    std::string out;
    for (const ScoreEntry &e : t.entries)
        out += (out.empty() ? "" : ", ") + e.name + " " + std::to_string(e.score);
    return out;
}

struct BestScoresTest : ::testing::Test {
    std::string dir = temporary_folder("best_scores_test");
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST(BestScores, EntriesTakeTheirPlaceAndTiesKeepTheEarlierAbove) {
    ScoreTable t;
    EXPECT_EQ(insert_score(&t, entry("b", 500)), 0);
    EXPECT_EQ(insert_score(&t, entry("a", 900)), 0);
    EXPECT_EQ(insert_score(&t, entry("c", 500)), 2) << "below the 500 entered first";
    EXPECT_EQ(insert_score(&t, entry("d", 100)), 3);
    EXPECT_EQ(insert_score(&t, entry("e", 0)), 4);
    EXPECT_EQ(order(t), "a 900, b 500, c 500, d 100, e 0");
}

TEST(BestScores, TheEleventhEntryDropsOffTheEnd) {
    ScoreTable t;
    for (int i = 1; i <= 10; i++) insert_score(&t, entry(("p" + std::to_string(i)).c_str(), i * 100));
    ASSERT_EQ(t.entries.size(), 10u);
    struct Case {
        int score;
        int place;              // -1: does not qualify
        const char *last;       // the table's last entry afterwards
    } cases[] = {
        {100, -1, "p1 100"},    // equal to the last is not better
        {50, -1, "p1 100"},
        {150, 9, "x 150"},      // takes the last place, p1 drops
        {1000, 1, "p2 200"},    // below the 1000 already there
        {5000, 0, "p3 300"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(score_place(t, c.score), c.place) << c.score;
        EXPECT_EQ(insert_score(&t, entry("x", c.score)), c.place) << c.score;
        EXPECT_EQ(t.entries.size(), 10u) << c.score;
        EXPECT_EQ(t.entries.back().name + " " + std::to_string(t.entries.back().score), c.last) << c.score;
    }
    EXPECT_EQ(order(t), "x 5000, p10 1000, x 1000, p9 900, p8 800, p7 700, p6 600, p5 500, p4 400, "
                        "p3 300");
}

ScoreEntry entry_on(const char *difficulty, const char *name, int score) {
    ScoreEntry e = entry(name, score);
    e.difficulty = difficulty;
    return e;
}

// One table a difficulty in the one list: an Easy score never pushes a
// Normal one out, and each difficulty's eleventh drops off its own table.
TEST(BestScores, EachDifficultyKeepsItsOwnTen) {
    ScoreTable t;
    for (int i = 1; i <= 10; i++) insert_score(&t, entry_on("normal", "n", i * 100));
    struct Case {
        const char *difficulty;
        int score;
        int place;   // in that difficulty's table; -1: does not qualify
        int easy, normal, hard;   // entries of each afterwards
        int lowest_normal;
    } cases[] = {
        {"easy", 5000, 0, 1, 10, 0, 100},     // above every Normal score, none drops
        {"easy", 50, 1, 2, 10, 0, 100},       // below every one: Easy has room
        {"hard", 1, 0, 2, 10, 1, 100},
        {"normal", 100, -1, 2, 10, 1, 100},   // Normal is full: equal to its last is not better
        {"normal", 150, 9, 2, 10, 1, 150},    // Normal's own last drops
        {"NORMAL", 160, 9, 2, 10, 1, 160},    // not a word the file holds: counts as Normal
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.difficulty) + " " + std::to_string(c.score));
        std::string kept_as = c.difficulty == std::string("NORMAL") ? "normal" : c.difficulty;
        EXPECT_EQ(score_place(t, c.score, kept_as), c.place);
        EXPECT_EQ(insert_score(&t, entry_on(c.difficulty, "x", c.score)), c.place);
        EXPECT_EQ(scores_of(t, "easy").entries.size(), size_t(c.easy));
        EXPECT_EQ(scores_of(t, "normal").entries.size(), size_t(c.normal));
        EXPECT_EQ(scores_of(t, "hard").entries.size(), size_t(c.hard));
        EXPECT_EQ(scores_of(t, "normal").entries.back().score, c.lowest_normal);
    }
    // Ten of each is a good file; the list stays best first across them all.
    for (int i = 0; i < 8; i++) insert_score(&t, entry_on("easy", "e", 10 + i));
    for (int i = 0; i < 9; i++) insert_score(&t, entry_on("hard", "h", 20 + i));
    ASSERT_EQ(t.entries.size(), 30u);
    std::string text = scores_text(t), problem;
    ScoreTable back;
    ASSERT_EQ(parse_scores(text, &back, &problem), 1) << problem;
    EXPECT_EQ(scores_text(back), text);
    EXPECT_TRUE(std::is_sorted(back.entries.begin(), back.entries.end(),
                               [](const ScoreEntry &a, const ScoreEntry &b) { return a.score > b.score; }));
    // An eleventh of one difficulty is not.
    std::string eleven = text + "1 1 0 hard h\n";
    EXPECT_EQ(parse_scores(eleven, &back, &problem), 0);
    EXPECT_NE(problem.find("more than ten"), std::string::npos) << problem;
}

TEST(BestScores, NamesAreSanitised) {
    struct Case {
        const char *raw, *expected;
    } cases[] = {
        {"maridew", "maridew"},
        {"  two   words  ", "two words"},
        {"a.b-c_d@e", "abcde"},
        {"\t\n\x1b[31mred", "31mred"},
        {"thirteenchars", "thirteenchar"},
        {"twelve chars and more", "twelve chars"},
        {"eleven char x", "eleven char"},   // cut at twelve, then no space at the end
        {"\xc3\xa9t\xc3\xa9", "t"},
        {"", ""},
        {"...", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(sanitised_name(c.raw), c.expected) << c.raw;
    // An entry never keeps a name the file could not hold.
    ScoreTable t;
    insert_score(&t, entry("  !!  ", 10));
    insert_score(&t, entry("x\ny 1 2", 20));
    EXPECT_EQ(order(t), "xy 1 2 20, player 10");
}

TEST(BestScores, TheLoginNameIsTheDefaultName) {
    std::string name = login_name();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(sanitised_name(name), name);
}

TEST(BestScores, TheWrittenTextReadsBackTheSame) {
    ScoreTable t;
    insert_score(&t, entry("Ann Lee", 123456789, 6, 0));
    insert_score(&t, entry("bo", 0, 1, 99999));
    ScoreEntry hard = entry("c", 77, 3, 2);
    hard.difficulty = "hard";
    insert_score(&t, hard);
    std::string text = scores_text(t);
    EXPECT_EQ(text.substr(0, text.find('\n')), "shooter scores 1");
    EXPECT_NE(text.find("\n123456789 6 0 normal Ann Lee\n"), std::string::npos) << text;
    ScoreTable back;
    std::string problem;
    ASSERT_EQ(parse_scores(text, &back, &problem), 1) << problem;
    EXPECT_EQ(scores_text(back), text);
    EXPECT_EQ(back.entries[1].difficulty, "hard");
    ASSERT_EQ(parse_scores(scores_text(ScoreTable()), &back, &problem), 1) << problem;
    EXPECT_TRUE(back.entries.empty());
}

TEST_F(BestScoresTest, DamagedFilesAreSetAsideAndTheTableStartsEmpty) {
    const std::string good = "shooter scores 1\n500 6 2 normal ann\n";
    std::string ten = "shooter scores 1\n";
    for (int i = 0; i < 11; i++) ten += std::to_string(100 - i) + " 1 0 normal p\n";
    struct Case {
        const char *name;
        std::string text;
        int entries;   // -1: damaged, set aside
    } cases[] = {
        {"good", good, 1},
        {"comments and blank lines", "shooter scores 1\n\n# hi\n500 6 2 normal ann\r\n", 1},
        {"empty", "", -1},
        {"no heading", "500 6 2 normal ann\n", -1},
        {"other heading", "scores 1\n", -1},
        {"version 0", "shooter scores 0\n", -1},
        {"version not a number", "shooter scores one\n", -1},
        {"cut in an entry", good.substr(0, good.size() - 9), -1},
        {"a missing name", "shooter scores 1\n500 6 2 normal\n", -1},
        {"a bad name", "shooter scores 1\n500 6 2 normal a_b\n", -1},
        {"a long name", "shooter scores 1\n500 6 2 normal thirteenchars\n", -1},
        {"a negative score", "shooter scores 1\n-5 6 2 normal ann\n", -1},
        {"a huge score", "shooter scores 1\n99999999999 6 2 normal ann\n", -1},
        {"level 0", "shooter scores 1\n5 0 2 normal ann\n", -1},
        {"a difficulty in capitals", "shooter scores 1\n5 1 2 Normal ann\n", -1},
        {"out of order", "shooter scores 1\n5 1 2 normal ann\n6 1 2 normal bo\n", -1},
        {"eleven entries", ten, -1},
        {"a long line", "shooter scores 1\n# " + std::string(200, 'x') + "\n", -1},
        {"too long a file", "shooter scores 1\n" + std::string(20000, '\n'), -1},
        {"a zero byte", std::string("shooter scores 1\n5 1 2 normal a") + '\0' + "b\n", -1},
    };
    int n = 0;
    for (const Case &c : cases) {
        std::string path = dir + "/scores" + std::to_string(n++) + ".txt";
        write_text(path, c.text);
        ScoreTable t;
        insert_score(&t, entry("stale", 1));   // whatever was there before is replaced
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_scores(path, &t), 1) << c.name;
        std::string err = testing::internal::GetCapturedStderr();
        if (c.entries >= 0) {
            EXPECT_EQ(int(t.entries.size()), c.entries) << c.name;
            EXPECT_EQ(err, "") << c.name;
            EXPECT_EQ(read_text(path), c.text) << c.name;
            continue;
        }
        EXPECT_TRUE(t.entries.empty()) << c.name;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        EXPECT_NE(err.find(path), std::string::npos) << c.name << ": " << err;
        EXPECT_FALSE(exists(path)) << c.name;
        EXPECT_EQ(read_text(path + ".bad-1"), c.text) << c.name << ": the damaged file is kept aside";
    }
}

TEST_F(BestScoresTest, MissingNewerAndUnreadableFiles) {
    ScoreTable t;
    // Missing: an empty table that may be saved, quietly.
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_scores(dir + "/none.txt", &t), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A newer game's file is left alone and must not be written over.
    std::string newer = dir + "/newer.txt";
    write_text(newer, "shooter scores 2\nwhatever comes next\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_scores(newer, &t), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(read_text(newer), "shooter scores 2\nwhatever comes next\n");
    EXPECT_FALSE(exists(newer + ".bad-1"));
    EXPECT_TRUE(t.entries.empty());

    // A folder in its place cannot be read: nothing renamed, nothing to save over.
    std::string folder = dir + "/folder.txt";
    mkdir(folder.c_str(), 0700);
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_scores(folder, &t), 0);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(exists(folder));
}

TEST_F(BestScoresTest, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
    std::string path = dir + "/scores.txt";
    ScoreTable old_table, new_table;
    insert_score(&old_table, entry("old", 10));
    ASSERT_TRUE(write_scores(path, old_table));
    const std::string old_text = read_text(path);
    insert_score(&new_table, entry("new", 20));

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // What the writer leaves when it dies before the rename.
        std::string text = scores_text(new_table);
        _exit(files::create_new_file(path + ".tmp-crashed", text.data(), text.size(), 0600).empty() ? 0 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(read_text(path), old_text);
    ScoreTable t;
    EXPECT_EQ(read_scores(path, &t), 1);
    EXPECT_EQ(order(t), "old 10");
    EXPECT_TRUE(write_scores(path, new_table));
    EXPECT_EQ(read_scores(path, &t), 1);
    EXPECT_EQ(order(t), "new 20");
}

TEST_F(BestScoresTest, SavedIntoTheDataFolderMadeWhenFirstNeeded) {
    const char *before = getenv("XDG_DATA_HOME");
    std::string saved = before ? before : "";
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    ScoreTable t;
    insert_score(&t, entry("ann", 5));
    EXPECT_EQ(scores_path(), dir + "/data/shooter/scores.txt");
    EXPECT_TRUE(save_scores(t));
    EXPECT_EQ(read_text(dir + "/data/shooter/scores.txt"), scores_text(t));
    if (before) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST(BestScores, TheNameIsTypedWithLettersDigitsSpaceAndBackspace) {
    struct Case {
        const char *start, *typed, *expected;
        int ended;
    } cases[] = {
        {"", "Ann 2", "Ann 2", 0},
        {"maridew", "\b\b\b", "mari", 0},
        {"", "\b\b", "", 0},
        {"", "  a", "a", 0},                        // no leading space
        {"", "a.b-c_d!", "abcd", 0},
        {"", "abcdefghijklmnop", "abcdefghijkl", 0}, // twelve at most
        {"ab", "c\rd", "abc", 1},                    // Enter ends the entry
        {"ab", "\x7f" "c\n", "ac", 1},               // Delete works as Backspace
    };
    for (const Case &c : cases) {
        std::string name = c.start;
        int ended = 0;
        for (const char *p = c.typed; *p && !ended; p++) ended = edit_name(&name, (unsigned char)*p);
        EXPECT_EQ(name, c.expected) << c.typed;
        EXPECT_EQ(ended, c.ended) << c.typed;
    }
}

// The pad spells a name: up/down turn the last character, right adds one,
// left or B remove one, A or Start end the entry.
TEST(BestScoresScreen, ThePadSpellsAName) {
    using namespace engine;
    struct Case {
        const char *start;
        std::vector<command> presses;
        const char *expected;
        int ended;
    } cases[] = {
        {"", {CMD_MENU_UP}, "A", 0},
        {"", {CMD_MENU_UP, CMD_MENU_UP, CMD_MENU_RIGHT, CMD_MENU_DOWN, CMD_MENU_DOWN, CMD_CONFIRM}, "B9", 1},   // down from A: space, 9
        {"ab", {CMD_MENU_UP}, "aC", 0},
        {"Z", {CMD_MENU_UP}, "0", 0},
        {"A", {CMD_MENU_DOWN}, "9", 0},                                           // no leading space
        {"AB", {CMD_MENU_RIGHT, CMD_MENU_DOWN}, "AB ", 0},
        {"AB9", {CMD_MENU_UP}, "AB ", 0},
        {"abc", {CMD_MENU_LEFT, CMD_BACK}, "a", 0},
        {"", {CMD_BACK, CMD_START}, "", 1},
        {"abcdefghijkl", {CMD_MENU_RIGHT}, "abcdefghijkl", 0},                    // twelve at most
    };
    for (const Case &c : cases) {
        std::string name = c.start;
        int ended = 0;
        for (command p : c.presses)
            if (!ended) ended = command_edit_name(&name, p);
        EXPECT_EQ(name, c.expected) << c.start;
        EXPECT_EQ(ended, c.ended) << c.start;
    }
}

// Two games ending at once, their names typed at nearly the same moment:
// each entry goes in under the lock after the table is read again, so that
// none is lost.
TEST_F(BestScoresTest, TwoGamesSavingAtOnceKeepEveryEntry) {
    std::string path = dir + "/scores.txt";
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
            for (int k = 0; k < 5; k++) {
                ScoreTable after;
                std::string name = std::string(i ? "b" : "a") + std::to_string(k);
                if (add_score(path, entry(name.c_str(), 100 * (i + 1) + k), &after) < 0) _exit(2);
            }
            _exit(0);
        }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ScoreTable t;
    ASSERT_EQ(read_scores(path, &t), 1);
    EXPECT_EQ(order(t), "b4 204, b3 203, b2 202, b1 201, b0 200, a4 104, a3 103, a2 102, a1 101, a0 100");
}

// The writer takes no entry the reader would refuse, so that one entry can
// never make the whole table be set aside.
TEST_F(BestScoresTest, TheWriterRefusesWhatTheReaderRefuses) {
    struct Case {
        int score, level, deaths;
        bool taken;
    } cases[] = {
        {5, 1, 0, true}, {5, 99, 0, true}, {5, 0, 0, false}, {5, 100, 0, false}, {5, 150, 0, false},
        {-1, 1, 0, false}, {999999999, 1, 999999999, true}, {5, 1, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " " + std::to_string(c.level) + " " + std::to_string(c.deaths));
        std::string path = dir + "/scores.txt";
        ScoreTable after;
        EXPECT_EQ(add_score(path, entry("ann", c.score, c.level, c.deaths), &after) >= 0, c.taken);
        testing::internal::CaptureStderr();
        ScoreTable back;
        EXPECT_EQ(read_scores(path, &back), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "never damaged";
        EXPECT_EQ(back.entries.size(), c.taken ? 1u : 0u);
        unlink(path.c_str());
    }
}

// Each damaged table is set aside under a name of its own.
TEST_F(BestScoresTest, DamagedTablesSetAsideNeverOverwriteEachOther) {
    std::string path = dir + "/scores.txt";
    for (int i = 1; i <= 3; i++) {
        write_text(path, "damaged " + std::to_string(i));
        ScoreTable t;
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_scores(path, &t), 1);
        testing::internal::GetCapturedStderr();
    }
    for (int i = 1; i <= 3; i++)
        EXPECT_EQ(read_text(path + ".bad-" + std::to_string(i)), "damaged " + std::to_string(i));
}

}  // namespace
