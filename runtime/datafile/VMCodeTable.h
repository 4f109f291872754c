// The code chunk's loader: the bytecode buffers of the game data file's code
// entries, and what the interpreter takes from the first pass.
#pragma once

#include <cstdint>

#include "runtime/interpreter/VM.h"

struct GameImage;

// Bytecode of the game data file: one buffer per entry of the CODE chunk,
// pointing into the image (whose VARI and FUNC chains patch the ids in).
bool VM_LoadCodeChunk(GameImage& image, uint32_t payload, uint32_t size);
VMBuffer* VM_CodeBuffer(int32_t codeIndex);
int32_t VM_CodeBufferCount();
void VM_FreeCodeBuffers();
// Registers VM_LoadCodeChunk as the first-pass reader of CODE.
void VM_RegisterCodeChunkReader();
// Fills g_VMGameTables from the first pass over the loaded game data.
void VM_ReadGameTables();
