// nenm_001_ribcagewoman: enemy 1, the first enemy of the town's decks; she
// can be fled, makes strong attacks, deals no card and gives no reward.
#include "game/objects/combat/EnemyCard.h"

KIV_EVENT(nenm_001_ribcagewoman, Create_0) {
    static const kv_combat::EnemyCard card = {
        1, &kv_self::e01, &kv_self::e01_setup, &kv_self::e01_telegraph, true, true, "nothing", 0,
        {"", "", nullptr, 0}, {"", "", nullptr, 0},
        0, {12, 13, 17, 0, 0, 30, 0, 0, 30}, {12, 69, 15, 0, 0, 30, 0, 0, 30}, {0, -1, 20}, {0, 0, 20}};
    kv_combat::SetUpEnemy(frame, card);
}
