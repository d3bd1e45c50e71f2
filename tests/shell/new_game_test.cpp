// new_game: whatever a game left behind, the next one starts as a fresh
// process would; and reset_program_settings, the settings' own put-back,
// which a new game leaves alone.
#include "core/controls.h"
#include "core/world.h"
#include "effects/backdrop.h"
#include "effects/particles.h"
#include "game/campaign.h"
#include "game/difficulty.h"
#include "game/level.h"
#include "game/object.h"
#include "game/play.h"
#include "game/player.h"
#include "game/wave_script.h"
#include "headless/headless.h"
#include "render/engine.h"
#include "replay/replay.h"
#include "replay/replay_file.h"
#include "shell/menu.h"
#include "shell/new_game.h"
#include "shell/replay_summary.h"
#include "shell/shell.h"
#include "shell/user_settings.h"
#include "tests/game_fixture.h"
#include "tests/heap_in_use.h"
#include "user/settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int frame_ms = 20;

// One key change at a turn of the main loop.
struct Press {
    int turn, key, down;
};

// What a game looks like after its turns: the replay summary (score,
// health, level, level clock, every list's size and every object's
// position), the particles, and the last frame's pixels, which show the
// backdrop, the stars and the heads-up display.
struct Fingerprint {
    replay::Summary summary;
    int particles = 0;
    uint64_t frame = 0;
};

uint64_t frame_hash() {
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < back_buffer->h; y++)
        for (int x = 0; x < back_buffer->w; x++) hash = (hash ^ uint32_t(getpixel(back_buffer, x, y))) * 1099511628211ull;
    return hash;
}

// A new game on a fresh binding, played for `turns` turns of the main loop
// with the presses given.
Fingerprint play(const GameStart &start, int turns, const std::vector<Press> &presses) {
    headless::reset();
    headless::set_ms_per_read(frame_ms);
    new_game(start);
    begin_main_loop();
    for (int t = 0; t < turns && !quit_requested; t++) {
        for (const Press &p : presses)
            if (p.turn == t) headless::press(p.key, p.down);
        main_loop_turn();
    }
    Fingerprint f;
    f.summary = game_summary(turns);
    f.particles = particle_count();
    f.frame = frame_hash();
    return f;
}

struct NewGameTest : ::testing::Test {
    void SetUp() override { fixture::start_game(DATA_DIR); }
    void TearDown() override { reset_program_settings(); }
};

// The strongest promise: a game started the same way plays the same, frame
// for frame, whatever was played in between. The game in between leaves
// every kind of state behind: another level, difficulty and seed, the menu
// opened and moved through, the overlay on, a recording running, instant
// fades, particles, comets and shots in flight.
TEST_F(NewGameTest, TheSameStartPlaysTheSameGameWhateverCameBefore) {
    const GameStart start = {1, DIFFICULTY_NORMAL, 7};
    const std::vector<Press> flying = {{0, KEY_LCONTROL, 1}, {100, KEY_UP, 1},  {150, KEY_UP, 0},
                                       {200, KEY_DOWN, 1},   {260, KEY_DOWN, 0}, {300, KEY_LCONTROL, 0}};
    Fingerprint first = play(start, 400, flying);

    std::string recording = testing::TempDir() + "new_game_test.rpl";
    headless::reset();
    replay::begin_recording(recording, game_version, 2, 99, "hard");
    instant_fades = 1;
    play({2, DIFFICULTY_HARD, 99}, 300,
         // Control is let go in the menu, where it would confirm the entry.
         {{0, KEY_LCONTROL, 1}, {45, KEY_LCONTROL, 0}, {50, KEY_ESC, 1}, {52, KEY_ESC, 0}, {60, KEY_DOWN, 1},
          {75, KEY_DOWN, 0}, {80, KEY_ESC, 1}, {82, KEY_ESC, 0}, {90, KEY_LCONTROL, 1}, {120, KEY_D, 1},
          {122, KEY_D, 0}, {150, KEY_UP, 1}});
    ASSERT_EQ(level_number, 2);
    ASSERT_EQ(overlay_shown(), 1) << "the game in between should leave the overlay on";

    Fingerprint again = play(start, 400, flying);
    for (int i = 0; i < replay::summary_fields; i++)
        EXPECT_EQ(again.summary.values[i], first.summary.values[i]) << "summary value " << i;
    EXPECT_EQ(again.particles, first.particles);
    EXPECT_EQ(again.frame, first.frame) << "the last frames differ";
    EXPECT_FALSE(replay::recording());
    remove(recording.c_str());
}

