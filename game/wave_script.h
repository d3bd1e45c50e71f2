// The level's wave script: binary spawn records read into a table.
#pragma once

struct WaveEntry {
    double time;    // script seconds at which it falls due
    double y;       // world units
    double kind;
    double param;   // -1 when missing; for kind 103 the index into wave_texts
};

const int max_wave_entries = 8192;   // including the sentinel
const int max_wave_texts = 256;
const int max_wave_text_length = 1024;   // including the terminating zero

extern WaveEntry *wave_table;   // records, then a sentinel at time 1e10
extern char *wave_texts[max_wave_texts];
extern int wave_text_count;

// Reads "wave%d.dat" of level_number, replacing the previous script.
void load_wave_script();
// No script, as before the first level: wave_table null, no texts.
void free_wave_script();
// Decodes a script from memory (the file reader and the tools share it).
// Returns the number of records stored.
int decode_wave_script(const unsigned char *data, long size);
