// o_quest_012_eel: the start of the eels mystery. Kana joins the player
// last, once every value of the start is written.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::T;

KIV_EVENT(o_quest_012_eel, Create_0) {
    Line(1); Script(mystery_init_ext, 12, T(frame, kv_self::trn_mystery12_name, 0), 17, Str("zovar"));
    Line(2); Script(mystery_length, 8, Str("nothing"));
    Line(3); Script(mystery_soundtrack, 11, 12);
    Line(4); for (int p = 0; p <= 1; ++p) Script(mystery_text, p, 17, T(frame, kv_self::trn_mystery12_intro, p));
    Line(5); Script(scenario_12_eels);
    Line(6); Script(sidequest_init, T(frame, kv_self::trn_mystery12_sidequest, 0), Str("investigate"), Str("seaside"), 2,
                    T(frame, kv_self::trn_mystery12_sidequest, 1));
    Line(7); Script(sidequest_reward, T(frame, kv_self::trn_mystery12_sidequest, 2), Str("reason"), -1);
    Line(8); kv_mystery8_15::Solution(frame, T(frame, kv_self::trn_mystery12_location, 0), kv_object::q012_neighborapartment, 217);
    Line(9); kv_mystery8_15::SpecialPlace(frame, Str(""), 0, 0, 0);
    Line(10); Script(newcard_ally_ext, kv_object::fol_024_kana);
}
