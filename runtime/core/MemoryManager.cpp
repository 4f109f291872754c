#include "runtime/core/MemoryManager.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "runtime/core/Console.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Free bucket cells are poisoned so that a use after free shows up under the
// address sanitizer just as it does for heap blocks.
#define KV_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#define KV_IS_POISONED(p, n) (__asan_region_is_poisoned((void*)(p), (n)) != nullptr)
#else
#define KV_POISON(p, n) ((void)(p), (void)(n))
#define KV_UNPOISON(p, n) ((void)(p), (void)(n))
#define KV_IS_POISONED(p, n) ((void)(p), (void)(n), false)
#endif

namespace {

constexpr uint32_t kMagicA = 0xDEADC0DE;
constexpr uint32_t kMagicB = 0xBAADB00B;
constexpr uint32_t kAlignMarker = 0x1234ABCD;
constexpr size_t kHeaderBytes = 32;
constexpr uintptr_t kPageBytes = 4096;

// "MemoryManagerMutex": made on first use and never destroyed, so blocks
// freed by static destructors late in the process still find it.
std::recursive_mutex& ManagerMutex() {
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}
using Guard = std::lock_guard<std::recursive_mutex>;

MemoryManagerStats g_Stats = {0, 0, 0};
bool g_Started = false;
OutOfMemoryHandler g_OutOfMemory = nullptr;
int64_t g_FrameCount = 0;

int64_t NowMicros() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

// ---------------------------------------------------------------------------
// Buckets

class CBucketBase;

// The registered buckets' chunks by address: [start, end) and the owner.
struct ChunkRange {
    const char* start;
    const char* end;
    CBucketBase* bucket;
};
ChunkRange* g_Chunks = nullptr;
int32_t g_ChunkCount = 0;
int32_t g_ChunkCapacity = 0;

void ChunkTable_Add(const char* start, const char* end, CBucketBase* bucket) {
    if (g_ChunkCount == g_ChunkCapacity) {
        int32_t cap = g_ChunkCapacity ? g_ChunkCapacity + g_ChunkCapacity / 2 : 16;
        auto* grown = (ChunkRange*)std::realloc(g_Chunks, sizeof(ChunkRange) * (size_t)cap);
        if (!grown) std::abort();
        g_Chunks = grown;
        g_ChunkCapacity = cap;
    }
    int32_t at = g_ChunkCount;
    while (at > 0 && g_Chunks[at - 1].start > start) {
        g_Chunks[at] = g_Chunks[at - 1];
        --at;
    }
    g_Chunks[at] = {start, end, bucket};
    ++g_ChunkCount;
}

CBucketBase* ChunkTable_Find(const void* p) {
    const char* c = (const char*)p;
    int32_t lo = 0, hi = g_ChunkCount;  // first range whose start is above c
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (g_Chunks[mid].start <= c) lo = mid + 1;
        else hi = mid;
    }
    if (lo == 0) return nullptr;
    const ChunkRange& r = g_Chunks[lo - 1];
    return c < r.end ? r.bucket : nullptr;
}

// A size class: chunks carved into equal cells, the free ones on a list
// linked through their first word.
class CBucketBase {
public:
    CBucketBase(size_t cellSize, size_t chunkSize, bool registered)
        : cellSize_(cellSize), chunkSize_(chunkSize), registered_(registered) {}
    virtual ~CBucketBase() = default;

    virtual void Initialise() {
        chunks_ = nullptr;
        free_ = nullptr;
        freeCount_ = 0;
        usedCount_ = 0;
    }

    virtual void Verify() {
        for (char* cell = free_; cell;) {
            if (!LiesInChunk(cell)) {
                std::fputs("Memory manager: heap corrupt (a free cell lies outside its bucket)\n", stderr);
                std::abort();
            }
            cell = NextFree(cell);
        }
    }

    virtual size_t CellSize() const { return cellSize_; }

    virtual bool FreeCell(void* p) {
        if (!registered_ && !LiesInChunk(p)) return false;
        PushFree((char*)p);
        --usedCount_;
        return true;
    }

    void* AllocCell(bool zero) {
        if (!free_ && !NewChunk()) return nullptr;
        char* cell = free_;
        KV_UNPOISON(cell, cellSize_);
        std::memcpy(&free_, cell, sizeof(char*));
        --freeCount_;
        ++usedCount_;
        if (zero) std::memset(cell, 0, cellSize_);
        return cell;
    }

