// Fuzz target: the replay reader. Whatever the bytes, decode either refuses
// them with a reason or gives a file that encodes back to the same bytes (an
// older format: to bytes of the current one that do); it
// never reads past the input or allocates more than the input holds.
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
    std::vector<uint8_t> again = replay::encode(file);
    // An older format is written in the current one: that must then read
    // back and write the same bytes.
    const int version = data[4] | data[5] << 8;
    std::vector<uint8_t> written;
    if (version < replay::format_version) {
        replay::File newer;
        if (!replay::decode(again.data(), again.size(), &newer, &error)) {
            fprintf(stderr, "an older replay written anew does not read back: %s\n", error.c_str());
            abort();
        }
        written = again;
        data = written.data();
        size = written.size();
        again = replay::encode(newer);
    }
    if (again.size() != size || memcmp(again.data(), data, size) != 0) {
        fprintf(stderr, "a replay read back does not write the same bytes\n");
        abort();
    }
    return 0;
}
