// o_quest_014_nails: the start of the nails mystery. The killer's route is
// its special place, with an event deck of its own (marker 151) of three
// cards; its side quest's texts are read straight from the grids.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::T;

KIV_EVENT(o_quest_014_nails, Create_0) {
    Line(1); Script(mystery_init_ext, 14, T(frame, kv_self::trn_mystery14_name, 0), 5, Str("zovar"));
    Line(2); Script(mystery_length, 8, Str("nothing"));
    Line(3); Script(mystery_soundtrack, 7, 8);
    Line(4); for (int p = 0; p <= 1; ++p) Script(mystery_text, p, 34, T(frame, kv_self::trn_mystery14_intro, p));
    Line(5); Script(scenario_14_nails);
    Line(6); G(mystery_trigger).set(0, 0);
    Line(7); G(gossip_mystery) = Script(scrScript, 125, G(LOC_dec));
    Line(8); Script(sidequest_init, T(frame, kv_self::trn_mystery14_sidequest, 0), Str("gossip"), Str("nothing"), 1,
                    Script(scrScript, 336, G(LOC_mys)));
    Line(9); Script(sidequest_reward, Script(scrScript, 163, G(LOC_ni)), Str("nothing"), Str(""));
    // The special place before the solution: the two write different fields.
    Line(10); kv_mystery8_15::SpecialPlace(frame, T(frame, kv_self::trn_mystery14_event, 0), 151, 24, 15);
    Line(11); kv_mystery8_15::Solution(frame, T(frame, kv_self::trn_mystery14_location, 0), kv_object::q014_mortuary, 217);
    Line(12); OfQuiet(kv_object::overload, currentcard_special) = 0;
              OfQuiet(kv_object::overload, maxcard_special) = 2;
}
