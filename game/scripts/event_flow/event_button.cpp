// event_button(i, label, target, kind): option i's row of the card's option
// table; with the stars-are-right perk a luck option passes on any roll.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_button) {
    Line(1); Self(event).set(Arg(0).int32(), 0, Arg(1));
             Self(event).set(Arg(0).int32(), 1, Arg(2));
             Self(event).set(Arg(0).int32(), 2, Arg(3));
    Line(2); if (kv_event::DuringRun(frame) && Gt(G(upgrade_starsareright), 0) && Eq(Self(event)[Arg(0)][2], Str("luck")))
                 Self(event).set(Arg(0).int32(), 1, 12);
    return result;
}
