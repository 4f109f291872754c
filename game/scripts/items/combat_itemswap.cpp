// combat_itemswap(): whether the open card (self) may change gear now:
// during a fight only with the fast-hands perk; otherwise the refusal is
// logged, sounds, the card is refreshed and its `swapp` is false.
#include "game/scripts/items/Items.h"

KIV_SCRIPT(combat_itemswap) {
    Line(1); Self(swapp) = true;
    Line(2); if (Call(instance_exists, kv_object::parent_newcombat).truth() && Eq(G(upgrade_fasthands), 0)) {
    Line(3);     Script(log, kv_items::Text(frame, kv_self::combat_swap.id, 0));
    Line(4);     Script(audio_play_sound_ext, 26, 1, 0);
    Line(5);     Script(new_card);
    Line(6);     Self(swapp) = false;
             }
    return result;
}
