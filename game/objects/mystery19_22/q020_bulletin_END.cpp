// q020_bulletin_END: mystery 20's closing: four, three or two pages for its
// three endings, and the ending's mark.
#include "game/scripts/mystery19_22/Mysteries1922.h"

using kv_m1922::T;

KIV_EVENT(q020_bulletin_END, Create_0) {
    static const int kFirst[3] = {23, 27, 30}, kLast[3] = {3, 2, 1};
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 30);
    Line(3); Self(teraz) = 0;
    Line(4); for (int k = 0; k <= 2; ++k) {
                 Self(flavormax).set(k, kLast[k]);
                 for (int p = 0; p <= kLast[k]; ++p) Self(flavor).set(k, p, T(frame, kv_self::trn_mystery20_end_normal, kFirst[k] + p));
             }
    Line(5); Self(additional_flavor) = Str("");
    Line(6); if (Eq(G(mystery_end_choice), 0)) G(bulletin_a) = Str("yes");
             else if (Eq(G(mystery_end_choice), 1)) G(bulletin_b) = Str("yes");
             else if (Eq(G(mystery_end_choice), 2)) G(bulletin_c) = Str("yes");
}

KIV_EVENT(q020_bulletin_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
