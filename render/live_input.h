// What the binding itself reads from the machine: its clocks, its key state
// and character buffer, its window. Each binding defines these; the replay
// layer (replay/) turns them into the facade calls of engine.h, recording or
// replacing them. The bindings' own waits (the fades) read these directly,
// because what they read differs between the bindings by design.
#pragma once

#include "render/engine.h"

namespace engine {

extern volatile char *live_key;   // held keys, indexed by the binding's KEY_ values
int live_clock_ms();
int live_particle_clock_ms();
int live_keypressed();
int live_readkey();
int live_control_held();
int live_take_key_press(int k);
int live_pad_held(pad_control c);
int live_take_pad_press(pad_control c);
int live_window_focused();
int live_close_requested();
// The devices as the game's commands: the controls layer (core/controls.cpp)
// defines these over the calls above and the player's bindings, so that the
// replay layer records commands and never a device key.
int live_command_held(command c);
int live_take_command_presses(command c);
// live_readkey as a typed key (see readkey in engine.h).
int live_typed_key();
int live_take_key_choice();

// The seed a game starts from when no replay gives one: the time of day in
// the real programs, a fixed one where runs must repeat (the headless binding).
unsigned live_start_seed();

}  // namespace engine
