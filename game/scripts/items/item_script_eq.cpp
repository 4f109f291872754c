// item_script_eq(): empties the weapon slot: the unarmed name, verbs,
// firearm pair and damage type, and the stat changes the weapon made taken
// back (a lowered strength, a luck change of either sign). The weapon's
// numbers stay as they were. The calling card closes a step later, and the
// slot's mark flashes on the hub.
#include "game/kiv.h"

KIV_SCRIPT(item_script_eq) {
    Line(1); G(item_eq_result) = 0;
    Line(2); G(item_eq_name) = Str("No Weapon");
    Line(3); G(item_eq_attack).set(1, Str("PUNCH"));
             G(item_eq_attack).set(2, Str("KICK"));
    Line(4); G(item_eq_firearm).set(0, 0);
             G(item_eq_firearm).set(1, 0);
    Line(5); G(item_eq_type) = Str("blunt");
    Line(6); if (Lt(G(item_eq_strength), 0)) {
                 G(strength) -= G(item_eq_strength);
                 G(item_eq_strength) = 0;
             }
    Line(7); if (!Eq(G(item_eq_luck), 0)) {
                 G(luck) -= G(item_eq_luck);
                 G(item_eq_luck) = 0;
             }
    Line(8); Self(alarm).set(3, 1);
    Line(9); kiv::Value mark = Script(instance_create, 607, 134, kv_object::o_mark);
             Of(mark, image_index) = 0;
    return result;
}
