// The player's folders: where they are and making them when first needed.
#include "user/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Looks only at the first character, so a null, empty or relative xdg_value falls through to home,
// and the same test on home ends in "". With a null xdg_value, "/home/p" and ".config" give
// "/home/p/.config/shooter".
std::string xdg_folder(const char *xdg_value, const char *home, const char *home_relative) {
    if (xdg_value && xdg_value[0] == '/') return std::string(xdg_value) + "/shooter";
    if (home && home[0] == '/') return std::string(home) + "/" + home_relative + "/shooter";
    return "";
}

std::string config_folder() {
    return xdg_folder(getenv("XDG_CONFIG_HOME"), getenv("HOME"), ".config");
}

std::string data_folder() {
    return xdg_folder(getenv("XDG_DATA_HOME"), getenv("HOME"), ".local/share");
}

int make_folders(const std::string &path) {
    if (path.empty()) return 0;
    // Starts at 1 so that the leading slash never yields an empty part: "/a/b" makes "/a", then
    // "/a/b".
    for (size_t at = 1; at <= path.size(); at++) {
        if (at < path.size() && path[at] != '/') continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return 0;
    }
    struct stat st;
    // EEXIST also comes back for a plain file of that name, so only stat tells whether a folder is
    // there.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folder_for_writing(const std::string &folder, const char *sub) {
    static int warned = 0;
    std::string path = folder;
    // An empty folder must stay empty: adding sub would turn it into "/screenshots", at the root.
    if (!path.empty() && sub) path += std::string("/") + sub;
    if (make_folders(path)) return path;
    if (!warned) {
        if (path.empty())
            fprintf(stderr, "No home folder (HOME is not set): nothing will be saved.\n");
        else
            fprintf(stderr, "Cannot make %s (%s): nothing will be saved there.\n", path.c_str(),
                    strerror(errno));
        warned = 1;
    }
    return "";
}

std::string screenshot_folder() {
    if (access(".", W_OK) == 0) return ".";
    return folder_for_writing(data_folder(), "screenshots");
}

std::string shown_path(const std::string &path) {
    const char *home = getenv("HOME");
    size_t n = home ? strlen(home) : 0;
    // The slash test keeps "/home/p" from matching "/home/pat"; n > 1 leaves paths whole when HOME
    // is "/".
    if (n > 1 && path.compare(0, n, home) == 0 && (path.size() == n || path[n] == '/'))
        return "~" + path.substr(n);
    return path;
}
