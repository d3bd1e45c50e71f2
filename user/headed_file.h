// The game's own small text files (scores.txt, progress.txt): a heading
// line naming the file and its version, then lines of entries. One careful
// read for all of them: bounded in size, a newer version's file left alone,
// a damaged one set aside so the player's table can start afresh.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct HeadedFileForm {
    const char *heading;     // "shooter scores ": the version follows it
    int version;             // the newest version this game writes
    size_t longest_file;     // bounds of what is read: the files the
    size_t longest_line;     // game writes are well under both
    const char *not_kept;    // for messages: "progress is not kept this time"
    const char *afresh;      // "progress starts afresh"
};

// A whole number of one to nine digits, nothing else.
int whole_number(const std::string &text, int *out);

// A difficulty's name as the files keep it: one to twelve lower-case letters.
int is_difficulty_word(const std::string &text);

// Walks the lines of `text` after its heading, each without its line end,
// through `take`, which sets `problem` to refuse the file (the walk stops
// there). Returns 1 when the whole file was taken; 0 when it is damaged
// (`problem` says why, with the line's number); -1 when its heading names a
// newer version.
int parse_headed_lines(const std::string &text, const HeadedFileForm &form,
                       const std::function<void(const std::string &line, std::string *problem)> &take,
                       std::string *problem);

// Reads the file at `path` through `parse` (as the file's own parse_*:
// 1 taken, 0 damaged with `problem`, -1 newer). A missing file is an empty
// one. A damaged one is moved aside to the first free `path`.bad-N with one
// warning line on standard error, and the caller starts afresh. Returns 1
// when the caller may save over the file, 0 when it must not (a newer
// version's file, left alone with a warning, or one that cannot be read).
int read_headed_file(const std::string &path, const HeadedFileForm &form,
                     const std::function<int(const std::string &text, std::string *problem)> &parse);
