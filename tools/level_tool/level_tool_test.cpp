// The level tool: source notation to bytes, bytes back to source, the checks
// with their file:line messages, and the campaign's own sources.
#include "level_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

using Bytes = std::vector<unsigned char>;

// Uses EXPECT because ASSERT needs a function returning void; on errors the test is marked failed
// and the records that did parse are still encoded.
Bytes compile(const std::string &source) {
    LevelScript s = parse_level_source(source, "t.txt");
    EXPECT_EQ(s.errors, 0) << (s.messages.empty() ? "" : s.messages[0]);
    return encode_level_script(s.records);
}

// Without warnings_out the script must print with no warning at all. Tests of damaged scripts pass
// a vector to get the warnings instead.
std::string print(const Bytes &bytes, std::vector<std::string> *warnings_out = nullptr) {
    std::vector<std::string> warnings;
    std::string text = print_wave_script(bytes.data(), long(bytes.size()), warnings);
    if (warnings_out) *warnings_out = warnings;
    else EXPECT_TRUE(warnings.empty()) << warnings[0];
    return text;
}

TEST(LevelToolCompile, EncodesEachNotation) {
    const std::string source =
        "# comment line\n"
        "\n"
        "@0     0.5  text      \"Hi \\\"you\\\"\\n\\x7f\"   # trailing comment\n"
        "+0.5   1.0  enemy3    7\n"
        "@2.0   2.0  asteroids 5\n"
        "+1.15  0    17        2\n"
        "+0     1.0  checkpoint\n"
        "+12.75 0.05 boss\n";
    // Times and heights are in steps of 0.05: y 0.5 is 10, and @2.0 after 0.5 s is 40 - 10 = 30.
    // 1.15 s is 23 steps, and 12.75 s is 255, the longest gap that needs no wait. The checkpoint
    // and boss leave out their parameter, which is written as 0.
    Bytes expected{0, 10, 103, 'H', 'i', ' ', '"', 'y', 'o', 'u', '"', '\n', 0x7f, 0,
                   10, 20, 3, 7,
                   30, 40, 6, 5,
                   23, 0, 17, 2,
                   0, 20, 100, 0,
                   255, 1, 201, 0,
                   255, 255, 255};
    EXPECT_EQ(compile(source), expected);
}

TEST(LevelToolCompile, LongGapsAreBridgedWithWaitRecords) {
    // 30 s = 600 steps = 255 + 255 + 90.
    Bytes b = compile("@0 1.0 enemy1 1\n@30 1.0 enemy2 2\n+25.5 1 enemy1 1\n");
    // The last gap, 25.5 s, is 510 steps: one wait of 255, and the remaining 255 stays in the
    // record itself.
    Bytes expected{0, 20, 1, 1, 255, 0, 200, 0, 255, 0, 200, 0, 90, 20, 2, 2,
                   255, 0, 200, 0, 255, 20, 1, 1, 255, 255, 255};
    EXPECT_EQ(b, expected);
}

// The source picks what could get lost on the way back: a quote, a backslash and unprintable bytes
// in a text, kind 150 that has no name, and a gap that is bridged. From 0.05 s to @40 is 799
// steps, so three waits and a delay of 34.
TEST(LevelToolCompile, PrintThenCompileGivesTheSameBytes) {
    Bytes original = compile(
        "@0 0.5 text \"quote \\\" back\\\\slash \\x01\\xff\"\n"
        "+0.05 0 enemy19 14\n@40 2 small_asteroids 3\n+0 1.95 150 9\n+1 1 wait\n"
        "+1 1 end\n");
    std::string printed = print(original);
    EXPECT_NE(printed.find("enemy19"), std::string::npos);
    // The printer adds up the delays, waits included, so the bridged record must come out at 800
    // steps, or 40 s.
    EXPECT_NE(printed.find("# @40.00"), std::string::npos);
    EXPECT_EQ(compile(printed), original) << printed;
}

