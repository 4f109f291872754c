// small_card_itemdescription(card, sanity): the older generation's text
// initialiser, from the array it is given: the texts as written (no line
// breaks made), two descriptions of their own, no tags and no numbers.
#include "game/kiv.h"

KIV_SCRIPT(small_card_itemdescription) {
    Line(1); kiv::Value card = Arg(0);
             Self(item_name) = card[0];
             Self(spell_name) = card[0];
    Line(2); Self(item_flavor) = card[1];
    Line(3); Self(spell_description).set(0, card[2]);
             Self(spell_description).set(1, card[3]);
    Line(4); Self(description_sanity) = Arg(1);
    Line(5); Self(item_flavor2) = card[10];
    return result;
}