    // Inside one of the chunks, on a cell boundary.
    bool LiesInChunk(const void* p) const {
        const char* c = (const char*)p;
        for (ChunkHeader* h = chunks_; h; h = h->next) {
            const char* first = (const char*)h + FirstCellOffset();
            if (c >= first && c < (const char*)h + chunkSize_) return (size_t)(c - first) % cellSize_ == 0;
        }
        return false;
    }

    int64_t FreeBytes() const { return freeCount_ * (int64_t)cellSize_; }

private:
    struct ChunkHeader {
        ChunkHeader* next;
        CBucketBase* owner;
    };

    size_t FirstCellOffset() const {
        return (sizeof(ChunkHeader) + cellSize_ - 1) / cellSize_ * cellSize_;
    }

    static char* NextFree(char* cell) {
        KV_UNPOISON(cell, sizeof(char*));
        char* next;
        std::memcpy(&next, cell, sizeof next);
        KV_POISON(cell, sizeof(char*));
        return next;
    }

    void PushFree(char* cell) {
        KV_UNPOISON(cell, cellSize_);
        std::memcpy(cell, &free_, sizeof(char*));
        KV_POISON(cell, cellSize_);
        free_ = cell;
        ++freeCount_;
    }

    bool NewChunk() {
        if (!registered_) MemoryManager_NoteChunk(chunkSize_, 1);
        // Chunks are aligned to the cell size (at least 16), so every cell
        // is; the header fills the first cell.
        size_t align = cellSize_ < 16 ? 16 : cellSize_;
        void* mem = std::aligned_alloc(align, chunkSize_);
        if (!mem) return false;
        auto* h = (ChunkHeader*)mem;
        h->next = chunks_;
        h->owner = this;
        chunks_ = h;
        size_t first = FirstCellOffset();
        size_t n = std::min(chunkSize_ / cellSize_ - 1, (chunkSize_ - first) / cellSize_);
        char* cells = (char*)mem + first;
        for (size_t i = n; i-- > 0;) PushFree(cells + i * cellSize_);  // lowest address handed out first
        if (registered_) ChunkTable_Add((const char*)mem, (const char*)mem + chunkSize_, this);
        return true;
    }

    size_t cellSize_;
    size_t chunkSize_;
    bool registered_;
    ChunkHeader* chunks_ = nullptr;
    char* free_ = nullptr;
    int64_t freeCount_ = 0;
    int64_t usedCount_ = 0;
};

template <size_t Cell, size_t Chunk, bool Registered>
class CBucket final : public CBucketBase {
public:
    CBucket() : CBucketBase(Cell, Chunk, Registered) { Initialise(); }
};

struct Buckets {
    CBucket<8, 131072, true> b8;
    CBucket<16, 262144, true> b16;
    CBucket<32, 262144, true> b32;
    CBucket<64, 524288, true> b64;
    CBucket<128, 524288, true> b128;
    CBucket<256, 1048576, true> b256;
    CBucket<512, 2097152, true> b512;
    CBucket<16384, 262144, true> b16384;
    CBucket<32768, 1048576, false> stackBlocks;
    CBucket<16, 1048576, false> poolCells;

    CBucketBase* All(int i) {
        CBucketBase* all[] = {&b8, &b16, &b32, &b64, &b128, &b256, &b512, &b16384, &stackBlocks, &poolCells};
        return all[i];
    }
    static constexpr int kCount = 10;
};

Buckets& TheBuckets() {
    static Buckets* buckets = new Buckets;
    return *buckets;
}

