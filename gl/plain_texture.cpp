/*
 * Switches a one-instruction fragment program on and off. The first call that needs it in a
 * context loads it and settles `state` as ready or missing; later calls reuse that answer, so a
 * failed load is not retried. forget_plain_texture sets `state` back to unknown, and the next use
 * loads afresh.
 */
#include "gl/plain_texture.h"

#include "gl/gl_features.h"
#include "gl/platform.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace gl {

namespace {

// Texel of unit 0 at texture coordinate set 0, as it is: REPLACE.
const char program_text[] =
    "!!ARBfp1.0\n"
    "TEX result.color, fragment.texcoord[0], texture[0], 2D;\n"
    "END\n";

enum { unknown, missing, ready };
int state = unknown;
int allowed = 1;
GLuint program = 0;

PFNGLGENPROGRAMSARBPROC gen_programs;
PFNGLDELETEPROGRAMSARBPROC delete_programs;
PFNGLBINDPROGRAMARBPROC bind_program;
PFNGLPROGRAMSTRINGARBPROC program_string;

int load() {
    if (!allowed || !has_extension("GL_ARB_fragment_program")) return missing;
    gen_programs = reinterpret_cast<PFNGLGENPROGRAMSARBPROC>(platform::gl_proc("glGenProgramsARB"));
    delete_programs = reinterpret_cast<PFNGLDELETEPROGRAMSARBPROC>(platform::gl_proc("glDeleteProgramsARB"));
    bind_program = reinterpret_cast<PFNGLBINDPROGRAMARBPROC>(platform::gl_proc("glBindProgramARB"));
    program_string = reinterpret_cast<PFNGLPROGRAMSTRINGARBPROC>(platform::gl_proc("glProgramStringARB"));
    if (!gen_programs || !delete_programs || !bind_program || !program_string) return missing;
    // Drains errors left by earlier calls, so that the check below answers for this program alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    gen_programs(1, &program);
    // Stays bound after loading: plain_texture then only has to flip the enable.
    bind_program(GL_FRAGMENT_PROGRAM_ARB, program);
    program_string(GL_FRAGMENT_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(strlen(program_text)),
                   program_text);
    if (glGetError() == GL_NO_ERROR) return ready;
    delete_programs(1, &program);
    program = 0;
    return missing;
}

// Loads the program on first use in a context; 1 when it is there.
int ready_to_use() {
    if (state == unknown) state = load();
    return state == ready;
}

}  // namespace

void plain_texture(int on) {
    if (!ready_to_use()) return;
    if (on) glEnable(GL_FRAGMENT_PROGRAM_ARB);
    else glDisable(GL_FRAGMENT_PROGRAM_ARB);
}

// Makes no OpenGL call: the program's name goes with its context.
void forget_plain_texture() {
    state = unknown;
    program = 0;
}

// Only load reads this, so a change waits until `state` is unknown again.
void allow_plain_texture(int allow) { allowed = allow; }

// May itself load the program, so it needs a current context.
int plain_texture_in_use() { return ready_to_use(); }

}  // namespace gl
