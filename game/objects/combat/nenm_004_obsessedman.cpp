// nenm_004_obsessedman: enemy 4; he can be fled, makes no strong attacks,
// deals no card and gives no reward.
#include "game/objects/combat/EnemyCard.h"

KIV_EVENT(nenm_004_obsessedman, Create_0) {
    static const kv_combat::EnemyCard card = {
        4, &kv_self::e04, &kv_self::e04_setup, &kv_self::e04_telegraph, true, false, "nothing", 0,
        {"", "", nullptr, 0}, {"", "", nullptr, 0},
        8, {33, 34, 20, 0, 0, 30, 0, 0, 30}, {33, 34, 20, 0, 0, 30, 0, 0, 30}, {0, 1, 20}, {0, 0, 20}};
    kv_combat::SetUpEnemy(frame, card);
}
