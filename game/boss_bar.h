// The boss's health bar at the top of the screen.
#pragma once

// fraction = health / maximum health; drawn into the back buffer.
void boss_bar(double fraction);
