// The difficulty chooser that New game opens: Easy, Normal and Hard over the
// title picture, the game's difficulty highlighted to start with.
#pragma once

// Runs the chooser until a choice, Escape (pad B) or a close request.
// Up/Down (pad too) move; Enter, Control or pad A choose. A choice becomes
// current_difficulty and settings.ini's default for the next game (written
// only when it is another one, and never by a replay's playback); returns 1.
// Going back changes nothing and returns 0. Like the title, it shows a
// picture only when it changes.
int choose_difficulty();
