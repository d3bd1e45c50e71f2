// Levels: start, spawning of wave entries, checkpoints, level screens.
#pragma once

struct WaveEntry;

extern double checkpoint_clock;

void spawn_wave_entry(const WaveEntry &entry);
void start_level();
void build_level_backdrop();
void empty_lists();
void restart_player(int new_game);
void show_entering_level();
void show_level_completed();
