// Where the programs read their data: a folder given by `-data DIR` or
// compiled in by an installed build; empty means the working directory,
// which is how a build tree runs (build/data).
#pragma once

#include <string>

namespace engine {

// Remembers DIR (nullptr or "" is the working directory).
void set_data_dir(const char *dir);
const char *data_dir();

// NAME inside the data folder; an absolute NAME or an empty folder leaves
// it as it is.
std::string data_file(const char *name);

}  // namespace engine
