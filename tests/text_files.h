// Small files for the tests of what the game reads and writes in the
// player's folders.
#pragma once

#include <string>

// A fresh folder under /tmp whose name starts with `prefix`.
std::string temporary_folder(const char *prefix);

void write_text(const std::string &path, const std::string &text);

// The whole file, or "" when it cannot be read.
std::string read_text(const std::string &path);

// Points XDG_CONFIG_HOME at a test's folder; restore() puts back what was
// there before, or its absence.
class config_home_override {
public:
    void point_at(const std::string &folder);
    void restore();

private:
    bool had = false;
    std::string old;
};
