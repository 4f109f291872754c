// What the hub's draw frame shares with its tab sections: each section draws
// its own art and texts and handles its own buttons in the same pass.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

namespace kv_hub {

using kv_text::Transl;

// A section's opening: its underlay, the curtain, its overlay; on the four
// tabs with the stat panel, the hardest difficulty's mark and the priest's
// faith. `sheet` is 284 or the hub's own sprite.
void Opening(kiv::Frame& frame, const kiv::Value& sheet, int under, int over, bool stats);

// The tab sections, each run while the hub's tab holds its name.
void TabItems(kiv::Frame& frame);
void TabSpells(kiv::Frame& frame);
void TabStatus(kiv::Frame& frame);
void TabAllies(kiv::Frame& frame);
void TabOptions(kiv::Frame& frame);
void TabGame(kiv::Frame& frame);
void TabOldGod(kiv::Frame& frame);
void TabTown(kiv::Frame& frame);

}  // namespace kv_hub
