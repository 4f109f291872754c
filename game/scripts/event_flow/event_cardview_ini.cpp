// event_cardview_ini(number): the event is marked discovered, also when its
// card opens from the title menu.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_cardview_ini) {
    Line(1); kv_event::RecordDiscovery(frame, Arg(0));
    return result;
}
