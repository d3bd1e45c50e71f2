// flock on a lock file beside the file it guards.
#include "files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {

int lock_beside(const std::string &path, std::string *why) {
    std::string name = path + ".lock";
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *why = strerror(errno);
        return -1;
    }
    while (flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        *why = strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

void unlock(int fd) {
    if (fd >= 0) close(fd);   // closing lets the lock go
}

}  // namespace files
