// One frame of play: backdrop, clocks, wave entries, camera, star stream and
// comets, the entity lists, particles, collisions, heads-up display, pause,
// death and restart, screenshot, presentation.
#include "game/play.h"

#include "core/controls.h"
#include "core/resources.h"
#include "core/world.h"
#include "effects/backdrop.h"
#include "effects/particles.h"
#include "game/assists.h"
#include "game/comet.h"
#include "game/difficulty.h"
#include "game/level.h"
#include "game/message.h"
#include "game/object.h"
#include "game/player.h"
#include "game/campaign.h"
#include "render/font.h"
#include "replay/replay.h"
#include "user/user_folders.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

double next_comet_time = 0;
double backdrop_scroll = 0;

// What the frame keeps from one frame to the next; it runs on across levels
// and restarts, and reset_play puts it back for a new game.
struct FrameMemory {
    double last_star_time;
    int fps_frames;   // since the last measurement
    double fps_last_time, fps_current, fps_max;
};
static FrameMemory memory = {};
// The overlay key's memory keeps its own names: the lines that use it read
// the key.
static int overlay_on = 0, overlay_key_was_down = 0;

void reset_play() {
    next_comet_time = 0;
    backdrop_scroll = 0;
    memory = {};
    overlay_on = overlay_key_was_down = 0;
}

int overlay_shown() { return overlay_on; }

void restart_frame_rate(double start) {
    memory.fps_frames = 0;
    memory.fps_last_time = start;
    memory.fps_current = memory.fps_max = 0;
}

static void draw_backdrop() {
    if (!backdrop) {
        clear_frame();
        return;
    }
    int W = backdrop->w, H = backdrop->h;
    int ox = int(screen_width * backdrop_scroll) % W;
    int oy = int((camera_y - 0.5) * back_buffer->h) % H;
    blit(backdrop, back_buffer, ox, oy, 0, 0, W, H);
    blit(backdrop, back_buffer, ox, oy - H, 0, 0, W, H);
    blit(backdrop, back_buffer, ox - W, oy, 0, 0, W, H);
    blit(backdrop, back_buffer, ox - W, oy - H, 0, 0, W, H);
}

static void complete_level() {
    stop_tune();
    saved_score = the_player->score;
    show_level_completed();
    wait_seconds(1.0);
    level_number += 1;
    start_level();
}

static void feed_stars_and_comets() {
    if (now - memory.last_star_time > 0.05) {
        spawn_star(view_width + 0.045, frand() * world_height);
        memory.last_star_time = now;
    }
    if (next_comet_time < now && stream_enabled) {
        comet_type *comet = new comet_type();
        comet->x = view_width + 1.0;
        comet->y = frand() * world_height;
        add_object(&world_list, comet);
        next_comet_time = now + 5.0 + frand() * 25.0;
    }
}

static void draw_heads_up_display() {
    char health[64];
    snprintf(health, sizeof health, "health: %d", int(std::ceil(the_player->health)));
    int w = text_width(font, health);
    draw_text(back_buffer, font, 0, 0, 255, 255, 255, 255, "score: %d", the_player->score);
    draw_text(back_buffer, font, screen_width - w, 0, 255, 255, 255, 255, "%s", health);
    draw_text(back_buffer, font, 0, screen_height - line_height, 255, 255, 255, 255, "fps: %d",
              int(memory.fps_current));
    // A quiet mark says when a game scores apart (an assist: the Assisted
    // table) or not at all (practice).
    const char *mark = practice_run ? (any_assist(current_assists) ? "practice, assist" : "practice")
                                    : any_assist(current_assists) ? "assist" : nullptr;
    if (mark) draw_text_centred(back_buffer, font, screen_width / 2, 0, 120, 190, 255, 255, "%s", mark);
    if (replay::playing()) {
        int seconds = int(replay::playback_seconds());
        char speed[8] = "";
        if (replay::viewer_speed() != 1) snprintf(speed, sizeof speed, "  %dx", replay::viewer_speed());
        draw_text_centred(back_buffer, font, screen_width / 2, screen_height - line_height, 120, 190,
                          255, 255, "replay %d:%02d%s", seconds / 60, seconds % 60, speed);
    }

    int overlay_key = command_held(CMD_OVERLAY);
    if (overlay_key && !overlay_key_was_down) overlay_on = !overlay_on;
    overlay_key_was_down = overlay_key;
    if (overlay_on) {
        int total = world_list.count + hostile_list.count + projectile_list.count + message_list.count +
                    item_list.count;
        draw_text(back_buffer, font, screen_width - text_width(font, "Particles: 1000/1000"),
                  screen_height - 9 * line_height, 255, 255, 255, 255,
                  "Max fps: %d\nParticles: %d\nWorld: %d\nHostile: %d\nProjectile: %d\nMessage: %d\n"
                  "Item: %d\nTotal: %d\nDifficulty: %s",
                  int(memory.fps_max), particle_count(), world_list.count, hostile_list.count,
                  projectile_list.count, message_list.count, item_list.count, total,
                  difficulty_label(current_difficulty));
    }
}

