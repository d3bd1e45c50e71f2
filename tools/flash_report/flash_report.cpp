// Plays each replay through the headless binding, with full or soft
// flashes, and counts the general and red flashes of the frames second by
// second by the rules of WCAG 2.3.1 (headless/flash_meter.h). Prints a row
// a replay and mode: seconds played, seconds with a flash, the worst second
// and the largest share of a 10 degree field that changed at once; --seconds
// also prints every second that holds a flash.
//
//   flash_report [--data DIR] [--soft | --both] [--seconds] [--look SECOND] REPLAY...
//
// --look N writes second N's first frame (flash_frame.bmp) and where its
// pixels changed (flash_mask.pgm, brighter for more changes) into the
// working directory.
// Exit status 1 when a replay does not play back to its recorded end.
#include "core/world.h"
#include "effects/comfort.h"
#include "game/assists.h"
#include "headless/flash_meter.h"
#include "headless/game_start.h"
#include "headless/headless.h"
#include "render/engine.h"
#include "replay/replay.h"
#include "shell/shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

headless::FlashMeter *meter = nullptr;
int frame_saved = 0;

// Each presented frame at its second of real play: the game clock scaled
// back by the replay's speed.
void measure_presented() {
    const double seconds = now * 100.0 / current_assists.speed;
    if (!frame_saved && meter->kept_second >= 0 && seconds >= meter->kept_second) {
        remove("flash_frame.bmp");
        save_new_bmp("flash_frame.bmp", back_buffer);
        frame_saved = 1;
    }
    headless::measure_frame(meter, back_buffer, seconds);
}

void write_mask(const headless::FlashMeter &m) {
    FILE *f = fopen("flash_mask.pgm", "wb");
    if (!f || m.kept_changes.empty()) {
        if (f) fclose(f);
        return;
    }
    fprintf(f, "P5\n%d %d\n255\n", m.w, m.h);
    for (uint8_t c : m.kept_changes) fputc(c ? std::min(255, 64 + 48 * c) : 0, f);
    fclose(f);
}

std::string file_name(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Plays `path` in this process and prints its row; the exit status.
int measure_replay(const std::string &data, const std::string &path, int soft, int per_second, int look) {
    headless::FlashMeter m;
    m.kept_second = look;
    meter = &m;
    soft_flashes = soft;
    headless::reset();
    headless::start_game_in(data, {"flash_report", "-timedemo", path});
    headless::on_present(measure_presented);
    while (!quit_requested) main_loop_turn();
    int status = end_game();
    headless::finish_measure(&m);
    if (look >= 0) write_mask(m);
    int worst = 0;
    double area = 0;
    for (size_t s = 0; s < m.seconds.size(); s++) {
        const headless::FlashSecond &f = m.seconds[s];
        if (f.general + f.red > m.seconds[worst].general + m.seconds[worst].red) worst = int(s);
        if (f.area > area) area = f.area;
        if (per_second && (f.general || f.red))
            printf("  %s %s second %zu: %d general, %d red, %.1f %% of a field\n", file_name(path).c_str(),
                   soft ? "soft" : "full", s, f.general, f.red, f.area * 100);
    }
    const headless::FlashSecond none;
    const headless::FlashSecond &w = m.seconds.empty() ? none : m.seconds[worst];
    printf("| %s | %s | %zu | %d | %d (%d general, %d red) | %.1f %% | %s |\n", file_name(path).c_str(),
           soft ? "soft" : "full", m.seconds.size(), headless::flashing_seconds(m), worst, w.general, w.red,
           area * 100, status == 0 ? "matches" : replay::last_message().c_str());
    fflush(stdout);
    return status;
}

void usage() {
    fprintf(stderr, "usage: flash_report [--data DIR] [--soft | --both] [--seconds] [--look SECOND] REPLAY...\n");
    exit(2);
}

}  // namespace

int main(int argc, char **argv) {
    std::string data = DATA_DIR;
    int soft = 0, both = 0, per_second = 0, look = -1;
    std::vector<std::string> replays;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--data") && i + 1 < argc) data = argv[++i];
        else if (!strcmp(argv[i], "--soft")) soft = 1;
        else if (!strcmp(argv[i], "--both")) both = 1;
        else if (!strcmp(argv[i], "--seconds")) per_second = 1;
        else if (!strcmp(argv[i], "--look") && i + 1 < argc) look = atoi(argv[++i]);
        else if (argv[i][0] == '-') usage();
        else replays.push_back(argv[i]);
    }
    if (replays.empty()) usage();
    printf("| replay | flashes | seconds | flashing seconds | worst second | largest area changing at once | playback |\n"
           "|---|---|---|---|---|---|---|\n");
    fflush(stdout);
    int failed = 0;
    for (const std::string &path : replays)
        for (int mode = both ? 0 : soft; mode <= (both ? 1 : soft); mode++) {
            // A process a playback, as the game has one.
            pid_t child = fork();
            if (child == 0) _exit(measure_replay(data, path, mode, per_second, look));
            int status = -1;
            waitpid(child, &status, 0);
            failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
    return failed;
}
