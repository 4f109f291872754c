// The character-file read: one character mod of the character folder into
// one row of custom_character (texts, numbers, pictures as sprites).
#pragma once

#include "game/kiv.h"

namespace kv_mods {

// Reads the file named in element r of custom_character (folder + that
// name) into row r.
void ReadCharacter(kiv::Frame& frame, const kiv::Value& folder, int r);

}  // namespace kv_mods
