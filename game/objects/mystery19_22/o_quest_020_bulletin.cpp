// o_quest_020_bulletin: the start of mystery 20, the bulletin board: four
// intro pages, a ten-stage book on the town map, the forest side quest with
// the forest note as its prize, the question scene as the solution card,
// and no special place.
#include "game/scripts/mystery19_22/Mysteries1922.h"

using kv_m1922::T;

KIV_EVENT(o_quest_020_bulletin, Create_0) {
    Line(1); Script(mystery_init_ext, 20, T(frame, kv_self::trn_mystery20_name, 0), 30, Str("zovar"));
    Line(2); Script(mystery_length, 10, Str("nothing"));
    Line(3); Script(mystery_soundtrack, 22, 23);
    Line(4); for (int p = 0; p <= 3; ++p) Script(mystery_text, p, 30, T(frame, kv_self::trn_mystery20_intro, p));
    Line(5); G(gossip_mystery) = T(frame, kv_self::trn_mystery20_gossip, 0);
    Line(6); Script(scenario_20_bulletin);
    Line(7); Script(sidequest_init, T(frame, kv_self::trn_mystery20_sidequest, 0), Str("investigate"), Str("forest"), 2,
                    T(frame, kv_self::trn_mystery20_sidequest, 1));
    Line(8); Script(sidequest_reward, T(frame, kv_self::trn_mystery20_sidequest, 2), Str("item"), 677);
    Line(9); kv_m1922::Solution(frame, T(frame, kv_self::trn_mystery20_location, 0), 185);
             kv_mystery::OverloadSet(frame, kv_self::special_location, 1, 0);
             kv_mystery::OverloadSet(frame, kv_self::special_location, 2, 0);
}
