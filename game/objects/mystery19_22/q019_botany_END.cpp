// q019_botany_END: mystery 19's closing: the pages of the four endings the
// gardener's fight can end in, and the ending's mark. The fourth ending has
// one page, an extra closing text and costs three doom.
#include "game/scripts/mystery19_22/Mysteries1922.h"

using kv_m1922::T;

KIV_EVENT(q019_botany_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 29);
    Line(3); Self(teraz) = 0;
    Line(4); for (int k = 0; k <= 2; ++k) {
                 Self(flavormax).set(k, 1);
                 Self(flavor).set(k, 0, T(frame, kv_self::trn_mystery19, 2 * k));
                 Self(flavor).set(k, 1, T(frame, kv_self::trn_mystery19, 2 * k + 1));
             }
             Self(flavormax).set(3, 0);
             Self(flavor).set(3, 0, T(frame, kv_self::trn_mystery19, 6));
    Line(5); Self(additional_flavor) = Str("");
    Line(6); if (Eq(G(mystery_end_choice), 0)) G(botany_a) = Str("yes");
    Line(7); if (Eq(G(mystery_end_choice), 1)) G(botany_b) = Str("yes");
    Line(8); if (Eq(G(mystery_end_choice), 2)) G(botany_c) = Str("yes");
    Line(9); if (Eq(G(mystery_end_choice), 3)) {
                 G(botany_d) = Str("yes");
                 Self(additional_flavor) = T(frame, kv_self::trn_mystery19, 11);
                 Script(doom_add, 3);
             }
}

KIV_EVENT(q019_botany_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
