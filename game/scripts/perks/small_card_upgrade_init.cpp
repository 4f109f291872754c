// small_card_upgrade_init(card, asset, numer, image, card_set, card_type):
// the fields of a perk card, from its Create. A missing argument leaves its
// field undefined; the fixed fields are set all the same.
#include "game/kiv.h"

KIV_SCRIPT(small_card_upgrade_init) {
    Line(1); Script(click_init);
    Line(2); Self(sinus) = 0;
    Line(3); Self(card) = Arg(0);
             Self(opis) = Str("");
    Line(4); Self(asset) = Arg(1);
             Self(numer) = Arg(2);
             Self(spell_image) = Arg(3);
             Self(item_image) = Arg(3);
             Self(card_set) = Arg(4);
             Self(card_type) = Arg(5);
    Line(5); Self(alfa) = 0;
             Self(xx) = 0;
             Self(yy) = 0;
             Self(fire_image) = 0;
    Line(6); Self(sprite_index) = 179;
    Line(7); Self(button_pressed) = 0;
             Self(thing_pressed) = Str("");
    Line(8); Self(depth) = -5;
             Self(fade) = 0;
    return result;
}
