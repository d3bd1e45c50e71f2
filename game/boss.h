// The two bosses that end a level, and the beams they (and enemy kind 17) fire.
#pragma once

#include "game/object.h"

// What both bosses share: the entry from the right, the wandering drift
// between the top and bottom bounds, the full health of the bar, the touch
// that kills the ship, and the end of a boss.
struct boss_type : object_type {
    double wander_time = 0, wander_from = 0, wander_to = 0;
    double wander_period;
    double vx = -0.3, vy = 0;
    double max_health = 400.0;
    int direction = 1;
    int entering = 1;
    void (*explosion)(double x, double y);   // fired by `die`

    // Right of the view, half way down, at full health.
    boss_type(Bitmap *picture, double period, void (*explode)(double x, double y));
    void collide(object_type *other) override;
    // Points and the explosion; the level's end time, the beams and (when
    // beams were burning) their hum; then the boss is gone.
    void die(object_type *killer) override;
    // The wander value of this frame, starting a new leg when the old one is over.
    double wander();
    // Entry to 0.8 of the view width, then vertical motion at `vy` between the bounds.
    void move();
};

struct boss1_type : boss_type {
    double beam_time = 0;      // set to now + 2.5 at spawn
    double beam_lead = 0.8;
    double beam_fade = 0.2;
    double glow_end = 0;
    double spread_time = 0;    // set to now at spawn
    double burst_start = 0, burst_end = 0;
    int warned = 0;
    int upper_pod = 1, lower_pod = 1;

    boss1_type();   // the start values, timers from `now`
    void update() override;
};

struct boss2_type : boss_type {
    double spin_angle = 0;
    int pods_shown = 2;
    double beam_end = 0;
    double fan_time = 0;
    double pod_radius = 0.3;
    double hum_stop = 0;
    int beam_active = 0;
    int pod_a = 1, pod_b = 1;
    int half_turns = 1;

    boss2_type();
    void update() override;
    // Centre of pod A (0) or pod B (1) on the spinning pair.
    void pod_position(int pod, double *px, double *py) const;
};

struct boss_laser : object_type {
    double power = 0;      // damage per second of contact
    double born = 0;
    double dy = 0, dx = 0; // offset of the beam's centre from its owner
    double duration = 0;   // seconds at full strength; a 0.2 s fade follows
    Bitmap *image = nullptr;

    void update() override;
    void collide(object_type *other) override;
};

// A beam of `owner` born now, its centre at the owner's position plus
// (dx, dy), invisible (seen through laser_beam), put into projectile_list.
boss_laser *make_beam(object_type *owner, double power, double duration, double dx, double dy,
                      Bitmap *image, Bitmap *sprite);
// Removes every beam in projectile_list whose owner is `owner`; returns how
// many there were.
int remove_beams_of(object_type *owner);

// The pods of both bosses (boss.cpp).
// Draws a pod picture centred at a world position.
void draw_pod(double x, double y, Bitmap *pod);
// A pod's reward: points, `items` health items at the given x offsets.
void pod_reward(double px, double py, int points, const double *item_dx, int items);
// Half the pod picture's width in world units.
double pod_half_width(Bitmap *pod);
