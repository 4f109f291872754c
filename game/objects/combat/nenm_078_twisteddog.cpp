// nenm_078_twisteddog: enemy 78, dealt by the town's decks; it cannot be
// fled, makes strong attacks, deals no card and gives no reward.
#include "game/objects/combat/EnemyCard.h"

KIV_EVENT(nenm_078_twisteddog, Create_0) {
    static const kv_combat::EnemyCard card = {
        78, &kv_self::e78, &kv_self::e78_setup, &kv_self::e78_telegraph, false, true, "", 0,
        {"", "", nullptr, 0}, {"", "", nullptr, 0},
        34, {177, 178, 17, 0, 0, 30, 0, 0, 30}, {177, 178, 17, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20}};
    kv_combat::SetUpEnemy(frame, card);
}
