// my_attmod(): an older attack bonus nothing reads: the gear's results and
// a third of the strength, rounded.
#include "game/kiv.h"

KIV_SCRIPT(my_attmod) {
    Line(1); Self(my_mod) = G(item_eq_result) + G(item_acc_result) + Call(round, G(strength).get().real() / 3);
    return result;
}
