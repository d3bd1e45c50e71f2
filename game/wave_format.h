// The byte layout of a wave-script record, shared by the game's reader and
// the level tool so that both read a script the same way.
#pragma once

const double wave_time_step = 0.05;   // script seconds per delay step
const double wave_y_step = 0.05;      // world units per y step
const int wave_terminator = 255;      // delay, y and kind all 255 end a script

// What a record spawns, by its kind byte; the level tool's names in quotes.
const int kind_end = 0;                  // "end": the program ends
const int kind_first_ship = 1;           // "enemy1" .. "enemy19", the number of the picture;
const int kind_last_ship = 19;           //   kinds 6 and 7 are asteroids instead
const int kind_asteroids = 6;            // "asteroids": a group, each big or small at random
const int kind_small_asteroids = 7;      // "small_asteroids": a group of small ones
const int kind_last_enemy = 99;          // 20-99: enemies without a picture
const int kind_checkpoint = 100;         // "checkpoint"; 100-199 are items
const int kind_health = 102;             // "health"
const int kind_text = 103;               // "text": the parameter is a zero-terminated text
const int kind_weapon = 104;             // "weapon"
const int kind_shield = 105;             // "shield"
const int kind_nuke = 106;               // "nuke"
const int kind_last_item = 199;
const int kind_wait = 200;               // "wait": nothing spawns
const int kind_boss = 201;               // "boss"

// Ship kinds with rules of their own, named after what sets them apart.
const int kind_aimed_gunner = 1;      // one shot at the ship
const int kind_wobbler = 3;           // wobbles about its path; a spread pair at the ship
const int kind_twin_gunner = 4;       // two shots at the ship from offset muzzles
const int kind_charger = 8;           // turns toward the ship at mid-view and charges
const int kind_turret = 9;            // always faces the ship; pairs at two cooldowns
const int kind_plasma_gunner = 12;    // large shots straight ahead
const int kind_forward_gunner = 14;   // a pair of shots straight ahead
const int kind_one_shot = 15;         // unarmed, but fires once when well into the view
const int kind_ring_gunner = 16;      // eight shots all round
const int kind_beamer = 17;           // a beam with its hum
const int kind_vertical_gunner = 18;  // shoots up or down; flipped in the upper half
const int kind_diagonal_gunner = 19;  // a diagonal pair; faster on the later patterns

inline bool is_ship_kind(int kind) {
    return kind >= kind_first_ship && kind <= kind_last_ship && kind != kind_asteroids &&
           kind != kind_small_asteroids;
}

struct WaveRecord {
    int delay, y, kind;
    int param;                   // -1 when the data ends before it; 0 for texts
    const unsigned char *text;   // kind_text: its bytes in the data, not terminated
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