CBucketBase* BucketFor(size_t size) {
    Buckets& b = TheBuckets();
    if (size <= 8) return &b.b8;
    if (size <= 16) return &b.b16;
    if (size <= 32) return &b.b32;
    if (size <= 64) return &b.b64;
    if (size <= 128) return &b.b128;
    if (size <= 256) return &b.b256;
    if (size <= 512) return &b.b512;
    if (size == 16384) return &b.b16384;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Heap blocks

// Whether the n bytes at addr can be read. They lie just before a block the
// caller handed in; only when they reach into the previous page is that page
// asked about.
bool Readable(const char* addr, size_t n, const char* block) {
    if (addr > block) return false;
    if (KV_IS_POISONED(addr, n)) return false;
    uintptr_t first = (uintptr_t)addr & ~(kPageBytes - 1);
    uintptr_t blockPage = (uintptr_t)block & ~(kPageBytes - 1);
    if (first == blockPage) return true;
    unsigned char resident;
    return mincore((void*)first, kPageBytes, &resident) == 0;
}

uint32_t ReadU32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The header of the block that starts at user pointer p, or null.
char* HeaderAt(const char* p) {
    const char* h = p - kHeaderBytes;
    if (!Readable(h, kHeaderBytes, p)) return nullptr;
    if (ReadU32(h + 12) != kMagicA || ReadU32(h + 16) != kMagicB) return nullptr;
    return (char*)h;
}

// The header of the manager's heap block behind p, directly or through the
// aligned marker, or null.
char* FindHeader(const void* block) {
    const char* p = (const char*)block;
    if (char* h = HeaderAt(p)) return h;
    if (!Readable(p - 8, 8, p) || ReadU32(p - 8) != kAlignMarker) return nullptr;
    uint32_t word = ReadU32(p - 4);
    if (!(word & 0x80000000u)) return nullptr;
    const char* base = p - (word & 0x7FFFFFFFu);
    if (base >= p) return nullptr;
    return HeaderAt(base);
}

void* HeapAlloc(size_t size, bool zero) {
    if (size > 0xFFFFFFFFu - kHeaderBytes) return nullptr;  // the header keeps 32 bits of size
    char* raw = (char*)(zero ? std::calloc(1, size + kHeaderBytes) : std::malloc(size + kHeaderBytes));
    if (!raw) return nullptr;
    std::memset(raw, 0, 8);
    uint32_t size32 = (uint32_t)size;
    std::memcpy(raw + 8, &size32, 4);
    std::memcpy(raw + 12, &kMagicA, 4);
    std::memcpy(raw + 16, &kMagicB, 4);
    g_Stats.bytesInUse += (int64_t)size;
    g_Stats.blockCount += 1;
    if (g_Stats.bytesInUse > g_Stats.peakBytes) g_Stats.peakBytes = g_Stats.bytesInUse;
    return raw + kHeaderBytes;
}

uint32_t HeaderSize(const char* header) { return ReadU32(header + 8); }

void HeapFree(char* header) {
    g_Stats.bytesInUse -= HeaderSize(header);
    g_Stats.blockCount -= 1;
    std::memset(header + 12, 0, 8);  // a second free of the pointer no longer finds a header
    std::free(header);
}

void PrintTotalsLine(tagIConsole& console, const char* format, int64_t bytes) {
    if (bytes != 0) console.Output(format, (long long)bytes, (unsigned long long)bytes, (double)bytes / 1048576.0);
}

const char* const kTotalUsedFormat = "Total memory used = %lld (0x%08llx) bytes %.2fMB\n";
const char* const kFreeFormat = "Free memory = %lld (0x%08llx) bytes %.2fMB\n";
const char* const kPeakFormat = "Peak memory used = %lld (0x%08llx) bytes %.2fMB\n";

void ReportOutOfMemory(size_t size) {
    OutOfMemoryHandler handler = g_OutOfMemory;
    if (!handler) return;
    int64_t used = 0, free = 0, peak = 0;
    Memory_GetHeapTotals(&used, &free, &peak);
    PrintTotalsLine(RunnerConsole, kTotalUsedFormat, used);
    PrintTotalsLine(RunnerConsole, kFreeFormat, free);
    PrintTotalsLine(RunnerConsole, kPeakFormat, peak);
    char message[128];
    std::snprintf(message, sizeof message, "Memory allocation failed: Attempting to allocate %llu bytes\n",
                  (unsigned long long)size);
    handler(message, 1);
}

[[noreturn]] void StopOutOfMemory(size_t size) {
    std::fprintf(stderr, "Out of memory allocating %zu bytes\n", size);
    std::abort();
}

}  // namespace

// ---------------------------------------------------------------------------
// The full interface

void* MemoryManager_Alloc(size_t size, const char*, int, bool zero) {
    if (size == 0) return nullptr;
    void* p = nullptr;
    {
        Guard guard(ManagerMutex());
        if (g_Started)
            if (CBucketBase* b = BucketFor(size)) p = b->AllocCell(zero);
        if (!p) p = HeapAlloc(size, zero);
    }
    if (!p) ReportOutOfMemory(size);
    return p;
}

