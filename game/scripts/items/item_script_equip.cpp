// item_script_equip(): the weapon slot takes the open card (self): the card
// that was in the slot shows again in the item list, this card's entry
// hides while the slot shows it, and a card opened from the hub's display
// is logged instead.
#include "game/scripts/items/Items.h"

KIV_SCRIPT(item_script_equip) {
    static const kv_items::Slot slot{kv_global::item_eq_card, kv_global::item_eq_name, "No Weapon", kv_global::item_taken,
                                     kv_global::item_hidden, 554, true, true, false};
    kv_items::EquipInto(frame, slot);
    return result;
}
