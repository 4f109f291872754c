// combat_eye(): the enemy assessment panel opens. The first time in a fight
// while ally 20 is with the player, the ally comments and the player gains
// 7 experience.
#include "game/scripts/specialmoves/SpecialMoves.h"

KIV_SCRIPT(combat_eye) {
    Line(1); Self(eye_display) = true;
    Line(2); if (Eq(Self(eye_displayed), false) && Gt(G(ally_uchida), 0)) {
                 Script(log, TranslArray(ally20)[4]);
                 G(experience) += 7;
                 Self(eye_displayed) = true;
             }
    return result;
}
