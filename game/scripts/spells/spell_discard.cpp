// spell_discard(): discards the open spell card: 1 reason back, the spell's
// list entry and the card go, and the discard counts for an open side
// quest of spells (with the map's copy and check when the map is there).
#include "game/scripts/spells/Spells.h"

KIV_SCRIPT(spell_discard) {
    Line(1); Script(event_reason_loss, -1);
    Line(2); if (Call(instance_exists, G(item_taken)).truth()) Call(instance_destroy, G(item_taken));
    Line(3); Call(instance_destroy);
    Line(4); if (Eq(Of(kv_object::overload, additional_quest_type), Str("spell")) && Eq(G(sidequest), 0)) {
    Line(5);     Of(kv_object::overload, additional_quest_progress) = Of(kv_object::overload, additional_quest_progress).get() + 1;
    Line(6);     if (Call(instance_exists, kv_object::o_card_map).truth()) {
                     Of(kv_object::o_card_map, additonal_quest_progress) =
                         Of(kv_object::o_card_map, additonal_quest_progress).get() + 1;
                     With(kv_object::o_card_map) Self(alarm).set(0, 1);
                     if (Ge(Of(kv_object::overload, additional_quest_progress), Of(kv_object::overload, additional_quest_goal).get()))
                         G(sidequest) = 1;
                 }
    Line(7);     Script(log, kv_spells::SpellText(frame, kv_self::e00_text.id, 4));
             }
    return result;
}
