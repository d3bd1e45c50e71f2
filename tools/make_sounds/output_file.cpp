/*
 * Replaces a file's contents with the given bytes.
 */
#include "tools/make_sounds/output_file.h"

#include <cstdio>

bool write_bytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose goes first so that it runs even after a short write.
    return fclose(f) == 0 && ok;
}
