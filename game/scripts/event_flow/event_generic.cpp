// event_generic(): the closing option left on a card after its outcome
// moves on by its label: to the next card (with a spell first), or to the
// otherworld. Only the first matching label acts, so two labels with the
// same wording cannot deal twice.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_generic) {
    Line(1); kiv::Value label = Self(event)[1][0];
    Line(2); if (Eq(label, kv_event::Transl(frame, kv_self::evt_resolve.id, 1))) {
                 Script(draw_card, 0);
                 Script(newcard_spell);
    Line(3); } else if (Eq(label, kv_event::Transl(frame, kv_self::evt_resolve.id, 0))) {
                 Script(draw_card, 0);
    Line(4); } else if (Eq(label, kv_event::Transl(frame, kv_self::evt_resolve.id, 4))) {
                 Script(draw_card_otherworld);
    Line(5); } else if (Eq(label, kv_event::Transl(frame, kv_self::evt_climb.id, 0))) {
                 Script(draw_card, 0);
             }
    Line(6); OfQuiet(kv_object::o_newgod, char_outfit) = true;
    return result;
}
