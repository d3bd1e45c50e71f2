/*
 * Creates temporary folders, reads and writes whole files in binary, and swaps XDG_CONFIG_HOME for
 * the whole process, point_at() saving what restore() puts back.
 */
#include "tests/text_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string temporary_folder(const char *prefix) {
    std::string name = std::string("/tmp/") + prefix + ".XXXXXX";
    // mkdtemp() fills in the six X's inside name itself, so the returned string is the real
    // folder.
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

void config_home_override::point_at(const std::string &folder) {
    const char *was = getenv("XDG_CONFIG_HOME");
    had = was != nullptr;
    // Copied before setenv(), which may invalidate the pointer from getenv().
    if (was) old = was;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

void config_home_override::restore() {
    if (had) setenv("XDG_CONFIG_HOME", old.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}
