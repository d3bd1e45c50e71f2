// Uncompressed 24-bit BMP files, for the screenshots of every binding. Files
// are written by the careful writer (files/careful_write.h): never through a
// link, never half written.
#pragma once

#include <functional>
#include <vector>

namespace bmp {

// A w x h picture whose row y (0 at the top) is `row(y)`: w pixels of blue,
// green and red bytes. Empty for a picture without pixels.
using rows = std::function<const unsigned char *(int y)>;
std::vector<unsigned char> encode_24(int w, int h, const rows &row);

// Replaces the file `name` with the picture. Returns 0, or the errno of the
// failure (ELOOP: `name` is a symbolic link, left as it is).
int write_24(const char *name, int w, int h, const rows &row);

// Makes the file `name`, which must not exist under any form (a link
// counts). Returns 0, or the errno of the failure: EEXIST when the name is
// taken, so that the caller may try the next.
int write_new_24(const char *name, int w, int h, const rows &row);

}  // namespace bmp
