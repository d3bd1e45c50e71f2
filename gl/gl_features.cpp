/*
 * Parses the current context's version and extension strings afresh on each call, caching nothing.
 */
#include "gl/gl_features.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace gl {

int gl_version() {
    const char *v = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    if (!v) return 0;
    const int major = atoi(v);
    const char *dot = strchr(v, '.');
    // atoi stops at the next dot, so "4.6.0" gives 46; the remainder keeps the minor to one digit.
    return major * 10 + (dot ? atoi(dot + 1) % 10 : 0);
}

int has_extension(const char *name) {
    const char *all = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
    if (!all) return 0;
    // The added spaces let the first and last names match too, and keep a name from matching
    // inside a longer one.
    const std::string list = std::string(" ") + all + " ";
    return list.find(std::string(" ") + name + " ") != std::string::npos;
}

}  // namespace gl
