// progress.txt: the furthest level and the bosses met on each difficulty,
// its text both ways, the careful read and the locked update.
#include "user/progress.h"

#include "files/careful_write.h"
#include "files/file_lock.h"
#include "user/user_folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char file_heading[] = "shooter progress ";
const int file_version = 1;

// Bounds of what is read: a file the game writes is well under both.
const size_t longest_file = 4 * 1024;
const size_t longest_line = 400;
const size_t most_difficulties = 8;

int whole_number(const std::string &text, int *out) {
    if (text.empty() || text.size() > 9) return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    *out = n;
    return 1;
}

int is_difficulty(const std::string &text) {
    if (text.empty() || text.size() > 12) return 0;
    for (char c : text)
        if (c < 'a' || c > 'z') return 0;
    return 1;
}

int is_level(int level) { return level >= 1 && level <= highest_progress_level; }

// The words of a line, split at single spaces; an empty word (two spaces,
// a space at either end) makes the line damaged.
std::vector<std::string> words_of(const std::string &line) {
    std::vector<std::string> words;
    size_t at = 0;
    for (;;) {
        size_t space = line.find(' ', at);
        words.push_back(line.substr(at, space == std::string::npos ? std::string::npos : space - at));
        if (space == std::string::npos) return words;
        at = space + 1;
    }
}

// One difficulty's line: "normal 4 1 2 3", the furthest level, then the
// levels whose boss was met in ascending order. Empty `problem` when it is one.
DifficultyProgress line_progress(const std::string &line, std::string *problem) {
    DifficultyProgress d;
    std::vector<std::string> words = words_of(line);
    d.difficulty = words[0];
    if (!is_difficulty(d.difficulty)) *problem = "a difficulty is not a word";
    else if (words.size() < 2 || !whole_number(words[1], &d.furthest_level) || !is_level(d.furthest_level))
        *problem = "a furthest level is not a level";
    for (size_t i = 2; i < words.size() && problem->empty(); i++) {
        int boss = 0;
        if (!whole_number(words[i], &boss) || !is_level(boss)) *problem = "a boss's level is not a level";
        else if (!d.bosses.empty() && boss <= d.bosses.back()) *problem = "the bosses' levels are out of order";
        else d.bosses.push_back(boss);
    }
    return d;
}

DifficultyProgress *find(Progress *p, const std::string &difficulty) {
    for (DifficultyProgress &d : p->difficulties)
        if (d.difficulty == difficulty) return &d;
    return nullptr;
}

}  // namespace

DifficultyProgress progress_of(const Progress &p, const std::string &difficulty) {
    for (const DifficultyProgress &d : p.difficulties)
        if (d.difficulty == difficulty) return d;
    DifficultyProgress none;
    none.difficulty = difficulty;
    return none;
}

int add_progress(Progress *p, const std::string &difficulty, int level, int boss_level) {
    if (!is_difficulty(difficulty) || !is_level(level) || (boss_level != 0 && !is_level(boss_level))) return 0;
    DifficultyProgress *d = find(p, difficulty);
    if (!d) {
        if (p->difficulties.size() >= most_difficulties) return 0;
        p->difficulties.push_back(DifficultyProgress());
        d = &p->difficulties.back();
        d->difficulty = difficulty;
        d->furthest_level = 0;   // any level is further: the entry is new
    }
    int changed = 0;
    if (level > d->furthest_level) {
        d->furthest_level = level;
        changed = 1;
    }
    if (boss_level && !std::binary_search(d->bosses.begin(), d->bosses.end(), boss_level)) {
        d->bosses.insert(std::upper_bound(d->bosses.begin(), d->bosses.end(), boss_level), boss_level);
        changed = 1;
    }
    return changed;
}

