// What the character screen shares with its helper scripts.
#pragma once

#include "game/kiv.h"

namespace kv_charselect {

// Writes the caller's difficulty card (`difficulty_back`, then
// `difficulty_backtext`) for difficulty d (0 to 4), with `dash` as the
// dash lines of title and text.
void WriteDifficultyCard(kiv::Frame& frame, int d, const kiv::Value& dash);

// The demo editions' two-character select on the caller (the character
// screen), from its background on; the demo select scripts differ only in
// what comes before it.
void DrawDemoCharacterSelect(kiv::Frame& frame);

}  // namespace kv_charselect
