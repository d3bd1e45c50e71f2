// progress.txt: the furthest level and the bosses met on each difficulty,
// its text both ways, the careful read and the locked update.
#include "user/progress.h"

#include "files/careful_write.h"
#include "files/file_lock.h"
#include "user/headed_file.h"
#include "user/user_folders.h"

#include <algorithm>
#include <cstdio>

namespace {

// Keeps a small per-difficulty table as lines of text and merges new results into it on disk.
// Reading goes from read_progress through parse_progress to line_progress, which refuses a bad
// line; the headed-file helpers take the form below and call back into this code. Saving takes the
// lock, reads the table afresh, lets add_progress merge one result and replaces the file with
// progress_text. Both ways in keep the same rules: levels in range, one entry per difficulty,
// bosses strictly ascending.
const HeadedFileForm form = {"shooter progress ", 1, 4 * 1024, 400, "progress is not kept this time",
                             "progress starts afresh"};
// Checked by both the parser and add_progress, so a table grown here never has more entries than
// the parser accepts.
const size_t most_difficulties = 8;

int is_level(int level) { return level >= 1 && level <= highest_progress_level; }

// The words of a line, split at single spaces; an empty word (two spaces,
// a space at either end) makes the line damaged.
std::vector<std::string> words_of(const std::string &line) {
    // "normal  4", with two spaces, gives "normal", "" and "4". Even an empty line gives one empty
    // word, so the result always has a first element.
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
    // `problem` must be empty on entry, or the loop over the bosses does not run.
    DifficultyProgress d;
    std::vector<std::string> words = words_of(line);
    d.difficulty = words[0];
    if (!is_difficulty_word(d.difficulty)) *problem = "a difficulty is not a word";
    else if (words.size() < 2 || !whole_number(words[1], &d.furthest_level) || !is_level(d.furthest_level))
        *problem = "a furthest level is not a level";
    // Stops at the first problem, so a later word cannot overwrite its message. In "normal 4 3 1"
    // the 1 is refused because it is not above 3; a repeated level fails the same way. The binary
    // search in add_progress relies on this order.
    for (size_t i = 2; i < words.size() && problem->empty(); i++) {
        int boss = 0;
        if (!whole_number(words[i], &boss) || !is_level(boss)) *problem = "a boss's level is not a level";
        else if (!d.bosses.empty() && boss <= d.bosses.back()) *problem = "the bosses' levels are out of order";
        else d.bosses.push_back(boss);
    }
    return d;
}

// The pointer leads into the vector, so adding a difficulty may invalidate it.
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
    // Checked before the lookup, so refused values never leave a new entry behind.
    if (!is_difficulty_word(difficulty) || !is_level(level) || (boss_level != 0 && !is_level(boss_level))) return 0;
    DifficultyProgress *d = find(p, difficulty);
    if (!d) {
        // A full table still takes progress for the difficulties it already has.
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
    // With bosses 1 and 3, boss 2 goes in before the 3, giving 1 2 3; a boss already there changes
    // nothing.
    if (boss_level && !std::binary_search(d->bosses.begin(), d->bosses.end(), boss_level)) {
        d->bosses.insert(std::upper_bound(d->bosses.begin(), d->bosses.end(), boss_level), boss_level);
        changed = 1;
    }
    return changed;
}

int parse_progress(const std::string &text, Progress *out, std::string *problem) {
    out->difficulties.clear();
    int r = parse_headed_lines(text, form, [out](const std::string &line, std::string *problem) {
        if (line.empty() || line[0] == '#') return;
        DifficultyProgress d = line_progress(line, problem);
        if (!problem->empty()) return;
        if (find(out, d.difficulty)) *problem = "a difficulty is repeated";
        else if (out->difficulties.size() >= most_difficulties) *problem = "it holds too many difficulties";
        else out->difficulties.push_back(d);
    }, problem);
    // Lines before the faulty one were already added; a half-read table must not reach the caller.
    if (r != 1) out->difficulties.clear();
    return r;
}

std::string progress_text(const Progress &p) {
    std::string o = form.heading + std::to_string(form.version) + "\n";
    // The parser skips these lines because they start with '#'.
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
    return read_headed_file(path, form, [out](const std::string &text, std::string *problem) {
        return parse_progress(text, out, problem);
    });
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
    // Merging into a fresh read keeps what another game saved: if the file says level 4 and this
    // call brings level 3, the 4 stays.
    Progress p;
    int ok = read_progress(path, &p);
    // When nothing changed, the write is skipped and the result is still 1.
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
