// Practice starts and their screens, the requests that end a game from the
// title, and the progress the game notes as it goes.
#include "shell/practice.h"

#include "game/campaign.h"
#include "game/difficulty.h"
#include "game/level.h"
#include "render/engine.h"
#include "replay/replay.h"
#include "shell/row_chooser.h"
#include "shell/shell.h"
#include "user/progress.h"

int title_request = TITLE_NO_REQUEST;
TitleStart requested_start;
TitleStart title_start;

// What this game has put into progress.txt: whether it notes any, the
// level it last saw (0 before its first play frame) and the level whose
// boss it noted.
struct ProgressNoted {
    int on;
    int level;
    int boss_level;
};
static ProgressNoted noted = {0, 0, 0};

void reset_practice() {
    title_request = TITLE_NO_REQUEST;
    requested_start = TitleStart();
    title_start = TitleStart();
    noted = {0, 0, 0};
}

int is_practice_start(const TitleStart &start) { return start.level != 1 || start.at_boss; }

std::vector<TitleStart> offered_starts(const DifficultyProgress &progress) {
    std::vector<TitleStart> starts;
    for (int level = 1; level <= progress.furthest_level; level++) starts.push_back({level, 0});
    if (starts.empty()) starts.push_back({1, 0});
    for (int boss : progress.bosses) starts.push_back({boss, 1});
    return starts;
}

void take_recorded_start(int from_title, int start_level, int at_boss) {
    // Try again in a game taken over begins where the replay began (a
    // replay begun at the menu: level 1).
    title_start = {start_level > 0 ? start_level : 1, from_title ? at_boss : 0};
    if (from_title) practice_run = is_practice_start(title_start);
}

std::string start_label(const TitleStart &start) {
    if (start.at_boss) return "Boss of level " + std::to_string(start.level);
    return "Level " + std::to_string(start.level);
}

int choose_start(TitleStart *start) {
    Progress progress = load_progress();
    std::vector<TitleStart> starts = offered_starts(progress_of(progress, difficulty_name(current_difficulty)));
    if (starts.size() == 1) {
        *start = starts[0];
        return 1;
    }
    std::vector<std::string> rows;
    for (const TitleStart &s : starts) rows.push_back(start_label(s));
    int row = choose_row("Start at", rows, 0);
    if (row < 0) return 0;
    *start = starts[size_t(row)];
    return 1;
}

void practice_menu() {
    int row = choose_row("Practice", {"Resume", "Try again", "Back to title"}, 0);
    if (close_requested()) return;
    if (row == 1) title_request = TITLE_TRY_AGAIN;
    else if (row == 2) title_request = TITLE_BACK;
    else {
        fade_screen(FADE_OUT, 1.0);
        menu_active = 0;
    }
    screen_changed = 1;
}

void begin_noting_progress() { noted.on = 1; }

void note_progress() {
    if (!noted.on || replay::playing() || level_number < 1) return;
    // The level a game starts at is not one it reached.
    if (noted.level == 0) noted.level = level_number;
    int boss = noted.boss_level != level_number && boss_reached() ? level_number : 0;
    if (level_number <= noted.level && !boss) return;
    save_progress(difficulty_name(current_difficulty), level_number, boss);
    noted.level = level_number;
    if (boss) noted.boss_level = boss;
}
