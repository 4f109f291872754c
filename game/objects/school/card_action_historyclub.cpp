// card_action_historyclub: the school's history club. Entering costs 1
// doom; every visit offers one occult item, one spell and one perk, each
// the head of its shuffled list, for doom alone: the item's price + 1, 3
// for the spell, 10 for the perk (15 for the character with portrait 301).
// There is no refusal; what limits the club is a count over the whole game:
// the fourth press of an offer opens the club's own run ending, unpaid.
//
// The perk sold is the one offered at the opening: its object is kept, and
// the purchase takes that perk out of the run's list, not whatever heads
// the list by then (a level-up in between shuffles it).
#include "game/objects/school/LocationScreen.h"
#include "game/scripts/text/BoldText.h"
#include "game/scripts/town/TownTexts.h"

namespace {

using kv_location::Over;

constexpr int32_t kPortraitWithSurcharge = 301;

// Offer k's button box: the item, the spell, the perk, one under another.
struct Box {
    int x1, y1, x2, y2;
    const char* name;
};
const Box kOffers[3] = {{388, 165, 506, 183, "item"}, {388, 187, 506, 205, "spell"}, {388, 209, 506, 227, "upgrade"}};

kiv::Value History(kiv::Frame& frame, int i) { return kv_location::Text(frame, kv_self::trnsl_add_history, i); }

kiv::Value Head(kiv::Frame& frame, const kiv::Value& list) { return Call(ds_list_find_value, list, 0); }

// The temporary card of an offer goes before the next is built.
void Discard(kiv::Frame& frame, const kiv::Value& card) {
    if (Call(instance_exists, card).truth()) {
        With(card) Call(instance_destroy, Self(id));
    }
}

// The cost line: Japanese puts the word first and draws it once in font 2;
// the other languages draw it twice, a pixel apart.
kiv::Value CostLine(kiv::Frame& frame, const kiv::Value& cost) {
    kiv::Value unit = kv_location::Text(frame, kv_self::trnsl_add_home, 4);
    if (Eq(G(language), 1)) return Str("[[代償: ") + unit + Str("+") + Call(string, cost) + Str("%]]");
    return Str("[[") + kv_location::Text(frame, kv_self::transl_shops, 6) + Str(": ") + Call(string, cost) +
           Call(string, G(ouioui)) + Str("% ") + unit + Str("]]");
}
void DrawCost(kiv::Frame& frame, const kiv::Value& cost) {
    kiv::Value y = kiv::Value(292) + Self(hh);
    kiv::Value line = Call(string_hash_to_newline, CostLine(frame, cost));
    if (Eq(G(language), 1)) {
        Script(text_init, 2, 16777215, 1, 2);
        Call(draw_text, 106, y, line);
        return;
    }
    kv_text::Bold(frame, [&] {
        Call(draw_text, 106, y, line);
        Call(draw_text, 107, y, line);
    });
}

// Text drawn twice, a pixel apart, reads bold.
void Bold(kiv::Frame& frame, int y, const kiv::Value& text) {
    kv_text::Bold(frame, [&] {
        Script(draw_text_hext, 106, y, Call(string_hash_to_newline, text), Self(sep), 204);
        Script(draw_text_hext, 107, y, Call(string_hash_to_newline, text), Self(sep), 204);
    });
}

// A weapon's figures from the item table, then its flavour.
kiv::Value WeaponFigures(kiv::Frame& frame) {
    kiv::Value row = Of(kv_object::dtb, idb)[Self(shop).get()[0][6].int32()];
    kiv::Value nl = Str("\r\n\t");
    return kv_location::Text(frame, kv_self::trnsl_weapongeneric, 0) + Call(string, row[3]) + nl +
           kv_location::Text(frame, kv_self::trnsl_weapongeneric, 1) + Call(string, row[4]) + nl +
           kv_location::Text(frame, kv_self::trnsl_weapongeneric, 2) + Call(string, row[5]) + nl + Self(shop).get()[0][3];
}

// The panel of offer k while the pointer rests on its button.
void OfferPanel(kiv::Frame& frame, int k) {
    kiv::Value shop = Self(shop).get();
    Call(draw_sprite_ext, 54, 1, 0, 0, 1, 1, 0, 16777215, 1);
    Script(text_init, 4, 16777215, 1, 2);
    DrawCost(frame, k == 2 ? kiv::Value(10) + Self(tempPrice) : shop[k][4]);
    Call(draw_sprite, 94, shop[k][1], 10, 78);
    Script(text_init, 4, 16777215, 1, 0);
    if (k == 0 && Eq(Self(type)[0], Str("item"))) {
        Bold(frame, 192, shop[0][5]);
        Script(draw_text_hext, 106, 180, Call(string_hash_to_newline, shop[0][3]), Self(sep), 204);
    } else if (k == 0 && Eq(Self(type)[0], Str("weapon"))) {
        kv_text::Bold(frame, [&] {
            Script(draw_text_zel, 106, 180, shop[0][5], 0);
            Script(draw_text_zel, 107, 180, shop[0][5], 0);
        });
        Script(draw_text_hext, 106, 192, WeaponFigures(frame), Self(sep), 204);
    } else if (k == 1) {
        Bold(frame, 192, shop[1][5]);
        Script(draw_text_hext, 106, 180, Call(string_hash_to_newline, shop[1][3]), Self(sep), 204);
    } else if (k == 2) {
        Script(draw_text_hext, 106, 180, Call(string_hash_to_newline, shop[2][3]), Self(sep), 204);
    }
}

// An offer whose list was empty at the opening is left out.
bool Offered(kiv::Frame& frame, int k) { return !Self(shop).get()[k][2].isUndefined(); }

// The purchase of offer k: given first, paid second, then the exit, whose
// end checks already see the raised doom.
void Buy(kiv::Frame& frame, int k) {
    kiv::Value shop = Self(shop).get();
    if (k == 0) {
        Script(newcard_item_fronname, shop[0][2]);
        Script(doom_add, shop[0][4]);
    } else if (k == 1) {
        Script(newcard_spell_fromname, shop[1][2]);
        Script(doom_add, shop[1][4]);
    } else {
        Self(a) = Script(instance_create, Of(kv_object::o_newgod, x) + kiv::Value(57), 0, kv_object::o_perk_small);
        Of(Self(a).get(), spell_name) = shop[2][2];
        kiv::Value list = Of(kv_object::overload, available_upgrades);
        Call(ds_list_delete, list, Call(ds_list_find_index, list, Self(upgrade_offered)));
        Script(doom_add, kiv::Value(10) + Self(tempPrice));
    }
    kv_location::Leave(frame);
}

}  // namespace

