// q002_forest_END: the forest mystery closes. Three pages; leaving the
// thing in the forest (endings 0 and 1) adds its text and a point of the
// forest's threat. One of the three ending flags is set.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q002_forest_END, Create_0) {
    const VariableRef& o = kv_self::trn_mystery02_outro;
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 2);
    Line(3); Self(teraz) = 0;
    Line(4); for (int p = 0; p <= 2; ++p) kv_mysteries::ClosingPage(frame, p, {T(frame, o, p)});
    Line(5); if (Eq(G(mystery_end_choice), 2)) G(forest_a) = Str("yes");
             if (Eq(G(mystery_end_choice), 1)) G(forest_b) = Str("yes");
             if (Eq(G(mystery_end_choice), 0)) G(forest_c) = Str("yes");
    Line(6); if (Lt(G(mystery_end_choice), 2)) {
                 Self(additional_flavor) = T(frame, o, 3);
                 G(map_threat).set(5, G(map_threat)[5] + kiv::Value(1));
             } else {
                 Self(additional_flavor) = Str("");
             }
}

KIV_EVENT(q002_forest_END, Alarm_0) {
    Line(1); Self(flavormax).set(0, 0);
}
