/*
 * Loads the user settings before game_main runs and returns its result.
 */
#include "game/shell.h"
#include "game/user_settings.h"

int main(int argc, char **argv) {
    load_user_settings();
    return game_main(argc, argv);
}
