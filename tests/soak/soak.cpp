// The soak: the autopilot plays the whole campaign again and again in one
// process of the headless binding, hours of virtual time, built with
// LeakSanitizer. Between campaigns it goes back to the title menu from the
// last level and starts a new game, as a player would; the last campaign
// runs into the end record, whose exit runs the leak check.
//
// At every level start it notes the heap in use, the resident set and the
// live particles, and again once the level has run ten seconds. The run
// fails when a level starts with more heap than the same level did in the
// second campaign (the first one fills the pools the game keeps), when the
// particle list has not drained ten seconds into a level, or when any
// campaign does not reach its end.
//
// usage: soak [CAMPAIGNS]   (5 by default; at least 2)
#include "effects/particles.h"
#include "game/level.h"
#include "shell/shell.h"
#include "game/wave_script.h"
#include "headless/autopilot.h"
#include "headless/headless.h"
#include "render/engine.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The sanitizer runtime's count of bytes in use, when it is linked in.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

const int frame_ms = 40;
const int campaign_levels = 6;
const double campaign_limit_s = 60 * 60;   // virtual seconds for one campaign
const double settle_s = 10;                // into a level, when the second sample is taken
// What a level start may hold beyond the same start in the second campaign:
// the object lists' slot arrays and the particle pool grow to the largest
// count seen. One wave table left behind is 256 KiB; a backdrop, 4.7 MiB.
const size_t heap_slack = 256 * 1024;
// Ten seconds into a level, every glow of the previous level has died; what
// is live is the star stream and this level's own fire (under 200 when the
// soak was written).
const int settled_particles_limit = 1000;

struct Sample {
    int campaign = 0, level = 0;
    size_t heap = 0, rss = 0;   // bytes
    int particles = 0;
    size_t settled_heap = 0;
    int settled_particles = -1;
    double started_s = 0;       // virtual
};

std::vector<Sample> samples;
int peak_particles = 0;

size_t heap_in_use() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    return mallinfo2().uordblks;
}

size_t resident_bytes() {
    long pages = 0, resident = 0;
    FILE *f = fopen("/proc/self/statm", "r");
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        fclose(f);
    }
    return size_t(resident) * 4096;
}

void sample_level_start(int campaign) {
    Sample s;
    s.campaign = campaign;
    s.level = level_number;
    s.heap = heap_in_use();
    s.rss = resident_bytes();
    s.particles = particle_count();
    s.started_s = autopilot::virtual_seconds();
    samples.push_back(s);
}

// One turn under the pilot, with the bookkeeping of the soak.
void turn(autopilot::Run &run, int campaign) {
    size_t levels_before = run.levels.size();
    autopilot::play_turn(run);
    // The binding's log of sound calls is the test's, not the game's: keep
    // it from growing for hours.
    headless::clear_sound_log();
    peak_particles = std::max(peak_particles, particle_count());
    if (run.levels.size() != levels_before) sample_level_start(campaign);
    if (samples.empty()) return;
    Sample &s = samples.back();
    if (s.settled_particles < 0 && autopilot::virtual_seconds() - s.started_s >= settle_s) {
        s.settled_particles = particle_count();
        s.settled_heap = heap_in_use();
    }
}

// Presses and releases a key as a player would, 0.1 s apart.
void tap(int key_code) {
    headless::press(key_code, 1);
    headless::key_at(headless::now_ms() + 100, key_code, 0);
}

bool end_record_next() {
    return level_number == campaign_levels && wave_table && int(wave_table[wave_index].kind) == 0;
}

