// Scripts of the game data file: loading and preparing the script table
// (values/ScriptTable.h).
//
// The SCPT chunk lists the scripts: each record names a code index, and code
// index n runs entry n of the compiled-function table. The table is emptied
// at the start of each load (Script_Init), filled by SCPT, made ready by
// Script_Prepare (which also runs the game's global initialisation code, the
// GLOB list, once before the first room), and freed at shut-down.
#pragma once

#include <cstdint>

struct GameImage;

void Script_Init();
bool Script_LoadChunk(const GameImage& image, uint32_t payload, uint32_t size);
bool Script_Prepare();
void Script_Free();
// Frees the code entries of the GLOB list that Script_Prepare ran.
void Script_FreeGlobalCode();

// The text of the last failed script run ("" when none).
const char* Script_LastError();
