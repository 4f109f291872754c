// The side-panel lists beside the in-run hub: one entry object per kind of
// card (o_item_small for items on the ITEMS tab, o_status_small for
// statuses, injuries and curses on STATUS, o_perk_small for allies and perks
// on ALLIES AND PERKS), one instance per card held.
//
// The lists keep themselves packed by point probes against their own
// object: rows are 18 pixels apart from y 0; an entry walks down while
// another covers the point 4 pixels into its row and rises while nothing
// covers the point 10 pixels above it, so every mask covers (4, 4)-(4, 8)
// of its entry and is at most 18 pixels tall. An entry's card takes hold in
// its Alarm 2 (the three effect scripts with "start") and goes in its
// Destroy ("end").
#pragma once

#include <cstdint>

#include "game/kiv.h"

namespace kv_entries {

// Whether another instance of `object` (not the caller) covers the point
// (x + dx, y + dy) of the caller.
bool Covered(kiv::Frame& frame, int32_t object, int dx, int dy);
// The step's covering screens: the basic tutorial, the old god's intro card
// and, where `planner`, the town planner shut the entry's button.
void Shut(kiv::Frame& frame, bool planner);
// Upward packing: one row up while the row above is free.
void PackUp(kiv::Frame& frame, int32_t object);
// The hub switches to the entry's tab, its curtain starting again.
void ShowTab(kiv::Frame& frame, const char* tab);
// The open full item, spell and status cards close.
void CloseOpenCards(kiv::Frame& frame);
// The nicotine swap every status, ally and perk entry makes: the rush ends
// when the cigarettes run out, the withdrawal when they come back.
void NicotineSwap(kiv::Frame& frame);
// The three effect scripts with one phase.
void Effects(kiv::Frame& frame, const char* phase);

}  // namespace kv_entries
