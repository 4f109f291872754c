// The mod index shared by the start-up loader and the mods tab's rescan:
// the 145 routing lists, the header read of one mod file into its row of
// custom_fanevent, the router that appends the file's name to the lists its
// row selects, and the scan of the mods folder named by dir.
#pragma once

#include "game/kiv.h"
#include "game/scripts/mods/ModGuard.h"

namespace kv_mods {

inline constexpr int kListCount = 145;

// Makes every routing list a new empty list, in the loader's order.
void CreateLists(kiv::Frame& frame);
// Points the global at a new empty list, destroying the one the last title
// menu made for it (the loader runs on every creation of the menu; without
// this each return to the title left its lists behind).
void RenewList(kiv::Frame& frame, const VariableRef& global);
// Empties 144 lists in the rescan's order (all but kturufu_fanlist).
void EmptyLists(kiv::Frame& frame);
// The 145 globals in creation order.
VariableRef* const* CreatedLists();

// Reads the header of the open mod file into row r of custom_fanevent:
// with drawPack (a later file at start-up) the pack's default is a drawn
// letter, else "A"; then the enemy-name trace and the switch-off.
void ReadHeader(kiv::Frame& frame, int r, bool drawPack);

// Appends the file's name to every list its row selects. The first file
// of a scan takes the combined places for event files only, before the
// enemy rows; a later file for every file, after them.
void Route(kiv::Frame& frame, const kiv::Value& row, const kiv::Value& name, bool first);

// The scan of dir: custom_event, custom_fanevent and n of self.
void ScanModsFolder(kiv::Frame& frame, bool drawPack);

}  // namespace kv_mods
