// scores.txt: the table's order, its text both ways, the careful read and
// the atomic write.
#include "user/best_scores.h"

#include "files/careful_write.h"
#include "files/file_lock.h"
#include "user/headed_file.h"
#include "user/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

const HeadedFileForm form = {"shooter scores ", 1, 16 * 1024, 128, "the best scores are not kept this time",
                             "the best scores start afresh"};
// The line after an entry that names its kept replay.
const char replay_heading[] = "#replay ";

int is_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The next field of `line` up to a space, from `at`; `at` moves past the space.
std::string field(const std::string &line, size_t *at) {
    // Without another space the field runs to the end of the line and `at` stops there, so reading
    // on past the last field gives empty strings, which the checks in entry_from refuse.
    size_t space = line.find(' ', *at);
    if (space == std::string::npos) space = line.size();
    std::string f = line.substr(*at, space - *at);
    *at = space < line.size() ? space + 1 : space;
    return f;
}

// One entry line; empty `problem` when it is one.
ScoreEntry entry_from(const std::string &line, std::string *problem) {
    ScoreEntry e;
    size_t at = 0;
    std::string score = field(line, &at), level = field(line, &at), deaths = field(line, &at);
    e.difficulty = field(line, &at);
    // The name is the rest of the line, not one more field, because it may hold spaces: "1200 3 2
    // normal Ann Lee" gives "Ann Lee".
    e.name = line.substr(at);
    // The first check that fails names the problem. A name must come through sanitised_name
    // unchanged, which holds for what insert_score stores, since cleaning a clean name alters
    // nothing.
    if (!whole_number(score, &e.score)) *problem = "a score is not a number";
    else if (!whole_number(level, &e.level) || e.level < 1 || e.level > highest_score_level)
        *problem = "a level is not one";
    else if (!whole_number(deaths, &e.deaths)) *problem = "a count of deaths is not a number";
    else if (!is_difficulty_word(e.difficulty)) *problem = "a difficulty is not a word";
    else if (e.name.empty() || sanitised_name(e.name) != e.name) *problem = "a name is not one the game writes";
    return e;
}

}  // namespace

