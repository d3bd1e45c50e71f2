/*
 * Forks the test binary so that a game can run and end there, and brings its exit status and one
 * string back through a pipe. Playback and recording both give in_child a body that starts the
 * game with a command line and then turns the main loop until quit_requested is set, or, in
 * playback, until a turn limit is reached. Globals and environment changed in a body stay in the
 * child.
 */
#include "tests/child_process.h"

#include "headless/autopilot.h"
#include "headless/game_start.h"
#include "headless/headless.h"
#include "replay/replay.h"
#include "shell/shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

int in_child(const std::function<int(std::string *said)> &body, std::string *said) {
    int out[2];
    if (pipe(out) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        alarm(240);
        std::string text;
        int status = body(&text);
        if (write(out[1], text.data(), text.size()) < 0) status = 3;
        // _exit skips the exit handlers and stdio buffers inherited from the test binary, so
        // output buffered before the fork is not printed twice.
        _exit(status);
    }
    // read reports the end only when every write end is closed, so the parent must drop its own
    // copy first.
    close(out[1]);
    said->clear();
    char chunk[512];
    ssize_t got;
    while ((got = read(out[0], chunk, sizeof chunk)) > 0) said->append(chunk, size_t(got));
    close(out[0]);
    int status = 0;
    // Waiting comes after reading: a child blocked on a full pipe would never exit.
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void use_player_folders(const std::string &folders) {
    setenv("XDG_CONFIG_HOME", (folders + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folders + "/data").c_str(), 1);
}

int play_back(const std::string &path, std::string *said, const PlayBack &how) {
    return in_child(
        [&](std::string *text) {
            if (!how.folders.empty()) use_player_folders(how.folders);
            headless::reset();
            if (how.before_start) how.before_start();
            headless::start_game_in(how.data, {"unit_tests", "-playdemo", path});
            // A failed check ends the child before any turn, and `said` stays empty.
            if (int failed = how.at_start ? how.at_start() : 0) return failed;
            int turns = 0;
            while (!quit_requested && turns++ < 200000) main_loop_turn();
            int status = end_run();
            *text = replay::last_message();
            if (int failed = how.at_end ? how.at_end() : 0) return failed;
            return status;
        },
        said);
}

int record_autopilot_game(const std::string &path, const std::vector<std::string> &args, int turns,
                          const std::function<void()> &before) {
    std::string said;
    return in_child(
        [&](std::string *) {
            if (before) before();
            std::vector<std::string> command_line = {"unit_tests", "-record", path};
            command_line.insert(command_line.end(), args.begin(), args.end());
            autopilot::start_game_in(DATA_DIR, 16, command_line);
            for (int i = 0; i < turns; i++) {
                autopilot::steer();
                main_loop_turn();
            }
            // This loop has no turn limit of its own; in_child's alarm bounds it.
            headless::press(KEY_X, 1);
            while (!quit_requested) main_loop_turn();
            return end_game();
        },
        &said);
}
