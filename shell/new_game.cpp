// A new game from every owner of a game's state (tools/state_owners.txt).
#include "shell/new_game.h"

#include "core/world.h"
#include "effects/backdrop.h"
#include "effects/particles.h"
#include "game/assists.h"
#include "game/campaign.h"
#include "game/level.h"
#include "game/object.h"
#include "game/play.h"
#include "game/player.h"
#include "render/engine.h"
#include "replay/replay.h"
#include "shell/menu.h"
#include "shell/practice.h"
#include "shell/shell.h"

#include <cstdlib>

void new_game(const GameStart &start, const assists &assisted) {
    replay::reset();
    instant_fades = 0;
    reset_main_loop();
    reset_menu();
    reset_practice();
    reset_campaign();
    reset_play();
    close_level();
    // The ship before the lists: it may be in one, and the lists delete what they hold.
    reset_player();
    reset_object_lists();
    reset_particles();
    reset_star_stream();
    reset_world();
    current_difficulty = start.difficulty;
    reset_assists(assisted);
    srand(start.seed);
    if (start.level == 0) return;
    level_number = start.level;
    menu_active = 0;
    start_level();
}
