// What the festival mystery's sites and endings share: their texts, the
// mystery's flags and the rest's rising doom cost.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

namespace kv_mystery10 {

// The festival's display text `trn_mystery10`[i] ("" before the text table
// has filled it).
inline kiv::Value Text(kiv::Frame& frame, int i) { return kv_text::Transl(frame, kv_self::trn_mystery10.id, i); }

// Element i of the running mystery's flags.
inline kiv::Value Trigger(int i) { return G(mystery_trigger)[i]; }

// The doom a rest costs is charged after its log lines, and the next rest
// costs one more.
inline void ChargeRest(kiv::Frame& frame) {
    Script(doom_add, Trigger(5));
    G(mystery_trigger).set(5, Trigger(5) + kiv::Value(1));
}

}  // namespace kv_mystery10
