// Games run in a child process, as the program runs them: the game ends its
// process (and keeps state of its lifetime), so a test that plays one must
// not play it in the test binary's own process.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs `body` in a child process (stopped after four minutes, so that a
// game stuck in a wait fails the test instead of hanging it); its exit
// status, -1 when it did not exit, and in `said` the text `body` handed back.
int in_child(const std::function<int(std::string *said)> &body, std::string *said);

// Points the child's player folders (XDG_CONFIG_HOME, XDG_DATA_HOME) at
// `folders`/config and `folders`/data; call it in the child only.
void use_player_folders(const std::string &folders);

// How play_back plays: the child's player folders (the caller's when
// empty), its data folder, what the child sets before the program starts
// (the viewer's own settings), and checks of the game's state once the
// playback has started and once it has ended, each returning the child's
// exit status when it is not 0.
struct PlayBack {
    std::string folders;
    std::string data = DATA_DIR;
    std::function<void()> before_start;
    std::function<int()> at_start, at_end;
};

// Plays the replay at `path` to its end through the program's main loop, in
// a child process; the exit status, and in `said` the playback's last
// message ("replay matches" when it went as recorded).
int play_back(const std::string &path, std::string *said, const PlayBack &how = PlayBack());

// Records a game of the test autopilot in a child process: the program
// started with `-record path` and `args`, `turns` turns of steering, then
// X. `before` runs in the child first (settings of the player's own). The
// exit status.
int record_autopilot_game(const std::string &path, const std::vector<std::string> &args, int turns,
                          const std::function<void()> &before = nullptr);