bool is_kept_replay_name(const std::string &name) {
    // The length test comes first, so that taking 4 from the size cannot wrap around. Refusing a
    // leading dot here and '/' below keeps the name inside one folder.
    if (name.size() < 5 || name.size() > 64 || name.compare(name.size() - 4, 4, ".rpl") != 0 || name[0] == '.')
        return false;
    for (char c : name)
        if (!is_letter_or_digit(c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

std::string sanitised_name(const std::string &raw) {
    std::string out;
    for (char c : raw) {
        // The cut comes before the trailing space is dropped, so a name whose twelfth kept
        // character is a space ends up with eleven.
        if (out.size() == size_t(longest_score_name)) break;
        if (is_letter_or_digit(c)) out += c;
        else if (c == ' ' && !out.empty() && out.back() != ' ') out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string login_name() {
    std::string name;
    if (const passwd *pw = getpwuid(getuid())) name = sanitised_name(pw->pw_name ? pw->pw_name : "");
    // Sanitising may leave nothing of a name written wholly in other characters, so LOGNAME gets
    // its turn then too, not only when the password database has no entry.
    if (name.empty()) {
        const char *logname = getenv("LOGNAME");
        if (logname) name = sanitised_name(logname);
    }
    return name.empty() ? "player" : name;
}

int score_place(const ScoreTable &t, int score, const std::string &difficulty) {
    int place = 0;
    // Below every entry of the same score: the earlier one stays above.
    for (const ScoreEntry &e : t.entries)
        if (e.difficulty == difficulty && e.score >= score) place++;
    // With ten entries of 500, a new 500 counts all ten and gets -1, while 501 gets place 0.
    return place < best_scores_kept ? place : -1;
}

int insert_score(ScoreTable *t, const ScoreEntry &e) {
    // The reader would set aside a whole table for one such entry.
    if (e.level < 1 || e.level > highest_score_level || e.score < 0 || e.score > highest_score_figure ||
        e.deaths < 0 || e.deaths > highest_score_figure)
        return -1;
    ScoreEntry kept = e;
    if (!is_difficulty_word(kept.difficulty)) kept.difficulty = "normal";
    // A replay name the reader would not recognise is dropped, and the score itself still goes in.
    if (!is_kept_replay_name(kept.replay)) kept.replay.clear();
    // The place is worked out before the insertion, or the new entry would count itself.
    int place = score_place(*t, kept.score, kept.difficulty);
    if (place < 0) return -1;
    kept.name = sanitised_name(e.name);
    if (kept.name.empty()) kept.name = "player";
    // `at` is a position in the list shared by all difficulties, while `place` counts one
    // difficulty only. With hard 900, normal 800 and hard 700, a normal 750 goes in at position 2
    // but has place 1.
    size_t at = 0;
    while (at < t->entries.size() && t->entries[at].score >= kept.score) at++;
    t->entries.insert(t->entries.begin() + at, kept);
    // At most one entry can be over the limit, since one was added. It is never the new one, whose
    // place is below ten, so `place` stays right after the erase.
    int count = 0;
    for (size_t i = 0; i < t->entries.size(); i++)
        if (t->entries[i].difficulty == kept.difficulty && ++count > best_scores_kept) {
            t->entries.erase(t->entries.begin() + i);
            break;
        }
    return place;
}

ScoreTable scores_of(const ScoreTable &t, const std::string &difficulty) {
    ScoreTable out;
    for (const ScoreEntry &e : t.entries)
        if (e.difficulty == difficulty) out.entries.push_back(e);
    return out;
}

int parse_scores(const std::string &text, ScoreTable *out, std::string *problem) {
    out->entries.clear();
    int r = parse_headed_lines(text, form, [out](const std::string &line, std::string *problem) {
        // A replay's line belongs to the entry above; one that names no
        // kept replay is only a comment.
        size_t rn = sizeof replay_heading - 1;
        // The replay must follow an entry that has none yet. A second such line, one before the
        // first entry or one with an unfit name falls through to the comment test below and is
        // skipped, without making the file damaged.
        if (line.compare(0, rn, replay_heading) == 0 && !out->entries.empty() &&
            out->entries.back().replay.empty() && is_kept_replay_name(line.substr(rn))) {
            out->entries.back().replay = line.substr(rn);
            return;
        }
        if (line.empty() || line[0] == '#') return;
        // `problem` here is the lambda's own parameter, which hides the outer one. Setting it
        // makes parse_headed_lines stop the walk and add the line number.
        ScoreEntry e = entry_from(line, problem);
        if (!problem->empty()) return;
        // Scores are never below 0: no place for -1 means ten of that difficulty.
        if (score_place(*out, -1, e.difficulty) < 0)
            *problem = "it holds more than ten scores of one difficulty";
        else if (!out->entries.empty() && out->entries.back().score < e.score)
            *problem = "the scores are out of order";
        else out->entries.push_back(e);
    }, problem);
    // Entries taken before the bad line are thrown away, so a caller sees either the whole table
    // or none of it.
    if (r != 1) out->entries.clear();
    return r;
}

// Entries are written in the order they stand, and parse_scores refuses a list that is not best
// first. A table built by insert_score keeps that order.
std::string scores_text(const ScoreTable &t) {
    std::string o = form.heading + std::to_string(form.version) + "\n";
    o += "# The best scores, best first: score, level reached, deaths, difficulty, name.\n"
         "# Ten are kept for each difficulty.\n";
    for (const ScoreEntry &e : t.entries)
        o += std::to_string(e.score) + " " + std::to_string(e.level) + " " + std::to_string(e.deaths) +
             " " + e.difficulty + " " + e.name + "\n" +
             (is_kept_replay_name(e.replay) ? replay_heading + e.replay + "\n" : "");
    return o;
}

int read_scores(const std::string &path, ScoreTable *out) {
    // Cleared here as well as in parse_scores, because a missing or unreadable file returns before
    // the parser is called.
    out->entries.clear();
    return read_headed_file(path, form, [out](const std::string &text, std::string *problem) {
        return parse_scores(text, out, problem);
    });
}

int write_scores(const std::string &path, const ScoreTable &t) {
    std::string why = files::replace_file(path, scores_text(t));
    if (why.empty()) return 1;
    fprintf(stderr, "Cannot write %s (%s): the best scores are not saved.\n", path.c_str(), why.c_str());
    return 0;
}

std::string scores_path() {
    std::string folder = data_folder();
    return folder.empty() ? "" : folder + "/scores.txt";
}

int save_scores(const ScoreTable &t) {
    std::string folder = folder_for_writing(data_folder());
    return !folder.empty() && write_scores(folder + "/scores.txt", t);
}

int add_score(const std::string &path, const ScoreEntry &e, ScoreTable *after) {
    std::string why;
    int lock = files::lock_beside(path, &why);
    if (lock < 0)
        fprintf(stderr, "Cannot lock %s (%s): the best scores are not saved.\n", path.c_str(), why.c_str());
    // The table is read even without the lock, so that the player can still be shown a place; only
    // the saving depends on both.
    int may_save = read_scores(path, after) && lock >= 0;
    int place = insert_score(after, e);
    // The file is read, changed and written under one lock; letting go in between would allow
    // another game's entry to be overwritten.
    if (place >= 0 && may_save) write_scores(path, *after);
    files::unlock(lock);
    return place;
}

int add_score(const ScoreEntry &e, ScoreTable *after) {
    std::string folder = folder_for_writing(data_folder());
    if (!folder.empty()) return add_score(folder + "/scores.txt", e, after);
    // Nothing is read on this path, so the entry joins whatever `*after` already holds.
    return insert_score(after, e);
}
