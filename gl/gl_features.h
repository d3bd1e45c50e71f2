// What the current OpenGL context offers beyond 1.1.
#pragma once

namespace gl {

// "M.m..." of GL_VERSION as M * 10 + m; 0 without a context.
int gl_version();
// Whether `name` is one of the space-separated names of GL_EXTENSIONS.
int has_extension(const char *name);

}  // namespace gl
