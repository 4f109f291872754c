// event_reason_loss_ext(n): takes n reason plus the card's threat penalty, logged; a loss may earn experience and feeds old god 7 half of it as doom, a negative n giving it back unless the background forbids it.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_reason_loss_ext) {
    Line(1); kv_event::Loss(frame, Arg(0), Self(threat_penalty_mod), true, true);
    return result;
}
