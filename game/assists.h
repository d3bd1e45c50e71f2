// Comfort and assists: what a player who cannot take sudden flashes, or
// cannot yet react at full speed, asks of the game. At their defaults
// nothing here changes a frame of the game.
#pragma once

struct assists {
    int speed = 100;      // the game clock's share of real time, percent: 50-100
    int invincible = 0;   // the ship takes no damage
};

// Speed under 100 or invincibility: a game played so scores apart.
int any_assist(const assists &a);

// settings.ini's [comfort] flashes = soft, for the program run: full-screen
// flashes become gentle changes.
extern int soft_flashes;

// The assists of the game in play, and whether any was on at some moment
// of it (a game that had one scores in the Assisted table).
extern assists current_assists;
extern int game_assisted;

// A new game's: `a` in force (new_game).
void reset_assists(const assists &a);
// The assists changed while a game runs (the Options screen, a new game from
// the title): in force from now on; an assist once on marks the game.
void take_assists(const assists &a);

// A full-screen flash's strength (0-255) as the player sees it: a quarter
// with soft flashes.
int flash_strength(int strength);

// The program's comfort settings back to full flashes (the start-up and
// reset_program_settings, through apply_settings).
void reset_comfort();
