// Damaged data through the decoders: the regression inputs the fuzzers
// found (tests/fixtures/damaged/<decoder>/), and the game's own generated
// files cut short, emptied or overwritten with noise. Whatever the bytes,
// each decoder must keep the promises listed in damaged_data_test_checks.h.
#include "tests/shell/damaged_data_test_checks.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Check = const char *(*)(const uint8_t *, size_t);

Bytes read_file(const std::string &path) {
    Bytes data;
    if (FILE *f = fopen(path.c_str(), "rb")) {
        int c;
        while ((c = fgetc(f)) != EOF) data.push_back(uint8_t(c));
        fclose(f);
    }
    return data;
}

// Files of a folder whose names start with `prefix` and end with `suffix`.
std::vector<std::string> files_in(const std::string &dir, const std::string &prefix = "",
                                  const std::string &suffix = "") {
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name[0] == '.' || name.size() < prefix.size() + suffix.size()) continue;
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
            out.push_back(dir + "/" + name);
        }
        closedir(d);
    }
    return out;
}

void expect_kept(Check check, const Bytes &data, const std::string &what) {
    const char *problem = check(data.data(), data.size());
    EXPECT_EQ(problem, nullptr) << what << ": " << problem;
}

// The damaged forms of a file: every cut in `cuts` (clamped to its size),
// emptied, and noise of its own length (seeded, at most 64 KiB) - also noise
// behind its first `keep_head` bytes, so the header still passes.
void expect_every_damage_kept(Check check, const Bytes &data, const std::string &name,
                              std::vector<size_t> cuts, size_t keep_head) {
    cuts.push_back(data.size() / 2);
    cuts.push_back(data.size() > 0 ? data.size() - 1 : 0);
    for (size_t cut : cuts)
        if (cut <= data.size())
            expect_kept(check, Bytes(data.begin(), data.begin() + cut),
                        name + " cut to " + std::to_string(cut) + " bytes");
    expect_kept(check, Bytes(), name + " emptied");
    std::mt19937 rng(uint32_t(data.size()));
    Bytes noise(std::min<size_t>(data.size(), 65536));
    for (uint8_t &b : noise) b = uint8_t(rng());
    expect_kept(check, noise, name + " as noise");
    for (size_t i = 0; i < keep_head && i < noise.size(); i++) noise[i] = data[i];
    expect_kept(check, noise, name + " as noise behind its header");
}

struct FuzzRegression {
    const char *decoder;
    Check check;
};

class FuzzerRegressionInputs : public ::testing::TestWithParam<FuzzRegression> {};

TEST_P(FuzzerRegressionInputs, KeepTheDecodersPromises) {
    const FuzzRegression &c = GetParam();
    std::vector<std::string> inputs = files_in(std::string(FIXTURE_DIR) + "/damaged/" + c.decoder);
    ASSERT_FALSE(inputs.empty()) << "tests/fixtures/damaged/" << c.decoder << " holds the seeds";
    for (const std::string &path : inputs) expect_kept(c.check, read_file(path), path);
}

INSTANTIATE_TEST_SUITE_P(DamagedData, FuzzerRegressionInputs,
                         ::testing::Values(FuzzRegression{"wave_script", check_wave_script},
                                           FuzzRegression{"font_sheet", check_font_sheet},
                                           FuzzRegression{"bmp", check_bmp},
                                           FuzzRegression{"settings", check_settings},
                                           FuzzRegression{"scores", check_scores}),
                         [](const auto &info) { return std::string(info.param.decoder); });

TEST(DamagedGameData, WaveScriptsCutAtEveryByteEmptiedOrNoise) {
    std::vector<std::string> scripts = files_in(DATA_DIR, "wave", ".dat");
    ASSERT_FALSE(scripts.empty()) << "no wave scripts in " << DATA_DIR;
    for (const std::string &path : scripts) {
        Bytes data = read_file(path);
        // Every cut: inside a record head, a parameter or a text.
        for (size_t cut = 0; cut < data.size(); cut++)
            expect_kept(check_wave_script, Bytes(data.begin(), data.begin() + cut),
                        path + " cut to " + std::to_string(cut));
        expect_every_damage_kept(check_wave_script, data, path, {}, 0);
    }
}

TEST(DamagedGameData, PicturesAndTheFontSheetCutEmptiedOrNoise) {
    std::vector<std::string> pictures = files_in(DATA_DIR, "", ".bmp");
    ASSERT_GE(pictures.size(), 47u) << "the pictures and font.bmp belong in " << DATA_DIR;
    for (const std::string &path : pictures)
        // Cuts inside the file header, the info header and the first row.
        expect_every_damage_kept(check_bmp, read_file(path), path, {1, 2, 13, 14, 53, 54, 60}, 54);
}

TEST(DamagedGameData, FontSheetsWithNoiseInTheirPixels) {
    // Noise sheets of every size class: empty, border only, thin, full.
    std::mt19937 rng(7);
    for (int w : {0, 1, 2, 3, 17, 96})
        for (int h : {0, 1, 2, 5, 72}) {
            Bytes sheet{uint8_t(w), uint8_t(h)};
            for (int i = 0; i < w * h; i++) sheet.push_back(uint8_t(rng() % 3 * 120));
            expect_kept(check_font_sheet, sheet,
                        "noise sheet " + std::to_string(w) + "x" + std::to_string(h));
        }
}

}  // namespace
