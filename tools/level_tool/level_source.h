// Level scripts as readable text, one record per line, and their binary
// "wave%d.dat" form. Notation of a line (# starts a comment):
//
//   <delay> <y> <kind> [<param> | "<text>"]
//
//   delay  +1.5 script seconds after the previous record, or @12.0 absolute
//          script time; rounded to 0.05 steps. A gap over 12.75 s is filled
//          with `wait` records (kind 200, nothing spawns).
//   y      world units 0 to 2.0, rounded to 0.05 steps.
//   kind   a name (enemy1..enemy5, enemy8..enemy19, asteroids, small_asteroids,
//          checkpoint, health, text, weapon, shield, nuke, wait, boss, end)
//          or a number 0-255 (20-99 are refused).
//   param  0-255: the pattern of an enemy, the count of an asteroid group;
//          0 when left out. A text record takes a quoted text instead, with
//          the escapes \" \\ \n and \xHH.
#pragma once

#include "game/wave_format.h"

#include <string>
#include <vector>

const int max_script_records = 8191;   // the game keeps this many
const int max_script_texts = 256;
const int max_script_text_length = 1023;   // bytes before the zero byte

struct LevelRecord {
    int delay, y, kind, param;
    std::string text;   // kind 103
    int line;           // source line, 0 when decoded from binary
};

struct LevelScript {
    std::vector<LevelRecord> records;
    std::vector<std::string> messages;   // "file:line: error: ..." or "...: warning: ..."
    int errors = 0;
};

// The name of a kind, or null for kinds written as numbers.
const char *kind_name(int kind);
// A kind from its name or number; -1 if it is neither.
int kind_from_token(const std::string &token);

// Parses and checks a source; `file` names it in the messages.
LevelScript parse_level_source(const std::string &source, const std::string &file);
// The binary script of the records, terminator included.
std::vector<unsigned char> encode_level_script(const std::vector<LevelRecord> &records);
// The binary script back in the source notation. Damage (a record cut short,
// no terminator) is noted in `warnings`.
std::string print_wave_script(const unsigned char *data, long size,
                              std::vector<std::string> &warnings);
