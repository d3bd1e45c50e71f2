// The BMP writer: a 54-byte header and bottom-up rows padded to 4 bytes.
#include "formats/bmp_writer.h"

#include "files/careful_write.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace bmp {

std::vector<unsigned char> encode_24(int w, int h, const rows &row) {
    if (w <= 0 || h <= 0) return {};
    // Rounds the row up to a multiple of 4: w = 5 needs 15 bytes and takes 16, the spare one
    // staying 0 from the vector's fill.
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    const size_t size = 54 + stride * size_t(h);
    std::vector<unsigned char> out(size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) out[at + i] = (v >> (8 * i)) & 255;
    };
    out[0] = 'B', out[1] = 'M';
    put32(2, uint32_t(size)), put32(10, 54), put32(14, 40);
    put32(18, uint32_t(w)), put32(22, uint32_t(h));
    out[26] = 1, out[28] = 24;
    put32(34, uint32_t(stride * size_t(h)));
    // The positive height in the header means bottom-up rows, so with h = 3 row 0 lands at 54 + 2
    // * stride. Each pointer from row(y) must have w * 3 readable bytes.
    for (int y = 0; y < h; y++) memcpy(&out[54 + stride * size_t(h - 1 - y)], row(y), size_t(w) * 3);
    return out;
}

// Pictures are the player's to share: readable by others, as the umask allows.
int write_24(const char *name, int w, int h, const rows &row) {
    std::vector<unsigned char> bytes = encode_24(w, h, row);
    if (bytes.empty()) return EINVAL;
    // replace_file sets errno after removing its temporary file, so the number read here is that
    // of the failure itself.
    return files::replace_file(name, bytes.data(), bytes.size(), 0666).empty() ? 0 : errno;
}

int write_new_24(const char *name, int w, int h, const rows &row) {
    std::vector<unsigned char> bytes = encode_24(w, h, row);
    if (bytes.empty()) return EINVAL;
    // EEXIST for a taken name arrives through errno alone, as `taken` is not asked for.
    return files::create_new_file(name, bytes.data(), bytes.size(), 0666).empty() ? 0 : errno;
}

}  // namespace bmp
