// Levels: the per-level state, the spawner of wave entries, the start of a
// level, checkpoints, the ship's restart values and the two level screens.
#include "game/level.h"

#include "core/resources.h"
#include "core/world.h"
#include "effects/backdrop.h"
#include "game/asteroid.h"
#include "game/boss.h"
#include "game/enemy.h"
#include "game/item.h"
#include "game/player.h"
#include "game/campaign.h"
#include "game/wave_format.h"
#include "game/wave_script.h"
#include "render/font.h"

// Turns the level's wave table into objects and carries a level from loading to play.
// spawn_due_entries walks wave_table from wave_index up to level_clock and hands each entry to
// spawn_wave_entry, which fills the shared object lists or asks the main loop to end. start_level
// must load the script before resetting the state, because the reset places wave_index by reading
// the table. Checkpoints store the score and script clock that a later restart goes back to.
static void spawn_item(const WaveEntry &entry, int kind) {
    if (kind == kind_checkpoint && the_player->alive) {
        // Taken as the marker spawns, without waiting for the ship to reach it. With the ship
        // dead, the earlier score and clock stay in force.
        saved_score = the_player->score;
        checkpoint_clock = level_clock;
    }
    item_type *item;
    if (kind == kind_health || kind == kind_weapon || kind == kind_shield || kind == kind_nuke) {
        item = release_item(kind, cull_right, entry.y);
    } else {
        // Markers drift with the script's scroll and make no sound.
        item = new item_type();
        item->x = cull_right;
        item->y = entry.y;
        item->kind = kind;
        item->vx = -0.6;
        item->vy = 0;
        add_object(&item_list, item);
    }
    item->text_index = entry.param;
}

int spawn_wave_entry(const WaveEntry &entry) {
    int kind = int(entry.kind);
    if (kind == kind_end) {
        campaign_completed = 1;
        quit_requested = 1;
        return 0;
    }
    if (kind == kind_asteroids || kind == kind_small_asteroids) {
        spawn_asteroid_group(kind, int(entry.param));
    } else if (kind >= kind_first_ship && kind <= kind_last_enemy) {
        add_object(&hostile_list, make_enemy(kind, entry.y, int(entry.param)));
    } else if (kind >= kind_checkpoint && kind <= kind_last_item) {
        spawn_item(entry, kind);
    } else if (kind == kind_boss) {
        // The level picks the boss, not the entry: level 2 gets boss2_type, every other level
        // boss1_type.
        if (level_number == 2) add_object(&hostile_list, new boss2_type());
        else add_object(&hostile_list, new boss1_type());
    }
    // A kind that matches no branch spawns nothing but still counts as done, so the script moves
    // on.
    return 1;
}

int spawn_due_entries() {
    while (wave_table && wave_table[wave_index].time < level_clock) {
        // Returning before the increment leaves wave_index on the end record.
        if (!spawn_wave_entry(wave_table[wave_index])) return 0;
        wave_index++;
    }
    return 1;
}

void empty_lists() {
    object_list *lists[] = {&world_list, &message_list, &projectile_list, &hostile_list, &item_list};
    for (object_list *list : lists) {
        // Goes over the whole capacity, not just count, and clears each slot before deleting its
        // object. The ship is only unlinked here, then put back into world_list below.
        for (int i = 0; i < list->capacity; i++) {
            object_type *obj = list->items[i];
            list->items[i] = nullptr;
            if (obj && obj != the_player) delete obj;
        }
        list->count = 0;
    }
    add_object(&world_list, the_player);
}

void restart_player(int new_game) {
    player_type *p = the_player;
    p->health = p->max_health;
    // Points earned since the last save are lost; weapon, shield and deaths survive unless a new
    // game starts.
    p->score = saved_score;
    p->alive = 1;
    p->volleys = 0;
    p->path_x = 0.05;
    p->path_y = 1.0;
    p->bob = 0;
    if (new_game) {
        p->weapon = 1;
        p->shield = 0;
        p->deaths = 0;
    }
}

