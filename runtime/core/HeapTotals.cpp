// Heap figures for the memory statistics and the out-of-memory report: the
// bytes the C library has handed out, less what the runtime's pools keep for
// reuse.
#include <malloc.h>

#include <atomic>
#include <cstddef>

#include "runtime/core/MemoryManager.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count of the bytes its allocator has handed out.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {
std::atomic<int64_t (*)()> g_ValuePoolBytes{nullptr};

int64_t HeapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator replaces the C library's; it keeps its own count.
    return (int64_t)__sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return (int64_t)info.uordblks + (int64_t)info.hblkhd;
#endif
}
}  // namespace

void Memory_SetValuePoolBytesSource(int64_t (*source)()) { g_ValuePoolBytes.store(source); }

void Memory_GetHeapTotals(int64_t* totalUsed, int64_t* free, int64_t* peak) {
    int64_t (*valuePoolBytes)() = g_ValuePoolBytes.load();
    int64_t pooled = MemoryManager_BucketBytes() + (valuePoolBytes ? valuePoolBytes() : 0);
    int64_t used = HeapBytesInUse() - pooled;
    if (totalUsed) *totalUsed = used < 0 ? 0 : used;
    if (free) *free = pooled;
    if (peak) *peak = MemoryManager_Stats().peakBytes;
}
