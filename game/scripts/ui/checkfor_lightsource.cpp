// checkfor_lightsource(): whether the player carries a light: the flashlight
// as accessory, flashlight cards, the torch or the heavy-duty flashlight as
// weapon, or torch cards. Items go by their display names.
#include "game/kiv.h"

KIV_SCRIPT(checkfor_lightsource) {
    Line(1); if (Eq(G(item_acc_name), Of(kv_object::_transl, trnsl_flashlight)[0])) Return(true);
    Line(2); if (Gt(G(item_flashlight), 0)) Return(true);
    Line(3); if (Eq(G(item_eq_name), Of(kv_object::_transl, trnsl_torch)[0])) Return(true);
    Line(4); if (Gt(G(item_torch), 0)) Return(true);
    Line(5); if (Eq(G(item_eq_name), Of(kv_object::_transl, trnsl_heavydutyflashlight)[0])) Return(true);
    Line(6); Return(false);
}
