// The assists: what a player who cannot yet react at full speed asks of the
// game (the flashes are effects/comfort.h). At their defaults nothing here
// changes a frame of the game.
#pragma once

struct assists {
    int speed = 100;      // the game clock's share of real time, percent: 50-100
    int invincible = 0;   // the ship takes no damage
};

// Speed under 100 or invincibility: a game played so scores apart.
int any_assist(const assists &a);

// The assists of the game in play, and whether any was on at some moment
// of it (a game that had one scores in the Assisted table).
extern assists current_assists;
extern int game_assisted;

// A new game's: `a` in force (new_game).
void reset_assists(const assists &a);
// The assists changed while a game runs (the Options screen, a new game from
// the title): in force from now on; an assist once on marks the game.
void take_assists(const assists &a);
