/*
 * Holds the game's objects in slot lists and runs drawing, updating and pixel collisions over
 * them. add_object fills the first free slot, and remove_object nulls a slot without shifting the
 * rest, so objects may come and go while a pass is running. The passes therefore index through the
 * list and check a slot again after a virtual call.
 */
#include "game/object.h"

#include "core/world.h"

#include <algorithm>
#include <cmath>

object_list world_list, hostile_list, projectile_list, message_list, item_list;

const int default_smooth = 0;

object_type::object_type() : smooth(default_smooth) {}

void object_type::draw() {
    if (!sprite || !visible) return;
    int sx = screen_x_of(x), sy = screen_y_of(y);
    int w = sprite->w, h = sprite->h;
    if (angle == 0) {
        draw_sprite(back_buffer, sprite, sx - w / 2, sy - h / 2);
    } else if (smooth) {
        draw_rotated_scaled(back_buffer, sprite, sx, sy, w * 0.5, h * 0.5, angle * 2 * M_PI, 1.0);
    } else {
        // The angle goes in as 16.16 fixed point with 256 to a turn: 0.25 turns gives 4194304,
        // which is 64.0.
        rotate_sprite(back_buffer, sprite, sx - w / 2, sy - h / 2, int(angle * 16777216.0));
    }
}

void object_type::damage(object_type *attacker, double amount) {
    health -= amount;
    if (health <= 0) die(attacker);
}

void reset_object_lists() {
    for (object_list *list : {&world_list, &hostile_list, &projectile_list, &message_list, &item_list}) {
        for (int i = 0; i < list->capacity; i++) delete list->items[i];
        delete[] list->items;
        *list = {};
    }
}

void add_object(object_list *list, object_type *obj) {
    int slot = 0;
    while (slot < list->capacity && list->items[slot]) slot++;
    if (slot == list->capacity) {
        // All slots are taken here, so count equals capacity; capacities run 0, 1, 3, 7, 15.
        int grown = list->capacity * 2 + 1;
        object_type **items = new object_type *[grown];
        std::copy(list->items, list->items + list->count, items);
        std::fill(items + list->count, items + grown, nullptr);
        delete[] list->items;
        list->items = items;
        list->capacity = grown;
    }
    // Filling a hole leaves count alone. A running pass reaches the new object only if its slot
    // lies ahead.
    if (slot >= list->count) list->count = slot + 1;
    list->items[slot] = obj;
    obj->list = list;
}

void remove_object(object_type *obj) {
    object_list *list = obj->list;
    if (list) {
        for (int i = 0; i < list->count; i++)
            if (list->items[i] == obj) {
                list->items[i] = nullptr;
                break;
            }
    }
    delete obj;
}

bool overlaps(const object_type *a, const object_type *b) {
    if (!a || !b || !a->sprite || !b->sprite) return false;
    const Bitmap *sa = a->sprite, *sb = b->sprite;
    int H = back_buffer->h;
    // Angle and visible play no part: a hidden sprite still hits, and a rotated one is tested
    // upright. With H 480, x 0.5 and a width of 20, the left edge is 230.
    int ax = int(H * a->x - sa->w * 0.5), ay = int(H * a->y - sa->h * 0.5);
    int bx = int(H * b->x - sb->w * 0.5), by = int(H * b->y - sb->h * 0.5);
    int left = std::max(ax, bx), right = std::min(ax + sa->w, bx + sb->w);
    int top = std::max(ay, by), bottom = std::min(ay + sa->h, by + sb->h);
    // Boxes that only touch stop here; past this point each pixel read lies inside both bitmaps.
    if (left >= right || top >= bottom) return false;
    Bitmap *pa = const_cast<Bitmap *>(sa), *pb = const_cast<Bitmap *>(sb);
    int mask_a = bitmap_mask_color(pa), mask_b = bitmap_mask_color(pb);
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            if (getpixel(pa, x - ax, y - ay) != mask_a && getpixel(pb, x - bx, y - by) != mask_b)
                return true;
    return false;
}

void collide_lists(object_list *a, object_list *b) {
    for (int i = 0; i < a->count; i++) {
        if (!a->items[i]) continue;
        // A list against itself starts after i, so a pair meets once and nothing meets itself.
        for (int j = (a == b) ? i + 1 : 0; j < b->count; j++) {
            object_type *p = a->items[i], *q = b->items[j];
            if (q && overlaps(p, q)) {
                p->collide(q);
                // The first collide may have removed either object, so both slots are read again
                // instead of using p and q.
                if (b->items[j] && a->items[i]) b->items[j]->collide(a->items[i]);
                if (!a->items[i]) break;
            }
            if (!a->items[i]) break;
        }
    }
}

void run_collision_passes() {
    collide_lists(&world_list, &world_list);
    collide_lists(&world_list, &projectile_list);
    collide_lists(&world_list, &hostile_list);
    collide_lists(&item_list, &world_list);
    collide_lists(&hostile_list, &projectile_list);
}

void draw_and_update(object_list *list) {
    for (int i = 0; i < list->count; i++) {
        if (list->items[i]) list->items[i]->draw();
        if (list->items[i]) list->items[i]->update();
    }
}
