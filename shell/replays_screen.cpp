/*
 * Shows the kept replays as a scrolling table in a loop of its own: input is gathered into a move,
 * a watch or a remove, then acted on, then the table is drawn again if something changed. The list
 * is read from the folder again after each watch and each question, so the chosen index is fitted
 * to the new size before it is used. Drawing only fills the back buffer, and the caller presents
 * it.
 */
#include "shell/replays_screen.h"

#include "core/world.h"
#include "render/font.h"
#include "replay/replay.h"
#include "shell/replay_list.h"
#include "shell/shell.h"
#include "user/kept_replays.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

static const int screen_idle_ms = 10;
static const int rows_shown = 16;

// Here x is the right edge: a text 30 wide at x 380 starts at 350, which keeps the figures of a
// column lined up.
static void draw_right(int x, int y, int r, int g, int b, const char *text) {
    draw_text(back_buffer, font, x - text_width(font, text), y, r, g, b, 255, "%s", text);
}

// A question, when given, takes the place of the line of keys under the table; null shows the
// keys.
static void draw_replays(const std::vector<KeptReplay> &list, int chosen, int first, const char *question) {
    clear_frame();
    int row = line_height + 4;
    // The block is 22 rows high: the heading in row 0, the column titles in row 2, the replays in
    // rows 3 to 18, and the two lines of help in rows 20 and 21. A change to one of the offsets
    // below must be matched in the 6 here.
    int y = (screen_height - (rows_shown + 6) * row) / 2;
    draw_text_centred(back_buffer, font, screen_width / 2, y, 255, 255, 255, 255, "Replays");
    y += 3 * row;
    if (list.empty())
        draw_text_centred(back_buffer, font, screen_width / 2, y + 3 * row, 255, 255, 255, 255,
                          "No kept replays yet");
    // Columns: date and difficulty, then the figures right-aligned.
    const int date_x = 80, difficulty_x = 250, level_x = 380, score_x = 480, length_x = 560;
    if (!list.empty()) {
        draw_text(back_buffer, font, date_x, y - row, 160, 160, 160, 255, "date");
        draw_text(back_buffer, font, difficulty_x, y - row, 160, 160, 160, 255, "difficulty");
        draw_right(level_x, y - row, 160, 160, 160, "level");
        draw_right(score_x, y - row, 160, 160, 160, "score");
        draw_right(length_x, y - row, 160, 160, 160, "length");
    }
    for (int i = first; i < int(list.size()) && i < first + rows_shown; i++) {
        const KeptReplay &r = list[i];
        int at = y + (i - first) * row;
        // The chosen line in yellow; a damaged one greyed, yellow too when chosen.
        int grey = r.damaged ? 160 : 255, blue = i == chosen ? 0 : grey;
        draw_text(back_buffer, font, date_x, at, grey, grey, blue, 255, "%s", kept_replay_date(r).c_str());
        // A damaged replay has no figures, only the zeros it started with, so its row ends after
        // this word.
        if (r.damaged) {
            draw_text(back_buffer, font, difficulty_x, at, grey, grey, blue, 255, "damaged");
            continue;
        }
        draw_text(back_buffer, font, difficulty_x, at, grey, grey, blue, 255, "%s", r.difficulty.c_str());
        char text[32];
        snprintf(text, sizeof text, "%d", r.level);
        draw_right(level_x, at, grey, grey, blue, text);
        snprintf(text, sizeof text, "%lld", (long long)r.score);
        draw_right(score_x, at, grey, grey, blue, text);
        draw_right(length_x, at, grey, grey, blue, kept_replay_length(r).c_str());
    }
    y += (rows_shown + 1) * row;
    if (question)
        draw_text_centred(back_buffer, font, screen_width / 2, y, 255, 255, 0, 255, "%s", question);
    else
        draw_text_centred(back_buffer, font, screen_width / 2, y, 160, 160, 160, 255,
                          "Up/Down choose, Enter watch, Delete remove, Escape back (pad: A, Back, B)");
    draw_text_centred(back_buffer, font, screen_width / 2, y + row, 160, 160, 160, 255,
                      "watching: P pause, F faster, T take over, X stop");
}

