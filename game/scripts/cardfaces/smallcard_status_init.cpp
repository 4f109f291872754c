// smallcard_status_init(numer, name, image, asset, card_set): the fields of
// a status card (an injury, curse or condition). The card's own Create sets
// its text array and flavour texts around it; no inspection text.
#include "game/kiv.h"

KIV_SCRIPT(smallcard_status_init) {
    Line(1); Script(click_init);
    Line(2); Self(numer) = Arg(0);
             Self(opis) = Str("");
    Line(3); Self(item_name) = Arg(1);
             Self(spell_name) = Arg(1);
    Line(4); Self(spell_image) = Arg(2);
             Self(item_image) = Arg(2);
    Line(5); Self(asset) = Arg(3);
             Self(card_set) = Arg(4);
    Line(6); Self(sinus) = 0;
             Self(prickable) = false;
             Self(alfa) = 0;
             Self(xx) = 0;
             Self(yy) = 0;
    Line(7); Self(sprite_index) = 179;
             Self(button_pressed) = 0;
             Self(thing_pressed) = Str("");
             Self(depth) = -5;
             Self(fade) = 0;
    return result;
}
