// The line tables of the debug side file (".qvdebug" beside the game data
// file), by code index; the entries are read by the interpreter
// (interpreter/VMDebugInfo.h).
#pragma once

#include <cstdint>

#include "runtime/interpreter/VMDebugInfo.h"

struct GameImage;

// Reads the line tables of a side file image (its DBGI payload); the image
// must outlive the tables. Called by the loader when the side file is kept.
void DebugInfo_Load(const GameImage* image, uint32_t dbgiPayload, uint32_t dbgiSize);
void DebugInfo_Free();
// The line table of a code index, or null.
const DebugLineTable* DebugInfo_GetCodeLineTable(int32_t codeIndex);
