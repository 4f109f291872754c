// spell_event(kind): asked with "needed", a popup tells the player that an
// event card is needed and the calling card's presentation starts over.
// Any other request does nothing.
#include "game/kiv.h"

KIV_SCRIPT(spell_event) {
    Line(1); if (Call(is_string, Arg(0)).truth() && Eq(Arg(0), Str("needed"))) {
    Line(2);     Self(aaa) = Script(instance_create, 0, 0, kv_object::o_popup);
    Line(3);     Of(Self(aaa), my_text) = Str("You need an event card.");
    Line(4);     Script(new_card);
             }
    return result;
}