void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char* file, int line, bool zero) {
    if (size == 0) return nullptr;
    // Heap blocks are 16-aligned already; other alignments round up to a power of two.
    size_t want = 16;
    while (want < alignment && want < ((size_t)1 << 30)) want <<= 1;
    alignment = want;
    void* p;
    {
        Guard guard(ManagerMutex());
        p = HeapAlloc(size + alignment - 1, false);
    }
    if (!p) {
        ReportOutOfMemory(size + alignment - 1);
        return nullptr;
    }
    (void)file;
    (void)line;
    char* base = (char*)p;
    char* aligned = (char*)(((uintptr_t)base + alignment - 1) & ~(uintptr_t)(alignment - 1));
    if (aligned != base) {
        // At least 16 bytes lie between them: the heap block is 16-aligned.
        uint32_t distance = (uint32_t)(aligned - base) | 0x80000000u;
        std::memcpy(aligned - 8, &kAlignMarker, 4);
        std::memcpy(aligned - 4, &distance, 4);
    }
    if (zero) std::memset(aligned, 0, size);
    return aligned;
}

void MemoryManager_Free(void* block) {
    if (!block) return;
    Guard guard(ManagerMutex());
    if (CBucketBase* b = ChunkTable_Find(block)) {
        // A pointer inside a cell rather than at its start is not a block:
        // pushing it would corrupt the free list.
        if (b->LiesInChunk(block)) b->FreeCell(block);
        return;
    }
    if (char* header = FindHeader(block)) {
        HeapFree(header);
        return;
    }
    std::free(block);
}

void* MemoryManager_Realloc(void* block, size_t size, const char* file, int line) {
    if (!block) return MemoryManager_Alloc(size, file, line, true);
    Guard guard(ManagerMutex());
    size_t old;
    if (CBucketBase* b = ChunkTable_Find(block)) {
        old = b->CellSize();
    } else if (char* header = FindHeader(block)) {
        old = HeaderSize(header) - (size_t)((char*)block - (header + kHeaderBytes));
    } else {
        DebugConsole.Output("Why are we reallocing a block that we didn't alloc?!\n");
        std::fputs("Why are we reallocing a block that we didn't alloc?!\n", stderr);
        std::abort();
    }
    if (size == old) return block;
    if (size == 0) {
        MemoryManager_Free(block);
        return nullptr;
    }
    void* fresh = MemoryManager_Alloc(size, file, line, true);
    if (!fresh) return nullptr;
    std::memcpy(fresh, block, std::min(old, size));
    MemoryManager_Free(block);
    return fresh;
}

void MemoryManager_ReallocField(void** field, size_t size, const char* file, int line) {
    *field = MemoryManager_Realloc(*field, size, file, line);
}

bool MemoryManager_IsOwned(const void* block) {
    if (!block) return false;
    Guard guard(ManagerMutex());
    return FindHeader(block) != nullptr;
}

size_t MemoryManager_BucketCellSize(const void* block) {
    Guard guard(ManagerMutex());
    CBucketBase* b = ChunkTable_Find(block);
    return b ? b->CellSize() : 0;
}

// ---------------------------------------------------------------------------
// The runtime's everyday allocation

void* MemoryManager_Alloc(size_t size) {
    void* p = MemoryManager_Alloc(size ? size : 1, nullptr, 0, true);
    if (!p) StopOutOfMemory(size);
    return p;
}

void* MemoryManager_Realloc(void* block, size_t oldSize, size_t newSize) {
    size_t want = newSize ? newSize : 1;
    void* p;
    {
        Guard guard(ManagerMutex());
        if (block && !ChunkTable_Find(block) && !FindHeader(block)) {
            // A block of the C library's own: it stays with the C library.
            p = std::realloc(block, want);
            if (!p) StopOutOfMemory(want);
            if (newSize > oldSize) std::memset((char*)p + oldSize, 0, newSize - oldSize);
            return p;
        }
        p = MemoryManager_Realloc(block, want, nullptr, 0);
    }
    if (!p) StopOutOfMemory(want);
    if (newSize > oldSize) std::memset((char*)p + oldSize, 0, newSize - oldSize);
    return p;
}

// ---------------------------------------------------------------------------
// Statistics and hooks

MemoryManagerStats MemoryManager_Stats() {
    Guard guard(ManagerMutex());
    return g_Stats;
}

void MemoryManager_GetStats(MemoryStatCallback callback, void* user, bool quiet) {
    Guard guard(ManagerMutex());
    int64_t used = 0, free = 0, peak = 0;
    Memory_GetHeapTotals(&used, &free, &peak);
    if (callback) {
        if (used) callback(user, "totalUsed", used);
        if (free) callback(user, "free", free);
        if (peak) callback(user, "peakUsage", peak);
    }
    if (!quiet) {
        PrintTotalsLine(DebugConsole, kTotalUsedFormat, used);
        PrintTotalsLine(DebugConsole, kFreeFormat, free);
        PrintTotalsLine(DebugConsole, kPeakFormat, peak);
    }
}

