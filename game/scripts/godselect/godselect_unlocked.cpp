// godselect_unlocked(god): whether the summoning circle may offer the god:
// gods 2, 3, 4 and 6 always; 5, 7 and 9 once their achievement is
// recorded; 1 and 10 with a developer switch and their achievement.
#include "game/scripts/godselect/OldGods.h"

KIV_SCRIPT(godselect_unlocked) {
    using kv_oldgods::Recorded;
    kiv::Value god = Arg(0);
    Line(1); if (Eq(god, 2) || Eq(god, 3) || Eq(god, 4) || Eq(god, 6)) Return(true);
    Line(2); if (Eq(god, 7)) Return(Recorded(frame, 1, 0));
    Line(3); if (Eq(god, 9)) Return(Recorded(frame, 9, 8));
    Line(4); if (Eq(god, 5)) Return(Recorded(frame, 2, 8));
    Line(5); if (Eq(god, 1)) Return(Eq(G(vormelin)[6], kv_switch::kSwitch6) && Recorded(frame, 11, 6));
    Line(6); if (Eq(god, 10)) Return(Eq(G(vormelin)[2], true) && Recorded(frame, 11, 7));
    Line(7); Return(false);
}
