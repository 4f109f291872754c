// smallcard_treatment_init(numer, name, image, card_set): the fields of a
// treatment card; its flavour text is the treatment's own row of the
// treatment flavour table. It leaves the name, picture copy, wave and depth
// of the item cards alone.
#include "game/kiv.h"

KIV_SCRIPT(smallcard_treatment_init) {
    Line(1); Script(click_init);
    Line(2); Self(numer) = Arg(0);
             Self(spell_name) = Arg(1);
             Self(spell_image) = Arg(2);
             Self(card_set) = Arg(3);
    Line(3); Self(spell_flavor) = Of(kv_object::_transl, trnsl_treatment_flavor)[Self(numer).get().int32()];
    Line(4); Self(asset) = Str("treatment");
             Self(opis) = Str("");
    Line(5); Self(alfa) = 0;
             Self(xx) = 0;
             Self(yy) = 0;
             Self(sprite_index) = 179;
             Self(button_pressed) = 0;
             Self(thing_pressed) = Str("");
             Self(fade) = 0;
             Self(prickable) = false;
    return result;
}
