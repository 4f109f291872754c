// smallcard_item_init(numer, card, image, asset, card_set): the fields of an
// item card of the current generation: its name, texts and picture from its
// text array, its kind and price, damage type, weight, contraband and book
// marks from its row of the item table. While the yakuza card is held no
// item is contraband.
#include "game/scripts/cardfaces/ItemRow.h"

KIV_SCRIPT(smallcard_item_init) {
    Line(1); kiv::Value yakuza = G(upgrade_yakuzacard);
             Script(click_init);
    Line(2); Self(card_look) = Str("standard");
             Self(depth) = -5;
             Self(typ) = Str("I");
    Line(3); Self(numer) = Arg(0);
             Self(card) = Arg(1);
             Self(spell_image) = Arg(2);
             Self(item_image) = Arg(2);
    Line(4); Self(item_name) = Self(card)[0];
             Self(spell_name) = Self(card)[0];
             Self(opis) = Self(card)[2];
    Line(5); Self(asset) = Arg(3);
             Self(card_set) = Arg(4);
    Line(6); Self(card_type) = 0;
             Self(sinus) = 0;
             Self(alfa) = 0;
             Self(xx) = 0;
             Self(yy) = 0;
             Self(button_pressed) = 0;
             Self(thing_pressed) = Str("");
    Line(7); kv_cardfaces::CopyItemRow(frame, Of(kv_object::dtb, idb)[Self(numer).get().int32()]);
    Line(8); if (Gt(yakuza, 0)) Self(illicit) = false;
    Line(9); Self(fade) = 0;
             Self(prickable) = false;
    return result;
}
