// Key names to codes, shared by the bindings.
#include "render/key_names.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>

namespace engine {

// Sorts a name by its shape: a single character is a letter or digit, F with a digit after it is a
// function key, and other names go through a table. The result is an offset from, or a field of,
// the caller's numbering.
int key_code_of(const char *name, const KeyNumbering &n) {
    if (!name || !*name) return -1;
    if (!name[1]) {
        int c = toupper(static_cast<unsigned char>(name[0]));
        if (c >= 'A' && c <= 'Z') return n.a + (c - 'A');
        if (c >= '0' && c <= '9') return n.digit_0 + (c - '0');
        return -1;
    }
    if ((name[0] == 'F' || name[0] == 'f') && isdigit(static_cast<unsigned char>(name[1]))) {
        char *end = nullptr;
        long f = strtol(name + 1, &end, 10);
        // The whole tail must be a number from 1 to 12: "F12" gives n.f1 + 11, "F13" and "F1x"
        // give -1.
        return *end == '\0' && f >= 1 && f <= 12 ? n.f1 + int(f - 1) : -1;
    }
    const struct {
        const char *name;
        int code;
    } named[] = {
        {"Up", n.up}, {"Down", n.down}, {"Left", n.left}, {"Right", n.right},
        {"LeftControl", n.left_control}, {"RightControl", n.right_control},
        {"LeftShift", n.left_shift}, {"RightShift", n.right_shift},
        {"Enter", n.enter}, {"Escape", n.escape}, {"Space", n.space}, {"Tab", n.tab},
        {"Backspace", n.backspace}, {"Pause", n.pause},
    };
    for (const auto &k : named)
        if (strcasecmp(name, k.name) == 0) return k.code;
    return -1;
}

}  // namespace engine
