// nenm_031_magicianglitched: enemy 31, the glitched magician. It can be
// fled, makes no strong attacks and gives no reward; it offers the ramble,
// and runs its fight on a clock of its own, its body flickering between
// seven pictures and the last three queued rows of a turn glitching.
#include "game/objects/combat/EnemyCard.h"
#include "game/objects/combat/OwnClock.h"

KIV_EVENT(nenm_031_magicianglitched, Create_0) {
    static const kv_combat::EnemyCard card = {
        31, &kv_self::e31, &kv_self::e31_setup, &kv_self::e31_telegraph, true, false, "nothing", 0,
        {"", "", nullptr, 0}, {"", "", nullptr, 0},
        5, {124, 124, 30, 0, 0, 30, 0, 0, 30}, {124, 124, 30, 0, 0, 30, 0, 0, 30}, {0, 0, 32}, {0, 0, 20}};
    kv_combat::SetUpEnemy(frame, card);
    Line(15); Self(combat_specialmoves).set(0, 3);
}

KIV_EVENT(nenm_031_magicianglitched, Step_0) {
    Line(1); Self(enemy_sprite).set(0, 3, Call(choose, 124, 125, 126, 127, 128, 129, 130));
    kv_combat::OwnClockStep(frame, false);
}
