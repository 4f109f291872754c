// item_script_smluip(): the small-item slot takes the open card (self): the card
// that was in the slot shows again in the item list, this card's entry
// hides while the slot shows it, and a card opened from the hub's display
// is logged instead.
#include "game/scripts/items/Items.h"

KIV_SCRIPT(item_script_smluip) {
    static const kv_items::Slot slot{kv_global::item_sml_card, kv_global::item_sml_name, "Nothing", kv_global::item_taken_sml,
                                     kv_global::item_hidden_sml, 500, true, false, true};
    kv_items::EquipInto(frame, slot);
    return result;
}
