// q009_crimson_END: the crimson cape's closing object: one page for each
// ending; ending 1 adds a paragraph and the crestfallen mask. It keeps the
// parent's alarm.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::Pages;
using kv_mystery8_15::T;

KIV_EVENT(q009_crimson_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 5);
    Line(3); Self(teraz) = 0;
    Line(4); Pages(frame, 0, kv_self::trn_mystery09, 19, 1);
             Pages(frame, 1, kv_self::trn_mystery09, 20, 1);
    Line(5); if (Eq(G(mystery_end_choice), 1)) {
                 Self(additional_flavor) = T(frame, kv_self::trn_mystery09, 21);
                 Script(newcard_item, kv_object::itm_090_crestfallenmask);
             } else {
                 Self(additional_flavor) = Str("");
             }
    Line(6); if (Eq(G(mystery_end_choice), 0)) {
                 Self(quest_image) = 11;
                 G(crimson_a) = Str("yes");
             }
    Line(7); if (Eq(G(mystery_end_choice), 1)) {
                 Self(quest_image) = 11;
                 G(crimson_b) = Str("yes");
             }
}
