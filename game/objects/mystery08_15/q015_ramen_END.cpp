// q015_ramen_END: the ramen mystery's closing object; ending 1 comes first
// among its pages, ending 0 (the smelly meat) after it.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::Pages;

KIV_EVENT(q015_ramen_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 10);
    Line(3); Self(teraz) = 0;
    Line(4); Pages(frame, 1, kv_self::trn_mystery15_ending, 0, 2);
             Pages(frame, 0, kv_self::trn_mystery15_ending, 2, 2);
    Line(5); Self(additional_flavor) = Str("");
    Line(6); if (Eq(G(mystery_end_choice), 0)) G(ramen_a) = Str("yes");
             else if (Eq(G(mystery_end_choice), 1)) G(ramen_b) = Str("yes");
}

KIV_EVENT(q015_ramen_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
