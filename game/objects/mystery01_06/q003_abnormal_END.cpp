// q003_abnormal_END: the abnormal child mystery closes: two pages for each
// outcome, the fight's outcome with its extra paragraph, and its flag.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q003_abnormal_END, Create_0) {
    const VariableRef& e = kv_self::trn_mystery03_ending;
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 0);
    Line(3); Self(teraz) = 0;
    Line(4); kv_mysteries::ClosingPage(frame, 0, {T(frame, e, 5), T(frame, e, 6)});
    Line(5); kv_mysteries::ClosingPage(frame, 1, {T(frame, e, 7), T(frame, e, 8)});
    Line(6); if (Eq(G(mystery_end_choice), 0)) Self(additional_flavor) = Str("");
             if (Eq(G(mystery_end_choice), 1)) Self(additional_flavor) = T(frame, e, 9);
    Line(7); if (Eq(G(mystery_end_choice), 0)) G(abnormal_a) = Str("yes");
             if (Eq(G(mystery_end_choice), 1)) G(abnormal_b) = Str("yes");
}
