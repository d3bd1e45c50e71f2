// The replay layer: every input the game logic takes through the facade
// (the clocks, the game's commands and their presses, typed keys, a key
// chosen for rebinding, the window's focus and close request) passes through
// here, live, recorded or played back from a file. It keeps commands, never
// device keys, so a replay plays whatever keys either player bound. While a
// game is recorded or played back it sees command changes only when it reads
// the clock (clock_ms), so that both see the same; live play without a
// recording reads the devices directly.
#pragma once

#include "replay/replay_file.h"

#include <string>
#include <vector>

namespace replay {

// Live input, nothing kept: how every process starts.
void reset();

// From the start of the game on, every input is kept; finish() writes it.
// When the input kept reaches `most_events` bytes, the game is made to quit
// (the quit is recorded too), with a message, so that the file stays readable.
void begin_recording(const std::string &path, const std::string &program_version,
                     int start_level, uint32_t seed, const std::string &difficulty,
                     size_t most_events = max_recorded_events);

// The assists in force as the recording begins, for its header.
void record_assists(int speed, int invincible);
// Where the recorded game began, for its header: at the level's boss
// checkpoint, and at the title's New game (a kept replay).
void record_start(int at_boss, int from_title);

// Reads `path` and from then on gives its inputs instead of the live ones.
// False, with a one-line reason, for a file this program cannot use.
bool begin_playback(const std::string &path, const std::string &program_version, File *header,
                    std::string *error);
// The same from a file already read (tests, tools).
void begin_playback(const File &file);

bool recording();
bool playing();
// The game recorded or played back began at the title's New game (a kept
// replay's header says so): it ends where the player leaves it.
bool from_title();
// The file being written by the recording; empty when none is.
std::string recording_path();
// Playback stopped early: the player pressed X or Escape or closed the
// window, or the game asked for more than was recorded.
bool stopped_early();
std::string stop_reason();

// Timing of a playback: call at the start of every turn of the main loop
// (a waiting loop's turns end with engine::mark_wait_turn, which calls it).
void set_timing(bool on);
void mark_frame();
// "timedemo: N frames in S s; frame ms: mean M, median M, p99 P, worst W
// (frame K)", K counting the timed frames from 1.
std::string timing_line();
// The same line from frame times in milliseconds and their total.
std::string timing_summary(const std::vector<double> &frame_ms, double total_seconds);

// The viewer's own keys while a replay plays back, read live, never from
// the recording: the game's pause key (Pause, P, the pad's Start) pauses and
// resumes; F or the pad's Right steps the speed 1x, 2x, 4x, 8x and back to
// 1x; T or the pad's A asks to take over. X and Escape stop the playback as
// ever. Call once a shown frame; true when the viewer asked to take over.
bool take_viewer_keys();
bool viewer_paused();
int viewer_speed();   // game turns a shown frame: 1, 2, 4 or 8
// Fast forward runs turns whose frames are not shown: the play frame asks
// here whether to present the one it drew.
void show_frames(bool shown);
bool frames_shown();
// Seconds of the recorded clock since the playback's first clock read.
double playback_seconds();

// Hands a playback over to the player at this moment: the replay's input so
// far becomes the start of a recording into `path` (same header), which goes
// on live, the clocks continuing from where the replay had them. False when
// nothing plays back or the playback has stopped.
bool take_over(const std::string &path);
// Where a take-over records when the program was given a file (-record
// beside -playdemo), set after begin_playback; empty: a new kept replay.
void set_take_over_path(const std::string &path);
std::string take_over_path();

// Milliseconds of the recorded clock from its first read to its last: the
// length a list of replays shows. Damaged input ends the count where it is.
int64_t recorded_length_ms(const File &file);

// The end of the game: a recording writes its file, a playback compares
// the summary with the recorded one. Prints the outcome on standard output
// (a write failure on standard error) and returns the exit status.
int finish(const Summary &summary);
// What finish() said last ("replay matches", "replay differs: ...").
std::string last_message();

}  // namespace replay
