// q006_END: the sailor mystery closes: a page for each ending, the extra
// paragraph of ending 1, and the ending's flag.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q006_END, Create_0) {
    const VariableRef& e = kv_self::trn_mystery06_end_normal;
    Line(1); Self(flavormax).set(0, 0);
             Self(flavormax).set(1, 0);
    Line(2); Self(thing_pressed) = Str("");
    Line(3); Script(endmystery_init, Str("zovar"), 14);
    Line(4); Self(teraz) = 0;
    Line(5); kv_mysteries::ClosingPage(frame, 0, {T(frame, e, 7)});
             kv_mysteries::ClosingPage(frame, 1, {T(frame, e, 8)});
             kv_mysteries::ClosingPage(frame, 2, {T(frame, e, 16)});
    Line(6); Self(additional_flavor) = Str("");
    Line(7); if (Eq(G(mystery_end_choice), 0)) G(sailor_a) = Str("yes");
             if (Eq(G(mystery_end_choice), 1)) G(sailor_b) = Str("yes");
             if (Eq(G(mystery_end_choice), 2)) G(sailor_c) = Str("yes");
    Line(8); if (Eq(G(mystery_end_choice), 1)) Self(additional_flavor) = T(frame, e, 9);
}

KIV_EVENT(q006_END, Alarm_0) {
    Line(1); Self(flavormax).set(0, 0);
}
