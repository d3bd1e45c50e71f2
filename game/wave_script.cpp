// The level's wave script: reads "wave%d.dat" into wave_table and wave_texts.
#include "game/wave_script.h"

#include "game/campaign.h"
#include "game/wave_format.h"
#include "render/data_dir.h"

#include <cstdio>
#include <cstring>
#include <vector>

WaveEntry *wave_table = nullptr;
char *wave_texts[max_wave_texts];
int wave_text_count = 0;

namespace {

// The table's storage, kept for the program's run: it has one size, and a
// level's 256 KiB made at its start and freed at the game's end came and
// went between playbacks. wave_table points here while a script is loaded.
WaveEntry wave_storage[max_wave_entries];

// Far beyond any real script (8191 records and 256 texts of 1 KiB); a larger
// file is read only this far, so a damaged one cannot exhaust memory.
const long max_wave_file_size = 16L << 20;

const double sentinel_time = 10000000000.0;

void free_wave_texts() {
    for (int i = 0; i < wave_text_count; i++) {
        delete[] wave_texts[i];
        wave_texts[i] = nullptr;
    }
    wave_text_count = 0;
}

// A heap copy of a text cut to what the text buffer holds.
char *copy_wave_text(const unsigned char *text, long length) {
    if (length > max_wave_text_length - 1) length = max_wave_text_length - 1;
    char *copy = new char[length + 1];
    memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

}  // namespace

void free_wave_script() {
    wave_table = nullptr;
    free_wave_texts();
}

int decode_wave_script(const unsigned char *data, long size) {
    // The table has one size: filled again by every decode.
    wave_table = wave_storage;
    free_wave_texts();

    WaveCursor cursor{data, size < 0 ? 0 : size, 0};
    WaveRecord record;
    int count = 0;
    double t = 0;
    // The last slot is kept for the sentinel; records beyond it are dropped.
    while (count < max_wave_entries - 1 && next_wave_record(cursor, record)) {
        t += record.delay * wave_time_step;
        WaveEntry &e = wave_table[count];
        e.time = t;
        e.y = record.y * wave_y_step;
        e.kind = record.kind;
        if (record.kind == kind_text) {
            // The text table is full: the script ends here, as at the record limit.
            if (wave_text_count == max_wave_texts) break;
            e.param = wave_text_count;
            wave_texts[wave_text_count++] = copy_wave_text(record.text, record.text_length);
        } else {
            e.param = record.param;
        }
        count++;
    }
    wave_table[count] = {sentinel_time, sentinel_time, sentinel_time, sentinel_time};
    return count;
}

void load_wave_script() {
    char name[32];
    snprintf(name, sizeof name, "wave%d.dat", level_number);
    std::vector<unsigned char> data;
    if (FILE *f = fopen(data_file(name).c_str(), "rb")) {
        unsigned char chunk[4096];
        size_t n;
        while (long(data.size()) < max_wave_file_size && (n = fread(chunk, 1, sizeof chunk, f)) > 0)
            data.insert(data.end(), chunk, chunk + n);
        fclose(f);
    }
    // A missing script is an empty level.
    decode_wave_script(data.data(), long(data.size()));
}
