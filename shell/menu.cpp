// The title menu: a picture with one of six entries highlighted, the help,
// credits and options screens (the best scores are the credits' second
// page), and the hidden W + digit level select.
#include "shell/menu.h"

#include "core/controls.h"
#include "core/resources.h"
#include "core/world.h"
#include "shell/best_scores_screen.h"
#include "shell/difficulty_chooser.h"
#include "game/level.h"
#include "shell/user_settings.h"
#include "shell/options.h"
#include "shell/practice.h"
#include "replay/replay.h"
#include "shell/shell.h"
#include "render/font.h"
#include "replay/replay.h"

int menu_selection = 0;
double menu_down_time = 0, menu_up_time = 0;
int confirm_was_down = 0;

// The menu's memory between frames; reset_menu puts all of it back. Each
// keeps a name of its own, as the lines that read the keys and the pad use
// them.

// How many steps the held arrow has made since it went down (0: it is up).
static int down_steps = 0, up_steps = 0;

// The entry highlighted in the picture last shown; -1 when none is.
static int shown_selection = -1;

// Whether a pad button was pressed on a help or credits screen, where any
// key goes back.
static int pad_pressed = 0;

// How long an unchanged title waits between looks at the keys.
static const int title_idle_ms = 10;

void reset_menu() {
    menu_selection = 0;
    menu_down_time = menu_up_time = 0;
    confirm_was_down = 0;
    down_steps = up_steps = 0;
    shown_selection = -1;
    pad_pressed = 0;
}

// Whether a held arrow moves the highlight this frame: at once when it goes
// down, again after 0.35 s, then every 0.1 s, so that an ordinary press
// moves one entry.
static int arrow_step(int held, double *moved_time, int *steps) {
    if (!held) {
        *steps = 0;
        return 0;
    }
    double gap = *steps == 0 ? 0 : *steps == 1 ? 0.35 : 0.1;
    if (*steps > 0 && now < *moved_time + gap) return 0;
    *moved_time = now;
    *steps += 1;
    return 1;
}

static const char *const help_texts[] = {
    "Controls",
    "Arrow keys move player",
    "Control fires weapon",
    "Gamepad: stick moves, A fires, Start pauses",
    "Player's health is 20 at maximum",
    "Checkpoints save player's progress",
    "Health items restore full health",
};

static const int help_count = int(sizeof help_texts / sizeof help_texts[0]);

static const char credits_text[] = "Programmed by\nMaridew\n\nCredits music by\nTunewright!!!";

static int pad_leaves_screen() {
    // What a pad's buttons ask; a key's press is also a typed key.
    static const command buttons[] = {CMD_CONFIRM, CMD_BACK, CMD_FIRE, CMD_START, CMD_MENU};
    int n = 0;
    for (command c : buttons) n += take_command_presses(c);
    if (n) pad_pressed = 1;
    return pad_pressed;
}

static void empty_keyboard_buffer() {
    while (keypressed()) readkey();
    pad_pressed = 0;
    pad_leaves_screen();
    pad_pressed = 0;
}

static void draw_centred(Bitmap *picture) {
    draw_sprite(back_buffer, picture, (screen_width - picture->w) / 2, (screen_height - picture->h) / 2);
}

static void present_black_frame() {
    clear_frame();
    present_frame();
}

int show_help_line(const char *text) {
    clear_frame();
    draw_text_centred(back_buffer, font, screen_width / 2, (screen_height - line_height) / 2, 255, 255,
                      255, 255, "%s", text);
    fade_screen(FADE_IN, 0.25);
    present_frame();
    double t0 = clock_ms() / 1000.0;
    // The faded-in text stays on screen; nothing is drawn while it waits.
    while (clock_ms() / 1000.0 - t0 < 2.5 && !keypressed() && !pad_leaves_screen() && !close_requested())
        idle(title_idle_ms);
    fade_screen(FADE_OUT, 0.25);
    return keypressed() || pad_leaves_screen() || close_requested() ? 1 : 0;
}

static void show_help() {
    fade_screen(FADE_OUT, 1.0);
    stop_tune();
    present_black_frame();
    play_tune("credits.mid");
    empty_keyboard_buffer();
    for (int i = 0; !show_help_line(help_texts[i]); i = (i + 1) % help_count) {
    }
    stop_tune();
    present_black_frame();
    play_tune(nullptr);
    empty_keyboard_buffer();
    screen_changed = 1;
}

