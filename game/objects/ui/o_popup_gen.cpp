// o_popup_gen: while the player is paranoid and has allies, logs one of three
// unsettling lines at random intervals. The lines are rows 484-486 of the
// interface grid.
#include "game/kiv.h"

KIV_EVENT(o_popup_gen, Create_0) {
    Line(1); Self(alarm).set(0, 300 + Call(random, 300));
}

KIV_EVENT(o_popup_gen, Alarm_0) {
    Line(1); Self(alarm).set(0, 450 + Call(random, 450));
    Line(2); if (Gt(G(status_paranoia), 0) && Gt(G(allies), 0)) {
    Line(3);     Script(log, Call(choose, Script(scrScript, 484, G(LOC_ui)), Script(scrScript, 485, G(LOC_ui)),
                                  Script(scrScript, 486, G(LOC_ui))));
             }
}
