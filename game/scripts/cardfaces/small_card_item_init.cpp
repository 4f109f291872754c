// small_card_item_init(card, asset, numer, image, card_set, card_type): the
// fields of a card of the older generation (the steel pipe, the cassettes
// and two holiday spells): names and flavour from its text array, the
// small-card sprite, no inspection text.
#include "game/kiv.h"

KIV_SCRIPT(small_card_item_init) {
    Line(1); Self(sinus) = 0;
             Script(click_init);
    Line(2); Self(card) = Arg(0);
             Self(opis) = Str("");
    // A plain text in place of a text array (the steel pipe's, cassette C's)
    // stands for itself as name and flavour; an array that holds its name
    // alone (cassette B's) gives the empty flavour.
    Line(3); bool texts = Call(is_array, Self(card)).truth();
             Self(item_name) = texts ? Self(card)[0] : Self(card).get();
             Self(spell_name) = texts ? Self(card)[0] : Self(card).get();
             if (!texts)
                 Self(spell_flavor) = Self(card);
             else if (Lt(Call(array_length, Self(card)), 2))
                 Self(spell_flavor) = Str("");
             else
                 Self(spell_flavor) = Self(card)[1];
    Line(4); Self(asset) = Arg(1);
             Self(numer) = Arg(2);
             Self(spell_image) = Arg(3);
             Self(item_image) = Arg(3);
             Self(card_set) = Arg(4);
             Self(card_type) = Arg(5);
    Line(5); Self(prickable) = false;
             Self(alfa) = 0;
             Self(xx) = 0;
             Self(yy) = 0;
             Self(sprite_index) = 179;
             Self(button_pressed) = 0;
             Self(thing_pressed) = Str("");
             Self(depth) = -5;
             Self(fade) = 0;
    return result;
}
