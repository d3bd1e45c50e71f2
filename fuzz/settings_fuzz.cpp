// Fuzz target: see check_settings in tests/shell/damaged_data_test_checks.h. A broken
// promise aborts, which libFuzzer reports as a crash with its input.
#include "tests/shell/damaged_data_test_checks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (const char *problem = check_settings(data, size)) {
        fprintf(stderr, "check_settings: %s\n", problem);
        abort();
    }
    return 0;
}
