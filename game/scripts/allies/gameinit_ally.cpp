// gameinit_ally(): a new run starts with no allies: the ally count, every
// ally's counter and the five places of the ally row back to 0.
#include "game/kiv.h"

KIV_SCRIPT(gameinit_ally) {
    Line(1); G(allies) = 0;
    Line(2); G(ally_junko) = 0;
    Line(3); G(ally_iwa) = 0;
    Line(4); G(ally_kazumi) = 0;
    Line(5); G(ally_voded) = 0;
    Line(6); G(ally_dog) = 0;
    Line(7); G(ally_uchida) = 0;
    Line(8); G(ally_masako) = 0;
    Line(9); G(ally_ryuichi) = 0;
    Line(10); G(ally_ryoko) = 0;
    Line(11); G(ally_kana) = 0;
    Line(12); G(ally_asato) = 0;
    Line(13); G(ally_maria) = 0;
    Line(14); G(ally_attackdog) = 0;
    Line(15); G(ally_hiker) = 0;
    Line(16); G(ally_aikosfriend) = 0;
    Line(17); G(ally_eimi) = 0;
    Line(18); G(ally_hiroyuki) = 0;
    Line(19); G(ally_reiko) = 0;
    Line(20); G(ally_campdog) = 0;
    Line(21); G(ally_hermit) = 0;
    Line(22); for (int i = 1; i <= 5; ++i) G(ally).set(i, 0);
    return result;
}
