// The level's state: set at its start, rewound at a checkpoint.
#include "game/level_state.h"

#include "game/wave_script.h"

double level_clock = 0;
double checkpoint_clock = 0;
int wave_index = 0;
double level_end_time = 0;
double death_time = 0;
Bitmap *backdrop = nullptr;

void reset_level_state() {
    backdrop = nullptr;   // a canvas the program keeps for every level
    checkpoint_clock = 0;
    level_end_time = 0;
    rewind_level(0);
}

void rewind_level(double clock) {
    level_clock = clock;
    death_time = 0;
    // Counts from the table's start, so the clock may move either way.
    wave_index = 0;
    while (wave_table && wave_table[wave_index].time < level_clock) wave_index++;
}
