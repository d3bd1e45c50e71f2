// STUB: replaced by the font's implementation.
#include "render/font.h"
Font *font = nullptr;
int line_height = 0;
Font *build_font(Bitmap *) { Font *f = new Font(); f->line_height = 16; line_height = 16; return f; }
void draw_text(Bitmap *, Font *, int, int, int, int, int, int, const char *, ...) {}
void draw_text_centred(Bitmap *, Font *, int, int, int, int, int, int, const char *, ...) {}
int text_width(Font *, const char *) { return 0; }
