// Replays: the kept runs play back in the headless binding to the summary
// they recorded, and files that are not good replays are refused with a
// reason instead of being played.
#include "shell/replay_summary.h"
#include "shell/user_settings.h"
#include "game/assists.h"
#include "game/difficulty.h"
#include "shell/shell.h"
#include "headless/autopilot.h"
#include "headless/game_start.h"
#include "headless/headless.h"
#include "replay/replay.h"
#include "replay/replay_file.h"
#include "tests/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

const std::string kept = std::string(FIXTURE_DIR) + "/../replays/";

TEST(Replay, KeptRunsPlayBackToTheirRecordedSummary) {
    for (const char *name : {"menu.rpl", "boss.rpl", "death.rpl", "nuke.rpl"}) {
        SCOPED_TRACE(name);
        std::string said;
        EXPECT_EQ(play_back(kept + name, &said), 0);
        EXPECT_EQ(said, "replay matches");
    }
}

TEST(Replay, ARecordingOfTheAutopilotPlaysBackAndATamperedOneDoesNot) {
    std::string path = testing::TempDir() + "autopilot.rpl";
    // Recorded in a fresh process, as the playback is.
    ASSERT_EQ(record_autopilot_game(path, {"-warp", "1"}, 600), 0);
    std::string said;
    EXPECT_EQ(play_back(path, &said), 0);
    EXPECT_EQ(said, "replay matches");

    // A different score in the summary is named with both values.
    replay::File file;
    std::string error;
    ASSERT_TRUE(replay::read_file(path, &file, &error)) << error;
    file.summary.values[0] += 5;
    ASSERT_TRUE(replay::write_file(path, file, &error)) << error;
    EXPECT_EQ(play_back(path, &said), 0);
    EXPECT_NE(said.find("replay differs: score"), std::string::npos) << said;
    EXPECT_NE(said.find("recorded"), std::string::npos) << said;
}

TEST(Replay, CompareNamesEveryFieldThatDiffers) {
    replay::Summary a, b;
    EXPECT_EQ(replay::compare(a, b), "replay matches");
    b.values[2] = 3;
    b.values[9] = 7;
    EXPECT_EQ(replay::compare(a, b), "replay differs: level 3, recorded 0; frames 7, recorded 0");
}

TEST(Replay, TheTimingLineGivesTheFiguresAndWhereTheWorstFrameFell) {
    struct Case {
        std::vector<double> ms;
        double total;
        const char *line;
    };
    const Case cases[] = {
        {{}, 0, "timedemo: 0 frames"},
        {{4}, 0.004, "timedemo: 1 frames in 0.00 s; frame ms: mean 4.00, median 4.00, p99 4.00, worst 4.00 (frame 1)"},
        // A slow first frame (a first draw) is frame 1, whatever follows.
        {{45, 1, 2, 1}, 0.049,
         "timedemo: 4 frames in 0.05 s; frame ms: mean 12.25, median 2.00, p99 45.00, worst 45.00 (frame 1)"},
        // A level start late in the playback, counted from 1 before sorting.
        {{1, 1, 1, 1, 30, 2}, 0.036,
         "timedemo: 6 frames in 0.04 s; frame ms: mean 6.00, median 1.00, p99 30.00, worst 30.00 (frame 5)"},
        // Equal worst frames: the first of them.
        {{1, 9, 9}, 0.019,
         "timedemo: 3 frames in 0.02 s; frame ms: mean 6.33, median 9.00, p99 9.00, worst 9.00 (frame 2)"},
    };
    for (const Case &c : cases) EXPECT_EQ(replay::timing_summary(c.ms, c.total), c.line);
}

