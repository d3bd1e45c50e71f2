// STUB
#include "game/wave_script.h"
WaveEntry *wave_table = nullptr;
int wave_index = 0;
char *wave_texts[max_wave_texts];
int wave_text_count = 0;
void load_wave_script() { delete[] wave_table; wave_table = new WaveEntry[max_wave_entries]; wave_table[0] = {1e10, 1e10, 1e10, 1e10}; wave_index = 0; }
int decode_wave_script(const unsigned char *, long) { return 0; }
