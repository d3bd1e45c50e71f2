// A test-only pilot for the headless binding: each frame it reads the
// object lists, picks a height to fly at (the nearest threat's, or a pick-up
// when nothing threatens), dodges what would hit the ship within a short
// horizon, and holds Control. It drives the real game only through the key
// array and the virtual clock, and keeps per-level records of a run.
#pragma once

#include <string>
#include <vector>

namespace autopilot {

// Runs the start-up of the real game in `dir` (display, audio, sounds, font,
// pictures, the ship, camera), up to the main loop; the title menu is shown.
// The headless clock advances `frame_ms` per read, so one turn of the main
// loop is one frame of that length.
void start_game_in(const std::string &dir, int frame_ms);
// The same with a command line ("-record FILE", "-warp N", ...).
void start_game_in(const std::string &dir, int frame_ms, const std::vector<std::string> &args);

// Sets the arrow keys and Control for the next frame from what is on screen.
// With the ship dead, or outside play, every key is released.
void steer();

// What one level of a run looked like. Times are virtual seconds since the
// level started; -1 when it did not happen.
struct LevelRecord {
    int level = 0;
    double boss_seen = -1, boss_killed = -1, completed = -1;
    int bosses_seen = 0, bosses_killed = 0;
    int deaths = 0;
    double damage = 0;   // health and shield lost
    int boss_deaths = 0;        // of those, after the boss appeared
    double boss_damage = 0;
    int score = 0;       // the ship's score when the level ended
};

struct Run {
    int invulnerable = 0;   // keep the ship topped up so that nothing kills it
    std::vector<LevelRecord> levels;
    // Bookkeeping between turns.
    int level_started_ms = 0;
    int was_alive = 1;
    double last_health = 0, last_shield = 0;
    std::vector<const void *> bosses;   // bosses alive after the last turn
};

// One turn of the main loop under the autopilot: steer, run the turn, then
// update the run's records (a new level opens a new record). A turn that
// asks the game to end (the end record, the quit key) ends the program with
// status 0, as the main loop does.
void play_turn(Run &run);

// Starts level `n` at once, as the title menu's W + digit does.
void warp_to_level(Run &run, int n);
// Opens the run's record of the level just started (by new_game, say);
// warp_to_level opens its own.
void open_record(Run &run);

// How far ahead the pilot looks when dodging (0.8 s by default); a shorter
// look makes a weaker pilot, closer to a person's reactions.
void set_lookahead(double seconds);

// How long the pilot holds a stick choice before choosing again (0 by
// default: every frame); a person reacts a few tenths of a second late.
void set_reaction(double seconds);

// A named pilot: a kind of player, by how far ahead it sees threats and how
// long it holds each stick choice. The difficulty table and the Easy
// campaign run use these.
struct Pilot {
    const char *name;
    double lookahead, reaction;   // seconds
};
extern const Pilot pilots[];
extern const int pilot_count;
// The pilot called `name` ("casual", "skilled", "expert"), or nullptr.
const Pilot *find_pilot(const char *name);
// Sets the lookahead and reaction of `pilot`.
void use_pilot(const Pilot &pilot);

// Virtual seconds since the start of the headless clock.
double virtual_seconds();

// "level 1: boss at 212.3 s, killed at 240.1 s, ..." for each record.
std::string describe(const LevelRecord &r);

}  // namespace autopilot