// The cases cut a record before its parameter, cut a text before its zero byte, leave one stray
// byte after a whole record, and give no data at all.
TEST(LevelToolPrint, NotesDamagedScripts) {
    struct Case {
        Bytes data;
        const char *warning;
    } cases[] = {
        {{0, 20, 1}, "ends before its parameter byte"},
        {{0, 20, 103, 'a'}, "ends inside its text"},
        {{0, 20, 1, 1, 5}, "no terminator"},
        {{}, "no terminator"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> warnings;
        print(c.data, &warnings);
        std::string all;
        for (auto &w : warnings) all += w + "\n";
        // Searches all the warnings joined together, as one damaged script may bring more than
        // one.
        EXPECT_NE(all.find(c.warning), std::string::npos) << c.warning << " in:\n" << all;
    }
}

// The error flag says whether the source as a whole has errors, so a warning case also checks that
// nothing in it is refused.
struct CheckCase {
    const char *source;
    const char *message;   // expected among the messages
    bool error;
};

class LevelToolCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(LevelToolCheck, ReportsWithFileAndLine) {
    const CheckCase &c = GetParam();
    LevelScript s = parse_level_source(c.source, "t.txt");
    std::string all;
    for (auto &m : s.messages) all += m + "\n";
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
    EXPECT_EQ(s.errors > 0, c.error) << all;
}

const std::string boss_line = "+1 1 boss\n";

INSTANTIATE_TEST_SUITE_P(Cases, LevelToolCheck, ::testing::Values(
    CheckCase{"@0 1 boss\n@1 1 enemy6 1\n", "t.txt:2: error: unknown kind 'enemy6'", true},
    CheckCase{"@0 1 boss\n@1 1 256\n", "t.txt:2: error: unknown kind '256'", true},
    CheckCase{"@0 1 boss\n@1 1 42 1\n", "t.txt:2: error: kind 42 is an enemy without a picture", true},
    CheckCase{"@0 2.05 boss\n", "t.txt:1: error: y '2.05' is outside the world", true},
    CheckCase{"@0 -0.1 boss\n", "t.txt:1: error: y '-0.1' is outside the world", true},
    CheckCase{"@0 1 boss\n@1 1 text \"unclosed\n", "t.txt:2: error: text without its closing quote", true},
    CheckCase{"@0 1 boss\n@1 1 text 5\n", "t.txt:2: error: a text record needs a quoted text", true},
    CheckCase{"@0 1 boss\n@1 1 text \"a\\x00b\"\n", "t.txt:2: error: a text cannot hold a zero byte", true},
    CheckCase{"@0 1 boss\n@1 1 text \"\\q\"\n", "t.txt:2: error: unknown escape \\q", true},
    CheckCase{"@0 1 boss\n\n@1 1 enemy1 256\n", "t.txt:3: error: parameter '256' is not a whole number", true},
    CheckCase{"@0 1 boss\n@1 1 enemy1 1.5\n", "t.txt:2: error: parameter '1.5'", true},
    CheckCase{"@0 1 boss\n@1 1 enemy1 1 2\n", "t.txt:2: error: unexpected '2'", true},
    CheckCase{"@0 1 boss\n1 1 enemy1 1\n", "t.txt:2: error: bad delay '1'", true},
    CheckCase{"@0 1 boss\n+-1 1 enemy1 1\n", "t.txt:2: error: bad delay '+-1'", true},
    CheckCase{"@5 1 boss\n@4 1 enemy1 1\n", "t.txt:2: error: time @4 is before the previous record (@5.00)", true},
    CheckCase{"@0 1 boss\n@1 1\n", "t.txt:2: error: expected: delay", true},
    CheckCase{"@0 1 enemy1 1\n@1 1 health\n", "t.txt:2: warning: no boss (201) and no end record (0)", false},
    CheckCase{"@0 1 end\n@1 1 boss\n", "t.txt:2: warning: never reached: the game ends at the end record on line 1", false},
    CheckCase{"@0 1 boss\n@1 1 enemy1 15\n", "t.txt:2: warning: pattern 15 is not one of 1 to 14", false},
    CheckCase{"@0 1 boss\n@1 1 asteroids\n", "t.txt:2: warning: an asteroid group of 0 asteroids", false},
    CheckCase{"@0 1.03 boss\n", "t.txt:1: warning: y 1.03 is not a multiple of 0.05; rounded to 1.05", false}));

// Tests both sides of the limit: 1023 bytes pass and 1024 do not. The boss line keeps other
// messages away, so messages[0] is the one about the text.
TEST(LevelToolCheckLimits, TextLongerThanTheGameReads) {
    std::string ok = "@0 1 boss\n@1 1 text \"" + std::string(1023, 'x') + "\"\n";
    EXPECT_EQ(parse_level_source(ok, "t.txt").errors, 0);
    std::string too_long = "@0 1 boss\n@1 1 text \"" + std::string(1024, 'x') + "\"\n";
    LevelScript s = parse_level_source(too_long, "t.txt");
    ASSERT_EQ(s.errors, 1);
    EXPECT_EQ(s.messages[0], "t.txt:2: error: text of 1024 bytes is longer than the game reads (1023)");
}

TEST(LevelToolCheckLimits, MoreRecordsOrTextsThanTheGameKeeps) {
    std::string records = "@0 1 boss\n";
    // Counting from 1 makes 8190 enemies, which with the boss gives exactly the 8191 records
    // allowed.
    for (int i = 1; i < 8191; i++) records += "+0 1 enemy1 1\n";
    EXPECT_EQ(parse_level_source(records, "t.txt").errors, 0);
    records += "+0 1 enemy1 1\n";   // line 8192
    LevelScript s = parse_level_source(records, "t.txt");
    ASSERT_EQ(s.errors, 1);
    // rfind with position 0 can match only at the start, so this tests how the message begins.
    EXPECT_EQ(s.messages[0].rfind("t.txt:8192: error: more than 8191 records", 0), 0u) << s.messages[0];

    // Bridging records count too: 200000 s of gaps need more than 8191 of them.
    LevelScript gaps = parse_level_source("@0 1 boss\n+100000 1 enemy1 1\n+100000 1 end\n", "t.txt");
    // Each gap of 100000 s is 2000000 steps and takes 7843 waits, so three source lines become
    // 15689 records.
    EXPECT_GT(gaps.errors, 0);

    std::string texts = "@0 1 boss\n";
    for (int i = 0; i < 257; i++) texts += "+0 1 text \"t\"\n";
    s = parse_level_source(texts, "t.txt");
    ASSERT_EQ(s.errors, 1);
    EXPECT_EQ(s.messages[0].rfind("t.txt:258: error: more than 256 texts", 0), 0u) << s.messages[0];
}

// The campaign: levels 1-5 end with their boss, level 6 ends the game, and
// together they use every enemy kind and flight pattern.
std::string read_level(int n) {
    // A level that cannot be opened gives an empty string, which the test refuses before parsing.
    std::ifstream in(std::string(LEVELS_DIR) + "/level" + std::to_string(n) + ".txt");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Walks each level's records in order, adding up script time, and gathers kinds and patterns over
// all six levels for the checks at the end.
TEST(LevelCampaign, SourcesAreCleanAndCoverEveryKindAndPattern) {
    std::set<int> kinds, patterns;
    for (int n = 1; n <= 6; n++) {
        SCOPED_TRACE("level " + std::to_string(n));
        std::string source = read_level(n);
        ASSERT_FALSE(source.empty());
        LevelScript s = parse_level_source(source, "level" + std::to_string(n) + ".txt");
        EXPECT_EQ(s.errors, 0);
        // Warnings count as failures here too, so a rounded time or an unknown pattern in a level
        // is enough to fail.
        EXPECT_TRUE(s.messages.empty()) << s.messages[0];
        // Must stop the test on failure, as the lines below read the first and last records.
        ASSERT_FALSE(s.records.empty());
        EXPECT_EQ(s.records[0].kind, kind_text) << "each level opens with its text markers";

        // last_checkpoint starts at 0, so the first checkpoint is timed from the start of the
        // level.
        double t = 0, last_checkpoint = 0;
        // A gap over 12.75 s after the boss also fails the test, because the waits that bridge it
        // are not among the supplies allowed there.
        int boss_records = 0, after_boss = 0;
        for (const LevelRecord &r : s.records) {
            // Only supplies may drift in during a boss's fight: the boss is
            // the level's last enemy and its death ends the level.
            if (boss_records)
                EXPECT_TRUE(r.kind == kind_health || r.kind == kind_shield || r.kind == kind_weapon)
                    << "line " << r.line;
            // Bridging waits are records with their own delay, so the sum stays right across long
            // gaps.
            t += r.delay * 0.05;
            // Kinds 6 and 7 are left out because they are asteroid groups, whose parameter is a
            // count and would pass for a pattern.
            bool enemy = (r.kind >= 1 && r.kind <= 5) || (r.kind >= 8 && r.kind <= 19);
            if (enemy) {
                kinds.insert(r.kind);
                patterns.insert(r.param);
            }
            if (r.kind == kind_checkpoint) {
                // Every 30-60 real seconds: 15-30 script seconds.
                EXPECT_LE(t - last_checkpoint, 30.0 + 1e-9) << "line " << r.line;
                last_checkpoint = t;
            }
            if (r.kind == kind_boss) boss_records++;
            else if (boss_records) after_boss++;
        }
        if (n <= 5) {
            EXPECT_EQ(boss_records, 1);
            // Counting back over the records after the boss must land on the boss itself; with no
            // such records this is the last one.
            EXPECT_EQ(s.records[s.records.size() - 1 - after_boss].kind, kind_boss);
            // t runs to the last record, so supplies timed after the boss count towards the 90 to
            // 150 script seconds.
            EXPECT_GE(t, 90.0);
            EXPECT_LE(t, 150.0);
        } else {
            EXPECT_EQ(boss_records, 0);
            EXPECT_EQ(s.records.back().kind, kind_end);
        }
    }
    // Compares whole sets, so both a missing and an unexpected enemy kind fail. For patterns only
    // the presence of 1 to 14 is checked.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    for (int p = 1; p <= 14; p++) EXPECT_TRUE(patterns.count(p)) << "pattern " << p;
}

}  // namespace
