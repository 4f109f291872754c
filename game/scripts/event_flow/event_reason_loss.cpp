// event_reason_loss(n): takes n reason; a loss may earn experience and feeds old god 7 half of it as doom, a negative n giving it back unless the background forbids it.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_reason_loss) {
    Line(1); kv_event::Loss(frame, Arg(0), kiv::Value(0), true, false);
    return result;
}
