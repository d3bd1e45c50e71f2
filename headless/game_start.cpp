#include "headless/game_start.h"

#include "core/resources.h"
#include "core/world.h"
#include "game/menu.h"
#include "game/player.h"
#include "game/shell.h"
#include "render/engine.h"

#include <unistd.h>

namespace headless {

void start_game_in(const std::string &dir) {
    if (chdir(dir.c_str()) != 0) fatal_error("Couldn't enter the data directory: %s", dir.c_str());
    level_number = 0;
    menu_active = 1;
    screen_changed = 1;
    quit_requested = 0;
    saved_score = 0;
    wind_stop_time = 0;
    menu_selection = 0;
    menu_down_time = menu_up_time = 0;
    confirm_was_down = 0;
    open_display(screen_width, screen_height);
    open_audio();
    load_sounds();
    load_font();
    load_pictures();
    // One ship for the whole process, as in the game; each start resets it.
    if (!the_player) the_player = new player_type();
    the_player->score = 0;
    the_player->weapon = 1;
    the_player->shield = 0;
    camera_x = view_width * 0.5;
    camera_y = 0.5;
    begin_main_loop();
}

}  // namespace headless
