// q014_nails_END: the nails mystery's closing object, two pages for each of
// its two endings under the same picture.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::Pages;

KIV_EVENT(q014_nails_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 34);
    Line(3); Self(teraz) = 0;
    Line(4); Self(quest_image) = 34;
    Line(5); Pages(frame, 0, kv_self::trn_mystery14_ending, 0, 2);
             Pages(frame, 1, kv_self::trn_mystery14_ending, 2, 2);
    Line(6); if (Eq(G(mystery_end_choice), 0)) G(nails_a) = Str("yes");
             else if (Eq(G(mystery_end_choice), 1)) G(nails_b) = Str("yes");
}

KIV_EVENT(q014_nails_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
