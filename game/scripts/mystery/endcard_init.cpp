// endcard_init(card pack): an ending choice card is dealt (self): page 0,
// the picture's wave at full strength, no press pending; the map screen
// closes behind two curtains.
#include "game/kiv.h"

KIV_SCRIPT(endcard_init) {
    Line(1); Self(freq) = 0.5;
             Self(amp_mix) = 0;
    Line(2); Self(card_pack) = Arg(0);
    Line(3); Self(teraz) = 0;
    Line(4); Script(new_card);
    Line(5); Self(hh) = 0;
             Self(death) = 0;
             Self(thing_pressed) = Str("");
    Line(6); With(kv_object::o_card_map) Call(instance_destroy);
    Line(7); Script(instance_create, 0, 0, kv_object::o_curtain);
             Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(8); Self(special) = 0;
    return result;
}
