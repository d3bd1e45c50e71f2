// The data folder every loader reads from; only this file holds it.
#include "render/data_dir.h"

namespace engine {

static std::string current_data_dir;

void set_data_dir(const char *dir) {
    current_data_dir = dir ? dir : "";
    // "DIR/" and "DIR" are the same folder; "/" stays the root.
    while (current_data_dir.size() > 1 && current_data_dir.back() == '/')
        current_data_dir.pop_back();
}

const char *data_dir() { return current_data_dir.c_str(); }

std::string data_file(const char *name) {
    if (current_data_dir.empty() || name[0] == '/') return name;
    if (current_data_dir == "/") return "/" + std::string(name);
    return current_data_dir + "/" + name;
}

}  // namespace engine
