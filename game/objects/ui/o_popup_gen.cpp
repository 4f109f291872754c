// o_popup_gen: while the player is paranoid and has allies, logs one of three
// unsettling lines at random intervals: elements 23 to 25 of the text
// object's dec_misc.
#include "game/kiv.h"

KIV_EVENT(o_popup_gen, Create_0) {
    Line(1); Self(alarm).set(0, 300 + Call(random, 300));
}

KIV_EVENT(o_popup_gen, Alarm_0) {
    Line(1); Self(alarm).set(0, 450 + Call(random, 450));
    Line(2); if (Gt(G(status_paranoia), 0) && Gt(G(allies), 0)) {
    Line(3);     kiv::Value whispers = Of(kv_object::_transl, dec_misc);
                 Script(log, Call(choose, whispers[23], whispers[24], whispers[25]));
             }
}
