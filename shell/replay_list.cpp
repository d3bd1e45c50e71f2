/*
 * Turns the replay files of a folder into rows of figures, newest first, and formats a row's date
 * and length as text. A row whose file cannot be read, or comes from another version or an unknown
 * difficulty, stays in the list with only its path, time and the damaged mark, so a caller can
 * still show it.
 */
#include "shell/replay_list.h"

#include "game/difficulty.h"
#include "replay/replay.h"
#include "replay/replay_file.h"
#include "shell/replay_summary.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

std::vector<KeptReplay> list_kept_replays(const std::string &folder) {
    std::vector<KeptReplay> list;
    DIR *dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (!dir) return list;
    while (dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        // Five characters leave at least one before ".rpl", and the test keeps size() - 4 from
        // wrapping round on shorter names.
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".rpl") != 0) continue;
        KeptReplay r;
        r.path = folder + "/" + name;
        struct stat st;
        // A link or anything but a plain file is not one of ours.
        if (lstat(r.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        r.modified = int64_t(st.st_mtime);
        replay::File file;
        std::string error;
        difficulty_level level;
        if (!replay::read_file(r.path, &file, &error) || file.program_version != game_version ||
            !difficulty_from_name(file.difficulty.c_str(), &level)) {
            r.damaged = true;
        } else {
            r.difficulty = difficulty_label(level);
            // Slots 0 and 2 must stay the ones game_summary fills with score and level.
            r.score = file.summary.values[0];
            r.level = int(file.summary.values[2]);
            r.length_ms = replay::recorded_length_ms(file);
        }
        list.push_back(r);
    }
    closedir(dir);
    std::sort(list.begin(), list.end(), [](const KeptReplay &a, const KeptReplay &b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path > b.path;
    });
    return list;
}

std::string kept_replay_date(const KeptReplay &r) {
    char date[32];
    time_t t = time_t(r.modified);
    struct tm local;
    localtime_r(&t, &local);
    strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
    return date;
}

std::string kept_replay_length(const KeptReplay &r) {
    char text[32];
    // Part seconds are dropped and hours stay in minutes: 125999 ms gives "2:05", 3725000 ms gives
    // "62:05".
    int64_t s = r.length_ms / 1000;
    snprintf(text, sizeof text, "%lld:%02lld", (long long)(s / 60), (long long)(s % 60));
    return text;
}
