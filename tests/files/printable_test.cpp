// Text from files, replays and the command line reaches the terminal and the
// screen only through one function that escapes what is not printable.
#include "files/printable.h"

#include <gtest/gtest.h>

#include <string>

TEST(Printable, ControlBytesAndTheBackslashAreEscaped) {
    struct Case {
        std::string text;
        const char *shown;
    } cases[] = {
        {"", ""},
        {"plain -words 0-9 ~!'\"", "plain -words 0-9 ~!'\""},
        {"\x01\x1f", "\\x01\\x1F"},
        {"tab\there", "tab\\x09here"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},   // a terminal's escapes
        {"\x7f", "\\x7F"},
        {"\xff\x80", "\\xFF\\x80"},
        {std::string("nul\0inside", 10), "nul\\x00inside"},
        {"back\\slash", "back\\x5Cslash"},   // so that \xNN in the output is always an escape
    };
    for (const Case &c : cases) EXPECT_EQ(files::printable(c.text), c.shown) << c.shown;
}
