// item_script_acc(): empties the accessory slot: its name, attack term,
// extra damage, spiritual time factor and stamina addition reset, and every
// gain it gave taken back (stamina and reason through the event losses).
// The calling card closes a step later.
#include "game/scripts/items/Items.h"

KIV_SCRIPT(item_script_acc) {
    kv_items::Empty(frame, kv_items::SlotKind::Accessory, kv_items::Emptying::Clear);
    Line(10); Self(alarm).set(3, 1);
    return result;
}
