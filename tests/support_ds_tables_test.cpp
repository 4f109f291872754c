// Slot tables, ds_exists, precision, collector proxies, nested destruction
// through marks, shutdown and the payload maps built on worker threads.
#include <thread>
#include <vector>

#include "runtime/values/GC.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/WeakRef.h"
#include "tests/support/DsTestKit.h"

namespace {

class DsTablesTest : public DsTest {};

TEST_F(DsTablesTest, DestroyedSlotsAreReusedLowestFirstAndCountNeverShrinks) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Call("ds_list_create").real(), i);
    Call("ds_list_destroy", {1});
    EXPECT_EQ(Call("ds_list_create").real(), 1);
    EXPECT_EQ(DsTable_Of(DS_KIND_LIST)->count, 3);

    Call("ds_list_destroy", {0});
    Call("ds_list_destroy", {2});
    EXPECT_EQ(Call("ds_list_create").real(), 0);
    EXPECT_EQ(DsTable_Of(DS_KIND_LIST)->count, 3);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DsTablesTest, ExistsAnswersZeroForEveryBadPairWithoutAnError) {
    double list = Call("ds_list_create").real();
    double gone = Call("ds_list_create").real();
    Call("ds_list_destroy", {gone});
    struct Case {
        double index, kind, expected;
    } cases[] = {{list, DS_KIND_LIST, 1}, {list, DS_KIND_MAP, 0}, {5, 9, 0}, {-1, 2, 0},
                 {gone, DS_KIND_LIST, 0}, {list, 0, 0},           {list, 7, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Call("ds_exists", {c.index, c.kind}).real(), c.expected) << c.index << " " << c.kind;
    EXPECT_TRUE(Errors().empty());
}

// Tables start with 128 slots and grow by a quarter, so a million
// containers cost a few dozen copies of the table, not one per few
// containers, and a large table is at most a fifth empty. The schedule
// never makes a table of 2048 slots, a cell of the memory manager's one
// exact class (16384 bytes).
TEST_F(DsTablesTest, TablesStartWithAHundredAndTwentyEightSlotsAndGrowByAQuarter) {
    DsSlotTable* grids = DsTable_Of(DS_KIND_GRID);
    for (int i = 0; i < 128; ++i) Call("ds_grid_create", {1, 1});
    EXPECT_EQ(grids->capacity, 128);
    Call("ds_grid_create", {1, 1});
    EXPECT_EQ(grids->capacity, 160);
    EXPECT_EQ(grids->count, 129);
    std::vector<int32_t> capacities;
    while (grids->count < 2500) {
        const int32_t before = grids->capacity;
        Call("ds_grid_create", {1, 1});
        if (grids->capacity != before) capacities.push_back(grids->capacity);
    }
    const std::vector<int32_t> want = {200, 250, 312, 390, 487, 608, 760, 950, 1187, 1483, 1853, 2316, 2895};
    EXPECT_EQ(capacities, want);
    // The lowest free slot still wins in a grown table.
    for (int i : {2400, 7, 2047}) Call("ds_grid_destroy", {i});
    for (int want : {7, 2047, 2400, 2500}) EXPECT_EQ(Call("ds_grid_create", {1, 1}).real(), want);
    EXPECT_TRUE(Errors().empty());
}

// The lowest free slot is taken, whatever order slots were freed in and
// however many are free.
TEST_F(DsTablesTest, TheLowestFreeSlotIsTakenAmongMany) {
    for (int i = 0; i < 1000; ++i) Call("ds_map_create");
    for (int i : {700, 3, 999, 500, 4, 3}) Call("ds_map_destroy", {i});  // 3 twice: one free slot
    for (int want : {3, 4, 500, 700, 999, 1000}) EXPECT_EQ(Call("ds_map_create").real(), want);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DsTablesTest, NegativePrecisionIsStoredAsItsSizeAndUsedByEveryContainer) {
    Call("ds_set_precision", {-0.5});
    EXPECT_EQ(g_DsPrecision, 0.5);

    DsVal list = Call("ds_list_create");
    Call("ds_list_add", {list, 1});
    EXPECT_EQ(Call("ds_list_find_index", {list, 1.4}).real(), 0);

    DsVal pq = Call("ds_priority_create");
    Call("ds_priority_add", {pq, 1, 10});
    EXPECT_EQ(Call("ds_priority_find_priority", {pq, 1.4}).real(), 10);

    DsVal grid = Call("ds_grid_create", {2, 2});
    Call("ds_grid_set", {grid, 1, 1, 7});
    EXPECT_EQ(Call("ds_grid_value_x", {grid, 0, 0, 1, 1, 6.6}).real(), 1);

    // Keys match within the precision once their hashes meet: int32 1 and 1.0 do.
    DsVal map = Call("ds_map_create");
    Call("ds_map_set", {map, DsVal::Raw(RValue_Int32(1)), "one"});
    EXPECT_EQ(Call("ds_map_find_value", {map, 1.0}).str(), "one");
}

// A container storing an array gets a proxy of its kind, kept alive by the
// keep-alive container, through which the collector sees the array. Numbers
// and strings never make one; clearing or destroying lets the proxy go, and
// the next collection frees it and the array.
TEST_F(DsTablesTest, ProxiesKeepStoredValuesAliveUntilTheirContainerLetsGo) {
    GC_FreeAll();
    GCObjectContainer_Create();

    struct Kind {
        int32_t kind;
        int32_t (*store)(const RValue* plain, const RValue* traced, DS_GCProxy** proxy);
        void (*release)(int32_t index);
    };
    Kind kinds[] = {
        {DS_KIND_LIST,
         [](const RValue* p, const RValue* t, DS_GCProxy** proxy) {
             int32_t i = DsList_Create();
             CDS_List* l = DsList_Lookup(i);
             l->Add(p);
             EXPECT_EQ(l->proxy, nullptr);
             l->Add(t);
             *proxy = l->proxy;
             return i;
         },
         [](int32_t i) { DsList_Lookup(i)->Clear(); }},
        {DS_KIND_MAP,
         [](const RValue* p, const RValue* t, DS_GCProxy** proxy) {
             int32_t i = DsMap_CreateIndex(0);
             CDS_Map* m = DsMap_Lookup(i);
             m->Set(p, p, nullptr);
             EXPECT_EQ(m->proxy, nullptr);
             DsVal key(2.0);
             m->Set(&key.v, t, nullptr);
             *proxy = m->proxy;
             return i;
         },
         [](int32_t i) { DsMap_DestroyAt(i); }},
        {DS_KIND_STACK,
         [](const RValue* p, const RValue* t, DS_GCProxy** proxy) {
             int32_t i = DsStack_Create();
             CDS_Stack* s = DsStack_Lookup(i);
             s->Push(p);
             EXPECT_EQ(s->proxy, nullptr);
             s->Push(t);
             *proxy = s->proxy;
             return i;
         },
         [](int32_t i) { DsStack_Lookup(i)->Clear(); }},
        {DS_KIND_QUEUE,
         [](const RValue* p, const RValue* t, DS_GCProxy** proxy) {
             int32_t i = DsQueue_Create();
             CDS_Queue* q = DsQueue_Lookup(i);
             q->Enqueue(p);
             EXPECT_EQ(q->proxy, nullptr);
             q->Enqueue(t);
             *proxy = q->proxy;
             return i;
         },
         [](int32_t i) { DsQueue_Lookup(i)->Clear(); }},
        {DS_KIND_GRID,
         [](const RValue* p, const RValue* t, DS_GCProxy** proxy) {
             int32_t i = DsGrid_Create(2, 1);
             CDS_Grid* g = DsGrid_Lookup(i);
             g->Store(g->Cell(0, 0), p);
             EXPECT_EQ(g->proxy, nullptr);
             g->Store(g->Cell(1, 0), t);
             *proxy = g->proxy;
             return i;
         },
         [](int32_t i) { DsGrid_DestroyAt(i); }},
        {DS_KIND_PRIORITY,
         [](const RValue* p, const RValue* t, DS_GCProxy** proxy) {
             int32_t i = DsPriority_Create();
             CDS_Priority* q = DsPriority_Lookup(i);
             q->Add(p, p);
             EXPECT_EQ(q->proxy, nullptr);
             DsVal one(1);
             q->Add(&one.v, t);  // a traced priority is enough
             *proxy = q->proxy;
             return i;
         },
         [](int32_t i) { DsPriority_Lookup(i)->Clear(); }},
    };

    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        DsVal plain("text");
        DsVal array = DsVal::Array({1});
        CWeakRef* weak = WeakRef_Create(array.v.arr);
        GC_AddRoot(weak);
        DS_GCProxy* proxy = nullptr;
        int32_t index = k.store(&plain.v, &array.v, &proxy);
        RValue_SetUndefined(&array.v);  // the container holds the only reference

        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->kind, k.kind);
        EXPECT_EQ(proxy->objectKind, OBJECT_KIND_CONTAINER);
        EXPECT_GE(proxy->registrySlot, 0);
        EXPECT_TRUE(GCObjectContainer_Contains(proxy));
        GC_CollectAll();
        EXPECT_NE(weak->target, nullptr) << "the proxy kept the array";

        k.release(index);
        EXPECT_FALSE(GCObjectContainer_Contains(proxy));
        GC_CollectAll();
        EXPECT_EQ(weak->target, nullptr) << "the array went once its container let it go";
        GC_RemoveRoot(weak);
    }
    GC_FreeAll();
}