static void draw_credits() {
    clear_frame();
    draw_text_centred(back_buffer, font, screen_width / 2, (screen_height - 2 * line_height) / 2, 255,
                      255, 255, 255, "%s", credits_text);
}

static void show_credits() {
    fade_screen(FADE_OUT, 1.0);
    empty_keyboard_buffer();
    stop_tune();
    present_black_frame();
    play_tune("credits.mid");
    draw_credits();
    fade_screen(FADE_IN, 0.5);
    present_frame();
    while (!keypressed() && !pad_leaves_screen() && !close_requested()) idle(title_idle_ms);
    if (keypressed()) readkey();
    pad_pressed = 0;
    fade_screen(FADE_OUT, 0.5);
    // The best scores are the second page.
    if (!close_requested()) show_best_scores();
    stop_tune();
    present_black_frame();
    play_tune(nullptr);
    screen_changed = 1;
}

static void run_entry(int entry) {
    switch (entry) {
    case ENTRY_NEW_GAME:
        // A game begun here is kept: the one in play ends first, and the
        // main loop begins the new one at the end of the turn.
        if (replay::from_title()) {
            title_request = TITLE_CHOOSE;
            break;
        }
        if (!choose_difficulty()) {
            screen_changed = 1;
            break;
        }
        // A replay of the command line (-record, -playdemo) holds the
        // title's New game of its own day: level 1 in the same game.
        if (!replay::recording() && !replay::playing()) {
            if (!choose_start(&requested_start)) {
                screen_changed = 1;
                break;
            }
            title_request = TITLE_NEW_GAME;
            break;
        }
        fade_screen(FADE_OUT, 1.0);
        reset_assists(assist_setting);   // a new campaign: marked only by what it starts with
        level_number = 1;
        start_level();
        restart_player(1);
        screen_changed = 1;
        menu_active = 0;
        break;
    case ENTRY_RESUME:
        if (level_number == 0) break;
        fade_screen(FADE_OUT, 1.0);
        menu_active = 0;
        screen_changed = 1;
        break;
    case ENTRY_HELP: show_help(); break;
    case ENTRY_CREDITS: show_credits(); break;
    case ENTRY_OPTIONS:
        show_options();
        screen_changed = 1;
        break;
    case ENTRY_QUIT: quit_requested = 1; break;
    }
}

static void select_level_if_asked() {
    if (!command_held(CMD_LEVEL_SELECT)) return;
    empty_keyboard_buffer();
    while (!keypressed() && !close_requested()) {
        pump_messages();
        idle(1);
        clock_ms();
    }
    if (!keypressed()) return;
    int c = readkey();
    if (c >= '1' && c <= '9') {
        fade_screen(FADE_OUT, 1.0);
        level_number = c - '0';
        start_level();
        screen_changed = 1;
        menu_active = 0;
    }
}

void menu_frame() {
    if (practice_run && level_number != 0) {
        practice_menu();
        return;
    }
    if (arrow_step(command_held(CMD_MENU_DOWN), &menu_down_time, &down_steps) && menu_selection < MENU_ENTRIES - 1)
        menu_selection++;
    if (arrow_step(command_held(CMD_MENU_UP), &menu_up_time, &up_steps) && menu_selection > 0) menu_selection--;
    // The picture changes only with the highlight. Showing it again unchanged
    // sixty times a second would keep a core busy on the title for nothing;
    // the binding shows it again itself when the window needs it.
    if (screen_changed || menu_selection != shown_selection) {
        clear_frame();
        draw_centred(bmp_menu);
        draw_centred(bmp_menu_entry[menu_selection]);
        if (screen_changed) fade_screen(FADE_IN, 1.0);
        present_frame();
        shown_selection = menu_selection;
    } else if (replay::frames_shown()) {
        // A fast-forwarded playback's hidden turns do not wait.
        idle(title_idle_ms);
    }

    select_level_if_asked();
    // The pause keys mean nothing here; a press must not pause the next game.
    take_command_presses(CMD_PAUSE);

    int confirm_down = command_held(CMD_CONFIRM);
    if (confirm_down && !confirm_was_down) {
        while (command_held(CMD_CONFIRM) && !close_requested()) {
            pump_messages();
            idle(1);
            clock_ms();
        }
        if (close_requested()) return;
        run_entry(menu_selection);
    }
    confirm_was_down = confirm_down;
}
