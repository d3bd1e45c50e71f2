// The difficulty chooser: three rows in the Options screen's panel and
// colours over the title picture, a line that says what the highlighted
// difficulty changes, and the keys.
#include "shell/difficulty_chooser.h"

#include "core/controls.h"
#include "core/resources.h"
#include "core/world.h"
#include "game/difficulty.h"
#include "shell/panel.h"
#include "shell/user_settings.h"
#include "render/font.h"
#include "replay/replay.h"

#include <algorithm>

namespace {

const char *const descriptions[DIFFICULTY_COUNT] = {
    "Softer hits, slower enemy fire, weaker bosses",
    "The game as it is meant to be played",
    "Harder hits, quicker enemy fire, tougher bosses",
};

const int idle_ms = 10;

void draw_chooser(int lit) {
    const int pitch = panel_pitch();
    const int height = (DIFFICULTY_COUNT + 7) * pitch;
    // Just under the title's New game, which stays in view above it.
    const int top = std::max(8, screen_height - 28 - height);
    const int left = 120, right = screen_width - 120;
    draw_panel_over_title(left, top, right, top + height, "Difficulty");
    for (int i = 0; i < DIFFICULTY_COUNT; i++) {
        int y = top + (i + 2) * pitch;
        const char *label = difficulty_label(difficulty_level(i));
        int r = i == lit ? 255 : 150, g = i == lit ? 250 : 165, b = i == lit ? 225 : 200;
        draw_text_centred(back_buffer, font, screen_width / 2, y, r, g, b, 255, "%s", label);
        if (i == lit)
            draw_text(back_buffer, font, screen_width / 2 - text_width(font, label) / 2 - 18, y, 255, 220,
                      120, 255, ">");
    }
    draw_text_centred(back_buffer, font, screen_width / 2, top + (DIFFICULTY_COUNT + 3) * pitch, 120, 190,
                      255, 255, "%s", descriptions[lit]);
    draw_text_centred(back_buffer, font, screen_width / 2, top + height - 2 * pitch, 150, 165, 200, 255,
                      "Enter starts the game");
    draw_text_centred(back_buffer, font, screen_width / 2, top + height - pitch - 2, 150, 165, 200, 255,
                      "Escape goes back");
}

}  // namespace

int choose_difficulty() {
    const command commands[] = {CMD_MENU_UP, CMD_MENU_DOWN, CMD_CONFIRM, CMD_BACK};
    // Presses from before the chooser opened are not for it.
    for (command c : commands) take_command_presses(c);
    int lit = current_difficulty, shown = -1, chosen = 0;
    while (!close_requested()) {
        if (lit != shown) {
            draw_chooser(lit);
            present_frame();
            shown = lit;
        }
        pump_messages();
        clock_ms();
        if (take_command_presses(CMD_BACK)) break;
        int up = take_command_presses(CMD_MENU_UP);
        int down = take_command_presses(CMD_MENU_DOWN);
        lit = std::clamp(lit - up + down, 0, DIFFICULTY_COUNT - 1);
        if (take_command_presses(CMD_CONFIRM)) {
            chosen = 1;
            break;
        }
        if (lit == shown) idle(idle_ms);
    }
    // The key that ends the chooser must not fire in the new game or go
    // back to it from the title.
    wait_for_release(commands + 2, 2);
    if (!chosen || close_requested()) return 0;
    current_difficulty = difficulty_level(lit);
    if (!replay::playing()) save_difficulty(current_difficulty);
    return 1;
}
