// The rest of the facade in shooter-gl: the particle clock is the system's
// millisecond time.
#include "gl/platform.h"
#include "render/engine.h"

namespace engine {

void start_particle_clock() {}

int particle_clock_ms() { return int(platform::ticks_ms()); }

}  // namespace engine
