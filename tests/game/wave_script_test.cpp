// The wave-script reader: record decoding, damaged and truncated scripts, the
// table limits, and loading "wave%d.dat" from the working directory.
#include "game/level.h"
#include "game/play.h"
#include "shell/shell.h"
#include "game/wave_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// One wanted row of wave_table. time is the running total in seconds, not the record's own delay,
// and both time and y are the script byte times 0.05.
struct Expected {
    double time, y, kind, param;
};

// entries leaves out the closing sentinel, so its size is also the count the decoder must return.
struct DecodeCase {
    const char *name;
    Bytes data;
    std::vector<Expected> entries;
    std::vector<std::string> texts;
};

// A text record has no parameter byte: the zero-ended text follows kind 103 directly, and the
// decoder fills in the text's index as the parameter. delay and y must fit in a byte, and text
// must not contain a zero.
Bytes text_record(int delay, int y, const std::string &text) {
    Bytes b{(unsigned char)delay, (unsigned char)y, 103};
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return b;
}

// Takes the left side by value, so a chain of records can grow one copy and leave named pieces
// such as terminator unchanged.
Bytes operator+(Bytes a, const Bytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Only three 255 bytes in a row end a script. In 255, 255, 1, 7 the first two are plain data: 255
// * 0.05 = 12.75 for both time and y, then kind 1 and parameter 7.
const Bytes terminator{255, 255, 255};

// Delays add up from record to record: 10 gives 10 * 0.05 = 0.5 s, and a following delay of 0
// keeps the next enemy at 0.5 s. An empty text still takes a number, so the one after it gets
// index 2.
std::vector<DecodeCase> decode_cases() {
    const std::string long_text(1500, 'x');
    return {
        {"terminator_only", terminator, {}, {}},
        {"empty_file", {}, {}, {}},
        {"two_enemies_at_half_a_second",
         Bytes{10, 20, 1, 1, 0, 20, 1, 2} + terminator,
         {{0.5, 1.0, 1, 1}, {0.5, 1.0, 1, 2}}, {}},
        {"text_then_checkpoint_two_seconds_later",
         text_record(0, 10, "hello") + Bytes{40, 0, 100, 0} + terminator,
         {{0.0, 0.5, 103, 0}, {2.0, 0.0, 100, 0}}, {"hello"}},
        {"nothing_read_after_the_terminator",
         Bytes{1, 2, 3, 4} + terminator + Bytes{5, 6, 7, 8}, {{0.05, 0.1, 3, 4}}, {}},
        {"record_cut_inside_its_head_is_dropped", Bytes{1, 2, 3, 4, 5, 6}, {{0.05, 0.1, 3, 4}}, {}},
        {"missing_parameter_is_minus_one", Bytes{0, 20, 1}, {{0.0, 1.0, 1, -1}}, {}},
        {"terminator_needs_all_three_bytes", Bytes{255, 255, 1, 7} + terminator,
         {{12.75, 12.75, 1, 7}}, {}},
        {"text_cut_by_the_end_of_the_file", Bytes{0, 0, 103, 'a', 'b'}, {{0, 0, 103, 0}}, {"ab"}},
        {"texts_are_numbered_in_order",
         text_record(0, 0, "one") + text_record(20, 0, "") + text_record(0, 0, "three") + terminator,
         {{0, 0, 103, 0}, {1.0, 0, 103, 1}, {1.0, 0, 103, 2}}, {"one", "", "three"}},
        // Cut to the buffer, but read on to the zero byte so the next record
        // still starts in the right place.
        {"over_long_text_is_cut_and_stays_aligned",
         text_record(0, 0, long_text) + Bytes{20, 4, 2, 9} + terminator,
         {{0, 0, 103, 0}, {1.0, 0.2, 2, 9}}, {std::string(max_wave_text_length - 1, 'x')}},
    };
}

class WaveDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(WaveDecodeTest, DecodesEntriesTextsAndSentinel) {
    const DecodeCase &c = GetParam();
    int n = decode_wave_script(c.data.data(), long(c.data.size()));
    // A wrong count must stop the test, since the loop indexes c.entries up to n.
    ASSERT_EQ(n, int(c.entries.size()));
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(wave_table[i].time, c.entries[i].time);
        EXPECT_DOUBLE_EQ(wave_table[i].y, c.entries[i].y);
        EXPECT_EQ(wave_table[i].kind, c.entries[i].kind);
        EXPECT_EQ(wave_table[i].param, c.entries[i].param);
    }
    // The sentinel sits just past the last record. Even 8191 records with the longest delay of
    // 12.75 s end near 104435 s, far below 1e10.
    EXPECT_EQ(wave_table[n].time, 1e10);
    EXPECT_EQ(wave_table[n].kind, 1e10);
    ASSERT_EQ(wave_text_count, int(c.texts.size()));
    for (int i = 0; i < wave_text_count; i++) EXPECT_EQ(wave_texts[i], c.texts[i]);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which binds the name field of every case.
INSTANTIATE_TEST_SUITE_P(Cases, WaveDecodeTest, ::testing::ValuesIn(decode_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WaveScriptLimits, StoresAtMost8191RecordsThenTheSentinel) {
    Bytes data;
    // More records than the table holds, each with its index modulo 256 as parameter, so the last
    // one kept can be recognised: 8190 & 255 is 254.
    for (int i = 0; i < 9000; i++) data = data + Bytes{1, 0, 2, (unsigned char)(i & 255)};
    data = data + terminator;
    ASSERT_EQ(decode_wave_script(data.data(), long(data.size())), max_wave_entries - 1);
    EXPECT_DOUBLE_EQ(wave_table[8190].param, 8190 & 255);
    // Record i falls at (i + 1) * 0.05 s, here 409.55. The tolerance leaves room for rounding over
    // thousands of added delays.
    EXPECT_NEAR(wave_table[8190].time, 8191 * 0.05, 1e-6);
    EXPECT_EQ(wave_table[8191].time, 1e10);
}

TEST(WaveScriptLimits, StopsAtThe257thText) {
    Bytes data;
    for (int i = 0; i < 300; i++) data = data + text_record(1, 0, "t" + std::to_string(i));
    data = data + terminator;
    // The text that finds no room ends the decoding and gets no entry, so the sentinel lands at
    // index 256, right after "t255".
    ASSERT_EQ(decode_wave_script(data.data(), long(data.size())), max_wave_texts);
    EXPECT_EQ(wave_text_count, max_wave_texts);
    EXPECT_STREQ(wave_texts[255], "t255");
    EXPECT_EQ(wave_table[255].param, 255);
    EXPECT_EQ(wave_table[256].time, 1e10);
}

TEST(WaveScriptLimits, ANewScriptReplacesTheOldTexts) {
    Bytes first = text_record(0, 0, "old") + text_record(0, 0, "older");
    decode_wave_script(first.data(), long(first.size()));
    ASSERT_EQ(wave_text_count, 2);
    // One text fewer than before, so slot 1 must be cleared to null and not keep "older".
    Bytes second = text_record(0, 0, "new");
    decode_wave_script(second.data(), long(second.size()));
    ASSERT_EQ(wave_text_count, 1);
    EXPECT_STREQ(wave_texts[0], "new");
    EXPECT_EQ(wave_texts[1], nullptr);
}

// Runs each test in a fresh empty directory, since the script is read from
// the working directory.
struct WaveLoadTest : ::testing::Test {
    std::string old_dir, dir;
    void SetUp() override {
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        old_dir = buf;
        char tmpl[] = "/tmp/wave_script_test.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // Values other than zero, so that a test can tell a real reset from clocks that were never
        // touched.
        wave_index = 7;
        checkpoint_clock = 3.0;
        level_clock = 5.0;
    }
    // The file name is built from level_number, so a test must leave it at the level whose script
    // it wrote. Otherwise the file stays behind and rmdir, which removes only empty directories,
    // fails.
    void TearDown() override {
        char name[32];
        snprintf(name, sizeof name, "wave%d.dat", level_number);
        remove(name);
        EXPECT_EQ(chdir(old_dir.c_str()), 0);
        rmdir(dir.c_str());
    }
    // As a level start reads its script: the script, then the level's clocks.
    void load_level_script() {
        load_wave_script();
        reset_level_state();
    }
};

TEST_F(WaveLoadTest, MissingScriptIsAnEmptyLevelAndResetsTheClocks) {
    level_number = 3;
    load_level_script();
    // With no file the sentinel is the very first entry.
    EXPECT_EQ(wave_table[0].time, 1e10);
    EXPECT_EQ(wave_text_count, 0);
    EXPECT_EQ(wave_index, 0);
    EXPECT_EQ(checkpoint_clock, 0.0);
    EXPECT_EQ(level_clock, 0.0);
}

TEST_F(WaveLoadTest, ReadsTheScriptOfTheLevelNumberInBinary) {
    level_number = 12;
    // Bytes 10 and 13 would be mangled by a text-mode read.
    Bytes data = Bytes{13, 10, 201, 26} + terminator;
    FILE *f = fopen("wave12.dat", "wb");
    ASSERT_NE(f, nullptr);
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    load_level_script();
    // The delay byte 13 gives 13 * 0.05 = 0.65 and the y byte 10 gives 0.5, so a newline
    // conversion would show up in these two values.
    EXPECT_DOUBLE_EQ(wave_table[0].time, 0.65);
    EXPECT_DOUBLE_EQ(wave_table[0].y, 0.5);
    EXPECT_EQ(wave_table[0].kind, 201);
    EXPECT_EQ(wave_table[0].param, 26);
    EXPECT_EQ(wave_table[1].time, 1e10);
    EXPECT_EQ(wave_index, 0);
    EXPECT_EQ(level_clock, 0.0);
}

}  // namespace
