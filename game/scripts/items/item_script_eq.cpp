// item_script_eq(): empties the weapon slot: the unarmed name, verbs,
// firearm pair and damage type, and the stat changes the weapon made taken
// back (a lowered strength, a luck change of either sign). The weapon's
// numbers stay as they were. The calling card closes a step later, and the
// pass's tick (the mark's frame 0) flashes at the slot on the hub.
#include "game/scripts/items/Items.h"

KIV_SCRIPT(item_script_eq) {
    kv_items::Empty(frame, kv_items::SlotKind::Weapon, kv_items::Emptying::Clear);
    Line(8); Self(alarm).set(3, 1);
    Line(9); kiv::Value mark = Script(instance_create, 607, 134, kv_object::o_mark);
             Of(mark, image_index) = 0;
    return result;
}
