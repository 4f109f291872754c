// card_action_rest: resting at the apartment, opened by the town map's
// "rest" action and by the hospital map. Its opening picks a line about the
// body and one about the mind, marks the rest, and works out the rest amount
// (stamina and reason given back) and the doom it costs; the marked bible
// gives its point at once. The button gives the rest back, lets an hour pass
// and reopens the current place, then adds the doom.
#include "game/objects/apartment/Apartment.h"

namespace {

kiv::Value RestText(kiv::Frame& frame, int i) { return kv_town::Transl(frame, kv_self::trnsl_add_home, i, 87 + i, G(LOC_add)); }

// The draw refuses to close the card while the end screen is up or the
// mystery has run its length; leaving then would give the rest and cost
// its doom again on every press.
bool DrawWillClose(kiv::Frame& frame) {
    (void)frame;
    if (Ne(Of(kv_object::o_newgod, endscreen).getOr(false), false)) return false;
    return !Eq(Of(kv_object::overload, event_teraz), Of(kv_object::overload, event_max));
}

}  // namespace

// The rest text, with the restoration and the doom lines: Japanese puts the
// labels before the numbers.
kiv::Value kv_apartment::RestLines(kiv::Frame& frame) {
    kiv::Value text = Call(string, Self(body_roll)) + Str(" \r\n") + Call(string, Self(sanity_roll));
    if (Ne(G(language), 1)) {
        text += Str("\r\n(+") + Call(string, Self(rest_value)) + Str(" ") + RestText(frame, 5) + Str(")##");
        text += RestText(frame, 3) + Str("#(+") + Call(string, Self(ile)) + Str("% ") + RestText(frame, 4) + Str(")");
    } else {
        text += Str("\r\n(") + RestText(frame, 5) + Str(" +") + Call(string, Self(rest_value)) + Str(")##");
        text += RestText(frame, 3) + Str("#(") + RestText(frame, 4) + Str(" +") + Call(string, Self(ile)) + Str("%)");
    }
    return text;
}

KIV_EVENT(card_action_rest, Create_0) {
    Line(1); Self(event_location) = Str("home");
             Self(location) = Str("home");
    Line(2); Script(new_card);
    Line(3); Self(death) = 0;
             Self(thing_pressed) = Str("");
    Line(4); Self(body_roll) = Call(choose, RestText(frame, 7), RestText(frame, 8), RestText(frame, 9), RestText(frame, 10));
             Self(sanity_roll) = Call(choose, RestText(frame, 11), RestText(frame, 12));
    Line(5); if (Gt(G(status_meme), 1)) {
                 Self(sanity_roll) = Self(sanity_roll) + Str("#") + RestText(frame, 6);
                 G(status_meme) += 1;
             }
    Line(6); G(mystery_rested) = 1;
             G(game_rested) = 1;
    Line(7); Self(rest_value) = 2;
             if (Eq(G(difficulty), 4)) Self(rest_value) += 1;
             if (Eq(G(difficulty), 0)) Self(rest_value) += 1;
             if (Gt(G(upgrade_hotbath), 0)) Self(rest_value) += 1;
             if (Gt(G(townstatus_fumes), 0)) Self(rest_value) -= 1;
             if (Gt(G(status_brokennose), 0)) Self(rest_value) -= 1;
    Line(8); Script(instance_create, 0, 0, kv_object::o_curtain_white);
             Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(9); Self(ile) = 3;
             if (Eq(G(chosen_god), 4)) Self(ile) += 2;
             if (Eq(G(difficulty), 0)) Self(ile) -= 1;
             if (Eq(G(difficulty), 2)) Self(ile) += 1;
             if (Eq(G(difficulty), 4)) Self(ile) -= 1;
    Line(10); if (Gt(G(item_guitar), 0)) {
                  Self(ile) += 1;
                  Script(log, kv_town::Transl(frame, kv_self::trnsl_guitar, 4, 39, G(LOC_hal)));
              }
    Line(11); if (Gt(G(item_markedbible), 0)) {
                  if (Gt(G(ruza_faith), 0)) {
                      Script(log, kv_town::Transl(frame, kv_self::trnsl_bible, 4, 50, G(LOC_hal)));
                      Script(event_reason_loss, -1);
                  }
                  if (Lt(G(ruza_faith), 1)) {
                      Script(log, kv_town::Transl(frame, kv_self::trnsl_bible, 5, 51, G(LOC_hal)));
                      Script(event_stamina_loss, -1);
                  }
              }
}

KIV_EVENT(card_action_rest, Alarm_0) {
    Line(1); Self(xx) = 0;
             Self(yy) = 0;
}

KIV_EVENT(card_action_rest, Step_0) {
    kv_apartment::CardFade(frame);
    Line(5); if (Gt(Self(hh), 0) && Eq(Self(mov), 0)) Self(hh) -= 32;
    Line(6); Self(characters) += 32;
    Line(7); Script(click_load);
}

KIV_EVENT(card_action_rest, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
              Script(palette_basic);
    Line(1);  kiv::Value label = Script(scrScript, 12, G(LOC_ui));
    Line(2);  Call(draw_sprite_ext, 37, Gt(G(status_meme), 1) ? 1 : 0, 0, 0, 1, 1, 0, 16777215, 1);
    Line(3);  Call(draw_sprite_ext, 35, 3, 353, 0, 1, 1, 0, 16777215, 1);
    Line(4);  Script(text_init, 7, 0, 0, 0);
              Call(draw_text, 37, 11, RestText(frame, 0));
    Line(5);  Script(text_init, 7, 0, 1, 1);
              Call(draw_text, 423, 248, label);
    Line(6);  Script(text_init, 2, 16777215, 1, 0);
              Script(draw_text_hext, 432, 5, RestText(frame, 1), Self(sep), 140);
    Line(7);  Script(text_init, 2, 0, 1, 0);
    Line(8);  int tighter = Eq(G(language), 5) || Eq(G(language), 6) ? 1 : 0;
    Line(9);  int x = 432;
              if (Eq(G(language), 1)) {
                  Script(text_init, 2, 0, 0, 0);
                  x = 362;
              }
    Line(10); Script(draw_text_hext, x, 41, kv_apartment::RestLines(frame), Self(sep) - kiv::Value(tighter), 140);
             // The button is the side panel's plate, from its outline at
             // x 353: its press and hover stay on the panel.
    Line(11); Script(clickable, 353, 223, 505, 270, Str("exit"));
    Line(12); if (Pressed(frame, "exit")) {
                  if (!DrawWillClose(frame)) {
                      Self(thing_pressed) = Str("");
                      return;
                  }
                  if (Eq(G(item_guitar), 0)) Script(event_reason_loss, kiv::Value(0) - Self(rest_value));
                  if (Gt(G(item_guitar), 0)) Script(event_reason_loss, kiv::Value(0) - (Self(rest_value) + kiv::Value(1)));
                  Script(event_stamina_loss, kiv::Value(0) - Self(rest_value));
                  Self(thing_pressed) = Str("");
                  Script(draw_card, 0);
                  Script(doom_add, Self(ile));
              }
}
