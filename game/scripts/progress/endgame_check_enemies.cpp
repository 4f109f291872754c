// endgame_check_enemies(): hands every enemy number 1 to 100 with its token
// to endCheck_enemy, which records an enemy met this run and counts it in
// the calling instance's `temp_newenemies`, an enemy met again too.
#include "game/scripts/progress/Progress.h"

KIV_SCRIPT(endgame_check_enemies) {
    Line(1); Self(temp_newenemies) = 0;
    for (int n = 1; n <= 100; ++n) {
    Line(2); Script(endCheck_enemy, n, kv_progress::EnemyToken(n));
    }
    return result;
}
