// The presentation and loudness the player asked for: the game fills them
// in from settings.ini and the command line, the binding reads them when it
// opens and presents the display and when it opens the audio.
#include "render/engine.h"

namespace engine {

DisplaySettings display_settings = {0, 0, 1, 0, 0};
int instant_fades = 0;
SoundLevels sound_levels = {100, 100};

}  // namespace engine
