// spell_generic(mode): the spell card's side buttons in mode 0: button 2
// discards the spell, button 3 closes the card and keeps it.
#include "game/kiv.h"

KIV_SCRIPT(spell_generic) {
    Line(1); if (!Eq(Arg(0), 0)) return result;
    Line(2); if (Eq(Self(button_pressed), 2)) {
                 Self(button_pressed) = 0;
                 Script(spell_discard);
             }
    Line(3); if (Eq(Self(button_pressed), 3)) {
                 Self(button_pressed) = 0;
                 Call(instance_destroy);
             }
    return result;
}
