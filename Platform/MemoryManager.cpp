#include "Platform/MemoryManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
[[noreturn]] void OutOfMemory(size_t size) {
    std::fprintf(stderr, "Out of memory allocating %zu bytes\n", size);
    std::abort();
}
}  // namespace

void* MemoryManager_Alloc(size_t size) {
    void* p = std::calloc(1, size ? size : 1);
    if (!p) OutOfMemory(size);
    return p;
}

void* MemoryManager_Realloc(void* block, size_t oldSize, size_t newSize) {
    void* p = std::realloc(block, newSize ? newSize : 1);
    if (!p) OutOfMemory(newSize);
    if (newSize > oldSize) std::memset((char*)p + oldSize, 0, newSize - oldSize);
    return p;
}

void MemoryManager_Free(void* block) { std::free(block); }
