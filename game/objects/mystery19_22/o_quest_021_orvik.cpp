// o_quest_021_orvik: the start of mystery 21, the locked apartment. It has no
// stage book: its location tag sends the first card draw to the apartment's
// own map, its stage and clue live in the mystery's state (the clue one of
// the three peephole pictures), and its texts come from the grid by row. It
// registers under mystery 20's number and keeps mystery 20's solution
// fields for the town map, which it never shows.
#include "game/scripts/mystery19_22/Mysteries1922.h"

KIV_EVENT(o_quest_021_orvik, Create_0) {
    Line(1); Script(mystery_init_ext, 20, Script(scrScript, 12, G(LOC_yon)), 30, Str("zovar"));
    Line(2); Script(mystery_length, 10, Str("mystery 21"));
    Line(3); Script(mystery_soundtrack, 22, 23);
    Line(4); for (int p = 0; p <= 2; ++p) Script(mystery_text, p, 36, Script(scrScript, 13 + p, G(LOC_yon)));
    Line(5); G(gossip_mystery) = Str("");
    Line(6); G(mystery_trigger).set(0, 0);
             G(mystery_trigger).set(1, Call(choose, 6, 7, 8));
             G(mystery_trigger).set(2, false);
    Line(7); Script(sidequest_init, Str(""), Str("investigate"), Str("forest"), 2, Str(""));
    Line(8); Script(sidequest_reward, Str(""), Str("item"), 677);
    Line(9); kv_m1922::Solution(frame, kv_m1922::T(frame, kv_self::trn_mystery20_location, 0), 185);
    Line(10); OfQuiet(kv_object::overload, currentcard_special) = 0;
              OfQuiet(kv_object::overload, maxcard_special) = 7;
}
