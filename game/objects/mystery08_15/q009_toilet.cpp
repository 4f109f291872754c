// q009_toilet: the crimson cape's last encounter, an event card in the
// school's toilet. Answering the voice either way costs stamina and brings
// out the red cape; a player who finished the side quest may instead stay
// silent, which costs nothing and calls out its true form. The parent
// (o_event) steps the card.
#include "game/objects/mystery08_15/Mysteries8to15.h"

namespace {
kiv::Value Card(kiv::Frame& frame, int k) { return kv_text::Transl(frame, kv_self::trn_mystery09.id, k); }
}  // namespace

KIV_EVENT(q009_toilet, Create_0) {
    Line(1); Script(event_status_ini);
    Line(2); Script(event_threat_ini, 3);
    Line(3); Script(event_init, Str("RED CAPE"), Str("school"), 128, 0, Str("zovar"), 3);
    Line(4); Self(card) = kiv::TargetVar(kv_object::_transl, kv_self::trn_mystery09.id).getOr(kiv::Value());
    Line(5); Self(event_name) = Card(frame, 4);
             Self(event_flavor) = Card(frame, 5);
    Line(6); Script(event_button, 1, Card(frame, 9), 12, Str("story"));
             Script(event_button, 2, Card(frame, 10), 12, Str("story"));
    Line(7); if (Eq(G(sidequest_completed), 0)) {
                 Self(event_choices) = 7;
                 Script(event_button, 3, Card(frame, 7), 12, Str("story"));
             } else {
                 Self(event_choices) = 3;
                 Script(event_button, 3, Card(frame, 8), 12, Str("story"));
             }
    Line(8); Self(flavor_success).set(1, Card(frame, 11));
             Self(flavor_success).set(2, Card(frame, 12));
             Self(flavor_success).set(3, Card(frame, 13));
             Self(temp_dark) = Card(frame, 14);
}

KIV_EVENT(q009_toilet, Mouse_53) {
    Line(1); Script(event_canpress);
             if (!Self(canpress).get().truth()) return;
    Line(2); Script(event_choice);
    // The closing button: the red cape after an answer, its true form after the silence.
    Line(3); if (Eq(Self(event_choices), 1) && Eq(Self(button_pressed), 1)) {
                 if (Eq(Self(event)[1][0], kv_text::Transl(frame, kv_self::evt_resolve.id, 0))) {
                     Call(instance_destroy);
                     Call(io_clear);
                     Script(instance_create, 0, 0, kv_object::nenm_024_akamanto);
                 }
                 if (Eq(Self(event)[1][0], Self(temp_dark))) {
                     Call(instance_destroy);
                     Call(io_clear);
                     Script(instance_create, 0, 0, kv_object::nenm_027_akamantotrueform);
                 }
             }
    Line(4); if (Gt(Self(event_choices), 1)) {
                 if (Eq(Self(button_pressed), 1)) {
                     Script(event_success, 1, Str("resolve"));
                     Script(event_stamina_loss_ext, 3);
                 } else if (Eq(Self(button_pressed), 2)) {
                     Script(event_success, 2, Str("resolve"));
                     Script(event_stamina_loss_ext, 3);
                 } else if (Eq(Self(button_pressed), 3) && Eq(Self(event_choices), 3)) {
                     Self(event_flavor) = Str("...");
                     Script(instance_create, 0, 0, kv_object::o_curtain_white);
                     Script(event_end, Self(temp_dark));
                 }
             }
}

KIV_EVENT(q009_toilet, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Call(draw_sprite, 93, 149, 16, 53);
    Line(2); Script(pc88_image_draw, 0);
    Line(3); Call(draw_sprite, 117, 0, 0, 0);
    Line(4); Call(draw_sprite, 115, 9, Self(xx), Self(yy));
    Line(5); Script(event_draw_basic);
}
