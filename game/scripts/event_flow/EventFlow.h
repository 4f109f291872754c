// What the event card scripts share.
#pragma once

#include "game/kiv.h"
#include "game/objects/hub/HubTabs.h"

namespace kv_event {

using kv_hub::Transl;

// A card opened from the title menu's mods tab changes nothing of the run.
inline bool DuringRun(kiv::Frame& frame) { return !Call(instance_exists, kv_object::omenu_front).truth(); }

// Event numbers 1 to 180 are marked discovered the first time a card opens.
void RecordDiscovery(kiv::Frame& frame, const kiv::Value& number);

}  // namespace kv_event

namespace kv_event {

// The option presses of both choice scripts; `gated` adds each option's
// allow flag as the custom cards have them.
void Choice(kiv::Frame& frame, bool gated);

}  // namespace kv_event