// Each piece a game changes, changed, then seen as a fresh process has it.
TEST_F(NewGameTest, EveryPieceOfAGameIsPutBack) {
    // A level under way for a few turns, then everything a game can set by hand.
    new_game({3, DIFFICULTY_HARD, 5});
    begin_main_loop();
    for (int i = 0; i < 5; i++) main_loop_turn();
    ASSERT_EQ(menu_active, 0);
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(wave_table, nullptr);
    spawn_star(0.5, 0.5);
    add_object(&hostile_list, new object_type());
    the_player->score = 900, the_player->weapon = 4, the_player->shield = 3, the_player->deaths = 2;
    the_player->health = 5, the_player->path_y = 1.7, the_player->alive = 0;
    screen_changed = 0, quit_requested = 1, campaign_completed = 1;
    saved_score = 900, wind_stop_time = 3, menu_selection = 4, confirm_was_down = 1;
    level_clock = 40, checkpoint_clock = 30, level_end_time = 9, death_time = 8, wave_index = 2;
    next_comet_time = 99, backdrop_scroll = 2.5, stream_enabled = 0, instant_fades = 1;
    camera_x = 0.1, camera_y = 1.9, now = 12, frame_time = 0.03;
    replay::begin_recording(testing::TempDir() + "unused.rpl", game_version, 3, 5, "hard");
    ASSERT_NE(current_tune, nullptr);

    new_game({0, DIFFICULTY_EASY, 11});
    const int first_rand = rand();
    srand(11);
    const int seeded_rand = rand();

    struct Piece {
        const char *name;
        double value, fresh;
    } pieces[] = {
        {"level_number", double(level_number), 0},
        {"menu_active", double(menu_active), 1},
        {"screen_changed", double(screen_changed), 1},
        {"quit_requested", double(quit_requested), 0},
        {"campaign_completed", double(campaign_completed), 0},
        {"saved_score", double(saved_score), 0},
        {"wind_stop_time", wind_stop_time, 0},
        {"a tune loaded", double(current_tune != nullptr), 0},
        {"menu_selection", double(menu_selection), 0},
        {"confirm_was_down", double(confirm_was_down), 0},
        {"level_clock", level_clock, 0},
        {"checkpoint_clock", checkpoint_clock, 0},
        {"level_end_time", level_end_time, 0},
        {"death_time", death_time, 0},
        {"wave_index", double(wave_index), 0},
        {"a backdrop", double(backdrop != nullptr), 0},
        {"a wave script", double(wave_table != nullptr), 0},
        {"next_comet_time", next_comet_time, 0},
        {"backdrop_scroll", backdrop_scroll, 0},
        {"stream_enabled", double(stream_enabled), 1},
        {"instant_fades", double(instant_fades), 0},
        {"overlay", double(overlay_shown()), 0},
        {"particles", double(particle_count()), 0},
        {"particle peak", double(particle_peak_count()), 0},
        {"particle_time", particle_time, 0},
        {"camera_x", camera_x, view_width * 0.5},
        {"camera_y", camera_y, 0.5},
        {"now", now, 0},
        {"frame_time", frame_time, 0},
        {"recording", double(replay::recording()), 0},
        {"difficulty", double(current_difficulty), DIFFICULTY_EASY},
        {"rand's first number", double(first_rand), double(seeded_rand)},
        {"ship score", double(the_player->score), 0},
        {"ship weapon", double(the_player->weapon), 1},
        {"ship shield", the_player->shield, 0},
        {"ship deaths", double(the_player->deaths), 0},
        {"ship health", the_player->health, 20},
        {"ship path_y", the_player->path_y, 1.0},
        {"ship alive", double(the_player->alive), 1},
        {"ship in a list", double(the_player->list != nullptr), 0},
    };
    for (const Piece &p : pieces) EXPECT_EQ(p.value, p.fresh) << p.name;
    for (object_list *list : {&world_list, &hostile_list, &projectile_list, &message_list, &item_list}) {
        EXPECT_EQ(list->count, 0);
        EXPECT_EQ(list->capacity, 0);
    }
    EXPECT_NE(the_player, nullptr);

    // The turns of the main loop are counted afresh: a recording made now
    // holds its own three.
    std::string path = testing::TempDir() + "new_game_turns.rpl";
    replay::begin_recording(path, game_version, 0, 11, "easy");
    begin_main_loop();
    for (int i = 0; i < 3; i++) main_loop_turn();
    ASSERT_EQ(end_game(), 0);
    replay::File file;
    std::string error;
    ASSERT_TRUE(replay::read_file(path, &file, &error)) << error;
    EXPECT_EQ(file.summary.values[9], 3) << "turns of the main loop";
    remove(path.c_str());
}

// A start level other than 0 is started at once, as the title's W + digit
// starts it: its script, its backdrop, the ship in world_list, stars.
TEST_F(NewGameTest, AStartLevelIsStartedAtOnce) {
    new_game({2, DIFFICULTY_HARD, 3});
    EXPECT_EQ(level_number, 2);
    EXPECT_EQ(menu_active, 0);
    EXPECT_EQ(current_difficulty, DIFFICULTY_HARD);
    EXPECT_NE(wave_table, nullptr);
    EXPECT_NE(backdrop, nullptr);
    EXPECT_EQ(the_player->list, &world_list);
    EXPECT_GT(particle_count(), 0);
    EXPECT_EQ(level_clock, 0);
}

