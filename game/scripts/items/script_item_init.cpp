// script_item_init(card, asset, number, image, card_set, card_type): a spell
// card's fields: its name and flavour from its text array, its kind,
// number, picture, pack and type, the card sprite and depth, and a cleared
// drawing and click state.
#include "game/kiv.h"

KIV_SCRIPT(script_item_init) {
    Line(1); Self(sinus) = 0;
    Line(2); Script(click_init);
    Line(3); Self(card) = Arg(0);
             Self(opis) = Str("");
    Line(4); Self(item_name) = Self(card)[0];
             Self(spell_name) = Self(card)[0];
             Self(spell_flavor) = Self(card)[1];
    Line(5); Self(asset) = Arg(1);
             Self(numer) = Arg(2);
             Self(spell_image) = Arg(3);
             Self(item_image) = Arg(3);
             Self(card_set) = Arg(4);
             Self(card_type) = Arg(5);
    Line(6); Self(prickable) = false;
             Self(alfa) = 0;
             Self(xx) = 0;
             Self(yy) = 0;
             Self(fire_image) = 0;
    Line(7); Self(sprite_index) = 179;
    Line(8); Self(button_pressed) = 0;
             Self(thing_pressed) = Str("");
    Line(9); Self(depth) = -5;
    Line(10); Self(fade) = 0;
    return result;
}
