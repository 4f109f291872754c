// smallcard_description_init(sanity): the item card's texts from its text
// array and, from its row of the item table, the weapon numbers with a mark
// against the weapon in the slot as it stands now. The marks are not
// refreshed when the player changes weapons later.
#include "game/scripts/cardfaces/CardFaces.h"

KIV_SCRIPT(smallcard_description_init) {
    Line(1); kiv::Value damage = G(item_eq_damage), time = G(item_eq_time), chance = G(item_eq_basechance);
    Line(2); Self(item_name) = Self(card)[0];
             Self(spell_name) = Self(card)[0];
    Line(3); Self(item_flavor) = Call(string_hash_to_newline, Self(card)[1]);
    Line(4); Self(item_tags) = Self(card)[11];
    Line(5); Self(spell_description).set(0, Self(card)[2]);
             Self(spell_description).set(1, Self(card)[2]);
    Line(6); Self(description_sanity) = Arg(0);
    Line(7); Self(item_flavor2) = Call(string_hash_to_newline, Self(card)[10]);
    Line(8); kiv::Value row = Of(kv_object::dtb, idb)[Self(numer).get().int32()];
             Self(weapon_type) = row[6];
             Self(my_damage) = row[3];
             Self(my_speed) = row[4];
             Self(my_chance) = row[5];
             Self(hands) = row[7];
             Self(my_boost) = row[10];
    Line(9); kv_cardfaces::Marks(frame, damage, time, chance);
    return result;
}
