// Fuzz target: the replay reader. Whatever the bytes, decode either refuses
// them with a reason or gives a file that, in the current format, encodes
// back to the same bytes (an older format's file is written as the current
// one); it never reads past the input or allocates more than the input holds.
#include "replay/replay_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    replay::File file;
    std::string error;
    if (!replay::decode(data, size, &file, &error)) {
        if (error.empty()) {
            fprintf(stderr, "refused without a reason\n");
            abort();
        }
        return 0;
    }
    if (size < 6 || (data[4] | data[5] << 8) != replay::format_version) return 0;
    std::vector<uint8_t> again = replay::encode(file);
    if (again.size() != size || memcmp(again.data(), data, size) != 0) {
        fprintf(stderr, "a replay read back does not write the same bytes\n");
        abort();
    }
    return 0;
}
