// What the two investigation transitions share: the run-state object's
// special place, read without raising, and the walking party.
#pragma once

#include "game/kiv.h"

namespace kv_investigating {

// Entry `i` of `overload`'s `special_location`; undefined while there is
// no such entry.
kiv::Value SpecialEntry(kiv::Frame& frame, int i);

// One step of the walk: the party's bobbing phases and its offset.
void Walk(kiv::Frame& frame);

// The player's figure and the five ally places walking right and bobbing
// in front of the place's picture; writes the figure's subimage `chibi`.
void DrawParty(kiv::Frame& frame);

}  // namespace kv_investigating
