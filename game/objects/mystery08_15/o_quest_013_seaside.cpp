// o_quest_013_seaside: the start of the seaside mystery; its second intro
// page has a picture of its own.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::T;

KIV_EVENT(o_quest_013_seaside, Create_0) {
    Line(1); Script(mystery_init_ext, 13, T(frame, kv_self::trn_mystery13_name, 0), 18, Str("zovar"));
    Line(2); Script(mystery_length, 8, Str("nothing"));
    Line(3); Script(mystery_soundtrack, 11, 12);
    Line(4); Script(mystery_text, 0, 18, T(frame, kv_self::trn_mystery13_intro, 0));
             Script(mystery_text, 1, 25, T(frame, kv_self::trn_mystery13_intro, 1));
    Line(5); Script(scenario_13_seaside);
    Line(6); Script(sidequest_init, T(frame, kv_self::trn_mystery13_sidequest, 0), Str("investigate"), Str("school"), 2,
                    T(frame, kv_self::trn_mystery13_sidequest, 1));
    Line(7); Script(sidequest_reward, T(frame, kv_self::trn_mystery13_sidequest, 2), Str("nothing"), 0);
    Line(8); kv_mystery8_15::Solution(frame, T(frame, kv_self::trn_mystery13_location, 0), kv_object::q013_cave, 206);
    Line(9); kv_mystery8_15::SpecialPlace(frame, Str(""), 0, 0, 0);
}
