// The presentation the player asked for; the game fills it in from the
// command line, the binding reads it when it opens and presents the display.
#include "render/engine.h"

namespace engine {

DisplaySettings display_settings = {0, 0, 1, 0};

}  // namespace engine
