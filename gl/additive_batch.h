// The particles' quads gathered and drawn together. A frame adds hundreds,
// each of a colour of its own; drawn one at a time, each was a draw of its
// own, and Mesa's software renderer keeps every draw's state (its colour
// among them) until the frame is rasterized: its working memory grew with
// the particles on screen. Gathered, the colour goes with the vertices and
// a sprite's run of quads is one draw.
#pragma once

namespace gl {

// A quad of the texture's (0, 0)-(u, v) over (x0, y0)-(x1, y1), added in the
// premultiplied colour (r, g, b, a) (0..1). Drawn when a quad of another
// texture comes, the store is full, or draw_additive_batch is called.
void add_additive_quad(unsigned texture, float u, float v, float x0, float y0, float x1, float y1, float r,
                       float g, float b, float a);
// Draws what was gathered, in order, and empties the store. Every other
// draw, clear, read, swap or texture change calls it first, so that nothing
// is drawn out of its order.
void draw_additive_batch();
// Forgets what was gathered without drawing it: the context it was for is
// gone.
void drop_additive_batch();
// How many quads wait to be drawn (for the tests).
int additive_quads_waiting();

}  // namespace gl