KIV_EVENT(card_action_historyclub, Create_0) {
    Line(1); kv_location::Begin(frame);
             Self(event_location) = Str("");
             Self(location) = 0;
             kv_location::Curtains(frame);
    Line(2); if (Eq(G(char_portrait), kPortraitWithSurcharge)) {
                 // Until its text table fills the line, its grid row stands in.
                 Script(log, kv_town::Transl(frame, kv_self::dec_onyx, 0, 78, G(LOC_dec)));
                 Self(tempPrice) = 5;
             } else {
                 Self(tempPrice) = 0;
             }
    Line(3); kv_location::ClearPress(frame);
    Line(4); Script(doom_add, 1);
    Line(5); Script(log, History(frame, 0));
             Self(text) = History(frame, 1);
    Line(6); kiv::Value items = Of(kv_object::overload, justoccult_deck);
             Call(ds_list_shuffle, items);
             if (!Head(frame, items).isUndefined()) {
                 Self(aa) = Script(instance_create, 500, 500, Head(frame, items));
                 kiv::Value card = Self(aa).get();
                 Self(shop).set(0, 1, Of(card, item_image).get());
                 Self(shop).set(0, 2, Of(card, item_name).get());
                 Self(shop).set(0, 3, Of(card, item_flavor).get());
                 Self(shop).set(0, 4, Of(card, price).get() + kiv::Value(1));
                 Self(shop).set(0, 5, Of(card, item_tags).get());
                 Self(shop).set(0, 6, Of(card, numer).get());
                 Self(type).set(0, Of(kv_object::dtb, idb)[Self(shop).get()[0][6].int32()][1]);
                 Discard(frame, card);
             } else {
                 Self(shop).set(0, 2, kiv::Value());
             }
    Line(7); kiv::Value spells = Of(kv_object::overload, spell_deck);
             Call(ds_list_shuffle, spells);
             if (!Head(frame, spells).isUndefined()) {
                 Self(bb) = Script(instance_create, 500, 500, Head(frame, spells));
                 kiv::Value card = Self(bb).get();
                 Self(shop).set(1, 1, Of(card, item_image).get());
                 Self(shop).set(1, 2, Of(card, spell_name).get());
                 Self(shop).set(1, 3, Of(card, spell_flavor).get());
                 Self(shop).set(1, 4, 3);
                 Self(shop).set(1, 5, Of(card, spell_tags).get());
                 Discard(frame, card);
             } else {
                 Self(shop).set(1, 2, kiv::Value());
             }
    Line(8); kiv::Value perks = Of(kv_object::overload, available_upgrades);
             Call(ds_list_shuffle, perks);
             kiv::Value head = Head(frame, perks);
             Self(upgrade_offered) = Call(is_undefined, head).truth() ? kiv::Value(kv_object::upg_033_genericboost) : head;
             Self(aa) = Script(instance_create, 500, 500, Self(upgrade_offered));
             {
                 kiv::Value card = Self(aa).get();
                 Self(shop).set(2, 1, Of(card, spell_image).get());
                 Self(shop).set(2, 2, Of(card, spell_name).get());
                 Self(shop).set(2, 3, Of(card, spell_flavor).get());
                 Discard(frame, card);
             }
}

