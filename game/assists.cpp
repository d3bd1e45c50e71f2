/*
 * Keeps the assists in force and a mark that a reset recomputes but a later change only raises.
 */
#include "game/assists.h"

assists current_assists;
int game_assisted = 0;

int any_assist(const assists &a) { return a.speed != 100 || a.invincible; }

void reset_assists(const assists &a) {
    current_assists = a;
    game_assisted = any_assist(a);
}

void take_assists(const assists &a) {
    current_assists = a;
    if (any_assist(a)) game_assisted = 1;
}
