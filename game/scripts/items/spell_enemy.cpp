// spell_enemy(reason): a spell that cannot find its target says why in a
// pop-up ("defeated": the target is already down; "needed": the spell needs
// one) and the card is set up afresh; any other reason does nothing.
#include "game/kiv.h"

KIV_SCRIPT(spell_enemy) {
    Line(1); if (Eq(Arg(0), Str("defeated"))) {
                 Self(aaa) = Script(instance_create, 0, 0, kv_object::o_popup);
                 Of(Self(aaa).get(), my_text) = Str("Target enemy is already defeated.");
                 Script(new_card);
    Line(2); } else if (Eq(Arg(0), Str("needed"))) {
                 Self(aaa) = Script(instance_create, 0, 0, kv_object::o_popup);
                 Of(Self(aaa).get(), my_text) = Str("This spell needs a target enemy.");
                 Script(new_card);
             }
    return result;
}
