// Temporary name, exclusive create, flush, rename, folder flush.
#include "files/careful_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace files {

namespace {

// Set-aside copies take the first free number up to this; a folder holding
// more is one to clean, not to fill.
const int most_copies = 999;

// The reason in words; errno keeps the number for callers that want it.
std::string reason(int error) {
    errno = error;
    return strerror(error);
}

// Writes all of `data` to `fd` and flushes it to the disk; 0 or an errno.
int write_all(int fd, const void *data, size_t size) {
    const char *p = static_cast<const char *>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += size_t(n);
    }
    return fsync(fd) == 0 ? 0 : errno;
}

void flush_folder(const std::string &path) {
    int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

// Twelve characters no other writer is likely to pick; O_EXCL settles the rest.
std::string random_suffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        unsigned v = unsigned(getpid()) * 2654435761u ^ unsigned(time(nullptr));
        for (unsigned char &b : bytes) b = (v = v * 1103515245u + 12345u) >> 16;
    }
    std::string s;
    for (unsigned char b : bytes) s += letters[b % 36];
    return s;
}

int is_link(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string replace_file(const std::string &path, const void *data, size_t size, int mode) {
    if (is_link(path)) {
        errno = ELOOP;
        return "it is a symbolic link, which the game does not write through";
    }
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
        temporary = path + ".tmp-" + random_suffix();
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return reason(errno);
    }
    if (fd < 0) return reason(EEXIST);
    int error = write_all(fd, data, size);
    if (close(fd) != 0 && !error) error = errno;
    // rename() replaces a link put at `path` since the look above, never what
    // it points to.
    if (!error && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        unlink(temporary.c_str());
        return reason(error);
    }
    flush_folder(path);
    return "";
}

std::string replace_file(const std::string &path, const std::string &text, int mode) {
    return replace_file(path, text.data(), text.size(), mode);
}

std::string create_new_file(const std::string &path, const void *data, size_t size, int mode,
                            bool *taken) {
    if (taken) *taken = false;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        int error = errno;
        if (taken) *taken = error == EEXIST;
        return reason(error);
    }
    int error = write_all(fd, data, size);
    if (close(fd) != 0 && !error) error = errno;
    if (error) {
        unlink(path.c_str());
        return reason(error);
    }
    flush_folder(path);
    return "";
}

std::string keep_copy(const std::string &path, const std::string &text, std::string *name) {
    for (int n = 1; n <= most_copies; n++) {
        *name = path + ".bad-" + std::to_string(n);
        bool taken = false;
        std::string why = create_new_file(*name, text.data(), text.size(), 0600, &taken);
        if (!taken) return why;
    }
    return "every name up to .bad-" + std::to_string(most_copies) + " is taken";
}

std::string set_aside(const std::string &path, std::string *name) {
    for (int n = 1; n <= most_copies; n++) {
        *name = path + ".bad-" + std::to_string(n);
        // link() never replaces a name in use, which rename() would.
        if (link(path.c_str(), name->c_str()) == 0) {
            if (unlink(path.c_str()) != 0) {
                int error = errno;
                unlink(name->c_str());
                return reason(error);
            }
            flush_folder(path);
            return "";
        }
        if (errno != EEXIST) return reason(errno);
    }
    return "every name up to .bad-" + std::to_string(most_copies) + " is taken";
}

}  // namespace files
