// miniscript_event_start(): what the player's lasting conditions cost as an
// event card opens, row by row: the brand (doom), leeches, the ally Masako
// and heavy bleeding (stamina), each on a chance; the map, held at the
// village or the forest, may take two doom off; a cut artery always costs
// one stamina; a custom mystery's per-event modifiers of doom, experience,
// stamina and reason apply every time. Each row's line comes before its
// change; `mini_roll` keeps the last roll.
#include "game/scripts/event_flow/EventFlow.h"

namespace {

// A condition's row: while `held` is above 0, a roll of one in four (one in
// five for the ally) logs entry 4 of its text and then costs a stamina, or
// a doom.
void ConditionRow(kiv::Frame& frame, const kiv::Value& held, bool fifth, int32_t text, bool stamina) {
    if (!Gt(held, 0)) return;
    Self(mini_roll) = fifth ? Call(choose, 0, 0, 0, 0, 1) : Call(choose, 0, 0, 0, 1);
    if (!Eq(Self(mini_roll), 1)) return;
    kv_event::LogText(frame, text, 4);
    if (stamina) Script(event_stamina_loss, 1);
    else Script(doom_add, 1);
}

}  // namespace

KIV_SCRIPT(miniscript_event_start) {
    Line(1); ConditionRow(frame, G(status_branded), false, kv_self::trnsl_branded.id, false);
    Line(2); ConditionRow(frame, G(status_leeches), false, kv_self::trnsl_leeches.id, true);
    Line(3); ConditionRow(frame, G(ally_masako), true, kv_self::ally21.id, true);
    Line(4); ConditionRow(frame, G(status_badlybleeding), false, kv_self::trnsl_badlybleeding.id, true);
    Line(5); {
                 kiv::Value map = kv_text::TranslElement(frame, kv_self::trnsl_map.id, 0);
                 if (!map.isUndefined() && Eq(G(item_sml_name), map)) {
                     Self(mini_roll) = Call(choose, 0, 0, 0, 1);
                     if (Eq(Self(mini_roll), 1) &&
                         (Eq(Self(event_location), Str("village")) || Eq(Self(event_location), Str("forest")))) {
                         kv_event::LogText(frame, kv_self::trnsl_map.id, Call(choose, 4, 5).int32());
                         Script(doom_add, -2);
                     }
                 }
             }
    Line(6); if (Gt(G(status_cutartery), 0)) {
                 kv_event::LogText(frame, kv_self::trnsl_stat_cutartery.id, 4);
                 Script(event_stamina_loss, 1);
             }
    Line(7); if (Ne(G(custMys_invdoom), 0)) Script(doom_add, G(custMys_invdoom));
    Line(8); if (Ne(G(custMys_invexp), 0)) G(experience) += G(custMys_invexp);
    Line(9); if (Ne(G(custMys_invsta), 0)) Script(event_stamina_loss, kiv::Value(0) - G(custMys_invsta));
    Line(10); if (Ne(G(custMys_invrea), 0)) Script(event_reason_loss, kiv::Value(0) - G(custMys_invrea));
    return result;
}
