#include "game/shell.h"

int main(int argc, char **argv) { return game_main(argc, argv); }
