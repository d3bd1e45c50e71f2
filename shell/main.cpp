#include "shell/shell.h"
#include "shell/user_settings.h"
#include "render/data_dir.h"

// An installed build names its data folder at configure time
// (SHOOTER_DATA_DIR); a build tree leaves it empty and reads the working
// directory. `-data DIR` overrides either.
int main(int argc, char **argv) {
    set_data_dir(SHOOTER_DATA_DIR);
    load_user_settings();
    return game_main(argc, argv);
}
