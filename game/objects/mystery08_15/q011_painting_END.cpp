// q011_painting_END: the painting mystery's closing object. Ending 0 brings
// Eimi along as an ally; any value but 0 and 1 is ending C.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::Pages;
using kv_mystery8_15::T;

KIV_EVENT(q011_painting_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 31);
    Line(3); Self(teraz) = 0;
    Line(4); Pages(frame, 0, kv_self::trn_mystery11_end, 0, 3);
             Pages(frame, 1, kv_self::trn_mystery11_end, 3, 4);
             Pages(frame, 2, kv_self::trn_mystery11_end, 7, 4);
    Line(5); if (Eq(G(mystery_end_choice), 1)) {
                 G(painting_b) = Str("yes");
                 Self(quest_image) = 33;
                 Self(additional_flavor) = T(frame, kv_self::trn_mystery11_end, 11);
             } else if (Eq(G(mystery_end_choice), 0)) {
                 G(painting_a) = Str("yes");
                 Self(quest_image) = 16;
                 Script(newcard_ally_ext, kv_object::fol_027_eimi);
                 Self(additional_flavor) = T(frame, kv_self::trn_mystery11_end, 12);
             } else {
                 G(painting_c) = Str("yes");
                 Self(quest_image) = 16;
                 Self(additional_flavor) = T(frame, kv_self::trn_mystery11_end, 13);
             }
}

KIV_EVENT(q011_painting_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
