// The BMP writer: the bytes decode to the picture given, a file is replaced
// only where no link is, and a new file only where no name is.
#include "formats/bmp_reader.h"
#include "formats/bmp_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A 3 x 2 picture: row y, pixel x has blue x, green y, red 200.
const unsigned char pixels[2][9] = {{0, 0, 200, 1, 0, 200, 2, 0, 200}, {0, 1, 200, 1, 1, 200, 2, 1, 200}};
// Hands out a pointer into the static array, so it stays valid after the call; y must be 0 or 1,
// with 0 the top row.
const bmp::rows row = [](int y) { return pixels[y]; };

TEST(BmpWriter, TheBytesDecodeToThePicture) {
    std::vector<unsigned char> bytes = bmp::encode_24(3, 2, row);
    bmp::Picture p;
    ASSERT_EQ(bmp::decode(bytes.data(), bytes.size(), p), nullptr);
    ASSERT_EQ(p.w, 3);
    ASSERT_EQ(p.h, 2);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
            // The rows supply blue, green, red, while the reader returns red, green, blue. For x
            // 2, y 1 the offset is (1 * 3 + 2) * 3 = 15, and the bytes there are 200, 1, 2.
            const uint8_t *rgb = &p.rgb[size_t(y * 3 + x) * 3];
            EXPECT_EQ(rgb[0], 200);
            EXPECT_EQ(rgb[1], y);
            EXPECT_EQ(rgb[2], x);
        }
    // A zero width yields an empty vector, not a header without pixels.
    EXPECT_TRUE(bmp::encode_24(0, 2, row).empty());
}

TEST(BmpWriter, NeverWritesThroughALink) {
    // mkdtemp fills in the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/bmp_writer_test.XXXXXX";
    std::string dir = mkdtemp(templ);
    std::string other = dir + "/other", shot = dir + "/screen01.bmp", dangling = dir + "/screen02.bmp";
    FILE *f = fopen(other.c_str(), "w");
    fputs("mine", f);
    fclose(f);
    ASSERT_EQ(symlink(other.c_str(), shot.c_str()), 0);
    ASSERT_EQ(symlink((dir + "/nowhere").c_str(), dangling.c_str()), 0);
    struct Case {
        const char *name;
        // Both writers share this signature and return 0 or an errno value, which lets one table
        // drive them.
        int (*write)(const char *, int, int, const bmp::rows &);
        std::string path;
        int error;
    } cases[] = {
        {"replace over a link", bmp::write_24, shot, ELOOP},
        {"new over a link", bmp::write_new_24, shot, EEXIST},
        {"new over a dangling link", bmp::write_new_24, dangling, EEXIST},
        {"new where nothing is", bmp::write_new_24, dir + "/screen03.bmp", 0},
        {"new again", bmp::write_new_24, dir + "/screen03.bmp", EEXIST},
        {"replace a file", bmp::write_24, dir + "/screen03.bmp", 0},
    };
    // The order of the table matters: the fourth case creates screen03.bmp, the fifth needs it
    // there to get EEXIST, and the sixth replaces it.
    for (const Case &c : cases) EXPECT_EQ(c.write(c.path.c_str(), 3, 2, row), c.error) << c.name;
    struct stat st;
    ASSERT_EQ(stat(other.c_str(), &st), 0);
    // Four bytes is the length of "mine"; a 3 x 2 bitmap written through the link would be larger,
    // so the size alone shows it.
    EXPECT_EQ(st.st_size, 4) << "the link's target is untouched";
    EXPECT_FALSE(std::filesystem::exists(dir + "/nowhere"));
    std::filesystem::remove_all(dir);
}

}  // namespace