void MemoryManager_Start() {
    Guard guard(ManagerMutex());
    g_Started = true;
}

void MemoryManager_Stop() {
    Guard guard(ManagerMutex());
    g_Started = false;
}

bool MemoryManager_IsStarted() {
    Guard guard(ManagerMutex());
    return g_Started;
}

int64_t MemoryManager_BucketBytes() {
    Guard guard(ManagerMutex());
    int64_t total = 0;
    for (int i = 0; i < Buckets::kCount; ++i) total += TheBuckets().All(i)->FreeBytes();
    return total;
}

void MemoryManager_VerifyBuckets() {
    Guard guard(ManagerMutex());
    for (int i = 0; i < Buckets::kCount; ++i) TheBuckets().All(i)->Verify();
}

OutOfMemoryHandler MemoryManager_SetOutOfMemoryHandler(OutOfMemoryHandler handler) {
    Guard guard(ManagerMutex());
    OutOfMemoryHandler old = g_OutOfMemory;
    g_OutOfMemory = handler;
    return old;
}

void MemoryManager_LogEvent(const char*, ...) {}
void MemoryManager_DumpStats(int, const char*) {}
void MemoryManager_NoteChunk(size_t, int) {}
void MemoryManager_FrameTick() { ++g_FrameCount; }
int64_t MemoryManager_FrameCount() { return g_FrameCount; }

int64_t MemoryManager_TrimBudget(int64_t budget) {
    int64_t a = NowMicros();
    int64_t b = NowMicros();
    int64_t left = budget - (b - a);
    return left < 0 ? 0 : left;
}

// ---------------------------------------------------------------------------
// The unregistered buckets

void* MemoryManager_AllocStackBlock() {
    Guard guard(ManagerMutex());
    return TheBuckets().stackBlocks.AllocCell(true);
}

bool MemoryManager_FreeStackBlock(void* block) {
    if (!block) return false;
    Guard guard(ManagerMutex());
    return TheBuckets().stackBlocks.FreeCell(block);
}

void* MemoryManager_AllocPoolCell() {
    Guard guard(ManagerMutex());
    return TheBuckets().poolCells.AllocCell(true);
}

bool MemoryManager_FreePoolCell(void* cell) {
    if (!cell) return false;
    Guard guard(ManagerMutex());
    return TheBuckets().poolCells.FreeCell(cell);
}

// ---------------------------------------------------------------------------
// Forwarders

void* Code_Alloc(size_t size) { return MemoryManager_Alloc(size, "Code", 0, true); }
void* Code_Realloc(void* block, size_t size) { return MemoryManager_Realloc(block, size, "Code", 0); }
void Code_Free(void* block) { MemoryManager_Free(block); }
void Memory_FreeBlock(void* block) { MemoryManager_Free(block); }

void* qv_malloc(size_t size) { return MemoryManager_Alloc(size, "json", 0, false); }
void* qv_calloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return MemoryManager_Alloc(count * size, "json", 0, true);
}
void* qv_realloc(void* block, size_t size) { return MemoryManager_Realloc(block, size, "json", 0); }
void qv_free(void* block) { MemoryManager_Free(block); }
char* qv_strdup(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = (char*)MemoryManager_Alloc(n, "json", 0, false);
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

void BlockPool_Free(BlockPool* pool) {
    if (!pool) return;
    for (void* b = pool->blocks; b;) {
        void* next;
        std::memcpy(&next, b, sizeof next);
        MemoryManager_Free(b);
        b = next;
    }
    MemoryManager_Free(pool->index);
    pool->blocks = nullptr;
    pool->index = nullptr;
}

bool ByteBuffer_Grow(ByteBuffer* buffer, size_t extra) {
    if (!buffer) return false;
    size_t cap = buffer->capacity ? buffer->capacity + buffer->capacity / 2 : extra;
    size_t need = buffer->length + extra;
    if (cap < need) cap = need + need / 2;
    if (cap <= buffer->capacity) return true;
    auto* grown = (uint8_t*)std::realloc(buffer->data, cap);
    if (!grown) return false;
    buffer->data = grown;
    buffer->capacity = cap;
    return true;
}
