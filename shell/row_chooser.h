// A screen of rows to choose from in the title's panel: where New game
// starts, and the practice run's Escape menu.
#pragma once

#include <string>
#include <vector>

// Shows `rows` under `heading` over the title picture, `lit` highlighted,
// until a choice, Escape (pad B) or a close request. Up/Down (pad too)
// move; Enter, Control or pad A choose. Returns the row chosen, or -1.
// Like the title, it shows a picture only when it changes.
int choose_row(const char *heading, const std::vector<std::string> &rows, int lit);
