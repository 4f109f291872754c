// event_end(kind): the card's options become one closing button whose label
// tells what comes next; a kind outside the keys is the label itself.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_end) {
    Line(1); kiv::Value label = Arg(0);
             struct Key { const char* kind; const VariableRef& texts; int i; };
             const Key keys[] = {{"combat", kv_self::evt_resolve, 3},     {"resolve", kv_self::evt_resolve, 0},
                                 {"spell", kv_self::evt_resolve, 1},      {"otherworld", kv_self::evt_resolve, 4},
                                 {"continue climbing", kv_self::evt_climb, 0}, {"trigger_event", kv_self::evt_resolve, 5},
                                 {"trigger_combat", kv_self::evt_resolve, 6}};
             for (const Key& k : keys)
                 if (Eq(Arg(0), kiv::Value(k.kind))) {
                     label = kv_event::Transl(frame, k.texts.id, k.i);
                     break;
                 }
    Line(2); Self(event).set(1, 0, label);
    Line(3); Self(event_choices) = 1;
    return result;
}
