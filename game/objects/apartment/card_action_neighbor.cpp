// card_action_neighbor: the visit to the neighbour, opened by the town
// map's "neighbor" action: a picture with its caption, the side panel's
// title and description, and the way out, which lets an hour pass and
// reopens the current place. Under old god 5 every visit but the run's
// first costs one doom.
#include "game/objects/apartment/Apartment.h"

namespace {

kiv::Value KanaText(kiv::Frame& frame, int i) { return kv_town::Transl(frame, kv_self::trnsl_add_kana, i, 100 + i, G(LOC_add)); }

}  // namespace

KIV_EVENT(card_action_neighbor, Create_0) {
    Line(1); Self(hh) = 0;
             Script(new_card);
             Self(death) = 0;
             Self(mov) = 0;
             Self(event_location) = Str("");
             Self(location) = 0;
    Line(2); Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(3); Self(thing_pressed) = Str("");
             Script(click_init);
    Line(4); Self(text) = Str("");
             if (Gt(G(ally_kana), 0)) Self(text) = KanaText(frame, 2);
             else if (Eq(G(mystery_neighbor), 0)) Self(text) = KanaText(frame, 3);
             else if (Eq(G(mystery_neighbor), 1)) Self(text) = KanaText(frame, 4);
    Line(5); if (Eq(G(char_portrait), 150)) Self(text) = Str("<< ?... >>");
    Line(6); if (Eq(G(chosen_god), 5)) {
                 if (Eq(G(free_ygothaeg_kana), 0)) {
                     G(free_ygothaeg_kana) = 1;
                 } else {
                     Script(doom_add, 1);
                     Script(log, kv_town::Transl(frame, kv_self::oldgod_mytext, 8, 114, G(LOC_home)));
                 }
             }
}

KIV_EVENT(card_action_neighbor, Alarm_0) {
    Line(1); Self(xx) = 0;
             Self(yy) = 0;
}

KIV_EVENT(card_action_neighbor, Step_0) {
    kv_apartment::CardFade(frame);
    Line(5); Script(click_load);
}

KIV_EVENT(card_action_neighbor, Draw_0) {
    if (!Eq(Self(location), 0)) return;
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); Call(draw_sprite, 42, 0, 353, 0);
    Line(2); int picture = Eq(G(mystery_neighbor), 1) ? 1 : Eq(G(char_portrait), 150) ? 2 : 0;
             if (Eq(G(mystery_neighbor), 0) || Eq(G(mystery_neighbor), 1))
                 Call(draw_sprite_ext, 308, picture, 0, 0, 1, 1, 0, 16777215, 1);
    Line(3); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_zel, 37, 11, KanaText(frame, 0), 0);
    Line(4); Script(text_init, 2, 16777215, 1, 0);
             Script(draw_text_hext, 432, 5, KanaText(frame, 1), Self(sep), 140);
    Line(5); Script(text_init, 2, 0, 1, 0);
             Script(draw_text_hext, 432, 74, Self(text), Self(sep), 140);
    Line(6); Script(clickable, 424, 196, 441, 213, Str("exit"));
             Script(clickable, 300, 157, 318, 169, Str("button"));
    Line(7); if (Pressed(frame, "exit")) {
                 Script(thing);
                 Script(draw_card, 0);
             }
    Line(8); Self(shown) = kv_apartment::Over(frame, 424, 196, 441, 213) ? Script(scrScript, 12, G(LOC_ui)) : kiv::Value("");
    Line(9); Script(text_init, 2, 0, 1, 0);
             Script(draw_text_hext, 432, 224, Self(shown), Self(sep), 140);
}
