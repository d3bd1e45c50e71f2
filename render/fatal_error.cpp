// The one fatal path of every build.
#include "render/engine.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void fatal_error(const char *format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fprintf(stderr, "%s\n", text);
    fflush(stderr);
    show_fatal_message(text);
    // A fatal error is a failure, so the status says so.
    exit(1);
}

}  // namespace engine
