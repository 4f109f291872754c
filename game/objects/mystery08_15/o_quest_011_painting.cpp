// o_quest_011_painting: the start of the painting mystery, played on the
// painting map instead of a stage book. Its Create sets the painting's flag
// and step counter and Eimi's itinerary, one place for each step.
#include "game/objects/mystery08_15/Mysteries8to15.h"

using kv_mystery8_15::T;

KIV_EVENT(o_quest_011_painting, Create_0) {
    static const int kEimi[14] = {99, 99, 1, 0, 0, 4, 5, 5, 99, 99, 99, 99, 99, 99};
    Line(1); Script(mystery_init_ext, 11, T(frame, kv_self::trn_mystery11_name, 0), 16, Str("zovar"));
    Line(2); Script(mystery_length, 8, Str("mystery 11"));
    Line(3); Script(mystery_soundtrack, 22, 23);
    Line(4); G(mystery_trigger).set(2, 2);
             G(mystery_trigger).set(3, false);
             G(mystery_trigger).set(4, 1);
    Line(5); for (int i = 1; i <= 14; ++i) G(eimi_location).set(i, kEimi[i - 1]);
    Line(6); for (int p = 0; p <= 2; ++p) Script(mystery_text, p, 16, T(frame, kv_self::trn_mystery11_intro, p));
    Line(7); G(gossip_mystery) = Str("");
    Line(8); Script(sidequest_init, Str(""), Str("investigate"), Str("seaside"), 2, Str(""));
    Line(9); Script(sidequest_reward, Str(""), Str("nothing"), 0);
    Line(10); kv_mystery8_15::Solution(frame, Str(""), kv_object::q001_janitor_end_normal, 203);
    Line(11); kv_mystery::OverloadSet(frame, kv_self::special_location, 0, Str(""));
              kv_mystery::OverloadSet(frame, kv_self::special_location, 1, 0);
              kv_mystery::OverloadSet(frame, kv_self::special_location, 2, 0);
              kv_mystery::OverloadSet(frame, kv_self::special_location, 3, Str(""));
              kv_mystery::OverloadSet(frame, kv_self::special_location, 4, 0);
}
