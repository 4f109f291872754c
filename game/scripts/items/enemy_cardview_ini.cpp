// enemy_cardview_ini(number): an enemy card marks its enemy as met in this
// run; the card keeps its own number.
#include "game/kiv.h"

KIV_SCRIPT(enemy_cardview_ini) {
    Line(1); Self(card_number) = Arg(0);
    Line(2); G(check_enemy).set(Arg(0).int32(), 0, Str("yes"));
    return result;
}