// Presses of the pause keys since the last look; each one toggles the pause.
static int pause_toggles() { return take_command_presses(CMD_PAUSE); }

// The pause: the picture over the frame until Pause or P is pressed again.
// Losing the focus pauses too, and the game stays paused when the focus
// comes back until the player resumes. Closing the window ends it.
static void pause_if_asked() {
    if (pause_toggles() % 2 == 0 && window_focused()) return;
    draw_sprite(back_buffer, bmp_pause, (back_buffer->w - bmp_pause->w) / 2,
                (back_buffer->h - bmp_pause->h) / 2);
    present_frame();
    while (!close_requested()) {
        pump_messages();
        if (pause_toggles() % 2 == 1) break;
        idle(5);
        clock_ms();
    }
    if (close_requested()) quit_requested = 1;
}

static void measure_frame_rate() {
    FrameMemory &m = memory;
    if (now > m.fps_last_time + 0.5) {
        // Frames a second of real time, whatever the game's speed.
        double seconds = now - m.fps_last_time;
        if (current_assists.speed != 100) seconds = seconds * 100 / current_assists.speed;
        m.fps_current = m.fps_frames / seconds;
        if (m.fps_current > m.fps_max) m.fps_max = m.fps_current;
        m.fps_last_time = now;
        m.fps_frames = 0;
    }
}

static void restart_if_dead() {
    if (the_player->alive) return;
    if (death_time == 0) death_time = now;
    if (death_time + 2.5 < now) {
        rewind_level(checkpoint_clock - 0.5);
        empty_lists();
        restart_player(0);
        show_entering_level();
        wait_seconds(1.5);
        fade_screen(FADE_OUT, 0.25);
        clear_frame();
    }
}

// A line of text at the top of the view that fades like the points do.
static void show_note(const char *text) {
    add_object(&message_list, new message_type(camera_x - view_width * 0.5 + 0.02,
                                               camera_y - 0.5 + 0.06, 0, 0, "%s", text));
}

// Writes the frame to the first free "screen%02d.bmp" (01..99) of the
// working directory, or of the player's screenshot folder where the game may
// not write beside its data, and says where it went. Each slot is taken by an
// exclusive create: a name in use, a link included, is never written over or
// through, and with all 99 taken nothing is written. A replay played back
// writes none: a recorded press is not the viewer's.
static void take_screenshot() {
    if (replay::playing()) {
        show_note("No screenshots while a replay plays");
        return;
    }
    std::string folder = screenshot_folder();
    if (folder.empty()) {
        show_note("Screenshot not saved: no folder to write to");
        return;
    }
    for (int n = 1; n <= 99; n++) {
        char file[32];
        snprintf(file, sizeof file, "screen%02d.bmp", n);
        std::string name = folder == "." ? file : folder + "/" + file;
        int error = save_new_bmp(name.c_str(), back_buffer);
        if (error == EEXIST) continue;
        if (error) show_note(("Screenshot not saved: " + std::string(strerror(error))).c_str());
        else show_note(("Screenshot: " + shown_path(name)).c_str());
        return;
    }
    show_note("Screenshot not saved: screen01 to screen99.bmp are all taken");
}

void play_frame() {
    draw_backdrop();
    backdrop_scroll += frame_time * 0.075 * scroll_speed;
    level_clock += frame_time * 0.5;
    if (level_end_time != 0 && level_end_time < now) complete_level();

    // The end record ends the program: this frame is neither drawn on nor shown.
    if (!spawn_due_entries()) return;

    camera_y = the_player->path_y;
    if (camera_y < 0.5) camera_y = 0.5;
    if (camera_y > world_height - 0.5) camera_y = world_height - 0.5;
    feed_stars_and_comets();

    draw_and_update(&item_list);
    draw_and_update(&projectile_list);
    draw_and_update(&hostile_list);
    draw_particles(back_buffer, camera_x - view_width * 0.5, camera_y - 0.5,
                   camera_x + view_width * 0.5, camera_y + 0.5, draw_additive);
    run_collision_passes();
    draw_and_update(&world_list);
    draw_and_update(&message_list);

    draw_heads_up_display();
    pause_if_asked();
    measure_frame_rate();
    restart_if_dead();
    if (take_command_presses(CMD_SCREENSHOT)) take_screenshot();
    memory.fps_frames += 1;
    // A fast-forwarded playback shows only the last of a frame's turns; a
    // fade is the binding's own wait, outside the replay, so it may go too.
    if (!replay::frames_shown()) return;
    if (!screen_changed) present_frame();
    else fade_screen(FADE_IN, 0.5);
}