// Map A holds list B (list mark); B holds A's index (map mark). Destroying
// either ends the cycle with each destroyed once.
TEST_F(DsTablesTest, CyclesOfMarkedContainersAreDestroyedOnceEach) {
    for (const char* first : {"map", "list"}) {
        SCOPED_TRACE(first);
        DsVal a = Call("ds_map_create");
        DsVal b = Call("ds_list_create");
        EXPECT_EQ(Call("ds_map_add_list", {a, "b", b}).real(), 1);
        Call("ds_list_add", {b, a});
        Call("ds_list_mark_as_map", {b, 0});
        // A second path into the same list and a map that names itself.
        DsVal c = Call("ds_map_create");
        Call("ds_map_add_map", {a, "c", c});
        Call("ds_map_add_map", {c, "self", c});
        Call("ds_map_add_list", {c, "b", b});

        if (std::string(first) == "map") Call("ds_map_destroy", {a});
        else Call("ds_list_destroy", {b});
        EXPECT_EQ(Call("ds_exists", {a, DS_KIND_MAP}).real(), 0);
        EXPECT_EQ(Call("ds_exists", {b, DS_KIND_LIST}).real(), 0);
        EXPECT_EQ(Call("ds_exists", {c, DS_KIND_MAP}).real(), 0);
        EXPECT_TRUE(Errors().empty());
    }
}

