// o_quest_009_crimson: the start of the crimson cape mystery. Its gossip
// line is its own; of the special place it clears only the marker and the
// picture, and the rest stays as the last mystery left it.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::T;

KIV_EVENT(o_quest_009_crimson, Create_0) {
    Line(1); Script(mystery_init_ext, 9, T(frame, kv_self::trn_mystery09_name, 0), 11, Str("zovar"));
    Line(2); Script(mystery_length, 8, Str("nothing"));
    Line(3); Script(mystery_soundtrack, 7, 8);
    Line(4); for (int p = 0; p <= 2; ++p) Script(mystery_text, p, 11, T(frame, kv_self::trn_mystery09_intro, p));
    Line(5); G(gossip_mystery) = T(frame, kv_self::trn_mystery09_gossip, 0);
    Line(6); Script(scenario_09_crimson);
    Line(7); Script(sidequest_init, T(frame, kv_self::trn_mystery09_sidequest, 0), Str("gossip"), Str("nothing"), 1,
                    T(frame, kv_self::trn_mystery09_sidequest, 1));
    Line(8); Script(sidequest_reward, T(frame, kv_self::trn_mystery09_sidequest, 2), Str("nothing"), 0);
    Line(9); kv_mystery8_15::Solution(frame, T(frame, kv_self::trn_mystery09, 18), kv_object::q009_crimson_endnormal, 217);
    Line(10); kv_mystery::OverloadSet(frame, kv_self::special_location, 1, 0);
              kv_mystery::OverloadSet(frame, kv_self::special_location, 2, 0);
}
