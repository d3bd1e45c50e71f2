// The nuke: an orange flash that fades in for a tenth of its life, then
// fades out; the blast lands once, on the first frame of the fade-out.
#include "game/nuke.h"

#include "core/world.h"
#include "effects/comfort.h"

namespace {

void blast(nuke_type *nuke) {
    // Only the weak die: bosses (400) and enemy kind 13 (100) start well above 20.
    for (int i = 0; i < hostile_list.count; i++) {
        object_type *obj = hostile_list.items[i];
        if (obj && obj->health < 20) obj->die(nuke);
    }
    for (int i = 0; i < projectile_list.capacity; i++) {
        delete projectile_list.items[i];
        projectile_list.items[i] = nullptr;
    }
    projectile_list.count = 0;
}

}  // namespace

void nuke_type::update() {
    double t = (now - born) / duration;
    if (t > 1) {
        remove_object(this);
        return;
    }
    int e = flash_strength(t < 0.1 ? int(t * 255 / 0.1) : int((1 - t) * 255 / 0.9));
    flash_screen(back_buffer, e, e / 2, 0);
    if (t >= 0.1 && !done) {
        blast(this);
        done = 1;
    }
}
