// The headless binding's part of bench/soak.sh: one process that watches the
// kept replays one after another, as the Replays screen's Enter does
// (watch_kept_replay, which prints each playback's summary), for MINUTES of
// real time. The binding's clock is virtual, so a playback takes a moment;
// the driver then sleeps out the replay's recorded length, so that the
// process lives through as many playbacks as a player watching would.
//
// usage: soak_headless [MINUTES]   (default 60; run in the data folder, the
// player's folders set by XDG_DATA_HOME and XDG_CONFIG_HOME)
#include "headless/headless.h"
#include "render/data_dir.h"
#include "shell/replay_list.h"
#include "shell/shell.h"
#include "shell/user_settings.h"
#include "user/kept_replays.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char **argv) {
    double minutes = argc > 1 ? atof(argv[1]) : 60;
    if (!(minutes > 0)) {
        fprintf(stderr, "usage: soak_headless [MINUTES]\n");
        return 2;
    }
    using clock = std::chrono::steady_clock;
    const clock::time_point end = clock::now() + std::chrono::milliseconds(int64_t(minutes * 60000));
    // As shooter-headless starts: the working directory's data, the
    // player's settings, the title.
    set_data_dir("");
    load_user_settings();
    start_up(CommandLine());
    begin_main_loop();
    // The binding logs every sound call for tests to read: 42 000 calls
    // (3.6 MB) a round of the four replays, which nobody reads here. Emptied
    // at every frame, the log holds a frame's calls: emptied only after each
    // playback, it grew to a megabyte within one, and a sample taken then
    // read a megabyte more than one between.
    headless::on_present(headless::clear_sound_log);
    for (size_t i = 0; clock::now() < end; i++) {
        // Listed again each time, as the screen lists them after a playback.
        std::vector<KeptReplay> list = list_kept_replays(kept_replays_folder());
        if (list.empty()) {
            fprintf(stderr, "soak_headless: no kept replays in %s\n", kept_replays_folder().c_str());
            return 2;
        }
        const KeptReplay &r = list[i % list.size()];
        clock::time_point started = clock::now();
        if (!watch_kept_replay(r.path)) {
            // A summary line of its own, so that the script counts it as a mismatch.
            printf("replay not watched: %s\n", r.path.c_str());
            fflush(stdout);
        }
        headless::clear_sound_log();   // what the last frame's turn left
        std::this_thread::sleep_until(std::min(end, started + std::chrono::milliseconds(r.length_ms)));
    }
    return 0;
}
