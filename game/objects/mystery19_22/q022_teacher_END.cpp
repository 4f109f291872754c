// q022_teacher_END: mystery 22's closing: two pages for each ending and the
// ending's mark (a, the side quest done; b, not).
#include "game/scripts/mystery19_22/Mysteries1922.h"

using kv_m1922::T;

KIV_EVENT(q022_teacher_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 35);
    Line(3); Self(teraz) = 0;
    Line(4); for (int k = 0; k <= 1; ++k) {
                 Self(flavormax).set(k, 1);
                 Self(flavor).set(k, 0, T(frame, kv_self::trnsl_mystery22, 11 + 2 * k));
                 Self(flavor).set(k, 1, T(frame, kv_self::trnsl_mystery22, 12 + 2 * k));
             }
    Line(5); Self(additional_flavor) = Str("");
    Line(6); if (Eq(G(mystery_end_choice), 0)) G(teacher_a) = Str("yes");
             if (Eq(G(mystery_end_choice), 1)) G(teacher_b) = Str("yes");
}

KIV_EVENT(q022_teacher_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
