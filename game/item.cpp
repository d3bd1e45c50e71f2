// Items: pick-ups that glow and drift, and the checkpoint and text labels
// that fade in and out as they cross the view.
#include "game/item.h"

#include "core/resources.h"
#include "core/world.h"
#include "effects/effects.h"
#include "effects/sound_cues.h"
#include "game/difficulty.h"
#include "game/nuke.h"
#include "game/player.h"
#include "game/campaign.h"
#include "game/wave_format.h"
#include "game/wave_script.h"
#include "render/font.h"

#include <algorithm>
#include <cmath>

namespace {

// The weapon item is capped by the level: level 1 allows weapon 2, and so on.
bool weapon_usable() { return the_player->weapon < level_number + 1; }

// Judged afresh at each call from the ship's present weapon, so one item can freeze and thaw
// during its life. On level 1 it is frozen while the weapon is 2.
bool frozen_weapon_item(const item_type *item) { return item->kind == kind_weapon && !weapon_usable(); }

void draw_label(const item_type *item) {
    const char *text = item_label(item);
    if (!text || !font) return;
    // Strength follows half a sine wave across the view: 0 at either edge, 135 a quarter of the
    // way in, 192 in the middle. Just outside the view the sine is negative, and the clamp makes
    // that 0.
    int alpha = int(std::sin((view_width - item->x) * M_PI / view_width) * 192);
    alpha = std::clamp(alpha, 0, 255);
    // Repeated at four fixed heights; the item's own y plays no part.
    for (double label_y : {0.2, 0.6, 1.0, 1.4})
        draw_text(back_buffer, font, screen_x_of(item->x), screen_y_of(label_y), 255, 255, 255,
                  alpha, "%s", text);
}

}  // namespace

const char *item_label(const item_type *item) {
    if (item->kind == kind_checkpoint) return "- checkpoint -";
    if (item->kind != kind_text) return nullptr;
    // A script's index can point past its own table: show nothing then.
    if (!(item->text_index >= 0 && item->text_index < wave_text_count)) return nullptr;
    // The index is a double: the cast drops its fraction, and a NaN has already failed the range
    // test above.
    return wave_texts[int(item->text_index)];
}

item_type *release_item(int kind, double x, double y) {
    item_type *item = new item_type();
    item->kind = kind;
    item->x = x;
    item->y = y;
    switch (kind) {
    case kind_health: item->sprite = bmp_item[0]; break;
    case kind_weapon: item->sprite = bmp_item[1]; break;
    case kind_shield: item->sprite = bmp_item[2]; break;
    case kind_nuke: item->sprite = bmp_item[3]; break;
    }
    // Half the speed of the script's markers, with a rise or fall of up to 0.2.
    item->vx = -0.3;
    item->vy = (frand() * 2 - 1) * 0.2;
    if (kind != kind_weapon || weapon_usable())
        play_sample(snd_item, 200, pan_for(x), jitter_pitch(), 0);
    add_object(&item_list, item);
    return item;
}

// At the default chance and a pickup factor of 1 the odds are 2% health, 1.5% weapon and 0.67%
// each for shield and nuke. The draws are separate, so one wreck can leave several items.
void roll_item_drop(double x, double y, double chance) {
    chance *= difficulty().pickup_chance;
    if (frand() < chance) release_item(102, x, y);
    if (frand() < chance * 0.75 && weapon_usable()) release_item(104, x, y);
    if (frand() < chance / 3) release_item(105, x, y);
    if (frand() < chance / 3) release_item(106, x, y);
}

void item_type::update() {
    // An unusable weapon item waits where it is until a death lowers the weapon.
    if (frozen_weapon_item(this)) return;
    x += frame_time * vx;
    y += frame_time * vy;
    if (x < cull_left || y < cull_top || x > cull_right || y > cull_bottom) {
        // Leaves at once, so an item past the border gets no label or glow this frame.
        remove_object(this);
        return;
    }
    switch (kind) {
    case kind_checkpoint:
    case kind_text: draw_label(this); break;
    case kind_health:
    case kind_weapon:
    case kind_shield:
    case kind_nuke: item_glow(x, y, vx, vy, kind); break;
    }
}

void item_type::collide(object_type *other) {
    // Tested before asking who touched it: a frozen weapon item vanishes on any collision and
    // upgrades nothing.
    if (frozen_weapon_item(this)) {
        remove_object(this);
        return;
    }
    if (other != the_player || !the_player->alive) return;
    player_type *ship = the_player;
    switch (kind) {
    // Adds a whole max_health and then caps, so any health from 0 up ends full.
    case kind_health: ship->health = std::min(ship->health + ship->max_health, double(ship->max_health)); break;
    case kind_weapon: ship->weapon = std::min(ship->weapon + 1, ship->max_weapon); break;
    // Set, not added: a second shield brings the value back to 15 and does not stack.
    case kind_shield: ship->shield = 15.0; break;
    case kind_nuke: {
        nuke_type *nuke = new nuke_type();
        // Only starts the nuke; its own update lands the blast once a tenth of the duration, here
        // 0.1 s, has passed.
        nuke->born = now;
        nuke->duration = 1.0;
        nuke->done = 0;
        add_object(&world_list, nuke);
        break;
    }
    default: return;   // markers stay
    }
    remove_object(this);
}
