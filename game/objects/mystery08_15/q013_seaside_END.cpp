// q013_seaside_END: the seaside mystery's closing object. It has one
// ending; the cave's value 0 gives it its picture and a closing paragraph.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::Pages;
using kv_mystery8_15::T;

KIV_EVENT(q013_seaside_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 31);
    Line(3); Self(teraz) = 0;
    Line(4); Pages(frame, 0, kv_self::trn_mystery13_end, 6, 4);
    Line(5); if (Eq(G(mystery_end_choice), 0)) {
                 Self(quest_image) = 25;
                 Self(additional_flavor) = T(frame, kv_self::trn_mystery13_end, 10);
             }
    Line(6); G(seaside_a) = Str("yes");
}

KIV_EVENT(q013_seaside_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
