// itm_140_researchnotes: the research notes, a document the player reads. It
// is carried like any item but sets its card up itself, reading no row of
// the item table: a "look and store" card whose inspect text is the notes'
// description, which costs no reason. Its Draw shows the overlay, the tag
// strip, the notes' face and the action bar and carries out the press; the
// storage action's closing alarm is the shared item card's.
#include "game/kiv.h"

KIV_EVENT(itm_140_researchnotes, Create_0) {
    Line(1); Self(depth) = -5;
    Line(2); Script(click_init);
    Line(3); Script(small_card_typedeck, Str("I"), Str("KELDRAVEN - BASE GAME"), Str("BOOK"), Str("MUNDANE"), Str("RARE"));
    Line(4); Self(asset) = Str("look and store");
    Line(5); Self(spell_name) = Of(kv_object::_transl, trnsl_researchnotes).get()[0];
             Self(item_name) = Self(spell_name);
    Line(6); Self(card) = Of(kv_object::_transl, trnsl_researchnotes).get();
    Line(7); Self(spell_description).set(0, Self(card)[2]);
             Self(spell_description).set(1, Self(card)[2]);
    Line(8); Self(description_sanity) = false;
    Line(9); Self(opis) = Self(spell_description)[0];
    Line(10); Self(thing_pressed) = Str("");
    Line(11); Self(prickable) = false;
}

KIV_EVENT(itm_140_researchnotes, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(itm_140_researchnotes, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Call(draw_sprite, 72, 0, 0, 0);
    Line(2); Script(small_card_ext);
    Line(3); Call(draw_sprite, 179, 25, Self(x), Self(y));
    Line(4); Script(newscript_asset, Self(asset));
    Line(5); Script(small_card_genericoptions);
}
