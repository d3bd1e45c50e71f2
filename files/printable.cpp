/*
 * Escapes text in one pass over its bytes; taking each as unsigned keeps c >> 4 inside the digit
 * table, so 0xE9 becomes \xE9.
 */
#include "files/printable.h"

namespace files {

std::string printable(const std::string &text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += char(c);
        } else {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

}  // namespace files
