// nenm_033_dimensionalhound: enemy 33 of the otherworld's deck, set up in
// the older style: escape and strong attacks, no card dealt, a reward of
// the kind "nothing" (its panel shows an empty reward, and nothing is
// given), no skill rules, and a rippling first layer.
#include "game/objects/combat/OldStyleEnemy.h"

KIV_EVENT(nenm_033_dimensionalhound, Create_0) {
    static const kv_combat::OldStyleCard card = {
        33, &kv_self::e33, &kv_self::e33_setup, &kv_self::e33_telegraph, 33, "nothing", true,
        13, {94, 94, 30, 0, 0, 30, 0, 0, 30}, {94, 94, 30, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20}};
    kv_combat::SetUpOldStyle(frame, card);
}
