// my_attmod_ext(): the older attack bonus with one point more; nothing
// reads it.
#include "game/kiv.h"

KIV_SCRIPT(my_attmod_ext) {
    Line(1); Self(my_mod) = G(item_eq_result) + G(item_acc_result) + Call(round, G(strength).get().real() / 3) + 1;
    return result;
}
