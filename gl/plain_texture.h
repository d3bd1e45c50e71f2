// Untinted textured drawing through a fragment program that only samples
// the texture. Fixed-function texturing gives the same pixels but divides
// the coordinates by q at every pixel, which keeps software renderers off
// their fast path for screen-aligned rectangles; a plain lookup of a BGRA
// texture takes it (the frame scaled to 1440 x 1080 on one drawing
// thread: about 6 ms -> 1.8 ms).
#pragma once

namespace gl {

// Untinted textured drawing on (1) or off (0). Off, or where the context
// has no fragment programs, the fixed-function state set by the caller
// draws.
void plain_texture(int on);
// Forgets the program (its context is going away).
void forget_plain_texture();
// Whether plain_texture may use a program (1 by default); the choice holds
// from the next context.
void allow_plain_texture(int allowed);
// 1 when untinted drawing goes through the program.
int plain_texture_in_use();

}  // namespace gl
