// The Replays screen: the kept replays listed newest first from their
// headers and summaries (a bad file listed as damaged), removed only after
// a yes, and watched from the title as -playdemo plays them, the viewer's
// settings and the title put back after.
#include "game/campaign.h"
#include "headless/game_start.h"
#include "headless/headless.h"
#include "replay/replay.h"
#include "replay/replay_file.h"
#include "shell/best_scores_screen.h"
#include "shell/replay_list.h"
#include "shell/replay_summary.h"
#include "shell/replays_screen.h"
#include "shell/shell.h"
#include "tests/child_process.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kept = std::string(FIXTURE_DIR) + "/../replays/";

void put_varint(std::vector<uint8_t> *e, uint64_t v) {
    while (v >= 0x80) {
        e->push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    e->push_back(uint8_t(v));
}
void put_signed(std::vector<uint8_t> *e, int64_t v) { put_varint(e, uint64_t(v << 1) ^ uint64_t(v >> 63)); }

// A replay of this version whose recorded clock runs from 5000 to 130000 ms.
replay::File made_replay(int score, int level, const char *difficulty) {
    replay::File f;
    f.program_version = game_version;
    f.difficulty = difficulty;
    std::vector<uint8_t> &e = f.events;
    e.push_back(2);   // a clock read: the first holds the value itself
    put_signed(&e, 5000);
    e.insert(e.end(), {1, 9});   // a command change
    e.push_back(3);              // a particle clock read
    put_signed(&e, 70);
    e.insert(e.end(), {9, 5, 2});   // presses of a command: 2
    e.push_back(2);
    put_signed(&e, 125000);
    e.push_back(4);   // a look at the typed keys
    f.summary.values[0] = score;
    f.summary.values[2] = level;
    return f;
}

void write_replay(const std::string &path, const replay::File &f, int age_seconds) {
    std::string error;
    ASSERT_TRUE(replay::write_file(path, f, &error)) << error;
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age_seconds));
}

void write_bytes(const std::string &path, const std::string &bytes, int age_seconds) {
    std::ofstream(path, std::ios::binary) << bytes;
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age_seconds));
}

TEST(ReplayList, TheRecordedLengthCountsTheClockToADamagedEvent) {
    replay::File f = made_replay(0, 1, "normal");
    EXPECT_EQ(replay::recorded_length_ms(f), 125000);
    f.events.push_back(0xee);   // no such event: what follows is not read
    f.events.push_back(2);
    put_signed(&f.events, 9999);
    EXPECT_EQ(replay::recorded_length_ms(f), 125000);
    f.events.resize(3);   // cut inside the first clock read's value
    EXPECT_EQ(replay::recorded_length_ms(f), 0);
    EXPECT_EQ(replay::recorded_length_ms(replay::File()), 0);
}

TEST(ReplayList, NewestFirstWithDamagedFilesListedAndOthersLeftOut) {
    const std::string dir = testing::TempDir() + "replay_list_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    write_replay(dir + "/old.rpl", made_replay(120, 2, "easy"), 300);
    write_replay(dir + "/new.rpl", made_replay(98765, 4, "hard"), 10);
    write_bytes(dir + "/broken.rpl", "SHRP but nothing more", 100);
    replay::File other = made_replay(5, 1, "normal");
    other.program_version = "0.1";
    write_replay(dir + "/other_version.rpl", other, 200);
    write_bytes(dir + "/notes.txt", "not a replay's name", 1);
    fs::create_directory_symlink(dir, dir + "/folder.rpl");
    fs::create_symlink(dir + "/new.rpl", dir + "/link.rpl");

    std::vector<KeptReplay> list = list_kept_replays(dir);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].path, dir + "/new.rpl");
    EXPECT_EQ(list[1].path, dir + "/broken.rpl");
    EXPECT_EQ(list[2].path, dir + "/other_version.rpl");
    EXPECT_EQ(list[3].path, dir + "/old.rpl");
    EXPECT_FALSE(list[0].damaged);
    EXPECT_TRUE(list[1].damaged);
    EXPECT_TRUE(list[2].damaged);
    EXPECT_EQ(list[0].difficulty, "Hard");
    EXPECT_EQ(list[0].level, 4);
    EXPECT_EQ(list[0].score, 98765);
    EXPECT_EQ(list[0].length_ms, 125000);

    EXPECT_EQ(kept_replay_length(list[0]), "2:05");
    EXPECT_EQ(kept_replay_date(list[0]).size(), std::string("2026-12-18 01:15").size());
    EXPECT_TRUE(list_kept_replays(dir + "/missing").empty());
    EXPECT_TRUE(list_kept_replays("").empty());
    fs::remove_all(dir);
}

// Runs `body` in a child process (tests/child_process.h) with its own
// player folders and the game started; its status.
int in_child(const std::string &home, int (*body)(const std::string &)) {
    std::string said;
    return ::in_child(
        [&](std::string *) {
            use_player_folders(home);
            headless::reset();
            headless::start_game_in(DATA_DIR);
            return body(home);
        },
        &said);
}

// A pad reading with only the given buttons down, at `at_ms`, and all up
// 50 ms later.
void pad_tap_at(int at_ms, int engine::PadReading::*button) {
    engine::PadReading pad{};
    pad.connected = 1;
    pad.*button = 1;
    headless::pad_at(at_ms, pad);
    pad.*button = 0;
    headless::pad_at(at_ms + 50, pad);
}

