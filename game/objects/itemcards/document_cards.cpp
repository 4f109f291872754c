// The document cards: the Rodovezo herald (item 101), the architect's
// journal (102), the rented books (103), the burnt notes (106), the forest
// note (126) and the research notes (140). A document is carried like any
// item but sets its card up itself, reading no row of the item table: a
// "look and store" card whose inspect text, the document's description,
// costs no reason. Its Draw shows the overlay, the tag strip, the
// document's face and the action bar and carries out the press; the
// storage action's closing alarm is the shared item card's.
//
// One Create, Step and Draw serve all six; each document's record names its
// texts and its face and what sets it apart: the rented books, whose own
// texts hold only their name, inspect the architect's journal's text; the
// forest note starts its click timer before it sets its depth and writes
// its two columns of text onto its face. The vigil pamphlet sets its card up
// with the same Create and Step and draws its own face
// (itm_091_vigilpamphlet.cpp).
#include "game/kiv.h"

namespace {

struct DocumentCard {
    int object;
    const VariableRef& texts;
    int face;                      // its frame of the card sprite
    const VariableRef* inspected;  // whose texts it inspects, when not its own
    bool columns;                  // the forest note's order and written face
};

const DocumentCard kDocuments[] = {
    {kv_object::itm_091_vigilpamphlet, kv_self::trnsl_vigilpamphlet, -1, nullptr, false},  // draws its own face
    {kv_object::itm_101_rodovezoheraldjune71, kv_self::trnsl_rodovezoheraldjune71, 19, nullptr, false},
    {kv_object::itm_102_architectsjournalfebruary82, kv_self::trnsl_architectsjournalfebruary82, 20, nullptr, false},
    {kv_object::itm_103_rentedbooks, kv_self::trnsl_rentedbooks, 20, &kv_self::trnsl_architectsjournalfebruary82, false},
    {kv_object::itm_106_burntnotes, kv_self::trnsl_burntnotes, 21, nullptr, false},
    {kv_object::itm_126_forestnote, kv_self::trnsl_forestnote, 23, nullptr, true},
    {kv_object::itm_140_researchnotes, kv_self::trnsl_researchnotes, 25, nullptr, false},
};

const DocumentCard* FindDocument(int object) {
    for (const DocumentCard& d : kDocuments)
        if (d.object == object) return &d;
    return nullptr;
}

}  // namespace

KIV_EVENT(o_item, DocumentCreate) {
    const DocumentCard* d = FindDocument(Self(object_index).get().int32());
    if (!d) return;
    if (d->columns) {
        Line(1); Script(click_init);
        Line(2); Self(depth) = -5;
    } else {
        Line(1); Self(depth) = -5;
        Line(2); Script(click_init);
    }
    Line(3); Script(small_card_typedeck, Str("I"), Str("KELDRAVEN - BASE GAME"), Str("BOOK"), Str("MUNDANE"), Str("RARE"));
    Line(4); Self(asset) = Str("look and store");
    Line(5); Self(spell_name) = kiv::TargetVar(kv_object::_transl, d->texts.id).get()[0];
             Self(item_name) = Self(spell_name);
    Line(6); Self(card) = kiv::TargetVar(kv_object::_transl, d->texts.id).get();
    if (d->inspected) {
        Line(7); Self(spell_description).set(0, kiv::TargetVar(kv_object::_transl, d->inspected->id).get()[2]);
                 Self(spell_description).set(1, kiv::TargetVar(kv_object::_transl, d->inspected->id).get()[2]);
    } else {
        Line(7); Self(spell_description).set(0, Self(card)[2]);
                 Self(spell_description).set(1, Self(card)[2]);
    }
    Line(8); Self(description_sanity) = false;
    Line(9); Self(opis) = Self(spell_description)[0];
    Line(10); Self(thing_pressed) = Str("");
    Line(11); Self(prickable) = false;
}

KIV_EVENT(o_item, DocumentStep) {
    Line(1); Script(click_load);
}

KIV_EVENT(o_item, DocumentDraw) {
    const DocumentCard* d = FindDocument(Self(object_index).get().int32());
    if (!d) return;
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Call(draw_sprite, 72, 0, 0, 0);
    Line(2); Script(small_card_ext);
    Line(3); Call(draw_sprite, 179, d->face, Self(x), Self(y));
    Line(4); Script(newscript_asset, Self(asset));
    if (d->columns) {
        kiv::Value x = Self(x), y = Self(y);
        Line(5); Script(text_init, 4, 0, 0, 0);
        Line(6); Script(draw_text_hext, x + kiv::Value(47), y + kiv::Value(13), kiv::TargetVar(kv_object::_transl, d->texts.id).get()[3], Self(sep), 150);
        Line(7); Script(draw_text_hext, x + kiv::Value(212), y + kiv::Value(13), kiv::TargetVar(kv_object::_transl, d->texts.id).get()[4], Self(sep), 150);
        Line(8); Script(small_card_genericoptions);
        return;
    }
    Line(5); Script(small_card_genericoptions);
}
