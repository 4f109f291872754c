// The game header: the first chunk of the game data file (GEN8; GEN7 and GENL
// are accepted by the first pass only). It names the game, gives the file
// format version that every other chunk reader consults, the window size and
// flags, the room order and, for version-2 games, the game speed.
//
// The header is read twice: the first pass (before the window exists) takes
// the names, the ids, the window size and flags, and registers the builtins;
// the second pass (Header_Load) takes the ids, the window again, the room
// order and the game speed. Texts are copied out of the image. The record
// they fill, g_GameHeader, is kept in core (core/GameHeaderRecord.h) where
// every layer can read it.
#pragma once

#include <cstdint>

#include "runtime/core/GameHeaderRecord.h"

struct GameImage;

// Back to the record's defaults (a new load).
void Header_Reset();
// "-inawindow": the full-screen flag of the header is cleared in both passes.
void Header_SetInAWindow(bool inAWindow);

// First pass over the header payload at (offset, size). False, with the
// load error reported, when the payload is too short for its own version.
bool Header_ReadFirstPass(const GameImage& image, uint32_t offset, uint32_t size);
// Second pass (GEN8): ids, window, room order and game speed.
bool Header_Load(const GameImage& image, uint32_t offset, uint32_t size);