double boss_checkpoint_time() {
    double checkpoint = 0;
    // A time of 1e9 or more ends the scan. With checkpoints at 20 and 45 and a boss at 60, the
    // result is 45.
    for (int i = 0; wave_table && wave_table[i].time < 1e9; i++) {
        int kind = int(wave_table[i].kind);
        if (kind == kind_boss) return checkpoint;
        if (kind == kind_checkpoint) checkpoint = wave_table[i].time;
    }
    return -1;
}

int boss_reached() {
    // Looks only at entries already passed, so rewinding to before the boss makes this 0 again.
    for (int i = 0; wave_table && i < wave_index; i++)
        if (int(wave_table[i].kind) == kind_boss) return 1;
    return 0;
}

void start_at_boss_checkpoint() {
    double at = boss_checkpoint_time();
    if (at < 0) return;
    checkpoint_clock = at;
    // For a checkpoint at 45 the clock becomes 44.5, so its entry is still ahead and spawns again.
    // With no checkpoint the clock starts at -0.5.
    rewind_level(checkpoint_clock - 0.5);
}

void close_level() {
    free_wave_script();
    reset_level_state();
}

void show_entering_level() {
    clear_frame();
    draw_text_centred(back_buffer, font, screen_width / 2, (screen_height - line_height) / 2, 255, 255,
                      255, 255, "...entering level%02d...", level_number);
    fade_screen(FADE_IN, 0.25);
    present_frame();
}

void show_level_completed() {
    clear_frame();
    draw_text_centred(back_buffer, font, screen_width / 2, (screen_height - 2 * line_height) / 2, 255,
                      255, 255, 255, "...level%02d completed...", level_number);
    draw_text_centred(back_buffer, font, screen_width / 2, (screen_height + 2 * line_height) / 2, 255,
                      255, 255, 255, "score: %d", the_player->score);
    present_frame();
}

// The backdrop is begun here and painted a slice a turn of the level start's
// wait, so that no turn takes long; it is painted over the program's kept
// canvases (effects/backdrop.h).
static void begin_level_backdrop() {
    backdrop = nullptr;
    if (level_number == 4) {
        stream_enabled = 0;
        begin_plasma_painting(plasma_width, plasma_height, plasma_canvas());
    } else {
        begin_nebula_painting(level_number, nebula_canvas());
    }
}

static bool paint_backdrop_slice() {
    return level_number == 4 ? paint_plasma_slice(plasma_rows_a_turn) : paint_nebula_slice(nebula_blobs_a_turn);
}

// Drops the result, since wait_seconds takes a callback that returns nothing.
static void paint_backdrop_turn() { paint_backdrop_slice(); }

// Before the backdrop is first shown. A wait shorter than the painting (a
// playback's recorded clock, a closed window) leaves slices: still one a turn.
static void finish_level_backdrop() {
    while (paint_backdrop_slice()) {
        pump_messages();
        mark_wait_turn();
    }
    backdrop = level_number == 4 ? finish_plasma_painting() : finish_nebula_painting();
    prepare_picture(backdrop, DRAWN_WHOLE);
}

void start_level() {
    stop_tune();
    load_wave_script();
    reset_level_state();
    show_entering_level();
    begin_level_backdrop();
    wait_seconds(1.0, paint_backdrop_turn);
    finish_level_backdrop();
    fade_screen(FADE_OUT, 0.25);
    clear_frame();
    empty_lists();
    // Runs after the lists are emptied; the 0 lets the ship carry its weapon and shield into the
    // level.
    restart_player(0);
    for (int i = 0; i < 100; i++) {
        // Separate statements fix the order of the two random draws, which function arguments
        // would leave unspecified.
        double y = frand() * world_height;
        double x = frand() * view_width;
        spawn_star(x, y);
    }
    play_tune(nullptr);
}
