// itm_070_friendsdiary: the friend's diary, the readable document of the
// school mystery. It sets its card up as a document does ("look and store",
// its inspect text at no cost), under a fixed name in every language, and
// keeps the two ring marks the mystery chose when it began. Its list name is
// its texts' name, which the card grant reads from it. Its Draw shows
// the overlay, the tag strip and the diary's pages: the page picture of the
// mystery's timeline (the later one with the two ritual marks), the action
// bar, four texts (three of them placed for the language) and the ring with
// its two marks; then it carries out the press. Reading it changes nothing;
// the storage action's closing alarm is the shared item card's.
#include "game/kiv.h"

namespace {

kiv::Value Diary([[maybe_unused]] kiv::Frame& frame, int element) { return Of(kv_object::_transl, trnsl_friendsdiary).get()[element]; }

// The state mark of a ritual flag: its frame of the marks sheet, or none.
void DrawMark(kiv::Frame& frame, const kiv::Value& flag, const kiv::Value& x, const kiv::Value& y) {
    if (Eq(flag, 0)) Call(draw_sprite, 25, 25, x, y);
    if (Eq(flag, 1)) Call(draw_sprite, 25, 26, x, y);
}

}  // namespace

KIV_EVENT(itm_070_friendsdiary, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(ring1) = G(mystery_diary1);
             Self(ring2) = G(mystery_diary2);
    Line(3); Script(small_card_typedeck, Str("I"), Str("KELDRAVEN - BASE GAME"), Str("BOOK"), Str("MUNDANE"), Str("RARE"));
    Line(4); Self(asset) = Str("look and store");
             Self(spell_name) = Str("FRIEND'S DIARY");
    Line(5); Self(card) = Of(kv_object::_transl, trnsl_friendsdiary).get();
             Self(spell_description).set(0, Self(card)[2]);
             Self(spell_description).set(1, Self(card)[2]);
             Self(item_name) = Self(card)[0];
    Line(6); Self(description_sanity) = false;
             Self(opis) = Self(spell_description)[0];
             Self(thing_pressed) = Str("");
             Self(prickable) = false;
}

KIV_EVENT(itm_070_friendsdiary, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(itm_070_friendsdiary, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 0, 0, 0);
             Script(small_card_ext);
    Line(2); if (Eq(G(my_timeline), 0)) Call(draw_sprite, 179, 4, x, y);
             if (Eq(G(my_timeline), 1)) {
                 Call(draw_sprite, 179, 24, x, y);
                 DrawMark(frame, G(ritual)[0][1], x + kiv::Value(22), y + kiv::Value(26));
                 DrawMark(frame, G(ritual)[0][2], x + kiv::Value(22), y + kiv::Value(45));
             }
    Line(3); Script(newscript_asset, Self(asset));
    // Japanese reads from the left edge of each column; the rest centred on it.
    Line(4); int shift = 0;
             if (Eq(G(language), 1)) {
                 Script(text_init, 4, 0, 0, 0);
                 shift = 78;
             } else {
                 Script(text_init, 4, 0, 1, 0);
             }
             Script(draw_text_hext, x + kiv::Value(285 - shift), y + kiv::Value(21), Diary(frame, 4), Self(sep), 158);
             Script(draw_text_hext, x + kiv::Value(285 - shift), y + kiv::Value(92), Diary(frame, 5), Self(sep), 158);
             Script(draw_text_hext, x + kiv::Value(120 - shift), y + kiv::Value(28), Diary(frame, 6), Self(sep), 158);
    Line(5); Script(text_init, 4, 0, 0, 0);
             Script(draw_text_hext, x + kiv::Value(44), y + kiv::Value(98), Diary(frame, 7), Self(sep), 158);
    Line(6); Call(draw_sprite, 193, 0, x + kiv::Value(157), y + kiv::Value(106));
             Call(draw_sprite, 193, Self(ring1), x + kiv::Value(157), y + kiv::Value(106));
             Call(draw_sprite, 193, Self(ring2), x + kiv::Value(157), y + kiv::Value(106));
    Line(7); Script(small_card_genericoptions);
}
