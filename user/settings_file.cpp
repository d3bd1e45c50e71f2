// settings.ini as a file: read whole, or changed in its own lines under a
// lock through the careful writer, the file as it was kept first when some
// of it could not be read.
#include "user/settings.h"

#include "files/careful_write.h"
#include "files/file_lock.h"
#include "files/printable.h"
#include "user/user_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The file's contents, at most longest_settings_file bytes. 1: read; 0: no
// such file; -1: not read, with why.
int read_contents(const std::string &path, std::string *text, std::string *why) {
    text->clear();
    // Non-blocking, so that a pipe in its place cannot stall the start.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A missing file is an ordinary case, told apart from other failures so that callers can go on
    // without a warning.
    if (fd < 0 && errno == ENOENT) return 0;
    if (fd < 0) {
        *why = strerror(errno);
        return -1;
    }
    struct stat st;
    // The open descriptor is tested, not the path, so the answer holds for the very file that is
    // read below. Opening a folder read-only succeeds, so it has to be caught here.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a plain file";
        close(fd);
        return -1;
    }
    char chunk[4096];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        // A signal that interrupts the read is no failure; the same chunk is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = strerror(errno);
            close(fd);
            return -1;
        }
        if (n == 0) break;
        text->append(chunk, size_t(n));
        // Counts the bytes really read, so a file that grows meanwhile is stopped too. At most one
        // chunk is held beyond the limit, and a file of exactly the limit passes.
        if (text->size() > longest_settings_file) {
            *why = "it is larger than " + std::to_string(longest_settings_file / 1024) + " KB";
            close(fd);
            return -1;
        }
    }
    close(fd);
    return 1;
}

}  // namespace

// Returns 1 only when the file was read and parsed without a problem. A 0 covers a missing,
// unreadable or partly understood file, and `out` can be used in each case because it starts from
// the defaults.
int read_settings(const std::string &path, Settings *out) {
    *out = Settings();
    std::string contents, why;
    int r = read_contents(path, &contents, &why);
    if (r == 0) return 0;
    if (r < 0) {
        fprintf(stderr, "%s cannot be read (%s): using the default settings; the game will not "
                        "write over it.\n", path.c_str(), why.c_str());
        return 0;
    }
    std::string problem;
    if (parse_settings(contents, out, &problem)) return 1;
    fprintf(stderr, "%s: %s; the defaults are used for what is not understood.\n", path.c_str(),
            files::printable(problem).c_str());
    return 0;
}

// Writes the full text of `s` without taking the lock or looking at what the file held;
// update_settings is the one that works from the existing contents.
int write_settings(const std::string &path, const Settings &s) {
    std::string why = files::replace_file(path, settings_text(s));
    if (why.empty()) return 1;
    fprintf(stderr, "Cannot write %s (%s): the settings are not saved.\n", path.c_str(), why.c_str());
    return 0;
}

int update_settings(const std::string &path, const std::function<void(Settings *)> &change) {
    std::string why;
    // Held from before the read until after the replacement, so that two updates taking this lock
    // cannot both start from the same old text and lose one's change.
    int lock = files::lock_beside(path, &why);
    if (lock < 0) {
        fprintf(stderr, "Cannot lock %s (%s): the settings are not saved.\n", path.c_str(), why.c_str());
        return 0;
    }
    std::string original, problem;
    int r = read_contents(path, &original, &why);
    int saved = 0;
    Settings s;
    // A missing file counts as clean: there is nothing in it to keep a copy of.
    int clean = r <= 0 || parse_settings(original, &s, &problem);
    if (r < 0) {
        fprintf(stderr, "%s cannot be read (%s): it is left as it is, and the settings are not "
                        "saved.\n", path.c_str(), why.c_str());
    } else {
        // Taken before `change` runs, so that updated_settings_text has both the values as read
        // and the values as changed.
        const Settings read = s;
        const std::string before = settings_text(s);
        change(&s);
        std::string text = r > 0 ? updated_settings_text(original, read, s) : settings_text(s), copy;
        // No change, no file: the game never writes settings.ini unasked.
        if (text == original || (r == 0 && text == before)) {
            // Nothing to write still counts as success. With no file and a change that sets a
            // value to its default, `text` equals `before`, and no file is made.
            saved = 1;
        } else if (!clean && !(why = files::keep_copy(path, original, &copy)).empty()) {
            fprintf(stderr, "%s could not be read whole, and no copy of it can be kept (%s): it is "
                            "left as it is, and the settings are not saved.\n", path.c_str(), why.c_str());
        } else {
            // The copy was already made by the condition above, so the original is kept before
            // replace_file touches it.
            if (!clean)
                fprintf(stderr, "%s could not be read whole (%s): kept as it was in %s; the lines "
                                "that could not be read are left out.\n", path.c_str(),
                        files::printable(problem).c_str(), copy.c_str());
            why = files::replace_file(path, text);
            saved = why.empty();
            if (!saved)
                fprintf(stderr, "Cannot write %s (%s): the settings are not saved.\n", path.c_str(), why.c_str());
        }
    }
    files::unlock(lock);
    return saved;
}

// Makes the folder first when needed; without one it returns 0 before `change` is called.
int update_settings(const std::function<void(Settings *)> &change) {
    std::string folder = folder_for_writing(config_folder());
    return !folder.empty() && update_settings(folder + "/settings.ini", change);
}

// Only names the file and, unlike the update above, makes no folder; empty when there is no config
// folder.
std::string settings_path() {
    std::string folder = config_folder();
    return folder.empty() ? "" : folder + "/settings.ini";
}
