// event_choice_ext(): event_choice for a custom card, whose options may be
// locked until their requirements are met.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_choice_ext) {
    Line(1); kv_event::Choice(frame, true);
    return result;
}
