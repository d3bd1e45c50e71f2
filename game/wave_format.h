// The byte layout of a wave-script record, shared by the game's reader and
// the level tool so that both read a script the same way.
#pragma once

const double wave_time_step = 0.05;   // script seconds per delay step
const double wave_y_step = 0.05;      // world units per y step
const int wave_terminator = 255;      // delay, y and kind all 255 end a script
const int wave_text_kind = 103;       // the parameter is a zero-terminated text

struct WaveRecord {
    int delay, y, kind;
    int param;                   // -1 when the data ends before it; 0 for texts
    const unsigned char *text;   // kind 103: its bytes in the data, not terminated
    long text_length;            // bytes before its zero byte (or the end of the data)
};

struct WaveCursor {
    const unsigned char *data;
    long size;
    long pos;
};

// Reads the next record at the cursor. Returns 0 at the terminator or when
// the data ends inside delay, y or kind (that record is dropped).
int next_wave_record(WaveCursor &cursor, WaveRecord &record);
