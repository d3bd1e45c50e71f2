// The best-scores screens: the name entry when a finished campaign's score
// qualifies, and the table, shown then and from the credits.
#pragma once

#include "game/difficulty.h"
#include "render/engine.h"

#include <string>

struct ScoreTable;

// One typed character (readkey's low byte) applied to the name being
// entered: letters, digits and space add (up to the longest name),
// Backspace removes the last. Returns 1 for Enter, which ends the entry.
int edit_name(std::string *name, int ch);

// One menu command applied to the name, for a pad (and the arrows): up and
// down turn the last character through the letters, digits and space, right
// adds a letter, left or back removes the last. Returns 1 for confirm or
// Start, which end the entry.
int command_edit_name(std::string *name, engine::command c);

// The pages of tables: one a difficulty (by its difficulty_level), then the
// games played with an assist, whatever their difficulty, kept in scores.txt
// under the name `assisted_table`.
constexpr int assisted_page = DIFFICULTY_COUNT;
constexpr int score_pages = DIFFICULTY_COUNT + 1;
constexpr const char *assisted_table = "assisted";
// The page of the game in play: Assisted when an assist was on at any
// moment of it, else its difficulty's.
int score_page();
// Draws the table of one page of `t` into a cleared frame, the entry at
// `highlight` (a place in that table, or -1) picked out.
void draw_best_scores(const ScoreTable &t, int page, int highlight);

// The end of a finished campaign: the final score, level, deaths and
// difficulty (Assisted for a game that had an assist) enter the table if they qualify (the player types a name, the
// login name to start with), the table is saved and the difficulty's table
// shown until a key is pressed; Left/Right turn to the other difficulties.
// `replay`: the file name of the game's kept replay, kept with the entry.
void record_best_score(const std::string &replay = "");

// The tables from the player's scores.txt, the game's difficulty first,
// Left/Right (pad too) turning to the others, until another key is pressed
// (the credits' second page).
void show_best_scores();
