// Storing and selling an open item card: where it was opened from decides
// what goes.
#pragma once

#include "game/kiv.h"

namespace kv_storage {

// Whether `taken` names the hub (the card was opened from an equipment slot).
bool IsHub(kiv::Frame& frame, const kiv::Value& taken);
// Whether the card was opened from an equipment slot of the hub.
bool Equipped(kiv::Frame& frame);
// The first of the three openers that is set, or undefined.
kiv::Value Opener(kiv::Frame& frame);

}  // namespace kv_storage
