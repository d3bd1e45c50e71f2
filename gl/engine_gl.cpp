// The rest of the facade in shooter-gl: the particle clock is the system's
// millisecond time.
#include "gl/platform.h"
#include "render/engine.h"
#include "render/live_input.h"

#include <ctime>

namespace engine {

void start_particle_clock() {}

int live_particle_clock_ms() { return int(platform::ticks_ms()); }

// The time of day: two games differ.
unsigned live_start_seed() { return unsigned(time(nullptr)) ^ platform::ticks_ms() * 2654435761u; }

}  // namespace engine
