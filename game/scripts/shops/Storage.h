// The storage box: eleven slots of the global `storage`, "" for an empty one.
// A card in the box is only its name; it becomes the card again when taken
// out.
#pragma once

#include "game/kiv.h"

namespace kv_storage {

// The first empty slot below `end`, or -1 when every one is taken.
int FirstEmpty(kiv::Frame& frame, int end);
// Puts `name` into the first empty slot below `end`; false when the box is
// full and nothing was written.
bool Put(kiv::Frame& frame, const kiv::Value& name, int end);
// The console line of a store refused because the box is full.
void SayFull(kiv::Frame& frame, const kiv::Value& name);

}  // namespace kv_storage
