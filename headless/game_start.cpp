/*
 * Makes `dir` the working directory before the start-up calls run, so relative paths opened from
 * then on resolve inside it.
 */
#include "headless/game_start.h"

#include "core/resources.h"
#include "core/world.h"
#include "shell/shell.h"
#include "render/engine.h"

#include <unistd.h>

namespace headless {

void start_game_in(const std::string &dir) { start_game_in(dir, {}); }

void start_game_in(const std::string &dir, const std::vector<std::string> &args) {
    if (chdir(dir.c_str()) != 0) fatal_error("Couldn't enter the data directory: %s", dir.c_str());
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    // Ends the list as argv[argc] must; the count passed on leaves it out.
    argv.push_back(nullptr);
    start_up(int(args.size()), args.empty() ? nullptr : argv.data());
    begin_main_loop();
}

}  // namespace headless
