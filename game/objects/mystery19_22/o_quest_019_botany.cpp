// o_quest_019_botany: the start of mystery 19, the botanist's greenhouse.
// Its Create registers the mystery, its two intro pages and its eight-stage
// book, whose last stages are searched sector by sector on the map's 3x3
// grid (eight misses at most before the search can succeed), the school side
// quest, the solution card and the special place, the morbid school.
#include "game/scripts/mystery19_22/Mysteries1922.h"

using kv_m1922::T;

KIV_EVENT(o_quest_019_botany, Create_0) {
    Line(1); Script(mystery_init_ext, 19, T(frame, kv_self::trn_mystery19_name, 0), 29, Str("zovar"));
    Line(2); Script(mystery_length, 8, Str("nothing"));
    Line(3); Script(mystery_soundtrack, 13, 14);
    Line(4); Script(mystery_text, 0, 29, T(frame, kv_self::trn_mystery19_intro, 0));
             Script(mystery_text, 1, 29, T(frame, kv_self::trn_mystery19_intro, 1));
    Line(5); G(gossip_mystery) = T(frame, kv_self::trn_mystery19_gossip, 0);
    Line(6); Script(scenario_19_botany);
    Line(7); G(mystery_trigger).set(0, 8);
    Line(8); for (int r = 1; r <= 3; ++r)
                 for (int c = 1; c <= 3; ++c) G(mystery_map).set(r, c, true);
    Line(9); Script(sidequest_init, T(frame, kv_self::trn_mystery19_sidequest, 0), Str("investigate"), Str("school"), 2,
                    T(frame, kv_self::trn_mystery19_sidequest, 1));
    Line(10); Script(sidequest_reward, T(frame, kv_self::trn_mystery19_sidequest, 2), Str("reason"), 0);
    Line(11); kv_m1922::Solution(frame, T(frame, kv_self::trn_mystery19_location, 0), kv_object::q019_botany_preboss);
    Line(12); kv_m1922::SpecialPlace(frame, T(frame, kv_self::trn_mystery19_location, 0), 91, 12);
}
