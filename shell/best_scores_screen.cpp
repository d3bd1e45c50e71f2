// The best-scores screens: the name entry and the table.
#include "shell/best_scores_screen.h"

#include "core/controls.h"
#include "core/world.h"
#include "game/assists.h"
#include "game/level.h"
#include "game/player.h"
#include "shell/replays_screen.h"
#include "shell/shell.h"
#include "render/font.h"
#include "replay/replay.h"
#include "user/best_scores.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// How long a screen waiting for keys sleeps between looks.
static const int screen_idle_ms = 10;

int edit_name(std::string *name, int ch) {
    if (ch == '\r' || ch == '\n') return 1;
    if (ch == 8 || ch == 127) {
        if (!name->empty()) name->pop_back();
        return 0;
    }
    int allowed = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                  (ch == ' ' && !name->empty());
    if (allowed && name->size() < size_t(longest_score_name)) *name += char(ch);
    return 0;
}

int command_edit_name(std::string *name, command c) {
    static const char wheel[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
    const int size = int(sizeof wheel) - 1;
    switch (c) {
    case CMD_CONFIRM:
    case CMD_START: return 1;
    case CMD_MENU_LEFT:
    case CMD_BACK:
        if (!name->empty()) name->pop_back();
        return 0;
    case CMD_MENU_RIGHT:
        if (name->size() < size_t(longest_score_name)) *name += 'A';
        return 0;
    case CMD_MENU_UP:
    case CMD_MENU_DOWN: {
        if (name->empty()) {
            *name = "A";
            return 0;
        }
        const char *at = strchr(wheel, toupper((unsigned char)name->back()));
        int i = at && *at ? int(at - wheel) : 0;
        i = (i + (c == CMD_MENU_UP ? 1 : size - 1)) % size;
        // A name does not start with a space.
        if (wheel[i] == ' ' && name->size() == 1) i = (i + (c == CMD_MENU_UP ? 1 : size - 1)) % size;
        name->back() = wheel[i];
        return 0;
    }
    default: return 0;
    }
}

static void empty_keyboard_buffer() {
    while (keypressed()) readkey();
}

static void draw_right(int x, int y, int r, int g, int b, const char *text) {
    draw_text(back_buffer, font, x - text_width(font, text), y, r, g, b, 255, "%s", text);
}

// The table a page shows: one a difficulty, then the assisted games'.
static const char *page_table(int page) {
    return page == assisted_page ? assisted_table : difficulty_name(difficulty_level(page));
}

static const char *page_label(int page) {
    return page == assisted_page ? "Assisted" : difficulty_label(difficulty_level(page));
}

int score_page() { return game_assisted ? assisted_page : int(current_difficulty); }

void draw_best_scores(const ScoreTable &all, int page, int highlight) {
    clear_frame();
    ScoreTable t = scores_of(all, page_table(page));
    int row = line_height + 6;
    int y = (screen_height - 14 * row) / 2;
    draw_text_centred(back_buffer, font, screen_width / 2, y, 255, 255, 255, 255, "Best scores: %s",
                      page_label(page));
    // The other tables are a Left or Right away.
    draw_text_centred(back_buffer, font, screen_width / 2, y + 13 * row, 160, 160, 160, 255,
                      "Left/Right: %s, %s, %s, %s", page_label(DIFFICULTY_EASY),
                      page_label(DIFFICULTY_NORMAL), page_label(DIFFICULTY_HARD), page_label(assisted_page));
    y += 2 * row;
    if (t.entries.empty()) {
        draw_text_centred(back_buffer, font, screen_width / 2, y + 3 * row, 255, 255, 255, 255,
                          "No scores yet: finish the campaign to enter one");
        return;
    }
    // Columns: place, name, then the figures right-aligned.
    const int place_x = 130, name_x = 150, score_x = 420, level_x = 490, deaths_x = 570;
    draw_text(back_buffer, font, name_x, y, 160, 160, 160, 255, "name");
    draw_right(score_x, y, 160, 160, 160, "score");
    draw_right(level_x, y, 160, 160, 160, "level");
    draw_right(deaths_x, y, 160, 160, 160, "deaths");
    for (size_t i = 0; i < t.entries.size(); i++) {
        const ScoreEntry &e = t.entries[i];
        y += row;
        int blue = int(i) == highlight ? 0 : 255;
        char text[16];
        snprintf(text, sizeof text, "%d.", int(i + 1));
        draw_right(place_x, y, 255, 255, blue, text);
        draw_text(back_buffer, font, name_x, y, 255, 255, blue, 255, "%s", e.name.c_str());
        snprintf(text, sizeof text, "%d", e.score);
        draw_right(score_x, y, 255, 255, blue, text);
        snprintf(text, sizeof text, "%d", e.level);
        draw_right(level_x, y, 255, 255, blue, text);
        snprintf(text, sizeof text, "%d", e.deaths);
        draw_right(deaths_x, y, 255, 255, blue, text);
    }
}

static void draw_name_entry(const ScoreEntry &e, const std::string &name) {
    clear_frame();
    int y = screen_height / 2 - 4 * line_height;
    draw_text_centred(back_buffer, font, screen_width / 2, y, 255, 255, 255, 255,
                      "A best score on %s!", page_label(score_page()));
    draw_text_centred(back_buffer, font, screen_width / 2, y + 2 * line_height, 255, 255, 255, 255,
                      "score: %d   level: %d   deaths: %d", e.score, e.level, e.deaths);
    draw_text_centred(back_buffer, font, screen_width / 2, y + 4 * line_height, 255, 255, 255, 255,
                      "Type your name, then press Enter");
    draw_text_centred(back_buffer, font, screen_width / 2, y + 5 * line_height, 160, 160, 160, 255,
                      "(pad: up/down letter, right next, A done)");
    draw_text_centred(back_buffer, font, screen_width / 2, y + 6 * line_height, 255, 255, 0, 255,
                      "%s_", name.c_str());
}

// The name typed for `e`; closing the window keeps what is typed so far.
static std::string ask_name(const ScoreEntry &e) {
    std::string name = login_name(), shown = name;
    static const command wheel[] = {CMD_MENU_UP, CMD_MENU_DOWN, CMD_MENU_LEFT, CMD_MENU_RIGHT,
                                    CMD_BACK, CMD_CONFIRM, CMD_START};
    // Presses from the play before (the arrows that steered) are not for it.
    for (command c : wheel) take_command_presses(c);
    empty_keyboard_buffer();
    draw_name_entry(e, name);
    fade_screen(FADE_IN, 0.5);
    present_frame();
    int done = 0;
    while (!done && !close_requested()) {
        pump_messages();
        while (!done && keypressed()) done = edit_name(&name, readkey());
        for (command c : wheel)
            for (int n = take_command_presses(c); n > 0 && !done; n--) done = command_edit_name(&name, c);
        if (name != shown) {
            draw_name_entry(e, name);
            present_frame();
            shown = name;
        } else if (!done) {
            idle(screen_idle_ms);
        }
        clock_ms();   // a clock read lets a test's scripted keys arrive
    }
    fade_screen(FADE_OUT, 0.5);
    return name;
}

// The tables with, where the Replays screen can be opened, its key.
static void draw_tables(const ScoreTable &t, int page, int highlight, bool replays) {
    draw_best_scores(t, page, highlight);
    if (replays)
        draw_text_centred(back_buffer, font, screen_width / 2, screen_height - 2 * line_height, 160, 160,
                          160, 255, "R (pad: Back): the kept replays");
}

// Shows the tables from `level`'s on, the entry at `highlight` of that one
// picked out, until a key other than Left/Right is pressed or the window
// closes; Left/Right (pad too) turn to the other difficulties. With
// `replays`, R (the pad's Back) opens the Replays screen and comes back to
// the tables.
static void wait_on_tables(const ScoreTable &t, int page, int highlight, bool replays = false) {
    const int first = page;
    // Nothing of the player's files is looked at inside a recording or a
    // playback, which must see the same screens each time.
    replays = replays && !replay::recording() && !replay::playing();
    empty_keyboard_buffer();
    take_command_presses(CMD_MENU_LEFT);
    take_command_presses(CMD_MENU_RIGHT);
    take_command_presses(CMD_REPLAYS);
    draw_tables(t, page, highlight, replays);
    fade_screen(FADE_IN, 0.5);
    present_frame();
    int leave = 0;
    while (!leave && !close_requested()) {
        pump_messages();
        int turn = take_command_presses(CMD_MENU_RIGHT) - take_command_presses(CMD_MENU_LEFT);
        // Left and Right come as typed keys too: they only turn.
        bool open_replays = replays && take_command_presses(CMD_REPLAYS) > 0;
        while (keypressed()) {
            int k = readkey();
            if (replays && (k == 'r' || k == 'R')) open_replays = true;
            else if (k != typed_arrow(CMD_MENU_LEFT) && k != typed_arrow(CMD_MENU_RIGHT)) leave = 1;
        }
        if (open_replays && !leave) {
            fade_screen(FADE_OUT, 0.5);
            show_replays_screen();
            draw_tables(t, page, page == first ? highlight : -1, replays);
            fade_screen(FADE_IN, 0.5);
            present_frame();
            continue;
        }
        if (take_command_presses(CMD_CONFIRM) + take_command_presses(CMD_BACK) + take_command_presses(CMD_START))
            leave = 1;
        if (turn && !leave) {
            page = ((page + turn) % score_pages + score_pages) % score_pages;
            draw_tables(t, page, page == first ? highlight : -1, replays);
            present_frame();
        } else if (!leave) {
            idle(screen_idle_ms);
        }
        clock_ms();
    }
    fade_screen(FADE_OUT, 0.5);
}

void record_best_score(const std::string &replay) {
    fade_screen(FADE_OUT, 0.5);
    stop_tune();
    play_tune("credits.mid");
    ScoreEntry e;
    e.score = the_player->score;
    e.level = level_number;
    e.deaths = the_player->deaths;
    e.replay = replay;
    // A game played with an assist scores apart from every difficulty.
    e.difficulty = page_table(score_page());
    ScoreTable table;
    std::string path = scores_path();
    if (!path.empty()) read_scores(path, &table);
    int place = -1;
    // The table may have changed while the name was typed (another game
    // ended meanwhile): the entry goes into the file as it is then.
    if (score_place(table, e.score, e.difficulty) >= 0) {
        e.name = ask_name(e);
        place = add_score(e, &table);
    }
    if (!close_requested()) wait_on_tables(table, score_page(), place);
    stop_tune();
}

void show_best_scores() {
    ScoreTable table;
    std::string path = scores_path();
    if (!path.empty()) read_scores(path, &table);
    wait_on_tables(table, score_page(), -1, true);
}
