// Games run in a child process, as the program runs them: the game ends its
// process (and keeps state of its lifetime), so a test that plays one must
// not play it in the test binary's own process.
#pragma once

#include <functional>
#include <string>

// Runs `body` in a child process (stopped after four minutes, so that a
// game stuck in a wait fails the test instead of hanging it); its exit
// status, -1 when it did not exit, and in `said` the text `body` handed back.
int in_child(const std::function<int(std::string *said)> &body, std::string *said);

// Points the child's player folders (XDG_CONFIG_HOME, XDG_DATA_HOME) at
// `folders`/config and `folders`/data; call it in the child only.
void use_player_folders(const std::string &folders);

// Plays the replay at `path` to its end through the program's main loop, in
// a child process whose player folders are under `folders` (the caller's
// when empty); the exit status, and in `said` the playback's last message
// ("replay matches" when it went as recorded).
int play_back(const std::string &path, std::string *said, const std::string &folders = "");
