#include "shell/command_line.h"
#include "shell/replay_summary.h"
#include "shell/shell.h"
#include "shell/user_settings.h"
#include "render/data_dir.h"

#include <cstdio>
#include <string>

// The command line comes first: --help, --version and a command line in
// error end the program before settings.ini is read or anything opens.
// An installed program has its data folder compiled in (SHOOTER_DATA_DIR);
// the build folder's programs have it empty and read the working directory.
// `-data DIR` overrides either.
int main(int argc, char **argv) {
    CommandLine options;
    std::string error = parse_command_line(argc, argv, &options);
    int status = exit_before_start(options, error, game_version, stdout, stderr);
    if (status >= 0) return status;
    set_data_dir(SHOOTER_DATA_DIR);
    load_user_settings();
    return game_main(options);
}
