// nenm_038_maddoctor: the mad doctor, a card of the older set-up that plays the
// first enemy's fight (its table row, texts, pictures and experience) while
// the bestiary marks card 38 as met.
#include "game/objects/combat/OldStyleEnemy.h"

KIV_EVENT(nenm_038_maddoctor, Create_0) {
    static const kv_combat::OldStyleCard card = kv_combat::FirstEnemyAs(38);
    kv_combat::SetUpOldStyle(frame, card);
}
