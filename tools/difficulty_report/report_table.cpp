/*
 * Runs each case in a forked child and prints the collected results as one table with verdicts.
 * Separate processes are needed because play_run may start the game just once in a process. A
 * child plays its case, turns the results into text and sends them down a pipe; the parent decodes
 * them into the slot of that case, whatever order the children finish in. The printing then relies
 * on the order of the cases, taking neighbours with the same pilot and difficulty as one group
 * whose members are the seeds.
 */
#include "report_table.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// A child's results go back to the parent as text lines on a pipe: short
// enough that the child never waits on a full pipe.
std::string encode(const std::vector<level_result> &results) {
    // An L line opens a level, and the D and H lines after it belong to that level. A level with
    // one death at 237.4 gives its L line and then "D 237.400". decode depends on this order and
    // on the same letters.
    std::string text;
    char line[128];
    for (const level_result &r : results) {
        snprintf(line, sizeof line, "L %d %d %.3f %.3f %.3f %d\n", r.level, r.deaths, r.damage, r.boss_seen,
                 r.completed, r.score);
        text += line;
        for (double s : r.death_seconds) {
            snprintf(line, sizeof line, "D %.3f\n", s);
            text += line;
        }
        for (auto [from, damage] : r.damage_places) {
            snprintf(line, sizeof line, "H %d %.3f\n", from, damage);
            text += line;
        }
    }
    return text;
}

// Reads encode's lines back. A D or H line is added to the latest level, and is dropped if no L
// line came before it; lines of no known form are skipped.
std::vector<level_result> decode(const std::string &text) {
    std::vector<level_result> results;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        level_result r;
        double s;
        int from;
        if (sscanf(line.c_str(), "L %d %d %lf %lf %lf %d", &r.level, &r.deaths, &r.damage, &r.boss_seen,
                   &r.completed, &r.score) == 6)
            results.push_back(r);
        else if (sscanf(line.c_str(), "D %lf", &s) == 1 && !results.empty())
            results.back().death_seconds.push_back(s);
        else if (sscanf(line.c_str(), "H %d %lf", &from, &s) == 2 && !results.empty())
            results.back().damage_places[from] += s;
    }
    return results;
}

struct child {
    pid_t pid;
    int fd;
    // Position in `cases`, and so in the results, as children may finish out of order.
    size_t index;
};

// Runs in the child and does not return. The pilot, difficulty and seed come from the case; the
// levels, time limit, frame and assists stay those of `base`.
void run_case(const run_settings &base, const table_case &c, int fd) {
    run_settings settings = base;
    settings.difficulty = c.difficulty;
    settings.seed = c.seed;
    settings.lookahead = c.pilot->lookahead;
    settings.reaction = c.pilot->reaction;
    settings.verbose = 0;
    std::string text = encode(play_run(settings));
    // A short or failed write becomes a non-zero exit status, so the parent doesn't decode half a
    // result. _exit skips the exit handlers and stdio buffers copied from the parent.
    if (write(fd, text.data(), text.size()) != ssize_t(text.size())) _exit(1);
    _exit(0);
}

// Reads until end of file, which comes once no process holds the write end, and then closes `fd`.
std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    close(fd);
    return text;
}

// Each case's results, in the order of `cases`; an empty list for a child
// that failed.
std::vector<std::vector<level_result>> run_cases(const run_settings &base, const std::vector<table_case> &cases,
                                                 int jobs, int *failed) {
    std::vector<std::vector<level_result>> results(cases.size());
    std::vector<child> running;
    size_t next = 0;
    // Emptied before forking, or each child would start with a copy of the text still waiting in
    // the buffers.
    fflush(stdout);
    fflush(stderr);
    while (next < cases.size() || !running.empty()) {
        // Tops up to `jobs` children, then waits for one to end. With 2 jobs and 5 cases, cases 0
        // and 1 start together and case 2 starts when either is done.
        while (next < cases.size() && int(running.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                perror("pipe");
                exit(1);
            }
            pid_t pid = fork();
            if (pid < 0) {
                perror("fork");
                exit(1);
            }
            if (pid == 0) {
                close(fds[0]);
                run_case(base, cases[next], fds[1]);
            }
            // The parent must drop its write end before it reads, or read_all would never see end
            // of file. Closing it here also keeps later children from inheriting it.
            close(fds[1]);
            running.push_back({pid, fds[0], next});
            next++;
        }
        int status = 0;
        pid_t done = wait(&status);
        auto it = std::find_if(running.begin(), running.end(), [&](const child &c) { return c.pid == done; });
        if (it == running.end()) continue;
        // Read before the status is checked, because read_all also closes the pipe of a child that
        // failed.
        std::string text = read_all(it->fd);
        const table_case &c = cases[it->index];
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            results[it->index] = decode(text);
        } else {
            *failed = 1;
            fprintf(stderr, "%s on %s, seed %u: the run failed\n", c.pilot->name, difficulty_name(c.difficulty),
                    c.seed);
        }
        fprintf(stderr, "done: %s on %s, seed %u\n", c.pilot->name, difficulty_name(c.difficulty), c.seed);
        running.erase(it);
    }
    return results;
}

