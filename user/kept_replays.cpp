// Where the kept replays live, the names new ones take, and the pruning
// that keeps the newest ten and those of the best scores.
#include "user/kept_replays.h"

#include "user/best_scores.h"
#include "user/user_folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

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
    // Numbers stop at 999, which matches the three digits kept_replay_order accepts; a longer
    // number would hide the file from pruning.
    for (int n = 1; n < 1000; n++) {
        char name[48];
        if (n == 1) snprintf(name, sizeof name, "%s.rpl", stamp);
        else snprintf(name, sizeof name, "%s-%d.rpl", stamp, n);
        std::string path = folder + "/" + name;
        struct stat st;
        // lstat does not follow links, so a link whose target is gone still counts as a taken
        // name. The name is only looked up here, not reserved.
        if (lstat(path.c_str(), &st) != 0) return path;
    }
    return "";
}

bool kept_replay_order(const std::string &name, std::string *stamp, int *number) {
    // "YYYY-mm-dd_HH-MM-SS" (19 characters), then "-N" or nothing, then ".rpl".
    const char pattern[] = "0000-00-00_00-00-00";
    // 23 is the stamp's 19 characters and the 4 of ".rpl", so the fixed positions read below all
    // exist.
    if (name.size() < 23 || name.compare(name.size() - 4, 4, ".rpl") != 0) return false;
    for (int i = 0; i < 19; i++) {
        bool digit = name[i] >= '0' && name[i] <= '9';
        if (pattern[i] == '0' ? !digit : name[i] != pattern[i]) return false;
    }
    std::string rest = name.substr(19, name.size() - 23);
    // A name without a number counts as 1, so it sorts as older than the "-2" made in the same
    // second.
    int n = 1;
    if (!rest.empty()) {
        if (rest[0] != '-' || rest.size() < 2 || rest.size() > 4) return false;
        n = 0;
        for (size_t i = 1; i < rest.size(); i++) {
            if (rest[i] < '0' || rest[i] > '9') return false;
            n = n * 10 + (rest[i] - '0');
        }
        // Added numbers start at 2, so "-0" and "-1" are not names of this game. The outputs are
        // set only after every check has passed.
        if (n < 2) return false;
    }
    *stamp = name.substr(0, 19);
    *number = n;
    return true;
}

int prune_kept_replays(const std::string &folder, const std::vector<std::string> &kept_for_scores, int keep) {
    struct Kept {
        std::string stamp, name;
        int number;
    };
    std::vector<Kept> found;
    DIR *dir = opendir(folder.c_str());
    if (!dir) return 0;
    while (dirent *e = readdir(dir)) {
        Kept k;
        k.name = e->d_name;
        if (kept_replay_order(k.name, &k.stamp, &k.number)) found.push_back(k);
    }
    closedir(dir);
    // Newest first.
    std::sort(found.begin(), found.end(), [](const Kept &a, const Kept &b) {
        // Stamps have fixed widths with the year first, so comparing them as text follows the
        // dates. The added numbers are compared as numbers, or "-10" would sort below "-9".
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
    });
    int deleted = 0;
    // With 13 found and `keep` 10, only positions 10 to 12 are looked at. Replays named by scores
    // among the newest ten use up places there; older ones stay in addition to the ten. A negative
    // `keep` counts as 0.
    for (size_t i = size_t(std::max(keep, 0)); i < found.size(); i++) {
        if (std::find(kept_for_scores.begin(), kept_for_scores.end(), found[i].name) != kept_for_scores.end())
            continue;
        // A file that could not be deleted is left out of the count, and the loop goes on with the
        // next.
        if (unlink((folder + "/" + found[i].name).c_str()) == 0) deleted++;
    }
    return deleted;
}

int prune_kept_replays() {
    // The folder is not made here: without a replays folder opendir fails and the result is 0.
    std::string folder = data_folder();
    if (folder.empty()) return 0;
    ScoreTable table;
    std::string scores = scores_path();
    // A table that cannot be read (a newer version's) may name any of them.
    if (!scores.empty() && !read_scores(scores, &table)) return 0;
    std::vector<std::string> named;
    for (const ScoreEntry &e : table.entries)
        if (!e.replay.empty()) named.push_back(e.replay);
    return prune_kept_replays(folder + "/replays", named);
}
