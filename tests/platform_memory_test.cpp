// The memory manager: size classes, heap blocks with headers, aligned blocks,
// reallocation, statistics and the out-of-memory report.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/MemoryManager.h"

namespace {

// Buckets on for the test, off again after it, so other suites keep
// heap-only blocks that the address sanitizer checks one by one.
class MemoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override { MemoryManager_Start(); }
    void TearDown() override {
        MemoryManager_VerifyBuckets();
        MemoryManager_Stop();
    }
};

bool AllZero(const void* p, size_t n) {
    const auto* b = (const unsigned char*)p;
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

}  // namespace

TEST_F(MemoryManagerTest, SizeClassesChooseBucketOrHeap) {
    struct Case {
        size_t size;
        size_t cell;  // 0: a heap block with a header
    } cases[] = {{1, 8}, {8, 8}, {9, 16}, {33, 48}, {49, 64}, {129, 144}, {144, 144}, {145, 160}, {512, 512}, {513, 0}, {16383, 0}, {16384, 16384}, {16385, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* p = MemoryManager_Alloc(c.size, __FILE__, __LINE__, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(MemoryManager_BucketCellSize(p), c.cell);
        EXPECT_EQ(MemoryManager_IsOwned(p), c.cell == 0);
        EXPECT_TRUE(AllZero(p, c.size));
        if (c.cell == 16384) {
            EXPECT_EQ((uintptr_t)p % 16384, 0u);
        }
        MemoryManager_Free(p);
    }
}

TEST_F(MemoryManagerTest, ZeroBytesGiveNullAndCountNothing) {
    MemoryManagerStats before = MemoryManager_Stats();
    EXPECT_EQ(MemoryManager_Alloc(0, __FILE__, __LINE__, true), nullptr);
    MemoryManagerStats after = MemoryManager_Stats();
    EXPECT_EQ(after.bytesInUse, before.bytesInUse);
    EXPECT_EQ(after.blockCount, before.blockCount);
}

TEST_F(MemoryManagerTest, FreedCellsAreHandedOutAgainAndCleared) {
    std::vector<char*> cells;
    for (int i = 0; i < 64; ++i) {
        cells.push_back((char*)MemoryManager_Alloc(100, __FILE__, __LINE__, true));
        std::memset(cells.back(), 0xAB, 100);
    }
    int64_t freeBefore = MemoryManager_BucketBytes();
    for (char* c : cells) MemoryManager_Free(c);
    EXPECT_GE(MemoryManager_BucketBytes() - freeBefore, 64 * 128);
    std::set<char*> old(cells.begin(), cells.end());
    int reused = 0;
    for (char*& c : cells) {
        c = (char*)MemoryManager_Alloc(120, __FILE__, __LINE__, true);
        EXPECT_TRUE(AllZero(c, 128));
        reused += (int)old.count(c);
    }
    EXPECT_GT(reused, 0);
    for (char* c : cells) MemoryManager_Free(c);
}

TEST_F(MemoryManagerTest, HeapStatisticsFollowBlocks) {
    MemoryManagerStats base = MemoryManager_Stats();
    void* a = MemoryManager_Alloc(1000, __FILE__, __LINE__, false);
    void* b = MemoryManager_Alloc(3000, __FILE__, __LINE__, false);
    MemoryManagerStats mid = MemoryManager_Stats();
    EXPECT_EQ(mid.bytesInUse - base.bytesInUse, 4000);
    EXPECT_EQ(mid.blockCount - base.blockCount, 2);
    MemoryManager_Free(b);
    MemoryManager_Free(a);
    MemoryManagerStats end = MemoryManager_Stats();
    EXPECT_EQ(end.bytesInUse, base.bytesInUse);
    EXPECT_GE(end.peakBytes, base.bytesInUse + 4000);
    // Cells are not counted.
    void* cell = MemoryManager_Alloc(64, __FILE__, __LINE__, false);
    EXPECT_EQ(MemoryManager_Stats().bytesInUse, base.bytesInUse);
    MemoryManager_Free(cell);
}

TEST_F(MemoryManagerTest, ReallocRules) {
    auto* p = (unsigned char*)MemoryManager_Alloc(1000, __FILE__, __LINE__, true);
    std::memset(p, 7, 1000);
    EXPECT_EQ(MemoryManager_Realloc(p, 1000, __FILE__, __LINE__), p);  // same size: unchanged

    auto* grown = (unsigned char*)MemoryManager_Realloc(p, 3000, __FILE__, __LINE__);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[999], 7);
    EXPECT_TRUE(AllZero(grown + 1000, 2000));  // the new tail reads zero

    auto* cell = (unsigned char*)MemoryManager_Realloc(grown, 40, __FILE__, __LINE__);  // into a bucket
    EXPECT_EQ(MemoryManager_BucketCellSize(cell), 48u);
    EXPECT_EQ(cell[39], 7);
    auto* back = (unsigned char*)MemoryManager_Realloc(cell, 2000, __FILE__, __LINE__);  // out of it
    EXPECT_EQ(back[39], 7);
    EXPECT_TRUE(AllZero(back + 64, 2000 - 64));

    EXPECT_EQ(MemoryManager_Realloc(back, 0, __FILE__, __LINE__), nullptr);  // frees
    void* fresh = MemoryManager_Realloc(nullptr, 24, __FILE__, __LINE__);
    EXPECT_TRUE(AllZero(fresh, 24));
    MemoryManager_Free(fresh);
}

// A heap block that stays one is resized by the C library with its header:
// the block is still ours wherever it lands, its bytes come along, the
// figures follow its size, and a block given back by a pointer of its own
// is gone from them.
TEST_F(MemoryManagerTest, HeapBlocksResizeWithTheirHeader) {
    MemoryManagerStats base = MemoryManager_Stats();
    auto* p = (unsigned char*)MemoryManager_Alloc(4000, __FILE__, __LINE__, false);
    std::memset(p, 5, 4000);
    for (size_t size : {(size_t)1 << 20, (size_t)3 << 20, (size_t)700, (size_t)1 << 21}) {
        SCOPED_TRACE(size);
        p = (unsigned char*)MemoryManager_Realloc(p, size, __FILE__, __LINE__);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(MemoryManager_IsOwned(p));
        EXPECT_EQ(p[0], 5);
        EXPECT_EQ(p[699], 5);
        EXPECT_EQ(MemoryManager_Stats().bytesInUse - base.bytesInUse, (int64_t)size);
        EXPECT_EQ(MemoryManager_Stats().blockCount - base.blockCount, 1);
    }
    EXPECT_EQ(p[700], 0) << "the bytes past a shrunk block read zero when it grows again";
    EXPECT_TRUE(AllZero(p + 700, ((size_t)1 << 21) - 700));
    MemoryManager_Free(p);
    EXPECT_EQ(MemoryManager_Stats().bytesInUse, base.bytesInUse);
    EXPECT_EQ(MemoryManager_Stats().blockCount, base.blockCount);
}

TEST_F(MemoryManagerTest, EverydayReallocZeroFillsFromTheCallersSize) {
    auto* p = (unsigned char*)MemoryManager_Alloc(600);
    std::memset(p, 9, 600);
    auto* q = (unsigned char*)MemoryManager_Realloc(p, 300, 900);  // the caller counts 300 bytes
    EXPECT_EQ(q[299], 9);
    EXPECT_TRUE(AllZero(q + 300, 600));
    MemoryManager_Free(q);
    EXPECT_NE(MemoryManager_Alloc(0), nullptr) << "the everyday form never answers null";
}

TEST_F(MemoryManagerTest, AlignedBlocksKeepTheirUnderlyingBlock) {
    MemoryManagerStats base = MemoryManager_Stats();
    for (size_t align : {16u, 64u, 4096u}) {
        SCOPED_TRACE(align);
        void* p = MemoryManager_AllocAligned(100, align, __FILE__, __LINE__, true);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)p % align, 0u);
        EXPECT_TRUE(MemoryManager_IsOwned(p));
        EXPECT_TRUE(AllZero(p, 100));
        auto* r = (unsigned char*)MemoryManager_Realloc(p, 50, __FILE__, __LINE__);
        EXPECT_TRUE(AllZero(r, 50));
        MemoryManager_Free(r);
    }
    EXPECT_EQ(MemoryManager_Stats().bytesInUse, base.bytesInUse);
    EXPECT_EQ(MemoryManager_Stats().blockCount, base.blockCount);
}

