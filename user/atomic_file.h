// Files written whole: the text goes to a temporary file beside the target,
// which is then renamed over it, so that a crash or a full disk leaves the
// old file or the new one, never half of either.
#pragma once

#include <string>

// Writes `text` to a new temporary file in the folder of `path` and flushes
// it to the disk. Returns its name, or empty (nothing left behind) on failure.
std::string write_temporary(const std::string &path, const std::string &text);

// Renames the temporary file over `path`. Returns 1 on success; on failure
// the temporary file is removed and `path` is as it was.
int replace_with(const std::string &temporary, const std::string &path);

// Both steps. Returns 1 on success.
int write_file_atomically(const std::string &path, const std::string &text);
