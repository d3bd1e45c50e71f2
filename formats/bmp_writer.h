// Uncompressed 24-bit BMP files, for the screenshots of the bindings that
// have no writer of their own. Depends on nothing.
#pragma once

#include <functional>

namespace bmp {

// Writes a w x h picture whose row y (0 at the top) is `row(y)`: w pixels
// of blue, green and red bytes. Returns 0 on success, -1 on failure.
int write_24(const char *name, int w, int h, const std::function<const unsigned char *(int y)> &row);

}  // namespace bmp
