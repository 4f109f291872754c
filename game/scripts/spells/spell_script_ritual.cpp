// spell_script_ritual(): ends the ritual in force, so that the ritual cast
// next replaces it: no ritual name and the three ritual flags down.
#include "game/kiv.h"

KIV_SCRIPT(spell_script_ritual) {
    Line(1); G(ritual_active) = Str("");
    Line(2); G(ritual_combat_bonus) = 0;
    Line(3); G(ritual_knpha) = 0;
    Line(4); G(ritual_protectivecarvings) = 0;
    return result;
}
