// The heading, the line walk and the careful read of the game's own small
// text files.
#include "user/headed_file.h"

#include "files/careful_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int whole_number(const std::string &text, int *out) {
    // Nine digits stay below the limit of a 32-bit int, so the sum cannot overflow. A sign is
    // refused like any other character, and `*out` is left as it was on failure.
    if (text.empty() || text.size() > 9) return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    *out = n;
    return 1;
}

int is_difficulty_word(const std::string &text) {
    if (text.empty() || text.size() > 12) return 0;
    for (char c : text)
        if (c < 'a' || c > 'z') return 0;
    return 1;
}

int parse_headed_lines(const std::string &text, const HeadedFileForm &form,
                       const std::function<void(const std::string &line, std::string *problem)> &take,
                       std::string *problem) {
    // An empty `problem` is what tells the walk to go on, so text left from an earlier call would
    // refuse the first entry.
    problem->clear();
    if (text.size() > form.longest_file) {
        *problem = "it is too long";
        return 0;
    }
    std::string heading = form.heading;
    size_t at = 0;
    int line_number = 0, headed = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // This steps over the newline and may land one past the end, which ends the loop; a final
        // newline therefore gives no extra empty line.
        at = end + 1;
        line_number++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > form.longest_line) {
            *problem = "line " + std::to_string(line_number) + " is too long";
            return 0;
        }
        if (!headed) {
            int version = 0;
            // The order matters: a line shorter than the heading fails the comparison, so substr
            // is not asked for a position past its end, which would throw.
            if (line.compare(0, heading.size(), heading) != 0 ||
                !whole_number(line.substr(heading.size()), &version) || version < 1) {
                *problem = "its first line is not \"" + heading + "1\"";
                return 0;
            }
            // Returned before any entry reaches `take`, so a newer layout is not judged by this
            // version's rules. `problem` stays empty.
            if (version > form.version) return -1;
            headed = 1;
            continue;
        }
        take(line, problem);
        if (!problem->empty()) {
            *problem = "line " + std::to_string(line_number) + ": " + *problem;
            return 0;
        }
    }
    if (!headed) {
        *problem = "it is empty";
        return 0;
    }
    return 1;
}

int read_headed_file(const std::string &path, const HeadedFileForm &form,
                     const std::function<int(const std::string &text, std::string *problem)> &parse) {
    FILE *f = fopen(path.c_str(), "rb");
    // `parse` is not called for a missing file, so the caller must have emptied its own table
    // first, as read_scores does.
    if (!f && errno == ENOENT) return 1;
    if (!f) {
        fprintf(stderr, "%s cannot be read (%s): %s.\n", path.c_str(), strerror(errno), form.not_kept);
        return 0;
    }
    // One byte more than a good file may hold tells a long one.
    std::string text(form.longest_file + 1, '\0');
    // A file over the limit fills the whole buffer, and the length check in parse_headed_lines
    // then refuses it as too long.
    size_t n = fread(&text[0], 1, text.size(), f);
    int failed = ferror(f);
    // Saved at once, because fclose may change errno before the message is printed.
    int error = errno;
    fclose(f);
    if (failed) {
        fprintf(stderr, "%s cannot be read (%s): %s.\n", path.c_str(), strerror(error), form.not_kept);
        return 0;
    }
    text.resize(n);
    std::string problem;
    int r = parse(text, &problem);
    if (r == 1) return 1;
    if (r < 0) {
        fprintf(stderr, "%s comes from a newer version of the game: it is left as it is, and %s.\n",
                path.c_str(), form.not_kept);
        return 0;
    }
    // If the damaged file cannot be moved away, 0 keeps the caller from saving over it; once it is
    // moved, the path is free for a fresh table.
    std::string aside, why = files::set_aside(path, &aside);
    if (!why.empty()) {
        fprintf(stderr, "%s is damaged (%s) and cannot be set aside (%s): %s.\n", path.c_str(),
                problem.c_str(), why.c_str(), form.not_kept);
        return 0;
    }
    fprintf(stderr, "%s is damaged (%s): set aside as %s; %s.\n", path.c_str(), problem.c_str(),
            aside.c_str(), form.afresh);
    return 1;
}
