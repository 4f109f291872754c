// The cassette cards, cassettes A, B and C (items 24, 25 and 77): light
// trinkets whose one use is to go into the cassette player. All three are
// set up by one Create with the older card initialiser, A and B handing it
// their text arrays and C its plain name, as written; each takes its
// picture from its own place (0, 1 or 2) in the run's shuffled cassette
// looks, so a cassette keeps its picture for the run and no two share one.
// The older initialiser leaves out what the face, the shelves and the
// actions read, so each card then takes its row's fields as the current
// initialiser gives them; cassette C, whose plain name stood in for its
// texts, also takes its list name, its flavour and the items' common
// background. All three draw the cassette face: the cassette's picture, a
// frame that brightens from black as the card comes up, its flavour and the
// action panel of its kind. Cassette A draws it too, though the common item
// face would serve it: that face would take its picture from the item
// sheet, where the cassette looks are other items' pictures.
#include "game/objects/itemcards/ItemCards.h"

namespace {

struct CassetteCard {
    int object;
    int number;
    const VariableRef& texts;  // its name's array
    int look;                  // its place in the run's cassette looks
    const char* plain;         // the plain name it hands the initialiser for its texts, or none
};

const CassetteCard kCassettes[] = {
    {kv_object::itm_024_cassettea, 24, kv_self::trnsl_cassettea, 0, nullptr},
    {kv_object::itm_025_cassetteb, 25, kv_self::trnsl_cassetteb, 1, nullptr},
    {kv_object::itm_077_cassettec, 77, kv_self::trnsl_newcassettec, 2, "CASSETTE C"},
};

constexpr const char* kFlavour =
    "--TRINKET (CASSETTE)--\r\n\r\n(use): insert cassette\r\ninto CASSETTE PLAYER,\r\nreplacing the old\r\ncassette";

const CassetteCard* FindCassette(int object) {
    for (const CassetteCard& c : kCassettes)
        if (c.object == object) return &c;
    return nullptr;
}

}  // namespace

KIV_EVENT(itm_024_cassettea, Create_0) {
    const CassetteCard* c = FindCassette(Self(object_index).get().int32());
    if (!c) return;
    kiv::Value texts = kiv::TargetVar(kv_object::_transl, c->texts.id).get();
    kiv::Value record = c->plain ? kiv::Value(c->plain) : texts;
    Line(1); Script(small_card_item_init, record, Str("cassette"), c->number, 0, Str("zovar"), 0);
    Line(2); Self(item_sound) = 39;
    Line(3); Self(item_image) = Call(ds_list_find_value, Of(kv_object::overload, deck_cassettelook).get(), c->look);
    Line(4); Self(item_name) = texts[0];
    Line(5); Self(item_flavor) = Str(kFlavour);
    Line(6); Self(spell_description).set(0, Str(""));
             Self(spell_description).set(1, Str(""));
    Line(7); Self(description_sanity) = false;
    Line(8); Script(small_card_item_init_ext, Str("C"), Str("light"));
    Line(9); kv_itemcards::OlderCardRecord(frame);
    if (c->plain) {
        Line(10); Self(spell_name) = Self(item_name);
                  Self(spell_flavor) = Str(kFlavour);
                  Self(item_background) = 161;
    }
}

KIV_EVENT(itm_025_cassetteb, Draw_0) {
    const CassetteCard* c = FindCassette(Self(object_index).get().int32());
    if (!c) return;
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 0, 0, 0);
    Line(2); Call(draw_sprite_ext, 97, Self(item_image), x + kiv::Value(2), y + kiv::Value(10), 1, 1, 0, 16777215, 1);
    Line(3); Call(draw_sprite_ext, 179, 1, x, y, 1, 1, 0, Call(merge_color, 0, 16777215, Self(alfa)), 1);
    Line(4); Script(text_init, 2, 0, 1, 0);
    Line(5); Call(draw_text, x + kiv::Value(305), y + kiv::Value(13), Call(string_hash_to_newline, Self(item_flavor)));
    Line(6); Script(newscript_asset, Self(asset));
    Line(7); if (Eq(Self(thing_pressed), Str("use"))) Script(script_item_use, c->number);
    Line(8); Script(small_card_genericoptions);
}