TEST_F(MemoryManagerTest, ForeignBlocksGoBackToTheCLibrary) {
    void* own = std::malloc(48);
    std::memset(own, 0, 48);
    EXPECT_FALSE(MemoryManager_IsOwned(own));
    MemoryManager_Free(own);  // the sanitizer reports a leak or a bad free otherwise
    // The everyday realloc leaves a foreign block with the C library too.
    auto* text = (char*)std::malloc(8);
    std::strcpy(text, "abc");
    text = (char*)MemoryManager_Realloc(text, 8, 64);
    EXPECT_STREQ(text, "abc");
    EXPECT_FALSE(MemoryManager_IsOwned(text));
    MemoryManager_Free(text);
}

TEST_F(MemoryManagerTest, UnregisteredBucketsRefuseOtherBlocks) {
    void* stack = MemoryManager_AllocStackBlock();
    void* cell = MemoryManager_AllocPoolCell();
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(MemoryManager_BucketCellSize(stack), 0u);  // not in the address table
    EXPECT_FALSE(MemoryManager_FreeStackBlock(cell));
    EXPECT_FALSE(MemoryManager_FreePoolCell(stack));
    EXPECT_TRUE(MemoryManager_FreeStackBlock(stack));
    EXPECT_TRUE(MemoryManager_FreePoolCell(cell));
    EXPECT_EQ(MemoryManager_AllocPoolCell(), cell);  // handed out again
    MemoryManager_FreePoolCell(cell);
}

