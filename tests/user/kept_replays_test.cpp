// The kept replays: the names they take and their order, the newest ten
// kept and older ones deleted, a best score's replay kept while its entry
// stays in the table, and the entry's replay in scores.txt as a line that a
// reader without it takes for a comment.
#include "tests/text_files.h"
#include "user/best_scores.h"
#include "user/kept_replays.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

std::set<std::string> names_in(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// The data folder in a temporary place for the test, put back after it.
struct KeptReplaysTest : ::testing::Test {
    std::string dir = temporary_folder("kept_replays_test");
    std::string replays = dir + "/shooter/replays";
    bool had = false;
    std::string before;
    void SetUp() override {
        if (const char *v = getenv("XDG_DATA_HOME")) had = true, before = v;
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        if (had) setenv("XDG_DATA_HOME", before.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(dir);
    }
    // A replay of the game started at 01:MM:SS, the Nth of that second.
    std::string make(int minute, int second, int n = 1) {
        char name[48];
        if (n == 1) snprintf(name, sizeof name, "2026-12-18_01-%02d-%02d.rpl", minute, second);
        else snprintf(name, sizeof name, "2026-12-18_01-%02d-%02d-%d.rpl", minute, second, n);
        std::filesystem::create_directories(replays);
        write_text(replays + "/" + name, "replay");
        return name;
    }
};

TEST(KeptReplays, NamesAreOrderedByTheirTimeThenTheirNumber) {
    struct Case {
        const char *name;
        bool kept;
        const char *stamp;
        int number;
    } cases[] = {
        {"2026-12-18_01-15-42.rpl", true, "2026-12-18_01-15-42", 1},
        {"2026-12-18_01-15-42-2.rpl", true, "2026-12-18_01-15-42", 2},
        {"2026-12-18_01-15-42-999.rpl", true, "2026-12-18_01-15-42", 999},
        {"2026-12-18_01-15-42-1.rpl", false, "", 0},      // the first takes no number
        {"2026-12-18_01-15-42-1000.rpl", false, "", 0},
        {"2026-12-18_01-15-42.bmp", false, "", 0},
        {"2026-12-18 01-15-42.rpl", false, "", 0},
        {"boss.rpl", false, "", 0},
        {"../2026-12-18_01-15-42.rpl", false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string stamp;
        int number = 0;
        EXPECT_EQ(kept_replay_order(c.name, &stamp, &number), c.kept);
        if (c.kept) {
            EXPECT_EQ(stamp, c.stamp);
            EXPECT_EQ(number, c.number);
        }
    }
}

TEST_F(KeptReplaysTest, TheNewestTenStayAndAScoresReplayStaysWhileItsEntryLives) {
    // Fourteen games; the second of one second sorts after the first.
    std::vector<std::string> games;
    for (int i = 0; i < 13; i++) games.push_back(make(10 + i, 0));
    games.insert(games.begin() + 5, make(14, 0, 2));
    write_text(replays + "/notes.txt", "the player's own");
    write_text(replays + "/boss.rpl", "a replay saved by hand");
    // The oldest game entered the best scores; so did one that is gone.
    ScoreTable table;
    ScoreEntry e;
    e.name = "ann";
    e.score = 900;
    e.level = 3;
    e.replay = games[0];
    insert_score(&table, e);
    e.score = 800;
    e.replay = "2026-12-17_23-00-00.rpl";
    insert_score(&table, e);
    ASSERT_EQ(save_scores(table), 1);

    EXPECT_EQ(prune_kept_replays(), 3);
    std::set<std::string> left = names_in(replays);
    std::set<std::string> expected = {"notes.txt", "boss.rpl", games[0]};
    for (size_t i = games.size() - 10; i < games.size(); i++) expected.insert(games[i]);
    EXPECT_EQ(left, expected);

    // A fifteenth game: the oldest unprotected one goes, the score's stays.
    games.push_back(make(30, 0));
    EXPECT_EQ(prune_kept_replays(), 1);
    EXPECT_EQ(names_in(replays).count(games[0]), 1u);
    EXPECT_EQ(names_in(replays).size(), 13u);

    // Its entry drops out of the table: its replay goes with the next pruning.
    for (int i = 0; i < 10; i++) {
        ScoreEntry better;
        better.name = "bo";
        better.score = 1000 + i;
        better.level = 6;
        insert_score(&table, better);
    }
    ASSERT_EQ(save_scores(table), 1);
    EXPECT_EQ(prune_kept_replays(), 1);
    EXPECT_EQ(names_in(replays).count(games[0]), 0u);
    EXPECT_EQ(names_in(replays).size(), 12u);
}

TEST_F(KeptReplaysTest, AScoresFileThatCannotBeReadProtectsEveryReplay) {
    for (int i = 0; i < 12; i++) make(10 + i, 0);
    std::filesystem::create_directories(dir + "/shooter");
    write_text(dir + "/shooter/scores.txt", "shooter scores 2\nwhatever a newer version keeps\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(prune_kept_replays(), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(names_in(replays).size(), 12u);
}

TEST(KeptReplays, AnEntrysReplayIsALineThatOldReadersSkip) {
    ScoreTable t;
    ScoreEntry e;
    e.name = "ann lee";
    e.score = 900;
    e.level = 6;
    e.replay = "2026-12-18_01-15-42-2.rpl";
    insert_score(&t, e);
    e.name = "bo";
    e.score = 500;
    e.replay = "";
    insert_score(&t, e);
    e.name = "cy";
    e.score = 400;
    e.replay = "../../.bashrc";   // not a kept replay's name: not kept
    insert_score(&t, e);
    std::string text = scores_text(t);
    EXPECT_NE(text.find("900 6 0 normal ann lee\n#replay 2026-12-18_01-15-42-2.rpl\n500 6 0 normal bo\n"),
              std::string::npos) << text;
    EXPECT_EQ(text.find("bashrc"), std::string::npos);

    ScoreTable back;
    std::string problem;
    ASSERT_EQ(parse_scores(text, &back, &problem), 1) << problem;
    ASSERT_EQ(back.entries.size(), 3u);
    EXPECT_EQ(back.entries[0].replay, "2026-12-18_01-15-42-2.rpl");
    EXPECT_EQ(back.entries[1].replay, "");
    EXPECT_EQ(back.entries[2].replay, "");

    // A file from before: the same entries, no replays. A "#replay" line
    // before any entry, or naming no kept replay, stays a comment.
    const std::string old = "shooter scores 1\n#replay 2026-12-18_01-15-42.rpl\n900 6 0 normal ann lee\n"
                            "#replay ../x.rpl\n#replay is what this line says\n500 6 0 normal bo\n";
    ASSERT_EQ(parse_scores(old, &back, &problem), 1) << problem;
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0].replay, "");
    EXPECT_EQ(back.entries[1].replay, "");
}

}  // namespace
