/*
 * Gathers textured, coloured quads in one array and draws each run that shares a texture with a
 * single glDrawArrays call. Quads wait there until the texture changes, the array fills or
 * draw_additive_batch is called, so the last run needs that call to appear.
 */
#include "gl/additive_batch.h"

#include "gl/draw.h"

#include <GL/gl.h>

namespace gl {

namespace {

struct Vertex {
    GLfloat u, v;
    GLfloat r, g, b, a;
    GLfloat x, y;
};

// A full screen of particles is a few hundred; more is drawn in runs.
const int max_quads = 1024;
Vertex vertices[max_quads * 4];
int quads = 0;
unsigned batch_texture = 0;

}  // namespace

void add_additive_quad(unsigned texture, float u, float v, float x0, float y0, float x1, float y1, float r,
                       float g, float b, float a) {
    // Must come before batch_texture changes, as the waiting quads need the old one. It also
    // empties the array, so quad 1025 goes into slot 0.
    if (quads > 0 && (texture != batch_texture || quads == max_quads)) draw_additive_batch();
    batch_texture = texture;
    // Corners top-left, top-right, bottom-right, bottom-left.
    Vertex *q = vertices + quads * 4;
    q[0] = {0, 0, r, g, b, a, x0, y0};
    q[1] = {u, 0, r, g, b, a, x1, y0};
    q[2] = {u, v, r, g, b, a, x1, y1};
    q[3] = {0, v, r, g, b, a, x0, y1};
    quads++;
}

void draw_additive_batch() {
    if (quads == 0) return;
    const int n = quads;
    quads = 0;   // first: the state calls below end here again
    glDisable(GL_DITHER);
    textured(GL_ONE, GL_ONE, 1, 1);
    glBindTexture(GL_TEXTURE_2D, batch_texture);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &vertices[0].r);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
    // Uses n because quads is already 0; 3 quads give 12 vertices.
    glDrawArrays(GL_QUADS, 0, n * 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Discards the waiting quads undrawn; later ones overwrite their vertices.
void drop_additive_batch() { quads = 0; }

int additive_quads_waiting() { return quads; }

}  // namespace gl
