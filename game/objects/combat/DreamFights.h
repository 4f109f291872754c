// The run's count of dream-enemy fights, which the three dream enemies
// raise as their fight is set up (won, fled or lost, it counts): the fight
// that brings it to exactly three unlocks the dream achievement, unless it
// is held already; a fourth or later fight never does.
#pragma once

#include "game/kiv.h"

namespace kv_combat {

inline void CountDreamFight(kiv::Frame& frame) {
    Line(15); G(kturufu_unlock) += 1;
    Line(16); if (Eq(G(kturufu_unlock), 3) && Eq(G(achiev)[1][0], Str(""))) Script(achievement_unlock, 1, 0);
}

}  // namespace kv_combat
