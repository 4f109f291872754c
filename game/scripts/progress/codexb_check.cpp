// codexb_check(number, key, token, texts): one entry of the enemy codex. An
// entry whose stored state is exactly its token shows the enemy's name and
// counts in `check_enemy_teraz`; any other state shows "???".
#include "game/scripts/progress/Progress.h"

KIV_SCRIPT(codexb_check) {
    Line(1); Self(codex_a) = Arg(0);
             Self(codex_b) = Arg(1);
             Self(codex_c) = Arg(2);
             Self(codex_d) = Arg(3);
    Line(2); const int32_t n = Self(codex_a).get().int32();
    Line(3); if (Eq(G(check_enemy)[n][0], Self(codex_c))) {
    Line(4);     G(check_enemy).set(n, 1, kv_progress::EntryName(frame, Self(codex_d)));
    Line(5);     G(check_enemy_teraz) += 1;
             } else {
    Line(6);     G(check_enemy).set(n, 1, Str("???"));
             }
    return result;
}