int parse_progress(const std::string &text, Progress *out, std::string *problem) {
    out->difficulties.clear();
    problem->clear();
    if (text.size() > longest_file) {
        *problem = "it is too long";
        return 0;
    }
    size_t at = 0;
    int line_number = 0, headed = 0;
    while (at < text.size() && problem->empty()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        line_number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > longest_line) {
            *problem = "line " + std::to_string(line_number) + " is too long";
            break;
        }
        if (!headed) {
            int version = 0;
            size_t n = sizeof file_heading - 1;
            if (line.compare(0, n, file_heading) != 0 || !whole_number(line.substr(n), &version) || version < 1) {
                *problem = "its first line is not \"" + std::string(file_heading) + "1\"";
                break;
            }
            if (version > file_version) return -1;
            headed = 1;
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        DifficultyProgress d = line_progress(line, problem);
        if (!problem->empty()) *problem = "line " + std::to_string(line_number) + ": " + *problem;
        else if (find(out, d.difficulty)) *problem = "line " + std::to_string(line_number) + " repeats a difficulty";
        else if (out->difficulties.size() >= most_difficulties) *problem = "it holds too many difficulties";
        else out->difficulties.push_back(d);
    }
    if (problem->empty() && !headed) *problem = "it is empty";
    if (problem->empty()) return 1;
    out->difficulties.clear();
    return 0;
}

std::string progress_text(const Progress &p) {
    std::string o = file_heading + std::to_string(file_version) + "\n";
    o += "# For each difficulty: the furthest level reached, then the levels whose\n"
         "# boss was met. New game offers them as practice starts.\n";
    for (const DifficultyProgress &d : p.difficulties) {
        o += d.difficulty + " " + std::to_string(d.furthest_level);
        for (int boss : d.bosses) o += " " + std::to_string(boss);
        o += "\n";
    }
    return o;
}

int read_progress(const std::string &path, Progress *out) {
    out->difficulties.clear();
    FILE *f = fopen(path.c_str(), "rb");
    if (!f && errno == ENOENT) return 1;
    if (!f) {
        fprintf(stderr, "%s cannot be read (%s): progress is not kept this time.\n", path.c_str(),
                strerror(errno));
        return 0;
    }
    // One byte more than a good file may hold tells a long one.
    std::string text(longest_file + 1, '\0');
    size_t n = fread(&text[0], 1, text.size(), f);
    int failed = ferror(f);
    int error = errno;
    fclose(f);
    if (failed) {
        fprintf(stderr, "%s cannot be read (%s): progress is not kept this time.\n", path.c_str(),
                strerror(error));
        return 0;
    }
    text.resize(n);
    std::string problem;
    int r = parse_progress(text, out, &problem);
    if (r == 1) return 1;
    if (r < 0) {
        fprintf(stderr, "%s comes from a newer version of the game: it is left as it is, and "
                        "progress is not kept this time.\n", path.c_str());
        return 0;
    }
    std::string aside, why = files::set_aside(path, &aside);
    if (!why.empty()) {
        fprintf(stderr, "%s is damaged (%s) and cannot be set aside (%s): progress is not kept this "
                        "time.\n", path.c_str(), problem.c_str(), why.c_str());
        return 0;
    }
    fprintf(stderr, "%s is damaged (%s): set aside as %s; progress starts afresh.\n", path.c_str(),
            problem.c_str(), aside.c_str());
    return 1;
}

std::string progress_path() {
    std::string folder = data_folder();
    return folder.empty() ? "" : folder + "/progress.txt";
}

Progress load_progress() {
    Progress p;
    std::string path = progress_path();
    if (!path.empty()) read_progress(path, &p);
    return p;
}

int save_progress(const std::string &path, const std::string &difficulty, int level, int boss_level) {
    std::string why;
    int lock = files::lock_beside(path, &why);
    if (lock < 0) {
        fprintf(stderr, "Cannot lock %s (%s): progress is not saved.\n", path.c_str(), why.c_str());
        return 0;
    }
    Progress p;
    int ok = read_progress(path, &p);
    if (ok && add_progress(&p, difficulty, level, boss_level)) {
        why = files::replace_file(path, progress_text(p));
        if (!why.empty()) {
            fprintf(stderr, "Cannot write %s (%s): progress is not saved.\n", path.c_str(), why.c_str());
            ok = 0;
        }
    }
    files::unlock(lock);
    return ok;
}

int save_progress(const std::string &difficulty, int level, int boss_level) {
    std::string folder = folder_for_writing(data_folder());
    return !folder.empty() && save_progress(folder + "/progress.txt", difficulty, level, boss_level);
}
