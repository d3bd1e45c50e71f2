// The two bosses that end a level, and the beams they (and enemy kind 17) fire.
#pragma once

#include "game/object.h"

struct boss1_type : object_type {
    double wander_time = 0, wander_from = 0, wander_to = 0;
    double wander_period = 0.5;
    double vx = -0.3, vy = 0;
    double beam_time = 0;      // set to now + 2.5 at spawn
    double beam_lead = 0.8;
    double beam_fade = 0.2;
    double glow_end = 0;
    double spread_time = 0;    // set to now at spawn
    double burst_start = 0, burst_end = 0;
    double max_health = 400.0;
    int direction = 1;
    int warned = 0;
    int entering = 1;
    int upper_pod = 1, lower_pod = 1;

    boss1_type();   // the start values, timers from `now`
    void update() override;
    void collide(object_type *other) override;
    void die(object_type *killer) override;
};

struct boss2_type : object_type {
    double wander_time = 0, wander_from = 0, wander_to = 0;
    double wander_period = 0.35;
    double vx = -0.3, vy = 0;
    double max_health = 400.0;
    double spin_angle = 0;
    int direction = 1;
    int entering = 1;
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
    void collide(object_type *other) override;
    void die(object_type *killer) override;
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

// Shared by both bosses (boss_common.cpp).
// The wander value of this frame, starting a new leg when the old one is over.
double boss_wander(double *wander_time, double *wander_from, double *wander_to, double period);
// Entry to 0.8 of the view width, then vertical motion between the bounds.
void move_boss(object_type *boss, double *vx, double vy, int *entering, int *direction);
// Draws a pod picture centred at a world position.
void draw_pod(double x, double y, Bitmap *pod);
// A pod's reward: points, `items` health items at the given x offsets.
void pod_reward(double px, double py, int points, const double *item_dx, int items);
// Half the pod picture's width in world units.
double pod_half_width(Bitmap *pod);
// Points, explosion already fired by the caller; the level's end time,
// the beams and (when beams were burning) their hum; then the boss is gone.
void finish_boss(object_type *boss);
