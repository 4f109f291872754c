// nenm_051_timewarper: enemy 51, the time warper. It can be fled, makes no
// strong attacks and gives no reward; it offers the ramble, and runs its
// fight on a clock of its own, its body flickering between four pictures
// and the last three queued rows of a turn glitching.
#include "game/objects/combat/OwnClock.h"

KIV_EVENT(nenm_051_timewarper, Create_0) { kv_combat::SetUpRosterEnemy(frame, 51, kv_combat::OfferTheRamble); }

KIV_EVENT(nenm_051_timewarper, Step_0) {
    Line(1); Self(enemy_sprite).set(0, 3, Call(choose, 108, 109, 110, 111));
    kv_combat::OwnClockStep(frame, true);
}
