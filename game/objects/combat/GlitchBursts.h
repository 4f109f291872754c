// The glitch bursts of the enemies that disturb the screen for as long as
// their fight lasts: alarm 2 re-arms itself with a fresh random delay
// first, then a burst of glitches sharing one target is made.
#pragma once

#include "game/kiv.h"

namespace kv_combat {

// The two story enemies' first burst, armed in their set-up: 120 to 419
// steps after the fight starts.
inline void FirstStoryBurst(kiv::Frame& frame) { Self(alarm).set(2, Call(random, 300) + 120); }

// Their later bursts: 60 to 209 steps apart, 5, 6 or 7 glitches each.
inline void StoryBurst(kiv::Frame& frame) {
    Line(1); Self(alarm).set(2, Call(random, 150) + 60);
    Line(2); Script(create_glitch, 5 + Call(choose, 0, 1, 2));
}

}  // namespace kv_combat
