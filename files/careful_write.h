// Every file the game writes for the player (settings, scores, replays,
// screenshots, copies set aside) goes through here: nothing is ever written
// through a symbolic link, a crash or a full disk leaves the old file or the
// new one, never half of either, and a failure says why in plain words.
#pragma once

#include <cstddef>
#include <string>

namespace files {

// Replaces `path` whole: the bytes go to a new temporary file of a name no
// one else has, made beside it with O_EXCL|O_NOFOLLOW and `mode`, flushed to
// the disk, renamed over `path`, and the folder flushed. A symbolic link at
// `path` is refused (what it points to is never touched, nor the link). Returns ""
// on success, else why ("No space left on device"; errno holds its number, ELOOP
// for a link); the old file is then as it was and no temporary file is left.
std::string replace_file(const std::string &path, const void *data, size_t size, int mode = 0600);
std::string replace_file(const std::string &path, const std::string &text, int mode = 0600);

// Makes `path`, which must not exist yet under any form (a dangling link
// counts as existing), with O_CREAT|O_EXCL|O_NOFOLLOW, writes and flushes it
// and its folder. Returns "" on success, else why; `taken` (when given) is
// set when the name was in use, so that a caller may try another. A write
// that fails halfway removes what it made.
std::string create_new_file(const std::string &path, const void *data, size_t size, int mode,
                            bool *taken = nullptr);

// A copy of `text` beside `path` under the first free name of
// `path`.bad-1, .bad-2, ... (never over an earlier one). Returns "" with the
// name in `*name`, else why.
std::string keep_copy(const std::string &path, const std::string &text, std::string *name);

// Moves `path` aside to the first free name of `path`.bad-1, .bad-2, ...
// (never over an earlier one). Returns "" with the name in `*name`, else why.
std::string set_aside(const std::string &path, std::string *name);

// The folder of `path` ("." for a bare name).
std::string folder_of(const std::string &path);

}  // namespace files
