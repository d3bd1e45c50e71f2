// bmp2ppm: decodes a BMP file with the game's own reader and writes it as a
// binary PPM, or prints why the reader refused it and exits 1.
#include "formats/bmp_reader.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: bmp2ppm picture.bmp picture.ppm\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!bmp::read_file(argv[1], bytes)) {
        fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    bmp::Picture picture;
    if (const char *error = bmp::decode(bytes.data(), bytes.size(), picture)) {
        fprintf(stderr, "%s: %s\n", argv[1], error);
        return 1;
    }
    FILE *out = fopen(argv[2], "wb");
    if (!out) {
        fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    fprintf(out, "P6\n%d %d\n255\n", picture.w, picture.h);
    const size_t n = picture.rgb.size();
    const int ok = fwrite(picture.rgb.data(), 1, n, out) == n;
    if (fclose(out) != 0 || !ok) {
        fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
