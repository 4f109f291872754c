// item_script_sml(): empties the small-item slot: its name, time factors and
// maximum additions reset, and every change it made taken back (gains, and
// for luck, perception and doom losses too). The crestfallen mask leaves the
// faceless status behind when it is swapped out from the item list and the
// player does not have it yet. The calling card closes a step later.
#include "game/scripts/items/Items.h"

KIV_SCRIPT(item_script_sml) {
    kv_items::Empty(frame, kv_items::SlotKind::Small, kv_items::Emptying::Clear);
    Line(20); Self(alarm).set(3, 1);
    return result;
}