std::string joined(const std::vector<std::string> &parts) {
    std::string text;
    for (size_t i = 0; i < parts.size(); i++) text += (i ? "/" : "") + parts[i];
    return text;
}

// "230-240 s: 4, 250-260 s: 1" over every seed's deaths.
std::string death_places(const std::vector<const level_result *> &levels) {
    std::map<int, double> buckets;
    // A death at second 237.4 becomes 237, and whole-number division makes that 230, the key of
    // its ten.
    for (const level_result *r : levels)
        for (double s : r->death_seconds) buckets[int(s) / place_bucket_s * place_bucket_s]++;
    return places_text(buckets);
}

// The same over every seed's damage, summed.
std::string damage_places(const std::vector<const level_result *> &levels) {
    std::map<int, double> buckets;
    for (const level_result *r : levels)
        for (auto [from, damage] : r->damage_places) buckets[from] += damage;
    return places_text(buckets);
}

}  // namespace

int print_table(const run_settings &base, const std::vector<table_case> &cases, int jobs, int with_damage) {
    int failed = 0;
    std::vector<std::vector<level_result>> results = run_cases(base, cases, jobs, &failed);

    // Cases of one pilot and difficulty are adjacent, seeds in order.
    printf("%-8s %-7s %-5s %-11s %-17s %-23s %s%s\n", "pilot", "diff", "level", "deaths", "damage",
           "completed", "deaths at script s", with_damage ? "  |  damage at script s" : "");
    std::vector<std::string> verdicts;
    // `first` and `last` bound one group, `last` being one past its end. With seeds 1 to 3, the
    // first group is cases 0 to 2 and the next begins at 3.
    for (size_t first = 0; first < cases.size();) {
        size_t last = first;
        while (last < cases.size() && cases[last].pilot == cases[first].pilot &&
               cases[last].difficulty == cases[first].difficulty)
            last++;
        int most_deaths = 0, not_done = 0;
        // Stays negative when no level was completed, which clock_text shows as "-".
        double slowest = -1;
        for (int level = base.from; level <= base.to; level++) {
            std::vector<std::string> deaths, damage, done;
            // Points into `results`, which must not change while the row is being built.
            std::vector<const level_result *> found;
            for (size_t i = first; i < last; i++) {
                const level_result *r = nullptr;
                for (const level_result &candidate : results[i])
                    if (candidate.level == level) r = &candidate;
                char number[32];
                // A failed child left an empty list, so its seed still takes a place in every
                // column, as in "2/?/0", and the seeds stay aligned. The level counts as not
                // completed.
                if (!r) {
                    deaths.push_back("?");
                    damage.push_back("?");
                    done.push_back("-");
                    not_done++;
                    continue;
                }
                found.push_back(r);
                deaths.push_back(std::to_string(r->deaths));
                snprintf(number, sizeof number, "%.0f", r->damage);
                damage.push_back(number);
                done.push_back(clock_text(r->completed));
                most_deaths = std::max(most_deaths, r->deaths);
                if (r->completed < 0) not_done++;
                slowest = std::max(slowest, r->completed);
            }
            printf("%-8s %-7s %-5d %-11s %-17s %-23s %s%s%s\n", cases[first].pilot->name,
                   difficulty_name(cases[first].difficulty), level, joined(deaths).c_str(), joined(damage).c_str(),
                   joined(done).c_str(), death_places(found).c_str(), with_damage ? "  |  " : "",
                   with_damage ? damage_places(found).c_str() : "");
        }
        char verdict[160];
        // `not_done` counts level runs, not levels: one level missed by two seeds adds 2.
        snprintf(verdict, sizeof verdict, "%s on %s: %s, at most %d deaths in a level, slowest level %s",
                 cases[first].pilot->name, difficulty_name(cases[first].difficulty),
                 not_done ? (std::to_string(not_done) + " level runs not completed").c_str() : "every level completed",
                 most_deaths, clock_text(slowest).c_str());
        verdicts.push_back(verdict);
        first = last;
    }
    printf("\n");
    for (const std::string &v : verdicts) printf("%s\n", v.c_str());
    return failed;
}
