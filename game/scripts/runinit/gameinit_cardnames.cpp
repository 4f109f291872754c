// gameinit_cardnames(): the totals that event and item card faces print after
// their own number.
#include "game/kiv.h"

KIV_SCRIPT(gameinit_cardnames) {
    Line(1); G(eventcards) = 180;
    Line(2); G(itemcards) = 159;
    return result;
}
