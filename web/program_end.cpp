// The page's program ends by exit, whatever the browser still has pending.
// A return from main ends the runtime only when no call of the browser's
// (a frame's wait, a sound) is outstanding at that moment; otherwise the
// page never hears that the program ended, nor saves the player's files.
// The exit is made from a call of its own, where the runtime catches the
// exception it ends with (from a frame's wait it would reach the console).
// shell/main.cpp's main is compiled here as program_main (web/CMakeLists.txt).
#include <emscripten.h>

int program_main(int argc, char **argv);

namespace {

int exit_status = 0;

void end_program(void *) { emscripten_force_exit(exit_status); }

}  // namespace

int main(int argc, char **argv) {
    exit_status = program_main(argc, argv);
    emscripten_async_call(end_program, nullptr, 0);
    return exit_status;
}
