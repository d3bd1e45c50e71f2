// STUB: replaced by the particle system.
#include "effects/particles.h"
Particle *particle_list = nullptr;
double particle_time = 0;
void spawn_particle(double, double, double, double, double, double, double, double, double, double,
                    double, double, double, double, double, double, double, Bitmap *) {}
void draw_particles(Bitmap *, double, double, double, double, particle_blend) {}
int particle_count() { return 0; }
