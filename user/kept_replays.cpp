// Where the kept replays live and the names new ones take.
#include "user/kept_replays.h"

#include "user/user_folders.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

std::string kept_replays_folder() { return folder_for_writing(data_folder(), "replays"); }

std::string new_kept_replay_path() {
    std::string folder = kept_replays_folder();
    if (folder.empty()) return "";
    time_t t = time(nullptr);
    struct tm local;
    localtime_r(&t, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    for (int n = 1; n < 1000; n++) {
        char name[48];
        if (n == 1) snprintf(name, sizeof name, "%s.rpl", stamp);
        else snprintf(name, sizeof name, "%s-%d.rpl", stamp, n);
        std::string path = folder + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return path;
    }
    return "";
}
