// Rows in the panel over the title picture, in the difficulty chooser's
// colours, with the keys below them.
#include "shell/row_chooser.h"

#include "core/controls.h"
#include "core/world.h"
#include "shell/panel.h"
#include "render/engine.h"
#include "render/font.h"

#include <algorithm>

namespace {

const int idle_ms = 10;

// The panel is five pitches taller than its rows. Three rows make it 8 high: the rows stand at
// pitches 2, 3 and 4, and the help at 6 and just above 7. A list too long for the screen starts at
// 8 pixels and runs off the bottom, not the top.
void draw_rows(const char *heading, const std::vector<std::string> &rows, int lit) {
    const int pitch = panel_pitch();
    const int count = int(rows.size());
    const int height = (count + 5) * pitch;
    const int top = std::max(8, (screen_height - height) / 2);
    const int left = 150, right = screen_width - 150;
    draw_panel_over_title(left, top, right, top + height, heading);
    for (int i = 0; i < count; i++) {
        int y = top + (i + 2) * pitch;
        const char *label = rows[size_t(i)].c_str();
        int r = i == lit ? 255 : 150, g = i == lit ? 250 : 165, b = i == lit ? 225 : 200;
        draw_text_centred(back_buffer, font, screen_width / 2, y, r, g, b, 255, "%s", label);
        if (i == lit)
            draw_text(back_buffer, font, screen_width / 2 - text_width(font, label) / 2 - 18, y, 255, 220, 120,
                      255, ">");
    }
    draw_text_centred(back_buffer, font, screen_width / 2, top + height - 2 * pitch, 150, 165, 200, 255,
                      "Enter chooses");
    draw_text_centred(back_buffer, font, screen_width / 2, top + height - pitch - 2, 150, 165, 200, 255,
                      "Escape goes back");
}

}  // namespace

int choose_row(const char *heading, const std::vector<std::string> &rows, int lit) {
    // The order matters: the wait at the end takes the last three, from index 2 on, which are the
    // commands that can end the screen.
    const command commands[] = {CMD_MENU_UP, CMD_MENU_DOWN, CMD_CONFIRM, CMD_BACK, CMD_MENU};
    // Presses from before the screen opened are not for it.
    for (command c : commands) take_command_presses(c);
    const int last = int(rows.size()) - 1;
    lit = std::clamp(lit, 0, std::max(last, 0));
    // No row is -1, so the first turn draws.
    int shown = -1, chosen = -1;
    // With no rows the loop is skipped and the result is -1.
    while (!close_requested() && last >= 0) {
        if (lit != shown) {
            draw_rows(heading, rows, lit);
            present_frame();
            shown = lit;
        }
        pump_messages();
        clock_ms();
        // Going back wins over a choice made in the same turn.
        if (take_command_presses(CMD_BACK) + take_command_presses(CMD_MENU)) break;
        int up = take_command_presses(CMD_MENU_UP);
        int down = take_command_presses(CMD_MENU_DOWN);
        // Moves count before the choice, so Down and Enter in one turn choose the lower row. There
        // is no wrapping: two Downs from row 1 of three stop at row 2.
        lit = std::clamp(lit - up + down, 0, last);
        if (take_command_presses(CMD_CONFIRM)) {
            chosen = lit;
            break;
        }
        if (lit == shown) idle(idle_ms);
    }
    // The key that ends the screen must not act again in what comes next.
    wait_for_release(commands + 2, 3);
    // A close request that comes after the choice, even during the wait, still cancels it.
    return close_requested() ? -1 : chosen;
}
