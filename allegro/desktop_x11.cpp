/*
 * Asks the window manager and X server for things over Allegro's own connection. Each call returns
 * at once without a display, and otherwise works between XLOCK and XUNLOCK, so a path past XLOCK
 * must reach XUNLOCK. Full screen concerns the managed top-level window, the cursor _xwin.window.
 */
#include "allegro/desktop_x11.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>

namespace desktop_x11 {

namespace {

// The top-level window the window manager sees.
Window managed_window() { return _xwin.wm_window ? _xwin.wm_window : _xwin.window; }

}  // namespace

int work_area(int *w, int *h) {
    if (!_xwin.display) return 0;
    int found = 0;
    XLOCK();
    // With True no atom is created; None means nobody has named the property, and w and h keep the
    // caller's values.
    Atom workarea = XInternAtom(_xwin.display, "_NET_WORKAREA", True);
    if (workarea != None) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(_xwin.display, DefaultRootWindow(_xwin.display), workarea, 0, 4,
                               False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data && format == 32 && count >= 4) {
            // Format 32 properties come back as longs, whatever their size.
            const long *area = reinterpret_cast<const long *>(data);
            *w = int(area[2]), *h = int(area[3]);
            found = *w > 0 && *h > 0;
        }
        if (data) XFree(data);
    }
    XUNLOCK();
    return found;
}

void make_full_screen(int on) {
    if (!_xwin.display) return;
    XLOCK();
    Display *d = _xwin.display;
    const Window w = managed_window();
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;   // add or remove
    e.xclient.data.l[1] = long(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
    e.xclient.data.l[3] = 1;   // from a normal program
    // Window managers listen on the root window with these masks, so the message goes there
    // although it names w.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    if (on) XMoveWindow(d, w, 0, 0);
    XFlush(d);
    XUNLOCK();
}

void hide_pointer(int hide) {
    if (!_xwin.display) return;
    XLOCK();
    Display *d = _xwin.display;
    if (hide) {
        static const char nothing[8] = {0};
        Pixmap blank = XCreateBitmapFromData(d, _xwin.window, nothing, 8, 8);
        XColor black = {};
        // The blank bitmap is also the mask, so no pixel gets drawn.
        Cursor none = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
        XDefineCursor(d, _xwin.window, none);
        // The server keeps the cursor for as long as the window uses it, so the handles can go
        // now.
        XFreeCursor(d, none);
        XFreePixmap(d, blank);
    } else {
        XUndefineCursor(d, _xwin.window);
    }
    XFlush(d);
    XUNLOCK();
}

}  // namespace desktop_x11