// Clearing (not destroying) a container that a nested one points back at:
// the nested one goes, the cleared one stays, empty.
TEST_F(DsTablesTest, ClearingAContainerInACycleKeepsItAlive) {
    DsVal a = Call("ds_list_create");
    DsVal b = Call("ds_list_create");
    Call("ds_list_add", {a, b});
    Call("ds_list_mark_as_list", {a, 0});
    Call("ds_list_add", {b, a});
    Call("ds_list_mark_as_list", {b, 0});
    Call("ds_list_clear", {a});
    EXPECT_EQ(Call("ds_exists", {a, DS_KIND_LIST}).real(), 1);
    EXPECT_EQ(Call("ds_list_size", {a}).real(), 0);
    EXPECT_EQ(Call("ds_exists", {b, DS_KIND_LIST}).real(), 0);

    DsVal m = Call("ds_map_create");
    Call("ds_map_add_map", {m, "me", m});
    Call("ds_map_clear", {m});
    EXPECT_EQ(Call("ds_exists", {m, DS_KIND_MAP}).real(), 1);
    EXPECT_EQ(Call("ds_map_size", {m}).real(), 0);
}

TEST_F(DsTablesTest, ShutdownDestroysEveryContainerAndKeepsTheTables) {
    Call("ds_map_create");
    Call("ds_list_create");
    Call("ds_stack_create");
    Call("ds_queue_create");
    Call("ds_grid_create", {2, 2});
    Call("ds_priority_create");
    DsAll_DestroyAtShutdown();
    for (int32_t kind = DS_KIND_MAP; kind <= DS_KIND_PRIORITY; ++kind) {
        EXPECT_FALSE(DsTable_IsLive(kind, 0)) << kind;
        EXPECT_EQ(DsTable_Of(kind)->count, 1) << kind;
    }
}

