// q008_hospital_END: the hospital mystery's closing object. Ending 1 (the
// patient unmasked) has its own picture and reckoning paragraph; any other
// value closes on ending A.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::Pages;
using kv_mystery8_15::T;

KIV_EVENT(q008_hospital_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 31);
    Line(3); Self(teraz) = 0;
    Line(4); Pages(frame, 0, kv_self::mystery08_end, 0, 3);
             Pages(frame, 1, kv_self::mystery08_end, 4, 3);
    Line(5); if (Eq(G(mystery_end_choice), 1)) {
                 G(hospital_b) = Str("yes");
                 Self(quest_image) = 32;
                 Self(additional_flavor) = T(frame, kv_self::mystery08_end, 3);
             } else {
                 G(hospital_a) = Str("yes");
             }
}

KIV_EVENT(q008_hospital_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
