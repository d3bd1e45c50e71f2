// What the binding asks of the page (web/shell.html) and the browser: the
// canvas, the pad, the display's refresh, full screen, messages, downloads.
// The only file that holds JavaScript of the binding's own, beside audio.cpp.
#pragma once

#include "render/pad.h"

#include <cstdint>

namespace web_page {

// Sizes the canvas to the frame; `smooth` filters it where it is scaled.
void open_canvas(int width, int height, int smooth);
// Puts width x height RGBA pixels into the canvas.
void show_frame(const uint32_t *rgba, int width, int height);
// Gives the browser its turn until the display's next refresh (or, with
// `frame_rate` above 0, until that rate's next frame is due).
void wait_for_refresh(int frame_rate);
// The first pad in the standard layout; `connected` 0 when there is none.
void read_pad(engine::PadReading *reading);
// Asks for full screen or leaves it; 1 when the browser granted the change.
int set_full_screen(int full);
// A message in the page's own words (a fatal error).
void show_message(const char *text);
// Offers the file at `path` (in the program's files) as a download.
void download_file(const char *path);

}  // namespace web_page
