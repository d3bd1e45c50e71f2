// Temporary file, flush, rename.
#include "user/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

static std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string write_temporary(const std::string &path, const std::string &text) {
    // Beside the target, because rename works only within one file system.
    std::string pattern = path + ".XXXXXX";
    // mkstemp writes the chosen name into its argument, so it gets a writable copy with a null at
    // its end.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return "";
    size_t done = 0;
    while (done < text.size()) {
        // One write may take only part of the text; `done` carries the next call on from there.
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    int ok = done == text.size() && fsync(fd) == 0;
    // close can still report a failed write, so it counts against the file as well.
    if (close(fd) != 0) ok = 0;
    if (!ok) {
        unlink(name.data());
        return "";
    }
    return name.data();
}

int replace_with(const std::string &temporary, const std::string &path) {
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return 0;
    }
    // The rename itself reaches the disk with its folder.
    int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    // The new file is already in place by now, so a folder that cannot be opened or flushed does
    // not make this a failure.
    return 1;
}

int write_file_atomically(const std::string &path, const std::string &text) {
    std::string temporary = write_temporary(path, text);
    return !temporary.empty() && replace_with(temporary, path);
}
