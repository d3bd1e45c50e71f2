// The title's screens of rows (Options, the difficulty).
#pragma once

#include "render/engine.h"

// What the title's screens of rows (Options, the difficulty) share: the
// title picture with a dark panel and a heading over it, so the rows read
// over the title's labels, and a wait until none of `commands` is held, so
// that a key that ends one screen does not start the next thing.
void draw_panel_over_title(int x0, int y0, int x1, int y1, const char *heading);
// The distance between two rows of text in such a panel.
int panel_pitch();
void wait_for_release(const command *commands, int n);
