// event_stamina_loss_ext(n): takes n stamina plus the card's threat penalty, logged, a negative n giving it back unless the background forbids it.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_stamina_loss_ext) {
    Line(1); kv_event::Loss(frame, Arg(0), Self(threat_penalty_mod), false, true);
    return result;
}
