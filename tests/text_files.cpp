#include "tests/text_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string temporary_folder(const char *prefix) {
    std::string name = std::string("/tmp/") + prefix + ".XXXXXX";
    EXPECT_NE(mkdtemp(name.data()), nullptr);
    return name;
}

void write_text(const std::string &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
