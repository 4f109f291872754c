// event_stamina_loss(n): takes n stamina, a negative n giving it back unless the background forbids it.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_stamina_loss) {
    Line(1); kv_event::Loss(frame, Arg(0), kiv::Value(0), false, false);
    return result;
}
