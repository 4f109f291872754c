// o_investigating_ext: the investigation transition of the mystery maps. It
// is made as the plain transition is (its parent's Create, with every side
// effect), walks the same way, draws the place's picture by its number with
// the party always walking, and when it ends creates the card its creator
// chose in `investigation[0]` instead of drawing from a deck. When that
// holds no card, the place's card is drawn instead, so the player is never
// left before an empty screen.
#include "game/PendingReport.h"
#include "game/objects/event_flow/Investigating.h"
#include "game/scripts/event_flow/EventFlow.h"

namespace {

// `investigation[0]` when it is the index of an object (in play, one whose
// own events are built); undefined otherwise.
kiv::Value ChosenCard(kiv::Frame& frame) {
    kiv::Value chosen = G(investigation);
    if (!Call(is_array, chosen).truth() || !Gt(Call(array_length, chosen), 0)) return kiv::Value();
    kiv::Value card = chosen[0];
    if (!Call(is_real, card).truth() || !Call(object_exists, card).truth()) return kiv::Value();
    if (kv_pending::CardPendingInPlay(card.int32())) return kiv::Value();
    return card;
}

}  // namespace

KIV_EVENT(o_investigating_ext, Step_0) {
    Line(1); kv_investigating::Walk(frame);
}

KIV_EVENT(o_investigating_ext, Alarm_0) {
    Line(1); OfQuiet(Self(a), image_speed) = 0.5;
    Line(2); kiv::Value card = ChosenCard(frame);
             if (!card.isUndefined()) {
                 Script(instance_create, 0, 0, card);
             } else {
                 Call(show_debug_message, Str("investigation: no card chosen, drawing the place's card"));
                 Script(draw_card, G(location));
             }
    Line(3); Call(instance_destroy);
}

KIV_EVENT(o_investigating_ext, Draw_0) {
    Line(1); Call(draw_sprite, Self(sprite_index), G(location), 105, 83);
    Line(2); kv_investigating::DrawParty(frame);
    Line(3); Call(draw_sprite, Self(sprite_index), 0, 105, 83);
    Line(4); Script(text_init, 2, 16777215, 0, 0);
    Line(5); Call(draw_text, 105, 71,
                  Call(string_hash_to_newline, Script(scrScript, 204, G(LOC_home))) + Str(": ") + Call(string, Self(my_loc)));
}