// A bucket's new chunk is carved as its cells are handed out: the pages
// past the cells taken so far are not brought into memory (a free list
// linked through every cell at once would bring in the whole chunk).
TEST_F(MemoryManagerTest, ANewChunksPagesComeInOnlyAsItsCellsAreTaken) {
    const struct {
        const char* what;
        void* (*alloc)();
        bool (*release)(void*);
        uintptr_t cell, chunk;
    } cases[] = {{"pool cells", MemoryManager_AllocPoolCell, MemoryManager_FreePoolCell, 16, 1 << 20},
                 {"stack blocks", MemoryManager_AllocStackBlock, MemoryManager_FreeStackBlock, 32768, 1 << 20}};
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    // Chunks from pages never used before (not a block other tests gave
    // back, whose pages are in memory already).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken until a chunk starts (the bucket's free bytes grow with the
        // cell that starts it), then three cells more.
        std::vector<void*> taken;
        uintptr_t first = 0, last = 0;
        for (uintptr_t i = 0; i < 3 * c.chunk / c.cell && !first; ++i) {
            const int64_t before = MemoryManager_BucketBytes();
            taken.push_back(c.alloc());
            ASSERT_NE(taken.back(), nullptr);
            if (MemoryManager_BucketBytes() > before) first = (uintptr_t)taken.back();
        }
        ASSERT_NE(first, 0u) << "no new chunk began";
        for (int i = 0; i < 3; ++i) {
            taken.push_back(c.alloc());
            last = (uintptr_t)taken.back();
            EXPECT_EQ(last, first + (uintptr_t)(i + 1) * c.cell);  // in address order
        }
        // The chunk's header fills the cells before its first.
        const uintptr_t end = (first - std::max<uintptr_t>(c.cell, 16) + c.chunk) & ~(page - 1);  // its last whole page
        const uintptr_t from = (last + c.cell + 2 * page) & ~(page - 1);
        ASSERT_LT(from, end);
        std::vector<unsigned char> resident((end - from) / page);
        ASSERT_EQ(mincore((void*)from, end - from, resident.data()), 0);
        EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; }), 0);
        for (void* p : taken) EXPECT_TRUE(c.release(p));
    }
}