// Yes for Y or Enter (pad: A), no for anything else.
static bool ask_yes_no(const std::vector<KeptReplay> &list, int chosen, int first) {
    draw_replays(list, chosen, first, "Remove this replay? Y or N");
    present_frame();
    // Presses made before the question was on the screen must not answer it.
    take_command_presses(CMD_CONFIRM);
    take_command_presses(CMD_BACK);
    while (!close_requested()) {
        pump_messages();
        // Enter may also wait as a typed '\r'. It is thrown away here, or the list would take it
        // as a wish to watch.
        if (take_command_presses(CMD_CONFIRM)) {
            while (keypressed()) readkey();
            return true;
        }
        if (take_command_presses(CMD_BACK)) break;
        if (keypressed()) {
            int k = readkey();
            if (k == 'y' || k == 'Y' || k == '\r') return true;
            // A typed arrow is passed over and the question stays; other keys mean no, and so does
            // a close request.
            if (k != typed_arrow(CMD_MENU_UP) && k != typed_arrow(CMD_MENU_DOWN)) break;
        }
        idle(screen_idle_ms);
        clock_ms();
    }
    while (keypressed()) readkey();
    return false;
}

void show_replays_screen() {
    // A replay watched inside a recording or a playback would not be the
    // same game twice: the screen is the viewer's own, outside them.
    if (replay::recording() || replay::playing()) return;
    std::vector<KeptReplay> list = list_kept_replays(kept_replays_folder());
    int chosen = 0, first = 0;
    let_go_of_keys();
    // This command means remove on this screen, and let_go_of_keys does not drop it. A press left
    // over from before would at once ask to remove the first replay.
    take_command_presses(CMD_REPLAYS);
    draw_replays(list, chosen, first, nullptr);
    fade_screen(FADE_IN, 0.5);
    present_frame();
    bool leave = false;
    while (!leave && !close_requested() && !quit_requested) {
        pump_messages();
        int move = take_command_presses(CMD_MENU_DOWN) - take_command_presses(CMD_MENU_UP);
        bool watch = take_command_presses(CMD_CONFIRM) > 0, remove = take_command_presses(CMD_REPLAYS) > 0;
        if (take_command_presses(CMD_BACK)) leave = true;
        // One typed key a look: a remove's question takes the next one.
        if (keypressed()) {
            int k = readkey();
            if (k == 27) leave = true;
            else if (k == 8 || k == 127) remove = true;
            else if (k == '\r') watch = true;
            // The arrows come as commands too; other keys do nothing here.
        }
        // With no rows there is nothing at list[chosen], so both actions are dropped before they
        // can index it.
        if (list.empty()) watch = remove = false;
        bool changed = move != 0;
        // The outer max comes last on purpose: an empty list gives an upper bound of -1, and
        // chosen still ends at 0.
        chosen = std::max(0, std::min(int(list.size()) - 1, chosen + move));
        if (chosen < first) first = chosen;
        // Scrolls just far enough to show the chosen row: with first at 0, moving to row 16 makes
        // first 1.
        if (chosen >= first + rows_shown) first = chosen - rows_shown + 1;
        if (!leave && watch && !list[chosen].damaged) {
            watch_kept_replay(list[chosen].path);
            // A game taken over may have been kept and old ones pruned meanwhile, so the rows can
            // differ from those before.
            list = list_kept_replays(kept_replays_folder());
            chosen = std::min(chosen, std::max(0, int(list.size()) - 1));
            changed = true;
        } else if (!leave && remove) {
            if (ask_yes_no(list, chosen, first)) unlink(list[chosen].path.c_str());
            // Read again whatever the answer: a file that could not be removed is then still
            // listed, and the redraw takes the question off the screen.
            list = list_kept_replays(kept_replays_folder());
            chosen = std::min(chosen, std::max(0, int(list.size()) - 1));
            first = std::min(first, chosen);
            changed = true;
        }
        if (changed && !leave) {
            draw_replays(list, chosen, first, nullptr);
            present_frame();
        } else if (!leave) {
            idle(screen_idle_ms);
        }
        clock_ms();
    }
    fade_screen(FADE_OUT, 0.5);
}
