// sq10_actions(): carries out the site pressed on the village map's night
// stages 1 to 8, in the map's context. Both rest rolls are drawn on every
// call, pressed or not, so each frame of those stages takes two draws; at
// most one action runs, as each but "forest" clears the press first.
#include "game/scripts/mystery10/Festival.h"

kv_festival::RestTexts kv_festival::ReadRestTexts(kiv::Frame& frame) {
    RestTexts t;
    t.stamina = kv_text::Transl(frame, kv_self::transl_stats.id, 0);
    t.reason = kv_text::Transl(frame, kv_self::transl_stats.id, 1);
    t.doom = kv_text::Transl(frame, kv_self::transl_stats.id, 2);
    t.rest = Text(frame, 30);
    t.doomLine = Text(frame, 31);
    t.esoteric = Text(frame, 68);
    return t;
}

kiv::Value kv_festival::RestLine(kiv::Frame& frame, const kiv::Value& s, const kiv::Value& r, const RestTexts& t) {
    if (!Eq(G(language), 1))
        return t.rest + Str(" (+") + Call(string, s) + Str(" ") + t.stamina + Str(" / +") + Call(string, r) + Str(" ") +
               t.reason + Str(")");
    return t.rest + Str(" (") + t.stamina + Str("+") + Call(string, s) + Str(" / ") + t.reason + Str("+") +
           Call(string, r) + Str(")");
}

kiv::Value kv_festival::DoomLine(kiv::Frame& frame, const kiv::Value& d, const RestTexts& t) {
    if (!Eq(G(language), 1))
        return t.doomLine + Str(" (+") + Call(string, d) + G(ouioui) + Str("% ") + t.doom + Str(")");
    return t.doomLine + Str(" (") + Script(scrScript, 91, G(LOC_add)) + Str("+") + Call(string, d) + Str("%)");
}

void kv_festival::Rest(kiv::Frame& frame, const kiv::Value& s, const kiv::Value& r, const RestTexts& t) {
    Script(thing);
    Script(draw_card, 0);
    Script(event_stamina_loss, kiv::Value(0) - s);
    Script(event_reason_loss, kiv::Value(0) - r);
    G(mystery_rested) = 1;
    kiv::Value d = G(mystery_trigger)[5];
    Script(log, RestLine(frame, s, r, t));
    Script(log, DoomLine(frame, d, t));
    ChargeRest(frame);
}

KIV_SCRIPT(sq10_actions) {
    using namespace kv_festival;
    Line(1); kiv::Value s = Call(choose, 0, 1, 1);
             kiv::Value r = Call(choose, 0, 1, 1);
    Line(2); RestTexts texts = ReadRestTexts(frame);
    // The staff quarters: a card of the inn's staff, the map gone a stage on.
    Line(3); if (Pressed(frame, "staffonly")) {
                 Script(thing);
                 G(mystery_trigger).set(1, 2);
                 G(mystery_timer) += 1;
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, Call(choose, kv_object::evt_121_redinn, kv_object::nenm_056_pervertedinnkeeper));
             }
    Line(4); if (Pressed(frame, "esotericorder")) {
                 Script(thing);
                 Script(instance_create, 0, 0, kv_object::o_curtain_square);
                 Script(log, texts.esoteric);
             }
    Line(5); if (Pressed(frame, "inn")) {
                 Script(thing);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::q010_inn);
             }
    Line(6); if (Pressed(frame, "village")) {
                 Script(thing);
                 Script(draw_card_inv, 7);
             }
    Line(7); if (Pressed(frame, "skip time")) Rest(frame, s, r, texts);
    Line(8); if (Pressed(frame, "festival")) OpenFestival(frame);
    // The forest takes no click sound and leaves the press as the number 0.
    Line(9); if (Pressed(frame, "forest")) {
                 Self(thing_pressed) = 0;
                 Script(draw_card_inv, 5);
                 G(mystery_trigger).set(2, G(mystery_trigger)[2] + kiv::Value(1));
             }
    return result;
}
