// The particle blend of the builds that draw into a memory frame.
#include "render/blit.h"

namespace engine {

void draw_additive(Bitmap *target, Bitmap *sprite, int x0, int y0, int x1, int y1, int r, int g,
                   int b, int a) {
    additive_stretch_blit(target, sprite, x0, y0, x1, y1, r, g, b, a);
}

}  // namespace engine
