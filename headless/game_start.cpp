#include "headless/game_start.h"

#include "core/resources.h"
#include "core/world.h"
#include "game/shell.h"
#include "render/engine.h"

#include <unistd.h>

namespace headless {

void start_game_in(const std::string &dir) {
    if (chdir(dir.c_str()) != 0) fatal_error("Couldn't enter the data directory: %s", dir.c_str());
    start_up(0, nullptr);
    begin_main_loop();
}

}  // namespace headless