TEST_F(DsTablesTest, WorkerThreadsBuildPayloadMapsSafely) {
    constexpr int kThreads = 4, kMaps = 50;
    std::vector<std::vector<int32_t>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &made] {
            for (int i = 0; i < kMaps; ++i) {
                DsMapEntryInit entries[] = {{"id", (double)i, nullptr}, {"status", 0, "ok"}, {"id", 99, nullptr}};
                int32_t index = DsMap_CreateWithEntries(3, entries);
                DsMap_AddReal(index, "thread", t);
                DsMap_AddBool(index, "done", true);
                made[(size_t)t].push_back(index);
            }
        });
    for (auto& th : threads) th.join();

    std::vector<bool> seen(kThreads * kMaps, false);
    for (int t = 0; t < kThreads; ++t)
        for (size_t i = 0; i < made[(size_t)t].size(); ++i) {
            int32_t index = made[(size_t)t][i];
            ASSERT_FALSE(seen[(size_t)index]) << "two maps in one slot";
            seen[(size_t)index] = true;
            EXPECT_EQ(Call("ds_map_size", {index}).real(), 4);
            EXPECT_EQ(Call("ds_map_find_value", {index, "id"}).real(), (double)i) << "first value kept";
            EXPECT_EQ(Call("ds_map_find_value", {index, "status"}).str(), "ok");
            EXPECT_EQ(Call("ds_map_find_value", {index, "thread"}).real(), t);
            EXPECT_EQ(Call("ds_map_find_value", {index, "done"}).kind(), (uint32_t)VALUE_BOOL);
            DsMap_DestroyIndex(index);
        }
    EXPECT_FALSE(DsMap_AddReal(-1, "x", 1));
    EXPECT_FALSE(DsMap_AddString(12345, "x", "y"));
    EXPECT_EQ(DsMap_GetByIndex(12345), nullptr);
}

TEST_F(DsTablesTest, RoutinesForExtensionsCheckTheirIndicesAndMark) {
    int32_t list = DsList_CreateIndex();
    int32_t map = DsMap_CreateIndex(0);
    DsList_AddInt64(list, 1LL << 40);
    DsList_AddMap(list, map);
    EXPECT_EQ(Call("ds_list_find_value", {list, 0}).kind(), (uint32_t)VALUE_INT64);
    EXPECT_EQ(Call("ds_list_is_map", {list, 1}).real(), 1);

    EXPECT_TRUE(DsMap_AddString(map, "s", "text"));
    EXPECT_FALSE(DsMap_AddString(map, "s", "again"));
    EXPECT_TRUE(DsMap_AddNumber(map, "n", 2.5));
    EXPECT_TRUE(DsMap_AddInt64(map, "i", 7));
    int32_t nested = DsList_CreateIndex();
    EXPECT_TRUE(DsMap_AddList(map, "l", nested));
    EXPECT_EQ(Call("ds_map_is_list", {map, "l"}).real(), 1);
    EXPECT_TRUE(Errors().empty());

    DsMap_AddList(map, "bad", 999);
    EXPECT_EQ(LastError(), "Invalid list index for value");
    DsMap_AddList(999, "bad", nested);
    DsMap_ClearIndex(999);
    DsList_ClearIndex(999);
    DsList_AddInt64(999, 1);
    EXPECT_EQ(Errors().size(), 5u);
    for (size_t i = 1; i < Errors().size(); ++i) EXPECT_EQ(Errors()[i], kNoIndex);
    EXPECT_EQ(DsList_GetByIndex(list), DsList_Lookup(list));

    // Destroying the list takes the map it marks, and the map takes its list.
    Call("ds_list_destroy", {list});
    EXPECT_EQ(Call("ds_exists", {map, DS_KIND_MAP}).real(), 0);
    EXPECT_EQ(Call("ds_exists", {nested, DS_KIND_LIST}).real(), 0);
}

}  // namespace
