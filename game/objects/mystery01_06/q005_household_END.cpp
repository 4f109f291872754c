// q005_household_END: the household mystery closes: a page for each
// outcome and its flag (`household_a` is never reached: the page after the
// fight follows only the fight, which stores outcome 1).
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

KIV_EVENT(q005_household_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 3);
    Line(3); Self(teraz) = 0;
    Line(4); for (int p = 0; p <= 2; ++p) kv_mysteries::ClosingPage(frame, p, {T(frame, kv_self::trn_mystery05_ending, 19 + p)});
    Line(5); Self(additional_flavor) = Str("");
    Line(6); if (Eq(G(mystery_end_choice), 0)) G(household_a) = Str("yes");
             if (Eq(G(mystery_end_choice), 1)) G(household_b) = Str("yes");
             if (Eq(G(mystery_end_choice), 2)) G(household_c) = Str("yes");
}

KIV_EVENT(q005_household_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
