// endCheck_enemy(number, token): the end of a run records one enemy in the
// bestiary: an enemy met in this run ("yes") gets its progress token, and
// the caller's count of enemies recorded goes up, unless the bestiary
// already shows that very token.
#include "game/kiv.h"

KIV_SCRIPT(endCheck_enemy) {
    const int32_t n = Arg(0).int32();
    Line(1); kiv::Value shown = G(check_enemy)[n][1];
    Line(2); if (Eq(shown, Str("???"))) {
                 if (Eq(G(check_enemy)[n][0], Str("yes"))) {
                     G(check_enemy).set(n, 0, Arg(1));
                     Self(temp_newenemies) += 1;
                 }
    Line(3); } else if (!Eq(shown, Arg(1))) {
                 if (Eq(G(check_enemy)[n][0], Str("yes"))) {
                     G(check_enemy).set(n, 0, Arg(1));
                     Self(temp_newenemies) += 1;
                 }
             }
    return result;
}
