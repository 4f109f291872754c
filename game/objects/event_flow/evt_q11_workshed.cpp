// evt_q11_workshed: the work shed on the painting mystery's map. A flashlight
// for anyone; for a player who already carries a light, the chainsaw without
// its fuel. Numbered 999, the shed is never recorded as a discovered event,
// and its texts are read straight from the mystery's own array.
#include "game/kiv.h"
#include "game/scripts/event_flow/EventFlow.h"

namespace {
kiv::Value ShedText(kiv::Frame& frame, int k) { return kv_event::Transl(frame, kv_self::trn_mystery11_evt.id, k); }
}  // namespace

KIV_EVENT(evt_q11_workshed, Create_0) {
    Line(1); Script(event_status_ini);
             Script(event_threat_ini, 99);
             Script(event_cardview_ini, 999);
    Line(2); Script(event_init, Str("MANSION"), Str("mansion"), 195, 999, Str("zovar"), 1);
    // The light is looked for once: one found or lost later changes nothing.
    Line(3); if (Eq(Script(checkfor_lightsource), 1)) {
                 Self(event_choices) = 2;
                 Script(event_button, 2, ShedText(frame, 3), 12, Str("story"));
             } else {
                 Self(event_choices) = 5;
                 Script(event_button, 2, ShedText(frame, 4), 12, Str("story"));
             }
    Line(4); Self(event_name) = ShedText(frame, 0);
             Self(event_flavor) = ShedText(frame, 1);
    Line(5); Script(event_button, 1, ShedText(frame, 2), 12, Str("story"));
    Line(6); Self(flavor_success).set(1, ShedText(frame, 5));
             Self(flavor_success).set(2, ShedText(frame, 6));
}

KIV_EVENT(evt_q11_workshed, Mouse_53) {
    const int i = kv_event::OwnPress(frame, 2);  // lines 1-4
    if (i == 0) return;
    Line(5); if (i == 1) {
                 Script(event_success, 1, Str("resolve"));
                 Script(newcard_item, kv_object::itm_018_flashlight);
             }
    // Without a light the second button is shown shut and takes no press.
    Line(6); if (i == 2 && Eq(Self(event_choices), 2)) {
                 Script(event_success, 2, Str("resolve"));
                 Script(newcard_item, kv_object::itm_137_chainsawnofuel);
             }
}
