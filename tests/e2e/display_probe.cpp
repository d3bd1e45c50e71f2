// Shows a picture through the Allegro binding as the game would, with the
// display settings given on the command line, so the desktop tests can look
// at the binding alone:
//   display_probe [-window] [-scale N] [-nocap] [-frames N] PICTURE
// With -frames it presents N frames, prints how long they took and ends
// (bench/present_bench.sh). Otherwise it prints a line for every counted press of P, every change of focus and of
// P's held state;
// ends with status 0 when the window is asked to close, 2 on Escape.
#include "render/engine.h"
#include "render/live_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
    const char *picture = nullptr;
    int frames = 0;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "-window")) display_settings.windowed = 1;
        else if (!strcmp(argv[i], "-scale") && i + 1 < argc) display_settings.scale = atoi(argv[++i]);
        else if (!strcmp(argv[i], "-nocap")) display_settings.capped = 0;
        else if (!strcmp(argv[i], "-frames") && i + 1 < argc) frames = atoi(argv[++i]);
        else picture = argv[i];
    }
    if (!picture) fatal_error("usage: display_probe [-window] [-scale N] [-nocap] [-frames N] PICTURE");
    open_display(640, 480);
    Bitmap *shown = must_load_bitmap(picture);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    blit(shown, back_buffer, 0, 0, 0, 0, back_buffer->w, back_buffer->h);
    if (frames > 0) {
        present_frame();   // the first one may wait for the window
        const int start = clock_ms();
        for (int i = 0; i < frames; i++) present_frame();
        printf("%d presents in %d ms\n", frames, clock_ms() - start);
        return 0;
    }
    int focused = window_focused(), presses = 0, p_held = 0;
    for (;;) {
        blit(shown, back_buffer, 0, 0, 0, 0, back_buffer->w, back_buffer->h);
        present_frame();
        for (int n = live_take_key_press(KEY_P); n > 0; n--) printf("press P %d\n", ++presses);
        if (window_focused() != focused) printf("focus %d\n", focused = window_focused());
        if ((live_key[KEY_P] != 0) != p_held) printf("held P %d\n", p_held = live_key[KEY_P] != 0);
        if (close_requested()) return 0;
        if (live_take_key_press(KEY_ESC)) return 2;
    }
}
