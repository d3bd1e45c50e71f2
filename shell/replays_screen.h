// The Replays screen: the kept replays, newest first, by date, difficulty,
// level reached, score and length. Up and Down choose, Enter watches one
// (the playback of -playdemo, back here when it ends), Delete or Backspace
// removes one after a question, Escape goes back. R on the best-scores
// tables opens it.
#pragma once

void show_replays_screen();
