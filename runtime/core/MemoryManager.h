// The runtime's memory manager.
//
// Small requests come from size-class bucket allocators; everything else from
// the C library's heap behind a 32-byte header that lets the manager know its
// own blocks again:
//
//   header + 0   8 bytes  zero
//   header + 8   4 bytes  the requested size
//   header + 12  4 bytes  0xDEADC0DE
//   header + 16  4 bytes  0xBAADB00B
//   header + 20 12 bytes  not written
//   header + 32           the caller's block
//
// An aligned block whose pointer differs from its underlying block carries a
// marker in the 8 bytes before it: 0x1234ABCD, then the distance back to the
// underlying block's pointer with bit 31 set.
//
// Buckets: cells of 8, 16, 32, 48, 64, 128, 144, 160, 192, 256 and 512 bytes
// serve requests up to their size (32 for the data structures' maps and
// lists, 48 for a chained map's entries, 128 for a small map's block of four;
// 144 for an array with two elements inside its block, 192 for a plain
// struct with its member map), and a class of 16384-byte cells serves
// requests of exactly that size. A bucket carves chunks taken from the C library into equal cells and
// keeps the free ones on a list linked through their first word; freeing a
// cell is a push. The registered buckets' chunks are 128 KB aligned and
// entered in an address map by 128 KB grain, which is how a pointer finds its
// bucket without a lock. Until MemoryManager_Start runs (the program does at
// once) every request goes to the heap, so blocks made before start-up and
// blocks made after it can be freed alike.
//
// Statistics (bytes in use, peak, block count) cover heap blocks only.
//
// Each thread keeps a short free list per registered bucket, so most small
// allocations and frees take no lock; the rest is serialised by one lock,
// "MemoryManagerMutex" (re-entrant for the thread that holds it), which a
// thread's list also takes to refill from or spill into its bucket. Any
// thread may allocate and free, also blocks another thread allocated.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- The runtime's everyday allocation ----
// Zero-filled blocks; a size of 0 still gives a (one-byte) block, and running
// out of memory stops the process after the out-of-memory report, so these
// never give null.
void* MemoryManager_Alloc(size_t size);
// Grows or shrinks a block; the bytes from oldSize to newSize read as zero.
void* MemoryManager_Realloc(void* block, size_t oldSize, size_t newSize);
// Null is ignored; a pointer the manager never gave out goes to the C library.
void MemoryManager_Free(void* block);

// ---- The full interface ----
// Size 0 gives null. On failure the out-of-memory handler (when installed) is
// told, and the answer is null. File and line are accepted and not stored.
void* MemoryManager_Alloc(size_t size, const char* file, int line, bool zero);
// Alignment must be a power of two; the block always comes from the heap.
void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char* file, int line, bool zero);
// Null gives a new zero-filled block; the same size gives the block back;
// size 0 frees it and gives null; otherwise a new zero-filled block receives
// the old contents (null, with the old block untouched, when none can be had).
// A pointer the manager never gave out stops the program.
void* MemoryManager_Realloc(void* block, size_t size, const char* file, int line);
void MemoryManager_ReallocField(void** field, size_t size, const char* file, int line);
// True for the manager's heap blocks (directly or through the aligned marker).
bool MemoryManager_IsOwned(const void* block);

using MemoryStatCallback = void (*)(void* user, const char* key, int64_t value);
// Calls back with "totalUsed", "free" and "peakUsage" (each when not zero);
// unless quiet also prints them on the debug console.
void MemoryManager_GetStats(MemoryStatCallback callback, void* user, bool quiet);

struct MemoryManagerStats {
    int64_t bytesInUse;  // heap blocks' requested sizes
    int64_t peakBytes;
    int64_t blockCount;
};
MemoryManagerStats MemoryManager_Stats();

// Turns the bucket allocators on (start-up); blocks already made stay valid.
void MemoryManager_Start();
// Back to the heap alone (restart, tests); cells handed out stay valid.
void MemoryManager_Stop();
bool MemoryManager_IsStarted();
// Bytes held in the free cells of every bucket.
int64_t MemoryManager_BucketBytes();
// Walks every bucket's free list; a cell outside its bucket's chunks means the
// heap is corrupt and stops the program.
void MemoryManager_VerifyBuckets();
// Cell size of the registered bucket that owns the pointer, or 0.
size_t MemoryManager_BucketCellSize(const void* block);

// Out of memory: the handler receives the report text and the code 1.
using OutOfMemoryHandler = void (*)(const char* message, int code);
OutOfMemoryHandler MemoryManager_SetOutOfMemoryHandler(OutOfMemoryHandler handler);

// Hooks the runner calls; they keep no record in this build.
void MemoryManager_LogEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));
void MemoryManager_DumpStats(int level, const char* title);
void MemoryManager_NoteChunk(size_t size, int count);
void MemoryManager_FrameTick();
int64_t MemoryManager_FrameCount();
// The budget less the time between two consecutive clock readings, never below 0.
int64_t MemoryManager_TrimBudget(int64_t budget);

// ---- The unregistered buckets: freed into directly by their users ----
// 32768-byte blocks for the interpreter's stacks.
void* MemoryManager_AllocStackBlock();
// False (and nothing freed) when the block is not one of that bucket's cells.
bool MemoryManager_FreeStackBlock(void* block);
// A private pool of 16-byte cells.
void* MemoryManager_AllocPoolCell();
bool MemoryManager_FreePoolCell(void* cell);

// ---- Forwarders ----
void* Code_Alloc(size_t size);  // zero-filled
void* Code_Realloc(void* block, size_t size);
void Code_Free(void* block);
void Memory_FreeBlock(void* block);
void* qv_malloc(size_t size);  // not zero-filled
void* qv_calloc(size_t count, size_t size);
void* qv_realloc(void* block, size_t size);
void qv_free(void* block);
char* qv_strdup(const char* text);

// A chain of blocks linked through their first word plus a separate index
// block; BlockPool_Free frees both and empties the pool.
struct BlockPool {
    void* blocks = nullptr;
    void* index = nullptr;
};
void BlockPool_Free(BlockPool* pool);

// A growable byte buffer held in the C library's heap.
struct ByteBuffer {
    uint8_t* data = nullptr;
    size_t capacity = 0;
    size_t length = 0;
};
// Room for extra more bytes: capacity grows by half (or to extra when empty),
// and to half again length + extra when that is still too small. False when
// the C library has no memory (the buffer is left as it was).
bool ByteBuffer_Grow(ByteBuffer* buffer, size_t extra);

// Heap figures: bytes of the C heap in use less what the pools hold, what the
// pools hold (free bucket cells and value cells), and the manager's peak.
void Memory_GetHeapTotals(int64_t* totalUsed, int64_t* free, int64_t* peak);
// The value-cell pool lives above this module: it hands in the count of the
// bytes it keeps for reuse when it takes its first block. Until then (or
// with null) the pools' figure holds the free bucket cells alone.
void Memory_SetValuePoolBytesSource(int64_t (*source)());
