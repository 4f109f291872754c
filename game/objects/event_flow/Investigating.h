// What the two investigation transitions share: the run-state object's
// special place, read without raising, the walking party, and the way on
// when the place's draw deals nothing.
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

// After the walk's draw of the place's card, in play: when it dealt nothing
// (the walk neither handed over nor gone, no ending come up: an empty or
// unknown deck, a card not built yet) the player is taken back to the town
// map the walk left (the endless one in endless mode) or, while that map is
// not built, to the town, instead of being left before the curtain alone;
// a mystery that has run its length gives its solution card instead.
void BackIfNothingDealt(kiv::Frame& frame);

// The player back on the town map (the endless one in endless mode) or,
// while that map is not built, in the town.
void BackToTheTown(kiv::Frame& frame);

}  // namespace kv_investigating
