// Text from a file, a replay or the command line made safe to show: each
// byte outside printable ASCII, and the backslash, becomes \xNN, so that what
// a file holds can neither move the terminal's cursor nor recolour it, nor
// reach the screen's font as a glyph it does not have.
#pragma once

#include <string>

namespace files {

std::string printable(const std::string &text);

}  // namespace files
