#include "game/scripts/event_flow/EventFlow.h"

namespace kv_event {

void RecordDiscovery(kiv::Frame& frame, const kiv::Value& n) {
    if (Eq(n, 999) || Eq(n, 0) || !Lt(n, 181)) return;
    if (!Eq(G(check_event)[n][0], Str(""))) return;
    G(check_event).set(n.int32(), 0, Str("yes"));
    Call(show_debug_message, Str("New event discovered: ") + Call(string, n) + Str("!"));
}

}  // namespace kv_event
