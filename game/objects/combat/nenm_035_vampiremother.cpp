// nenm_035_vampiremother: the vampire mother, a card of the older set-up that plays the
// first enemy's fight (its table row, texts, pictures and experience) while
// the bestiary marks card 35 as met.
#include "game/objects/combat/OldStyleEnemy.h"

KIV_EVENT(nenm_035_vampiremother, Create_0) {
    static const kv_combat::OldStyleCard card = kv_combat::FirstEnemyAs(35);
    kv_combat::SetUpOldStyle(frame, card);
}
