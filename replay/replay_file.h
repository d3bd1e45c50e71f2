// The replay file: a header, the stream of inputs the game logic took, and
// the summary of the game at its end. Little-endian throughout.
//
//   "SHRP"  u16 format version  u8 n + n bytes program version
//   u8 start level (0: the title menu)  u32 seed
//   u8 n + n bytes difficulty
//   u8 game speed (percent)  u8 invincible (0 or 1)
//   u8 start point (0: the level's start, 1: the checkpoint before its boss)
//   u8 from the title (0 or 1)
//   u32 n + n bytes of input events (see replay/replay.cpp)
//   u8 n + n x i64 summary values
//
// Every count is checked against the bytes left and a fixed maximum before
// anything is allocated for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace replay {

// Format 6 adds the start point and whether the game began at the title's
// New game; format 5 added the assists to format 4's header. A format 5
// file is read as a game from the level's start not begun at the title, a
// format 4 file as that and without assists. 2 and 3 kept device keys, which no longer mean
// anything to the game, and are refused with a clear message.
constexpr int format_version = 6;
constexpr int oldest_format_read = 4;
constexpr int max_difficulty_length = 16;
constexpr size_t max_events_bytes = 64u << 20;
constexpr size_t max_file_bytes = max_events_bytes + 1024;
// A recording ends the game when its input reaches this, so that the file
// stays one the reader takes: the margin holds the last turns' events.
constexpr size_t max_recorded_events = max_events_bytes - (1u << 20);
constexpr int max_version_length = 64;

// The game at the end of a run, in the order of summary_field_names.
constexpr int summary_fields = 11;
extern const char *const summary_field_names[summary_fields];
struct Summary {
    int64_t values[summary_fields] = {};
};

struct File {
    std::string program_version;
    int start_level = 0;
    uint32_t seed = 0;
    // The game's difficulty when the recording began, by the name settings.ini
    // uses; a game started from the title chooses again in the recorded input.
    std::string difficulty = "normal";
    // The assists when the recording began: the game clock's share of real
    // time (50-100 percent) and invincibility.
    int speed = 100;
    int invincible = 0;
    // 1: the level began at the checkpoint before its boss (boss practice).
    int at_boss = 0;
    // 1: a game begun at the title's New game, as every kept replay is; it
    // ends where the player leaves it (Back to title, Try again, New game).
    int from_title = 0;
    std::vector<uint8_t> events;
    Summary summary;
};

std::vector<uint8_t> encode(const File &file);
// False with a one-line reason when the bytes are not a replay this reader
// understands.
bool decode(const uint8_t *data, size_t size, File *file, std::string *error);
// Reads at most max_file_bytes; false with a reason when the file is
// missing, too large or not a replay.
bool read_file(const std::string &path, File *file, std::string *error);
bool write_file(const std::string &path, const File &file, std::string *error);

// "replay matches", or each field that differs with both values.
std::string compare(const Summary &recorded, const Summary &played);

}  // namespace replay
