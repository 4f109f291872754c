// event_canpress(): a card takes a press only while the event layer is the
// active input layer.
#include "game/kiv.h"

KIV_SCRIPT(event_canpress) {
    Line(1); Self(canpress) = Eq(G(warstwa), 1);
    return result;
}
