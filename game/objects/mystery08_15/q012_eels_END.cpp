// q012_eels_END: the eels mystery's closing object, one page for each of
// its three endings.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::Pages;

KIV_EVENT(q012_eels_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 26);
    Line(3); Self(teraz) = 0;
    Line(4); for (int e = 0; e <= 2; ++e) Pages(frame, e, kv_self::trn_mystery12_endcrawl, e, 1);
    Line(5); Self(additional_flavor) = Str("");
    Line(6); if (Eq(G(mystery_end_choice), 0)) G(eels_a) = Str("yes");
             else if (Eq(G(mystery_end_choice), 1)) G(eels_b) = Str("yes");
             else if (Eq(G(mystery_end_choice), 2)) G(eels_c) = Str("yes");
}

KIV_EVENT(q012_eels_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
