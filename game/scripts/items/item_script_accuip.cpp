// item_script_accuip(): the accessory slot takes the open card (self): the card
// that was in the slot shows again in the item list, this card's entry
// hides while the slot shows it, and a card opened from the hub's display
// is logged instead.
#include "game/scripts/items/Items.h"

KIV_SCRIPT(item_script_accuip) {
    static const kv_items::Slot slot{kv_global::item_acc_card, kv_global::item_acc_name, "Nothing", kv_global::item_taken_acc,
                                     kv_global::item_hidden_acc, 500, false, false, false};
    kv_items::EquipInto(frame, slot);
    return result;
}
