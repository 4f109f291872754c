// The run's two maxima, stamina (`body_max`) and reason (`sanity_max`), as
// the hub's standing rules derive them every 10 steps (o_newgod's alarm 3)
// from the raw run: the difficulty's base (the hub's `ccc`), the background,
// the statuses, perks, treatments and modifiers, the hub's own bonuses, and
// what the equipment slots add or take. The run save uses the same
// derivation to take the equipment's part out of the maxima it stores.
#pragma once

#include "game/kiv.h"

namespace kv_hub {

struct Maxima {
    kiv::Value sanity, body;
};

// With the hub as self. `lines`: the alarm's own lines are kept current.
Maxima Derived(kiv::Frame& frame, bool lines);

// The reason maximum the equipped gruesome totem takes away.
kiv::Value TotemReasonLoss(kiv::Frame& frame);

}  // namespace kv_hub
