// nenm_031_magicianglitched: enemy 31, the glitched magician. It can be
// fled, makes no strong attacks and gives no reward; it offers the ramble,
// and runs its fight on a clock of its own, its body flickering between
// seven pictures and the last three queued rows of a turn glitching.
#include "game/objects/combat/OwnClock.h"

KIV_EVENT(nenm_031_magicianglitched, Create_0) { kv_combat::SetUpRosterEnemy(frame, 31, kv_combat::OfferTheRamble); }

KIV_EVENT(nenm_031_magicianglitched, Step_0) {
    Line(1); Self(enemy_sprite).set(0, 3, Call(choose, 124, 125, 126, 127, 128, 129, 130));
    kv_combat::OwnClockStep(frame, false);
}
