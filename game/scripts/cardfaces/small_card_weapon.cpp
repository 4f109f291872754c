// small_card_weapon(damage, speed, chance): the weapon numbers as given,
// each marked against the weapon in the slot.
#include "game/scripts/cardfaces/CardFaces.h"

KIV_SCRIPT(small_card_weapon) {
    Line(1); kiv::Value damage = G(item_eq_damage), time = G(item_eq_time), chance = G(item_eq_basechance);
             Self(my_damage) = Arg(0);
             Self(my_speed) = Arg(1);
             Self(my_chance) = Arg(2);
    Line(2); kv_cardfaces::Marks(frame, damage, time, chance);
    return result;
}
