// The panel of rows over the title picture that Options and the difficulty
// chooser share.
#include "shell/panel.h"

#include "core/resources.h"
#include "core/world.h"
#include "render/font.h"

int panel_pitch() { return line_height + 3; }

// The panel is a quad, which every binding draws into the frame, OpenGL's
// included.
void draw_panel_over_title(int x0, int y0, int x1, int y1, const char *heading) {
    clear_frame();
    draw_sprite(back_buffer, bmp_menu, (screen_width - bmp_menu->w) / 2, (screen_height - bmp_menu->h) / 2);
    const int xs[4] = {x0, x1 - 1, x1 - 1, x0}, ys[4] = {y0, y0, y1 - 1, y1 - 1};
    const int rgb[4] = {0x0c1430, 0x0c1430, 0x060814, 0x060814};
    shaded_quad(back_buffer, xs, ys, rgb);
    rect(back_buffer, x0, y0, x1 - 1, y1 - 1, makecol(70, 110, 200));
    draw_text_centred(back_buffer, font, screen_width / 2, y0 + panel_pitch() / 2, 255, 250, 225, 255, "%s",
                      heading);
}

void wait_for_release(const command *commands, int n) {
    for (;;) {
        int held = 0;
        for (int i = 0; i < n; i++) held |= command_held(commands[i]);
        if (!held || close_requested()) return;
        pump_messages();
        idle(1);
        clock_ms();
    }
}
