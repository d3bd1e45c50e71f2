// What the Allegro binding asks of the X desktop that Allegro 4 has no call
// for: the work area, the window manager's full screen, a hidden pointer.
// Every call works on Allegro's own X connection and window.
#pragma once

namespace desktop_x11 {

// The part of the desktop that panels leave free (_NET_WORKAREA); 0 when
// the desktop does not say.
int work_area(int *w, int *h);

// Asks the window manager to show Allegro's window full screen (or not),
// and puts it at the top-left corner, which is all there is to it with no
// window manager.
void make_full_screen(int on);

// Hides the pointer over Allegro's window, or gives it back.
void hide_pointer(int hide);

}  // namespace desktop_x11