// Plays one campaign from New game until the end record is the next entry.
bool play_campaign(autopilot::Run &run, int campaign) {
    double start = autopilot::virtual_seconds();
    size_t first_record = run.levels.size();
    tap(KEY_ENTER);   // the menu shows New game
    // The difficulty chooser opens on the kept Normal; Enter takes it.
    headless::key_at(headless::now_ms() + 300, KEY_ENTER, 1);
    headless::key_at(headless::now_ms() + 400, KEY_ENTER, 0);
    // After the first campaign the levels reached are offered: Level 1 is lit.
    if (campaign > 1) {
        headless::key_at(headless::now_ms() + 700, KEY_ENTER, 1);
        headless::key_at(headless::now_ms() + 800, KEY_ENTER, 0);
    }
    while (run.levels.size() == first_record || !end_record_next()) {
        if (autopilot::virtual_seconds() - start > campaign_limit_s) {
            fprintf(stderr, "campaign %d: no end within %.0f virtual s; on level %d\n", campaign,
                    campaign_limit_s, level_number);
            return false;
        }
        turn(run, campaign);
    }
    bool ok = run.levels.size() - first_record == size_t(campaign_levels);
    for (size_t i = first_record; i < run.levels.size(); i++) {
        const autopilot::LevelRecord &r = run.levels[i];
        if (r.level != int(i - first_record) + 1) ok = false;
        if (r.level < campaign_levels && r.bosses_killed < 1) ok = false;
    }
    printf("campaign %d (%s ship): %.0f virtual s%s\n", campaign, run.invulnerable ? "invulnerable" : "mortal",
           autopilot::virtual_seconds() - start, ok ? "" : " - INCOMPLETE");
    for (size_t i = first_record; i < run.levels.size(); i++)
        printf("  %s\n", autopilot::describe(run.levels[i]).c_str());
    fflush(stdout);
    return ok;
}

// Back to the title menu with Escape; its selection is still New game.
void open_menu(autopilot::Run &run, int campaign) {
    tap(KEY_ESC);
    while (!menu_active) turn(run, campaign);
    turn(run, campaign);
}

bool check_samples(int campaigns) {
    bool ok = true;
    printf("\nlevel starts (heap and resident set in KiB; particles live; then ten seconds in):\n");
    printf("campaign level    heap     rss  particles | heap  particles\n");
    for (const Sample &s : samples) {
        printf("%8d %5d %7zu %7zu %10d | %7zu %6d\n", s.campaign, s.level, s.heap / 1024, s.rss / 1024,
               s.particles, s.settled_heap / 1024, s.settled_particles);
        if (s.settled_particles > settled_particles_limit) {
            printf("  FAIL: %d particles still live %.0f s into the level\n", s.settled_particles, settle_s);
            ok = false;
        }
        if (s.campaign <= 2) continue;
        for (const Sample &base : samples) {
            if (base.campaign == 2 && base.level == s.level && s.heap > base.heap + heap_slack) {
                printf("  FAIL: %zu KiB more heap than at this level's start in campaign 2\n",
                       (s.heap - base.heap) / 1024);
                ok = false;
            }
        }
    }
    if (int(samples.size()) != campaigns * campaign_levels) {
        printf("FAIL: %zu level starts noted, expected %d\n", samples.size(), campaigns * campaign_levels);
        ok = false;
    }
    return ok;
}

}  // namespace

int main(int argc, char **argv) {
    int campaigns = argc > 1 ? atoi(argv[1]) : 5;
    if (campaigns < 2) {
        fprintf(stderr, "usage: soak [CAMPAIGNS >= 2]\n");
        return 2;
    }
    auto wall_start = std::chrono::steady_clock::now();
    // Each campaign begun at New game is kept, with its progress: in a
    // folder of the soak's own, never the home of whoever runs it.
    static char folders[] = "/tmp/soak_player.XXXXXX";
    if (!mkdtemp(folders)) return 2;
    atexit([] { std::filesystem::remove_all(folders); });
    setenv("XDG_CONFIG_HOME", (std::string(folders) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(folders) + "/data").c_str(), 1);
    autopilot::start_game_in(DATA_DIR, frame_ms);
    autopilot::Run run;
    autopilot::play_turn(run);   // the title fades in
    bool ok = true;
    for (int c = 1; c <= campaigns && ok; c++) {
        // Every other campaign with a ship that can die: deaths restart
        // from checkpoints, which replace the level's objects.
        run.invulnerable = c % 2;
        ok = play_campaign(run, c);
        if (ok && c < campaigns) open_menu(run, c);
    }
    ok = ok && check_samples(campaigns);
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    printf("\nsoak: %d campaigns, %.2f virtual hours, %.0f wall s; peak resident set %ld MiB; "
           "peak particles %d between frames, %d at any moment (a nebula being painted)\n",
           campaigns, autopilot::virtual_seconds() / 3600, wall, usage.ru_maxrss / 1024, peak_particles,
           particle_peak_count());
    fflush(stdout);
    if (!ok) return 1;
    // The end record exits the program; the leak check runs on the way out.
    for (int i = 0; i < 100000; i++) autopilot::play_turn(run);
    fprintf(stderr, "the end record did not end the program\n");
    return 1;
}
