// How the native programs keep their heap from growing over a long run.
#pragma once

namespace engine {

// Every block of 1 MiB or more (the title's pictures, a level's backdrop and
// its canvases, texture pixels, a playback's logs) in a mapping of its own,
// returned to the system when freed. By default the C library raises that
// size to the largest block freed so far, and from then on such blocks come
// from the heap, whose free middle is never given back: a long run of
// levels and playbacks kept up to three times the memory it used. Called
// first thing by a binding's open_display.
void map_large_blocks_apart();

}  // namespace engine
