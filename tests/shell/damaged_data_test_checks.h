// Decoders fed arbitrary bytes, with the properties that must hold whatever
// the bytes are. Shared by the fuzz targets (fuzz/) and damaged_data_test.
#pragma once

#include <cstddef>
#include <cstdint>

// Each returns null when the decoder kept its promises, otherwise what broke.

// The wave-script decoder: table and text bounds, sentinel, sane fields.
const char *check_wave_script(const uint8_t *data, size_t size);

// The font cutter on a sheet decoded from the bytes: width and height one
// byte each (taken modulo 97 and 73, so sheets stay small), then one grey
// byte per pixel in reading order (missing pixels are 0). Glyphs must lie
// inside the sheet and the line height be the tallest glyph's.
const char *check_font_sheet(const uint8_t *data, size_t size);

// BMP loading: the bytes go to the headless binding's picture loader from
// memory, which decodes them with the BMP reader; a picture it gives has pixels.
const char *check_bmp(const uint8_t *data, size_t size);

// The settings reader on the bytes as a file's text: every value in its
// range, and the text written for what was read reads back the same.
const char *check_settings(const uint8_t *data, size_t size);

// The best-scores reader on the bytes as a file's text: at most ten entries a difficulty,
// best first, names as the game writes them, and the text written for what
// was read reads back the same; an entry inserted keeps all of that.
const char *check_scores(const uint8_t *data, size_t size);
