// o_quest_015_ramen: the start of the ramen mystery; its side quest is an
// item, and its prize the smelly meat.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::T;

KIV_EVENT(o_quest_015_ramen, Create_0) {
    Line(1); Script(mystery_init_ext, 15, T(frame, kv_self::trn_mystery15_name, 0), 10, Str("zovar"));
    Line(2); Script(mystery_length, 8, Str("nothing"));
    Line(3); Script(mystery_soundtrack, 7, 8);
    Line(4); for (int p = 0; p <= 2; ++p) Script(mystery_text, p, 10, T(frame, kv_self::trn_mystery15_intro, p));
    Line(5); Script(scenario_15_ramen);
    Line(6); Script(sidequest_init, T(frame, kv_self::trn_mystery15_sidequest, 0), Str("item"), Str(""), 2,
                    T(frame, kv_self::trn_mystery15_sidequest, 1));
    Line(7); Script(sidequest_reward, T(frame, kv_self::trn_mystery15_sidequest, 2), Str("item"), kv_object::itm_074_smellymeat);
    Line(8); kv_mystery8_15::Solution(frame, T(frame, kv_self::trn_mystery15_location, 0), kv_object::q015_ramen_endnormal, 205);
    Line(9); kv_mystery8_15::SpecialPlace(frame, Str(""), 0, 0, 0);
}
