#include "tests/child_process.h"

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
        _exit(status);
    }
    close(out[1]);
    said->clear();
    char chunk[512];
    ssize_t got;
    while ((got = read(out[0], chunk, sizeof chunk)) > 0) said->append(chunk, size_t(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void use_player_folders(const std::string &folders) {
    setenv("XDG_CONFIG_HOME", (folders + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folders + "/data").c_str(), 1);
}

int play_back(const std::string &path, std::string *said, const std::string &folders) {
    return in_child(
        [&](std::string *text) {
            if (!folders.empty()) use_player_folders(folders);
            headless::reset();
            headless::start_game_in(DATA_DIR, {"unit_tests", "-playdemo", path});
            int turns = 0;
            while (!quit_requested && turns++ < 200000) main_loop_turn();
            int status = end_run();
            *text = replay::last_message();
            return status;
        },
        said);
}
