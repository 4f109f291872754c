// q001_janitor_END: the janitor mystery closes. Each outcome has its page,
// the timeline-1 epilogue two; the fire adds its extra text and an
// achievement, seeing through him his text and a point of the seaside's
// threat; one of the five ending flags is set. The summary itself is the closing card's.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q001_janitor_END, Create_0) {
    const VariableRef& e = kv_self::trn_mystery01_end_normal;
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 5);
    Line(3); Self(teraz) = 0;
    Line(4); for (int p = 0; p <= 3; ++p) kv_mysteries::ClosingPage(frame, p, {T(frame, e, 13 + p)});
             kv_mysteries::ClosingPage(frame, 4, {T(frame, e, 27), T(frame, e, 30)});
    Line(5); Self(additional_flavor) = Str("");
             if (Eq(G(mystery_end_choice), 2)) {
                 Self(additional_flavor) = T(frame, e, 17);
                 if (Eq(G(achiev)[5][5], Str(""))) Script(achievement_unlock, 5, 5);
             }
             if (Eq(G(mystery_end_choice), 3)) {
                 Self(additional_flavor) = T(frame, e, 18);
                 G(map_threat).set(4, G(map_threat)[4] + kiv::Value(1));
             }
    Line(6); if (Eq(G(mystery_end_choice), 0)) G(janitor_a) = Str("yes");
             if (Eq(G(mystery_end_choice), 1)) G(janitor_b) = Str("yes");
             if (Eq(G(mystery_end_choice), 2)) G(janitor_c) = Str("yes");
             if (Eq(G(mystery_end_choice), 3)) G(janitor_d) = Str("yes");
             if (Eq(G(mystery_end_choice), 4)) G(janitor_e) = Str("yes");
}

KIV_EVENT(q001_janitor_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
