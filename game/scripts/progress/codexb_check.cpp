// codexb_check(number, key, token, texts): one entry of the enemy codex. An
// entry whose stored state is exactly its token shows the enemy's name and
// counts in `check_enemy_teraz`; any other state shows "???".
#include "game/scripts/progress/Progress.h"

KIV_SCRIPT(codexb_check) {
    Line(1); const int32_t n = kv_progress::KeepCodexArguments(frame);
    Line(3); if (Eq(G(check_enemy)[n][0], Self(codex_c))) {
    Line(4);     G(check_enemy).set(n, 1, kv_progress::EntryName(frame, Self(codex_d)));
    Line(5);     G(check_enemy_teraz) += 1;
             } else {
    Line(6);     G(check_enemy).set(n, 1, Str("???"));
             }
    return result;
}
