// The entity model: the base class of everything that moves in a level, the
// five object lists that own the objects, and collisions.
#pragma once

#include "render/engine.h"

struct object_list;

struct object_type {
    object_list *list = nullptr;    // the list that holds it; set by add_object
    object_type *owner = nullptr;   // launcher of shots and beams; never read through
    double x = 0, y = 0;            // centre, world units
    double angle = 0;               // turns, clockwise on screen; exactly 0: unrotated
    Bitmap *sprite = nullptr;       // null: neither drawn nor collides
    double health = 0;
    int smooth;                     // rotated drawing uses the bilinear transformer
    int visible = 1;

    object_type();
    virtual ~object_type() = default;
    virtual void draw();
    virtual void update() {}
    virtual void collide(object_type *) {}
    virtual void die(object_type *) {}
    virtual void damage(object_type *attacker, double amount);
};

// A growable slot array; a null slot is free. `count` is one past the
// highest slot used since the list was last emptied.
struct object_list {
    object_type **items = nullptr;
    int count = 0;
    int capacity = 0;
};

extern object_list world_list, hostile_list, projectile_list, message_list, item_list;

// The program-wide default of `smooth` for new objects.
extern const int default_smooth;

// A new game's: every object of the five lists deleted (the ship too, if a
// list holds it) and the lists without slots.
void reset_object_lists();

void add_object(object_list *list, object_type *obj);
void remove_object(object_type *obj);
bool overlaps(const object_type *a, const object_type *b);
void collide_lists(object_list *a, object_list *b);
void run_collision_passes();
// Draws, then updates, every object of a list, re-reading `count` each step.
void draw_and_update(object_list *list);
