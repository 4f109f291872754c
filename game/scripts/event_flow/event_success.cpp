// event_success(i, kind): option i's outcome text with its stat line, the
// outcome's curtain, stamp and sound, and the closing button for `kind`.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_success) {
    Line(1); kv_event::Outcome(frame, Arg(0), Arg(1), true);
    return result;
}