// Several threads take, fill and free small cells at once, and free cells
// the others took: no cell is handed to two owners while held, and cells
// held by a thread that ended are back in their buckets.
TEST_F(MemoryManagerTest, ThreadsShareSizeClassesWithoutLosingOrDoublingCells) {
    constexpr int kThreads = 4, kCells = 3000;
    const size_t sizes[] = {8, 24, 64, 200, 512};
    // Enough free cells of every class first, so the threads carve no chunk
    // and the free figure before and after can be compared.
    for (size_t size : sizes) {
        std::vector<void*> warm;
        for (int i = 0; i < kThreads * kCells; ++i) warm.push_back(MemoryManager_Alloc(size, __FILE__, __LINE__, true));
        for (void* p : warm) MemoryManager_Free(p);
    }
    int64_t freeBefore = MemoryManager_BucketBytes();

    std::vector<std::vector<unsigned char*>> held(kThreads);
    std::vector<int> faults(kThreads, 0);
    auto fill = [&](int t) {
        for (int i = 0; i < kCells; ++i) {
            size_t size = sizes[i % 5];
            auto* p = (unsigned char*)MemoryManager_Alloc(size, __FILE__, __LINE__, true);
            if (!AllZero(p, size)) ++faults[t];
            std::memset(p, t + 1, size);
            held[t].push_back(p);
        }
        for (int i = 0; i < kCells; ++i)
            if (held[t][i][0] != t + 1 || held[t][i][sizes[i % 5] - 1] != t + 1) ++faults[t];
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(fill, t);
    for (std::thread& th : threads) th.join();
    threads.clear();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;

    // Each thread frees the cells of the next one, then ends.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (unsigned char* p : held[(t + 1) % kThreads]) MemoryManager_Free(p);
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(MemoryManager_BucketBytes(), freeBefore);
}

namespace {
std::vector<std::string> g_OomMessages;
void RecordOom(const char* message, int code) { g_OomMessages.push_back(std::string(message) + "#" + std::to_string(code)); }
}  // namespace

TEST_F(MemoryManagerTest, FailureReachesTheHandlerAndAnswersNull) {
    g_OomMessages.clear();
    OutOfMemoryHandler old = MemoryManager_SetOutOfMemoryHandler(RecordOom);
    const size_t huge = (size_t)1 << 40;
    EXPECT_EQ(MemoryManager_Alloc(huge, __FILE__, __LINE__, false), nullptr);
    void* p = MemoryManager_Alloc(32, __FILE__, __LINE__, true);
    EXPECT_EQ(MemoryManager_Realloc(p, huge, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(MemoryManager_BucketCellSize(p), 32u) << "the old block stays";
    MemoryManager_Free(p);
    MemoryManager_SetOutOfMemoryHandler(old);
    ASSERT_EQ(g_OomMessages.size(), 2u);
    EXPECT_EQ(g_OomMessages[0], "Memory allocation failed: Attempting to allocate 1099511627776 bytes\n#1");
}

TEST_F(MemoryManagerTest, StatsReportTheThreeFigures) {
    std::vector<std::string> keys;
    void* held = MemoryManager_Alloc(5000, __FILE__, __LINE__, false);
    MemoryManager_GetStats([](void* user, const char* key, int64_t value) {
        EXPECT_GT(value, 0) << key;
        static_cast<std::vector<std::string>*>(user)->push_back(key);
    }, &keys, true);
    MemoryManager_Free(held);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "totalUsed"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "peakUsage"), keys.end());
}

TEST(MemoryHelpers, ByteBufferGrowsByHalfAndBlockPoolEmpties) {
    ByteBuffer buffer;
    ASSERT_TRUE(ByteBuffer_Grow(&buffer, 10));
    EXPECT_EQ(buffer.capacity, 10u);
    buffer.length = 10;
    ASSERT_TRUE(ByteBuffer_Grow(&buffer, 2));
    EXPECT_EQ(buffer.capacity, 15u);  // half again
    buffer.length = 15;
    ASSERT_TRUE(ByteBuffer_Grow(&buffer, 100));
    EXPECT_EQ(buffer.capacity, 172u);  // half again length + extra
    std::free(buffer.data);

    BlockPool pool;
    for (int i = 0; i < 3; ++i) {
        void* block = MemoryManager_Alloc(64);
        std::memcpy(block, &pool.blocks, sizeof(void*));
        pool.blocks = block;
    }
    pool.index = MemoryManager_Alloc(16);
    BlockPool_Free(&pool);  // the sanitizer's leak check sees every block freed
    EXPECT_EQ(pool.blocks, nullptr);
    EXPECT_EQ(pool.index, nullptr);
}