// What a level needs at its peak is the program's from the start-up on: a
// level start paints over canvases kept for the run (the level's picture is
// one of them) and allocates no picture or working memory of its own, so the
// heap in use inside a level and between levels is what it was at the title.
// Freed at each level's end and made again at the next start, the nebula alone
// came and went by 4.7 MiB, the wave table by 256 KiB. A level's own share
// (its texts, its objects) stays under the slack.
TEST_F(NewGameTest, LevelsPaintOverKeptCanvasesAndTheHeapStaysAsAtTheTitle) {
    const size_t slack = 128 * 1024;
    new_game({});
    fade_screen(FADE_IN, 0.25);   // the fades' buffers are made at the first
    const size_t at_title = heap_in_use();
    for (int round = 0; round < 2; round++)
        for (int level : {3, 4, 1}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", level " << level);
            new_game({level, DIFFICULTY_NORMAL, 5});
            ASSERT_EQ(level_number, level);
            EXPECT_EQ(backdrop, level == 4 ? plasma_canvas() : nebula_canvas());
            EXPECT_LE(heap_in_use(), at_title + slack) << "in the level";
            new_game({});
            EXPECT_EQ(backdrop, nullptr);
            EXPECT_LE(heap_in_use(), at_title + slack) << "after it";
            EXPECT_GE(heap_in_use() + slack, at_title) << "after it";
        }
}

// The start-up's game is at settings.ini's difficulty, not at whatever the
// difficulty of the last game in the process was; -timedemo's instant fades
// hold for the run and the next new game clears them.
TEST_F(NewGameTest, TheStartUpsGameTakesTheSettingsDifficulty) {
    Settings s;
    s.kept.push_back({"game", "difficulty", "easy"});
    apply_settings(s);
    current_difficulty = DIFFICULTY_HARD;   // as a game played earlier left it
    fixture::start_game(DATA_DIR);
    EXPECT_EQ(current_difficulty, DIFFICULTY_EASY);

    std::string replay_file = std::string(FIXTURE_DIR) + "/../replays/menu.rpl";
    char arg0[] = "shooter", timedemo[] = "-timedemo";
    char *argv[] = {arg0, timedemo, const_cast<char *>(replay_file.c_str()), nullptr};
    headless::reset();
    start_up(3, argv);
    EXPECT_EQ(instant_fades, 1);
    EXPECT_TRUE(replay::playing());
    new_game({});
    EXPECT_EQ(instant_fades, 0);
    EXPECT_FALSE(replay::playing());
}

// The program's settings, bent by a test as the Options screen or
// settings.ini would bend them, come back with reset_program_settings; a new
// game leaves them alone.
TEST_F(NewGameTest, ProgramSettingsOutliveAGameAndComeBackWithTheirReset) {
    Settings bent;
    bent.windowed = 1, bent.scale = 3, bent.frame_cap = 144, bent.smooth = 1, bent.music = 20, bent.effects = 30;
    bent.keys[ACTION_FIRE] = "A";
    bent.kept = {{"game", "difficulty", "hard"}, {"pad", "enabled", "false"}};
    apply_settings(bent);
    set_difficulty_values(DIFFICULTY_EASY, {9, 9, 9, 9, 9});
    new_game({});
    EXPECT_EQ(display_settings.scale, 3);
    EXPECT_EQ(sound_levels.music, 20);
    EXPECT_EQ(action_keys[ACTION_FIRE][0], key_named("A"));
    EXPECT_EQ(pad_enabled, 0);
    EXPECT_EQ(difficulty_setting, DIFFICULTY_HARD);
    EXPECT_EQ(difficulty_of(DIFFICULTY_EASY).damage_taken, 9);

    reset_program_settings();
    const DisplaySettings d = display_settings;
    EXPECT_EQ(d.windowed, 0);
    EXPECT_EQ(d.scale, 0);
    EXPECT_EQ(d.capped, 1);
    EXPECT_EQ(d.smooth, 0);
    EXPECT_EQ(d.frame_rate, 0);
    EXPECT_EQ(sound_levels.music, 100);
    EXPECT_EQ(sound_levels.effects, 100);
    EXPECT_EQ(action_keys[ACTION_FIRE][0], KEY_LCONTROL);
    EXPECT_EQ(action_keys[ACTION_FIRE][1], KEY_RCONTROL);
    EXPECT_EQ(action_keys[ACTION_UP][0], KEY_UP);
    EXPECT_EQ(pad_enabled, 1);
    EXPECT_EQ(difficulty_setting, DIFFICULTY_NORMAL);
    EXPECT_EQ(difficulty_of(DIFFICULTY_EASY).damage_taken, 0.25);
    EXPECT_EQ(difficulty_of(DIFFICULTY_HARD).damage_taken, 1.2);
}

}  // namespace
