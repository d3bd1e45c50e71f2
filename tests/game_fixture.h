// A tiny but complete set of game data in a temporary directory, and a test
// fixture that starts the game on it through the headless binding.
#pragma once

#include <string>
#include <vector>

namespace fixture {

// Every sound and picture the start-up loads, plus a font sheet.
const std::vector<std::string> &all_sound_files();
const std::vector<std::string> &all_picture_files();

// Writes the data set into a fresh temporary directory and returns its path.
std::string make_data_dir();
// A small valid BMP, a RIFF file, a font sheet for codes 32..126.
void write_picture(const std::string &path, int w, int h);
void write_sound(const std::string &path);
void write_tune(const std::string &path);
void write_font_sheet(const std::string &path);

// On a fresh headless binding, runs the start-up up to (not including) the
// main loop in `dir`: a new game at the title, display, audio, sounds,
// font, pictures; then loads level 0's (empty) wave script.
void start_game(const std::string &dir);

}  // namespace fixture
