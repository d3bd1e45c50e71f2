// Every unit test runs with the player's folders (and testing::TempDir()) in
// a temporary place of the binary's own, so that a game begun at New game
// keeps its replay and its progress there and never in the home of whoever
// runs the tests. A test that needs folders of its own points the variables
// elsewhere and puts them back.
#include "tests/text_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class TemporaryPlayerFolders : public testing::Environment {
public:
    void SetUp() override {
        root = temporary_folder("unit_tests_player");
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        // testing::TempDir() too, so that the tests' fixed file names are
        // this run's own: the package build's tests and the sanitizer run
        // beside them wrote the same /tmp/chooser.rpl at once.
        std::filesystem::create_directory(root + "/tmp");
        setenv("TEST_TMPDIR", (root + "/tmp").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

private:
    std::string root;
};

testing::Environment *const player_folders = testing::AddGlobalTestEnvironment(new TemporaryPlayerFolders);

}  // namespace
