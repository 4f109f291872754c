// The runtime's allocator: every block it hands out is zero-filled.
// Running out of memory ends the process with a message; callers never see null.
#pragma once

#include <cstddef>

void* MemoryManager_Alloc(size_t size);
void* MemoryManager_Realloc(void* block, size_t oldSize, size_t newSize);
void MemoryManager_Free(void* block);
