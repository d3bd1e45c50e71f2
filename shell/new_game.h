// The one way a game begins: the start-up, the tests and the tools all call
// new_game, so that no game starts from what an earlier one left.
#pragma once

#include "game/assists.h"
#include "game/difficulty.h"

struct GameStart {
    int level = 0;   // 0: the title menu
    difficulty_level difficulty = DIFFICULTY_NORMAL;
    unsigned seed = 1;   // of rand, which frand and the effects draw from; 1 as a fresh process
};

// Puts everything a game can change back as a fresh process has it: live
// input (no replay), no instant fades, the main loop's and the menu's
// memory, level 0 and the campaign's flags, the play frame's clocks (the
// star stream, the comets, the scroll, the frame rate), no level (script,
// state, backdrop), a new ship, empty object lists, no particles, the star
// stream on, the camera and the clock. Then sets the difficulty, seeds rand
// and, for a level other than 0, starts it as the title's W + digit does
// (which needs the start-up's display, font and pictures); level 0 leaves
// the title for the next turn of the main loop.
//
// The program's own state stays: settings, the control table, display and
// sound settings, the loaded pictures and sounds (reset_program_settings in
// shell/user_settings.h puts the settings back).
// `assisted`: the assists the game starts with (none unless asked).
void new_game(const GameStart &start, const assists &assisted = assists());