KIV_EVENT(card_action_historyclub, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); kiv::Value hint = Script(scrScript, 12, G(LOC_ui));
    Line(2); if (!Eq(Self(location), 0)) return;
    Line(3); Call(draw_sprite, 42, 1, 353, 0);
             Call(draw_sprite_ext, 54, 0, 0, 0, 1, 1, 0, 16777215, 1);
    Line(4); kv_location::Title(frame, History(frame, 2));
             kv_location::Panel(frame, 2, true, 5, History(frame, 3), 150);
             kv_location::Panel(frame, 2, false, 58, Self(text), 150);
             Script(text_init, 4, 0, 1, 1);
             for (int k = 0; k < 3; ++k) {
                 const Box& b = kOffers[k];
                 if (Offered(frame, k))
                     Script(clickable_text, b.x1, b.y1, b.x2, b.y2, kiv::Value(b.name), 0, G(newvalign)[2], Self(shop).get()[k][2]);
             }
    Line(5); for (int k = 0; k < 3; ++k) {
                 if (!Pressed(frame, kOffers[k].name)) continue;
                 G(historyclub) += 1;
                 Script(thing);
                 if (Lt(G(historyclub), 4)) {
                     Buy(frame, k);
                 } else {
                     Call(instance_destroy);
                     Script(instance_create, 0, 0, kv_object::ending_club);
                 }
             }
    Line(6); for (int k = 0; k < 3; ++k) {
                 const Box& b = kOffers[k];
                 if (Offered(frame, k) && Over(frame, b.x1, b.y1, b.x2, b.y2)) OfferPanel(frame, k);
             }
    Line(7); Script(clickable, 424, 239, 441, 256, Str("exit"));
             if (Pressed(frame, "exit")) {
                 Script(thing);
                 kv_location::Leave(frame);
             }
             if (Over(frame, 424, 239, 441, 256)) Self(shown) = hint;
             else Self(shown) = Str("");
             Script(text_init, 2, 0, 1, 0);
             Script(draw_text_zel, 432, 264, Call(string_hash_to_newline, Self(shown)), 0);
}
