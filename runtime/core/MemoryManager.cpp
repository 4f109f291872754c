#include "runtime/core/MemoryManager.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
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
std::atomic<bool> g_Started{false};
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

// The registered buckets' chunks by address. Their chunks are aligned to
// 128 KB and are whole multiples of it, so every 128 KB grain of the address
// space belongs to at most one chunk: a two-level map from the grain to the
// chunk's header finds the owner of any pointer without the lock. Entries
// are only ever added (chunks are never given back), each with a release
// store after its chunk is carved, so a thread that was handed a cell sees
// the entry of the chunk it came from.
constexpr unsigned kGrainShift = 17;
constexpr size_t kGrainBytes = (size_t)1 << kGrainShift;
constexpr unsigned kLeafBits = 32 - kGrainShift;  // a leaf covers 4 GB
constexpr unsigned kRootBits = 48 - 32;
struct ChunkLeaf {
    std::atomic<void*> chunk[(size_t)1 << kLeafBits];
};
std::atomic<ChunkLeaf*> g_ChunkRoot[(size_t)1 << kRootBits];

// Under the lock: the grains of [start, start + bytes) name the chunk.
void ChunkMap_Add(const char* start, size_t bytes) {
    for (uintptr_t a = (uintptr_t)start; a < (uintptr_t)start + bytes; a += kGrainBytes) {
        if (a >> 48) std::abort();  // the map covers 48-bit user addresses
        std::atomic<ChunkLeaf*>& slot = g_ChunkRoot[a >> 32];
        ChunkLeaf* leaf = slot.load(std::memory_order_acquire);
        if (!leaf) {
            leaf = (ChunkLeaf*)std::calloc(1, sizeof(ChunkLeaf));
            if (!leaf) std::abort();
            slot.store(leaf, std::memory_order_release);
        }
        leaf->chunk[(a >> kGrainShift) & (((uintptr_t)1 << kLeafBits) - 1)].store((void*)start,
                                                                                 std::memory_order_release);
    }
}

// The header of the registered chunk holding p, or null.
void* ChunkMap_Find(const void* p) {
    uintptr_t a = (uintptr_t)p;
    if (a >> 48) return nullptr;
    ChunkLeaf* leaf = g_ChunkRoot[a >> 32].load(std::memory_order_acquire);
    if (!leaf) return nullptr;
    return leaf->chunk[(a >> kGrainShift) & (((uintptr_t)1 << kLeafBits) - 1)].load(std::memory_order_acquire);
}

// A size class: chunks carved into equal cells, the free ones on a list
// linked through their first word.
class CBucketBase {
public:
    CBucketBase(size_t cellSize, size_t chunkSize, bool registered)
        : cellSize_(cellSize), chunkSize_(chunkSize), registered_(registered),
          firstCell_((sizeof(ChunkHeader) + cellSize - 1) / cellSize * cellSize),
          cellMultiplier_(~(uint64_t)0 / cellSize + 1),
          cacheLimit_((int32_t)std::clamp<size_t>(65536 / cellSize, 4, 256)) {}
    virtual ~CBucketBase() = default;

