// Writing a generated file in one go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False if the file cannot be created or fully written.
bool write_bytes(const std::string &path, const std::vector<uint8_t> &bytes);
