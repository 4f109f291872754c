// nenm_051_timewarper: enemy 51, the time warper. It can be fled, makes no
// strong attacks and gives no reward; it offers the ramble, and runs its
// fight on a clock of its own, its body flickering between four pictures
// and the last three queued rows of a turn glitching.
#include "game/objects/combat/EnemyCard.h"
#include "game/objects/combat/OwnClock.h"

KIV_EVENT(nenm_051_timewarper, Create_0) {
    static const kv_combat::EnemyCard card = {
        51, &kv_self::e51, &kv_self::e51_setup, &kv_self::e51_telegraph, true, false, "injury",
        kv_object::stat_018_paranoia, {"", "", nullptr, 0}, {"", "", nullptr, 0},
        21, {108, 108, 22, 0, 0, 30, 0, 0, 30}, {0, 0, 22, 0, 0, 30, 0, 0, 30}, {0, 0, 32}, {0, 0, 20}};
    kv_combat::SetUpEnemy(frame, card);
    Line(15); Self(combat_specialmoves).set(0, 3);
}

KIV_EVENT(nenm_051_timewarper, Step_0) {
    Line(1); Self(enemy_sprite).set(0, 3, Call(choose, 108, 109, 110, 111));
    kv_combat::OwnClockStep(frame, true);
}
