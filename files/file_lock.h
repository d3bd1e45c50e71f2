// A lock beside a file the player's games share (scores.txt, settings.ini):
// two games saving at once take turns, each reading the file again under the
// lock before it writes, so that neither loses the other's change.
#pragma once

#include <string>

namespace files {

// Waits for an exclusive flock on `path`.lock (made 0600 when missing, never
// through a link). Returns the descriptor to pass to unlock, or -1 with why
// in `*why`.
int lock_beside(const std::string &path, std::string *why);
void unlock(int fd);

}  // namespace files
