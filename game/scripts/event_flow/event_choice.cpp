// event_choice(): a press on an open card selects the option under the
// pointer in the card's layout; where two press boxes overlap (the upper
// row of the four-option layouts reaches into the lower row) the lower
// option wins.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_choice) {
    Line(1); kv_event::Choice(frame, false);
    return result;
}
