// nenm_034_doppelgaenger: the doppelganger, a card of the older set-up that plays the
// first enemy's fight (its table row, texts, pictures and experience) while
// the bestiary marks card 34 as met.
#include "game/objects/combat/OldStyleEnemy.h"

KIV_EVENT(nenm_034_doppelgaenger, Create_0) {
    static const kv_combat::OldStyleCard card = kv_combat::FirstEnemyAs(34);
    kv_combat::SetUpOldStyle(frame, card);
}
