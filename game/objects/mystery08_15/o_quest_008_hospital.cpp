// o_quest_008_hospital: the start of the hospital mystery, played on the
// hospital's own floor map instead of the town's stages. Its Create sets the
// hospital's stage (1 once the start is done) and the floor map's triggers.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::T;

KIV_EVENT(o_quest_008_hospital, Create_0) {
    Line(1); Script(mystery_init_ext, 8, T(frame, kv_self::trn_mystery08_name, 0), 8, Str("zovar"));
    Line(2); Script(mystery_length, 8, Str("mystery 08"));
    Line(3); Script(mystery_soundtrack, 2, 4);
    Line(4); G(mystery_trigger).set(0, 0);
             G(mystery_trigger).set(1, Str("mystery08"));
             G(mystery_trigger).set(2, 0);
             G(mystery_trigger).set(3, false);
    Line(5); Script(mystery_text, 0, 8, T(frame, kv_self::trn_mystery08_intro, 0));
             Script(mystery_text, 1, 8, T(frame, kv_self::trn_mystery08_intro, 1));
    Line(6); Script(scenario_08_hospital);
    Line(7); Script(sidequest_init, T(frame, kv_self::trn_mystery08_sidequest, 0), Str("investigate"), Str("mansion"), 2,
                    T(frame, kv_self::trn_mystery08_sidequest, 1));
    Line(8); Script(sidequest_reward, T(frame, kv_self::trn_mystery08_sidequest, 2), Str("nothing"), 0);
    Line(9); kv_mystery8_15::Solution(frame, Str(""), kv_object::q001_janitor_end_normal, 217);
    Line(10); kv_mystery8_15::SpecialPlace(frame, Str(""), 0, 0, 0);
    Line(11); G(mystery_trigger).set(0, G(mystery_trigger)[0] + kiv::Value(1));
}