TEST(ReplaysScreen, DeleteRemovesTheChosenReplayOnlyAfterAYes) {
    struct Case {
        const char *name;
        void (*hand)();   // removes the second newest, after a no on the newest
    } cases[] = {
        {"keyboard", [] {
             int t = headless::now_ms() + 200;
             headless::type_at(t, 127);         // Delete on the newest (third)...
             headless::type_at(t += 200, 'n');  // ...but no
             headless::key_at(t += 200, KEY_DOWN, 1);
             headless::key_at(t += 50, KEY_DOWN, 0);
             headless::type_at(t += 200, 8);    // Backspace on the second...
             headless::type_at(t += 200, 'y');  // ...yes
             headless::type_at(t += 200, 27);
         }},
        {"pad", [] {
             // Presses are counted, not queued as typed keys are: the first
             // comes after the screen's fade.
             int t = headless::now_ms() + 700;
             pad_tap_at(t, &engine::PadReading::back);        // on the newest...
             pad_tap_at(t += 200, &engine::PadReading::b);    // ...but no
             pad_tap_at(t += 200, &engine::PadReading::dpad_down);
             pad_tap_at(t += 200, &engine::PadReading::back); // on the second...
             pad_tap_at(t += 200, &engine::PadReading::a);    // ...yes
             pad_tap_at(t += 200, &engine::PadReading::b);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = testing::TempDir() + "replays_screen_delete";
        fs::remove_all(home);
        const std::string folder = home + "/data/shooter/replays";
        fs::create_directories(folder);
        write_replay(folder + "/first.rpl", made_replay(1, 1, "normal"), 30);
        write_replay(folder + "/second.rpl", made_replay(2, 1, "normal"), 20);
        write_replay(folder + "/third.rpl", made_replay(3, 1, "normal"), 10);
        static void (*hand)();
        hand = c.hand;
        int status = in_child(home, [](const std::string &) {
            hand();
            show_replays_screen();
            return 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(fs::exists(folder + "/first.rpl"));
        EXPECT_FALSE(fs::exists(folder + "/second.rpl"));
        EXPECT_TRUE(fs::exists(folder + "/third.rpl"));
        fs::remove_all(home);
    }
}

// The test's hand on the keys while a replay is watched: Escape once the
// playback is over and the list is back.
bool watched = false;
void leave_after_watching() {
    if (replay::playing()) watched = true;
    else if (watched) headless::type(27);
}

TEST(ReplaysScreen, EnterWatchesAReplayAndComesBackToTheTitlesState) {
    const std::string home = testing::TempDir() + "replays_screen_watch";
    fs::remove_all(home);
    const std::string folder = home + "/data/shooter/replays";
    fs::create_directories(folder);
    fs::copy_file(kept + "menu.rpl", folder + "/menu.rpl");
    write_bytes(folder + "/newer_but_broken.rpl", "nothing", 0);
    fs::last_write_time(folder + "/menu.rpl", fs::file_time_type::clock::now() - std::chrono::seconds(60));
    int status = in_child(home, [](const std::string &) {
        sound_levels.music = 33;   // the viewer's own, which the replay's Options must not keep
        const int before = headless::now_ms();
        headless::type_at(before + 50, '\r');   // on the damaged one: nothing happens
        headless::key_at(before + 100, KEY_DOWN, 1);
        headless::key_at(before + 120, KEY_DOWN, 0);
        headless::type_at(before + 150, '\r');
        headless::on_present(leave_after_watching);
        show_replays_screen();
        headless::on_present(nullptr);
        if (!watched) return 4;
        if (replay::last_message() != "replay matches") return 5;
        if (replay::playing() || replay::recording() || level_number != 0 || !menu_active || quit_requested)
            return 6;
        if (sound_levels.music != 33) return 7;
        return 0;
    });
    EXPECT_EQ(status, 0) << "4: not watched; 5: did not match; 6: not back at the title; 7: settings kept";
    EXPECT_EQ(fs::directory_iterator(folder) == fs::directory_iterator(), false);
    fs::remove_all(home);
}

// The best-score tables open the Replays screen on R and on the pad's Back:
// the replay chosen there is watched, and Escape goes back to the tables.
TEST(ReplaysScreen, TheTablesOpenItOnROrThePadsBack) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "keyboard");
        const std::string home = testing::TempDir() + "replays_screen_open";
        fs::remove_all(home);
        fs::create_directories(home + "/data/shooter/replays");
        fs::copy_file(kept + "menu.rpl", home + "/data/shooter/replays/menu.rpl");
        static bool by_pad;
        by_pad = pad;
        int status = in_child(home, [](const std::string &) {
            int t = headless::now_ms() + 200;
            if (by_pad) {
                pad_tap_at(t, &engine::PadReading::back);
                pad_tap_at(t + 3000, &engine::PadReading::a);
            } else {
                headless::type_at(t, 'r');
                headless::type_at(t + 3000, '\r');
            }
            headless::on_present(leave_after_watching);
            show_best_scores();
            headless::on_present(nullptr);
            if (!watched) return 4;
            return replay::last_message() == "replay matches" ? 0 : 5;
        });
        EXPECT_EQ(status, 0) << "4: not watched; 5: did not match";
        fs::remove_all(home);
    }
}

}  // namespace