    virtual void Initialise() {
        chunks_ = nullptr;
        free_ = nullptr;
        fresh_ = freshEnd_ = nullptr;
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

    // The bucket of a registered chunk (its header, from the address map)
    // when p starts one of its cells; null for a pointer into the header or
    // inside a cell.
    static CBucketBase* CellOwner(const void* chunk, const void* p) {
        CBucketBase* b = ((const ChunkHeader*)chunk)->owner;
        const char* first = (const char*)chunk + b->firstCell_;
        const char* c = (const char*)p;
        return c >= first && b->WholeCells((size_t)(c - first)) ? b : nullptr;
    }
    static CBucketBase* ChunkOwner(const void* chunk) { return ((const ChunkHeader*)chunk)->owner; }

    // Up to n free cells as a list linked through their first words (the
    // thread caches' refill); the count taken.
    int32_t TakeCells(char** list, int32_t n) {
        int32_t taken = 0;
        while (taken < n) {
            char* cell = NextCell();
            if (!cell) break;
            std::memcpy(cell, list, sizeof(char*));
            *list = cell;
            --freeCount_;
            ++taken;
        }
        return taken;
    }

    // The first n cells of a list linked through their first words (a thread
    // cache's) back on the free list in one splice; the list keeps the rest.
    // The cells are the bucket's own, handed out and not yet freed.
    void GiveCells(char** list, int32_t n) {
        if (n <= 0) return;
        char* first = *list;
        char* last = first;
        for (int32_t i = 1; i < n; ++i) std::memcpy(&last, last, sizeof(char*));
        std::memcpy(list, last, sizeof(char*));
        std::memcpy(last, &free_, sizeof(char*));
        free_ = first;
        freeCount_ += n;
        usedCount_ -= n;
    }

    // Thread caches hold at most this many of the bucket's cells, and
    // refill or spill half of it at a time.
    int32_t CacheLimit() const { return cacheLimit_; }
    int32_t ClassIndex() const { return classIndex_; }
    void SetClassIndex(int32_t i) { classIndex_ = i; }

    void* AllocCell(bool zero) {
        char* cell = NextCell();
        if (!cell) return nullptr;
        KV_UNPOISON(cell, cellSize_);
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

    size_t FirstCellOffset() const { return firstCell_; }
    // Whether n bytes are a whole number of cells, with no division on the
    // path every free takes: below 2^32, n is a multiple of the cell size
    // exactly when n times the rounded-up 2^64 / size wraps below that
    // multiplier.
    bool WholeCells(size_t n) const {
        if (n >> 32) return n % cellSize_ == 0;
        return (uint64_t)n * cellMultiplier_ < cellMultiplier_;
    }

    static char* NextFree(char* cell) {
        KV_UNPOISON(cell, sizeof(char*));
        char* next;
        std::memcpy(&next, cell, sizeof next);
        KV_POISON(cell, sizeof(char*));
        return next;
    }

    // The cell handed out next: the last freed, else the newest chunk's
    // next cell never handed out, else the first of a new chunk; null when
    // no chunk can be had. Off every list, poisoned as a free cell is.
    char* NextCell() {
        if (char* cell = free_) {
            free_ = NextFree(cell);
            return cell;
        }
        if (fresh_ == freshEnd_ && !NewChunk()) return nullptr;
        char* cell = fresh_;
        fresh_ += cellSize_;
        return cell;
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
        // is; the header fills the first cell. Registered chunks are aligned
        // to the address map's grain.
        size_t align = registered_ ? kGrainBytes : cellSize_ < 16 ? 16 : cellSize_;
        void* mem = std::aligned_alloc(align, chunkSize_);
        if (!mem) return false;
        auto* h = (ChunkHeader*)mem;
        h->next = chunks_;
        h->owner = this;
        chunks_ = h;
        size_t first = FirstCellOffset();
        size_t n = std::min(chunkSize_ / cellSize_ - 1, (chunkSize_ - first) / cellSize_);
        // Its cells are handed out in address order as they are wanted, not
        // linked up front: a page of the chunk comes into memory only when
        // a cell on it is first used (a list through every cell would bring
        // the whole chunk in at once).
        fresh_ = (char*)mem + first;
        freshEnd_ = fresh_ + n * cellSize_;
        freeCount_ += (int64_t)n;
        KV_POISON(fresh_, n * cellSize_);
        if (registered_) ChunkMap_Add((const char*)mem, chunkSize_);
        return true;
    }

    size_t cellSize_;
    size_t chunkSize_;
    bool registered_;
    size_t firstCell_;          // where a chunk's first cell starts: the header fills the cells before
    uint64_t cellMultiplier_;   // 2^64 / cellSize_ rounded up, for WholeCells
    int32_t cacheLimit_;        // CacheLimit, worked out once
    ChunkHeader* chunks_ = nullptr;
    char* free_ = nullptr;
    char* fresh_ = nullptr;     // the newest chunk's cells never handed out: [fresh_, freshEnd_)
    char* freshEnd_ = nullptr;
    int64_t freeCount_ = 0;
    int64_t usedCount_ = 0;
    int32_t classIndex_ = -1;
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
    CBucket<48, 393216, true> b48;
    CBucket<64, 524288, true> b64;
    CBucket<128, 524288, true> b128;
    CBucket<144, 524288, true> b144;
    CBucket<160, 524288, true> b160;
    CBucket<192, 786432, true> b192;
    CBucket<256, 1048576, true> b256;
    CBucket<512, 2097152, true> b512;
    CBucket<16384, 262144, true> b16384;
    CBucket<32768, 1048576, false> stackBlocks;
    CBucket<16, 1048576, false> poolCells;

    CBucketBase* All(int i) {
        CBucketBase* all[] = {&b8, &b16, &b32, &b48, &b64, &b128, &b144, &b160, &b192, &b256, &b512, &b16384, &stackBlocks, &poolCells};
        return all[i];
    }
    static constexpr int kCount = 14;
    static constexpr int kCached = 12;  // the registered ones, first in All
};

Buckets& TheBuckets() {
    static Buckets* buckets = [] {
        auto* b = new Buckets;
        for (int i = 0; i < Buckets::kCached; ++i) b->All(i)->SetClassIndex(i);
        return b;
    }();
    return *buckets;
}

// The buckets while the manager is started (null before and after), so an
// allocation finds them with one load.
std::atomic<Buckets*> g_BucketsInUse{nullptr};

CBucketBase* BucketFor(Buckets& b, size_t size) {
    if (size <= 8) return &b.b8;
    if (size <= 16) return &b.b16;
    if (size <= 32) return &b.b32;
    if (size <= 48) return &b.b48;
    if (size <= 64) return &b.b64;
    if (size <= 128) return &b.b128;
    if (size <= 144) return &b.b144;
    if (size <= 160) return &b.b160;
    if (size <= 192) return &b.b192;
    if (size <= 256) return &b.b256;
    if (size <= 512) return &b.b512;
    if (size == 16384) return &b.b16384;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Thread caches
//
// Each thread keeps a short list of free cells per registered bucket, so most
// allocations and frees of small blocks take no lock: a thread refills its
// list from the bucket, or spills half of it back, under the lock. A cell may
// be freed by another thread than the one that took it; it then joins that
// thread's list. A thread's cells go back to their buckets when it ends.
// Under the address sanitizer the caches are off, so every freed cell is
// poisoned in its bucket at once.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kThreadCaches = false;
#else
constexpr bool kThreadCaches = true;
#endif

struct ThreadCache {
    char* head[Buckets::kCached];
    std::atomic<int32_t> count[Buckets::kCached];  // written by the owning thread only
    ThreadCache* next;                             // the list of live caches, under the lock
    bool listed;
    bool retired;  // the thread is ending: the lock's path serves it
};
thread_local ThreadCache t_Cache;
ThreadCache* g_Caches = nullptr;

// Gives every cell of the cache back to its bucket. Under the lock.
void ThreadCache_Drain(ThreadCache& tc) {
    for (int i = 0; i < Buckets::kCached; ++i) {
        CBucketBase* b = TheBuckets().All(i);
        while (char* cell = tc.head[i]) {
            std::memcpy(&tc.head[i], cell, sizeof(char*));
            b->FreeCell(cell);
        }
        tc.count[i].store(0, std::memory_order_relaxed);
    }
}

struct ThreadCacheRetirer {
    bool armed = false;  // set when the thread's cache is listed
    ~ThreadCacheRetirer() {
        if (!armed) return;
        Guard guard(ManagerMutex());
        ThreadCache& tc = t_Cache;
        tc.retired = true;
        ThreadCache_Drain(tc);
        for (ThreadCache** at = &g_Caches; *at; at = &(*at)->next) {
            if (*at == &tc) {
                *at = tc.next;
                break;
            }
        }
    }
};
thread_local ThreadCacheRetirer t_Retirer;

// Under the lock: lists the cache on its first use, so the statistics see
// its cells and the thread's end gives them back.
void ThreadCache_List(ThreadCache& tc) {
    if (tc.listed) return;
    tc.listed = true;
    tc.next = g_Caches;
    g_Caches = &tc;
    t_Retirer.armed = true;
}

// The cache's list of class c refilled from the bucket, under the lock; its
// first cell, or null when the cache cannot serve. Out of line, as are the
// other paths that take the lock, so the paths that take no lock need no
// stack frame.
[[gnu::noinline]] char* ThreadCache_Refill(ThreadCache& tc, CBucketBase* b, int32_t c) {
    if (tc.retired) return nullptr;
    Guard guard(ManagerMutex());
    ThreadCache_List(tc);
    int32_t n = b->TakeCells(&tc.head[c], b->CacheLimit() / 2);
    tc.count[c].store(n, std::memory_order_relaxed);
    return tc.head[c];
}

// A cell from the thread's cache, refilled from the bucket when empty; null
// when the cache cannot serve (the caller takes the lock's path).
void* ThreadCache_Alloc(CBucketBase* b, bool zero) {
    ThreadCache& tc = t_Cache;
    int32_t c = b->ClassIndex();
    char* cell = tc.head[c];
    if (__builtin_expect(!cell, 0)) {
        cell = ThreadCache_Refill(tc, b, c);
        if (!cell) return nullptr;
    }
    std::memcpy(&tc.head[c], cell, sizeof(char*));
    tc.count[c].store(tc.count[c].load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    if (zero) std::memset(cell, 0, b->CellSize());
    else std::memset(cell, 0, sizeof(void*));  // no stale link in the caller's block
    return cell;
}

// Puts a cell of b on the thread's cache, spilling half of a full cache to
// the bucket; false when the cache cannot take it.
// The cell put on the list of class c (n cells before it).
[[gnu::always_inline]] inline bool ThreadCache_Push(ThreadCache& tc, int32_t c, int32_t n, char* cell) {
    std::memcpy(cell, &tc.head[c], sizeof(char*));
    tc.head[c] = cell;
    tc.count[c].store(n + 1, std::memory_order_relaxed);
    return true;
}

// The cache listed and its list of class c (n cells) spilled to the bucket
// down to half the limit, under the lock; then the cell put on the list.
[[gnu::noinline]] bool ThreadCache_SpillAndPush(ThreadCache& tc, CBucketBase* b, int32_t c, int32_t n, char* cell) {
    {
        Guard guard(ManagerMutex());
        ThreadCache_List(tc);
        int32_t keep = b->CacheLimit() / 2;
        if (n > keep) {
            b->GiveCells(&tc.head[c], n - keep);
            n = keep;
        }
    }
    return ThreadCache_Push(tc, c, n, cell);
}

bool ThreadCache_Free(CBucketBase* b, char* cell) {
    ThreadCache& tc = t_Cache;
    if (tc.retired) return false;
    int32_t c = b->ClassIndex();
    int32_t n = tc.count[c].load(std::memory_order_relaxed);
    if (__builtin_expect(n >= b->CacheLimit() || !tc.listed, 0)) return ThreadCache_SpillAndPush(tc, b, c, n, cell);
    return ThreadCache_Push(tc, c, n, cell);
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

namespace {
// A block from the bucket or the heap, under the lock.
[[gnu::noinline]] void* AllocLocked(CBucketBase* b, size_t size, bool zero) {
    void* p = nullptr;
    {
        Guard guard(ManagerMutex());
        if (b) p = b->AllocCell(zero);
        if (!p) p = HeapAlloc(size, zero);
    }
    if (!p) ReportOutOfMemory(size);
    return p;
}
}  // namespace

void* MemoryManager_Alloc(size_t size, const char*, int, bool zero) {
    if (size == 0) return nullptr;
    Buckets* inUse = g_BucketsInUse.load(std::memory_order_relaxed);
    CBucketBase* b = inUse ? BucketFor(*inUse, size) : nullptr;
    if (kThreadCaches && b) {
        if (void* p = ThreadCache_Alloc(b, zero)) return p;
    }
    return AllocLocked(b, size, zero);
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

namespace {
[[gnu::noinline]] void FreeCellLocked(CBucketBase* b, void* block) {
    Guard guard(ManagerMutex());
    b->FreeCell(block);
}
// A heap block of ours, or one of the C library's.
[[gnu::noinline]] void FreeHeapBlock(void* block) {
    Guard guard(ManagerMutex());
    if (char* header = FindHeader(block)) {
        HeapFree(header);
        return;
    }
    std::free(block);
}
}  // namespace

void MemoryManager_Free(void* block) {
    if (!block) return;
    if (void* chunk = ChunkMap_Find(block)) {
        // A pointer inside a cell rather than at its start is not a block:
        // pushing it would corrupt the free list.
        CBucketBase* b = CBucketBase::CellOwner(chunk, block);
        if (!b || (kThreadCaches && ThreadCache_Free(b, (char*)block))) return;
        FreeCellLocked(b, block);
        return;
    }
    FreeHeapBlock(block);
}

namespace {
// A heap block of ours (its header right before it) resized by the C
// library in place of a new block and a copy: it grows where it stands, or
// its pages are moved rather than copied, and only the bytes from `keep` on
// are cleared. The header goes with the block; the old address loses its
// marks first, so a stale pointer to it is not taken for a block. Null
// when the C library has no room (the block then stands as it was).
void* HeapResize(char* header, size_t size, size_t keep) {
    if (size > 0xFFFFFFFFu - kHeaderBytes) return nullptr;
    uint32_t oldSize = HeaderSize(header);
    std::memset(header + 12, 0, 8);
    char* raw = (char*)std::realloc(header, size + kHeaderBytes);
    if (!raw) {
        std::memcpy(header + 12, &kMagicA, 4);
        std::memcpy(header + 16, &kMagicB, 4);
        return nullptr;
    }
    uint32_t size32 = (uint32_t)size;
    std::memcpy(raw + 8, &size32, 4);
    std::memcpy(raw + 12, &kMagicA, 4);
    std::memcpy(raw + 16, &kMagicB, 4);
    if (size > keep) std::memset(raw + kHeaderBytes + keep, 0, size - keep);
    g_Stats.bytesInUse += (int64_t)size - (int64_t)oldSize;
    if (g_Stats.bytesInUse > g_Stats.peakBytes) g_Stats.peakBytes = g_Stats.bytesInUse;
    return raw + kHeaderBytes;
}

// The resize under the lock: the first `keep` bytes (at most the block's
// own) come along, the rest of the new block reads 0.
void* ReallocLocked(void* block, size_t size, size_t keep, const char* file, int line) {
    size_t old;
    char* heapHeader = nullptr;
    if (void* chunk = ChunkMap_Find(block)) {
        old = CBucketBase::ChunkOwner(chunk)->CellSize();
    } else if (char* header = FindHeader(block)) {
        old = HeaderSize(header) - (size_t)((char*)block - (header + kHeaderBytes));
        if ((char*)block == header + kHeaderBytes) heapHeader = header;
    } else {
        DebugConsole.Output("Why are we reallocing a block that we didn't alloc?!\n");
        std::fputs("Why are we reallocing a block that we didn't alloc?!\n", stderr);
        std::abort();
    }
    keep = std::min(keep, old);
    if (size == 0) {
        MemoryManager_Free(block);
        return nullptr;
    }
    if (size == old) {
        if (keep < size) std::memset((char*)block + keep, 0, size - keep);
        return block;
    }
    // A heap block that stays one is resized where it is.
    Buckets* inUse = g_BucketsInUse.load(std::memory_order_relaxed);
    if (heapHeader && !(inUse && BucketFor(*inUse, size)))
        if (void* p = HeapResize(heapHeader, size, keep)) return p;
    void* fresh = MemoryManager_Alloc(size, file, line, true);
    if (!fresh) return nullptr;
    std::memcpy(fresh, block, std::min(keep, size));
    MemoryManager_Free(block);
    return fresh;
}
}  // namespace

void* MemoryManager_Realloc(void* block, size_t size, const char* file, int line) {
    if (!block) return MemoryManager_Alloc(size, file, line, true);
    Guard guard(ManagerMutex());
    return ReallocLocked(block, size, SIZE_MAX, file, line);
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
    void* chunk = ChunkMap_Find(block);
    return chunk ? CBucketBase::ChunkOwner(chunk)->CellSize() : 0;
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
        if (block && !ChunkMap_Find(block) && !FindHeader(block)) {
            // A block of the C library's own: it stays with the C library.
            p = std::realloc(block, want);
            if (!p) StopOutOfMemory(want);
            if (newSize > oldSize) std::memset((char*)p + oldSize, 0, newSize - oldSize);
            return p;
        }
        // Past oldSize the new block reads 0, whatever the old one held there.
        p = block ? ReallocLocked(block, want, oldSize, nullptr, 0) : MemoryManager_Alloc(want, nullptr, 0, true);
    }
    if (!p) StopOutOfMemory(want);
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
    g_BucketsInUse.store(&TheBuckets(), std::memory_order_relaxed);
    g_Started = true;
}

void MemoryManager_Stop() {
    Guard guard(ManagerMutex());
    g_BucketsInUse.store(nullptr, std::memory_order_relaxed);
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
    for (ThreadCache* tc = g_Caches; tc; tc = tc->next)
        for (int i = 0; i < Buckets::kCached; ++i)
            total += tc->count[i].load(std::memory_order_relaxed) * (int64_t)TheBuckets().All(i)->CellSize();
    return total;
}

void MemoryManager_VerifyBuckets() {
    Guard guard(ManagerMutex());
    for (int i = 0; i < Buckets::kCount; ++i) TheBuckets().All(i)->Verify();
    // The calling thread's cached cells too (other threads' lists are theirs
    // to walk).
    ThreadCache& tc = t_Cache;
    for (int i = 0; i < Buckets::kCached; ++i) {
        for (char* cell = tc.head[i]; cell;) {
            void* chunk = ChunkMap_Find(cell);
            if (!chunk || CBucketBase::CellOwner(chunk, cell) != TheBuckets().All(i)) {
                std::fputs("Memory manager: heap corrupt (a free cell lies outside its bucket)\n", stderr);
                std::abort();
            }
            std::memcpy(&cell, cell, sizeof(char*));
        }
    }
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