TEST(Replay, DamagedFilesAreRefusedWithAReason) {
    replay::File good;
    good.program_version = game_version;
    good.start_level = 2;
    good.seed = 99;
    good.events = {2, 10, 2, 20};
    std::vector<uint8_t> bytes = replay::encode(good);
    replay::File back;
    std::string error;
    ASSERT_TRUE(replay::decode(bytes.data(), bytes.size(), &back, &error)) << error;
    EXPECT_EQ(back.seed, 99u);
    EXPECT_EQ(back.start_level, 2);
    EXPECT_EQ(back.events, good.events);

    auto with = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> b = bytes;
        b[at] = v;
        return b;
    };
    std::vector<uint8_t> huge_count = bytes;
    size_t count_at = 4 + 2 + 1 + good.program_version.size() + 1 + 4 + 1 + good.difficulty.size() + 2 + 2;
    huge_count[count_at + 3] = 0xff;   // about four thousand million event bytes
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *reason;
    } cases[] = {
        {"empty", {}, "not a replay"},
        {"foreign magic", with(0, 'X'), "not a replay"},
        {"other format", with(4, 9), "format 9"},
        {"cut in the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9), "truncated"},
        {"cut in the events", std::vector<uint8_t>(bytes.begin(), bytes.begin() + count_at + 6), "truncated"},
        {"cut in the summary", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3), "truncated"},
        {"oversized event count", huge_count, "more input"},
        {"no such level", with(4 + 2 + 1 + good.program_version.size(), 200), "level"},
        {"an empty difficulty", with(count_at - 5 - good.difficulty.size(), 0), "difficulty"},
        {"a speed under 50", with(count_at - 4, 40), "assists"},
        {"a speed over 100", with(count_at - 4, 110), "assists"},
        {"invincible neither 0 nor 1", with(count_at - 3, 2), "assists"},
        {"a start point neither 0 nor 1", with(count_at - 2, 2), "start"},
        {"from the title neither 0 nor 1", with(count_at - 1, 7), "start"},
        {"bytes after the end", [&] { auto b = bytes; b.push_back(0); return b; }(), "after its end"},
    };
    for (const Case &c : cases) {
        error.clear();
        EXPECT_FALSE(replay::decode(c.bytes.data(), c.bytes.size(), &back, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// A run recorded on Hard says so in its header and plays back on Hard,
// whatever the player's own difficulty; files of the formats that kept
// device keys are refused with what to do.
TEST(Replay, TheDifficultyIsRecordedAndSetOnPlayback) {
    std::string path = testing::TempDir() + "hard.rpl";
    ASSERT_EQ(record_autopilot_game(path, {"-warp", "1", "-difficulty", "hard"}, 300), 0);
    replay::File file;
    std::string error;
    ASSERT_TRUE(replay::read_file(path, &file, &error)) << error;
    EXPECT_EQ(file.difficulty, "hard");

    // Played back by a player whose own difficulty is Easy.
    PlayBack on_easy;
    on_easy.before_start = [] { current_difficulty = DIFFICULTY_EASY; };
    on_easy.at_start = [] { return current_difficulty == DIFFICULTY_HARD ? 0 : 7; };
    std::string said;
    EXPECT_EQ(play_back(path, &said, on_easy), 0) << "7: not played on Hard";
    EXPECT_EQ(said, "replay matches");

    // Formats 2 and 3 kept device keys: refused with what to do about it.
    std::vector<uint8_t> bytes = replay::encode(file);
    for (uint8_t old_format : {2, 3}) {
        bytes[4] = old_format;
        replay::File old;
        EXPECT_FALSE(replay::decode(bytes.data(), bytes.size(), &old, &error));
        EXPECT_NE(error.find("record the game again"), std::string::npos) << error;
    }
}

// A run recorded at 70 % speed, invincible, says so in its header and plays
// back so, exactly, whatever the viewer's own assists; a file of the format
// before the assists reads as a game without them.
TEST(Replay, TheAssistsAreRecordedAndSetOnPlayback) {
    std::string path = testing::TempDir() + "assisted.rpl";
    ASSERT_EQ(record_autopilot_game(path, {"-warp", "1"}, 900, [] { assist_setting = {70, 1}; }), 0);
    replay::File file;
    std::string error;
    ASSERT_TRUE(replay::read_file(path, &file, &error)) << error;
    EXPECT_EQ(file.speed, 70);
    EXPECT_EQ(file.invincible, 1);

    // Played back by a player without assists.
    PlayBack unassisted;
    unassisted.at_start = [] { return current_assists.speed == 70 && current_assists.invincible ? 0 : 7; };
    std::string said;
    EXPECT_EQ(play_back(path, &said, unassisted), 0) << "7: not played with the assists";
    EXPECT_EQ(said, "replay matches");

    // Format 5: the same header without the two bytes of the start, read
    // as a game from the level's start not begun at the title.
    file.at_boss = file.from_title = 1;
    std::vector<uint8_t> bytes = replay::encode(file);
    size_t assists_at = 4 + 2 + 1 + file.program_version.size() + 1 + 4 + 1 + file.difficulty.size();
    bytes[4] = 5;
    bytes.erase(bytes.begin() + assists_at + 2, bytes.begin() + assists_at + 4);
    replay::File old;
    ASSERT_TRUE(replay::decode(bytes.data(), bytes.size(), &old, &error)) << error;
    EXPECT_EQ(old.speed, 70);
    EXPECT_EQ(old.at_boss, 0);
    EXPECT_EQ(old.from_title, 0);
    EXPECT_EQ(old.events, file.events);
    // Format 4: without the two bytes of the assists either.
    bytes[4] = 4;
    bytes.erase(bytes.begin() + assists_at, bytes.begin() + assists_at + 2);
    ASSERT_TRUE(replay::decode(bytes.data(), bytes.size(), &old, &error)) << error;
    EXPECT_EQ(old.speed, 100);
    EXPECT_EQ(old.invincible, 0);
    EXPECT_EQ(old.at_boss, 0);
    EXPECT_EQ(old.events, file.events);
}

// A recording that starts at the title keeps the chooser's keys: the
// playback chooses Hard again, and leaves the player's settings alone.
TEST(Replay, TheChooserPlaysBackFromTheRecordedKeysWithoutSaving) {
    std::string path = testing::TempDir() + "chooser.rpl";
    std::string home = testing::TempDir() + "chooser_home";
    pid_t child = fork();
    if (child == 0) {
        setenv("XDG_CONFIG_HOME", (home + "/recording").c_str(), 1);
        autopilot::start_game_in(DATA_DIR, 16, {"unit_tests", "-record", path});
        for (int i = 0; i < 20; i++) main_loop_turn();
        int t = headless::now_ms();
        headless::press(KEY_ENTER, 1);            // New game
        headless::key_at(t + 50, KEY_ENTER, 0);
        headless::key_at(t + 200, KEY_DOWN, 1);   // Hard
        headless::key_at(t + 250, KEY_DOWN, 0);
        headless::key_at(t + 400, KEY_ENTER, 1);
        headless::key_at(t + 450, KEY_ENTER, 0);
        for (int i = 0; i < 300; i++) {
            autopilot::steer();
            main_loop_turn();
        }
        headless::press(KEY_X, 1);
        while (!quit_requested) main_loop_turn();
        _exit(current_difficulty == DIFFICULTY_HARD && level_number == 1 ? end_game() : 9);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "9: the recording did not start level 1 on Hard";

    PlayBack viewer;
    viewer.folders = home + "/playback";
    viewer.at_end = [] { return current_difficulty == DIFFICULTY_HARD ? 0 : 7; };
    std::string said;
    EXPECT_EQ(play_back(path, &said, viewer), 0) << "7: not played on Hard";
    EXPECT_EQ(said, "replay matches");
    EXPECT_TRUE(std::filesystem::exists(home + "/recording/shooter/settings.ini"));
    EXPECT_FALSE(std::filesystem::exists(home + "/playback/config/shooter/settings.ini"));
    std::filesystem::remove_all(home);
}

// Every file under `root`, by its path, with its bytes.
std::map<std::string, std::string> files_under(const std::string &root) {
    std::map<std::string, std::string> out;
    for (const auto &e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        out[e.path().string()] = bytes.str();
    }
    return out;
}

// The names of the entries of `folder`.
std::vector<std::string> names_in(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A replay that changes the music in Options, chooses Hard, and presses S
// three times in play, played back by another player: that player's
// settings, scores and working folder stay byte for byte as they were.
TEST(Replay, APlaybackChangesNothingOfTheViewers) {
    const std::string root = testing::TempDir() + "viewer_test";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const std::string data = root + "/data", path = root + "/visit.rpl";
    std::filesystem::copy(DATA_DIR, data, std::filesystem::copy_options::recursive);
    const auto data_before = names_in(data);

    pid_t child = fork();
    if (child == 0) {
        alarm(120);   // a game stuck in a screen fails the test rather than hang it
        use_player_folders(root + "/recorder");
        autopilot::start_game_in(data, 16, {"unit_tests", "-record", path});
        // The title has faded in before the first key; each key is held
        // long enough for every screen's clock reads to see it.
        for (int i = 0; i < 100; i++) main_loop_turn();
        int t = headless::now_ms() + 100;
        auto tap = [&t](int code) {
            headless::key_at(t, code, 1);
            headless::key_at(t + 100, code, 0);
            t += 400;
        };
        for (int i = 0; i < 4; i++) tap(KEY_DOWN);   // Options
        tap(KEY_ENTER);
        for (int i = 0; i < 3; i++) tap(KEY_DOWN);   // Music volume
        tap(KEY_LEFT);
        tap(KEY_ESC);                                // leaves, saving
        t += 1000;                                   // the title fades in again
        for (int i = 0; i < 5; i++) tap(KEY_UP);     // New game (a fifth press stays there)
        tap(KEY_ENTER);
        t += 1000;
        tap(KEY_DOWN);                               // Hard
        tap(KEY_ENTER);
        t += 4000;                                   // the level fades in
        for (int i = 0; i < 3; i++) tap(KEY_S);
        while (headless::now_ms() < t + 1000) main_loop_turn();
        if (level_number != 1 || menu_active) _exit(9);
        headless::press(KEY_X, 1);
        while (!quit_requested) main_loop_turn();
        _exit(end_game());
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The recording did write: the player's own choices and shots are theirs.
    std::string recorded = files_under(root + "/recorder/config")[root + "/recorder/config/shooter/settings.ini"];
    EXPECT_NE(recorded.find("music = 90"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("difficulty = hard"), std::string::npos) << recorded;
    for (const char *shot : {"screen01.bmp", "screen02.bmp", "screen03.bmp"}) {
        EXPECT_TRUE(std::filesystem::exists(data + "/" + shot)) << shot;
        std::filesystem::remove(data + "/" + shot);
    }

    const std::string viewer = root + "/viewer";
    std::filesystem::create_directories(viewer + "/config/shooter");
    std::filesystem::create_directories(viewer + "/data/shooter");
    {
        std::ofstream(viewer + "/config/shooter/settings.ini") << "; the viewer's own\n[sound]\nmusic = 55\n";
        std::ofstream(viewer + "/data/shooter/scores.txt") << "shooter scores 1\n500 3 0 normal viewer\n";
    }
    const auto viewer_before = files_under(viewer);
    PlayBack in_viewers_folders;
    in_viewers_folders.folders = viewer;
    in_viewers_folders.data = data;
    std::string said;
    EXPECT_EQ(play_back(path, &said, in_viewers_folders), 0);
    EXPECT_EQ(said, "replay matches");
    EXPECT_EQ(files_under(viewer), viewer_before);
    EXPECT_EQ(names_in(data), data_before) << "no screenshot in the working folder";
    std::filesystem::remove_all(root);
}

// A recording about to grow past what the reader takes ends the game, the
// quit recorded too: the file reads back and plays to the same end.
TEST(Replay, ARecordingEndsTheGameBeforeItGrowsTooLargeToRead) {
    const std::string path = testing::TempDir() + "limit.rpl";
    replay::begin_recording(path, game_version, 1, 5, "normal", 200);
    int reads = 0;
    testing::internal::CaptureStderr();
    while (!engine::command_held(engine::CMD_QUIT) && reads < 1000) {
        engine::clock_ms();
        reads++;
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("largest size a replay may have"), std::string::npos) << err;
    EXPECT_LT(reads, 1000);
    testing::internal::CaptureStdout();
    EXPECT_EQ(replay::finish(replay::Summary()), 0);
    testing::internal::GetCapturedStdout();

    replay::File file;
    std::string error;
    ASSERT_TRUE(replay::read_file(path, &file, &error)) << error;
    EXPECT_LE(file.events.size(), 220u);
    replay::begin_playback(file);
    int played = 0;
    while (!engine::command_held(engine::CMD_QUIT) && played < 1000) {
        engine::clock_ms();
        played++;
    }
    EXPECT_EQ(played, reads);
    replay::reset();
    unlink(path.c_str());
}

// A link where the recording's temporary would once have gone, and one at
// the replay itself: neither is written through.
TEST(Replay, TheRecordingIsNeverWrittenThroughALink) {
    const std::string dir = testing::TempDir() + "replay_links";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string other = dir + "/other", path = dir + "/demo.rpl";
    std::ofstream(other) << "mine";
    ASSERT_EQ(symlink(other.c_str(), (path + ".part").c_str()), 0);
    replay::File file;
    file.program_version = game_version;
    std::string error;
    EXPECT_TRUE(replay::write_file(path, file, &error)) << error;
    ASSERT_EQ(symlink(other.c_str(), (dir + "/linked.rpl").c_str()), 0);
    EXPECT_FALSE(replay::write_file(dir + "/linked.rpl", file, &error));
    EXPECT_NE(error.find("could not save the replay"), std::string::npos) << error;
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    std::ifstream in(other);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "mine");
    std::filesystem::remove_all(dir);
}

// What a replay's header holds is shown escaped: a version made of terminal
// escapes cannot reach the terminal raw.
TEST(Replay, TextFromTheHeaderIsShownEscaped) {
    const std::string path = testing::TempDir() + "escapes.rpl";
    replay::File file;
    file.program_version = "\x1b[2J\x1b]0;owned\x07";
    std::string error;
    ASSERT_TRUE(replay::write_file(path, file, &error)) << error;
    replay::File header;
    EXPECT_FALSE(replay::begin_playback(path, game_version, &header, &error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    EXPECT_NE(error.find("\\x1B[2J"), std::string::npos) << error;
    replay::reset();
    unlink(path.c_str());
}

}  // namespace
