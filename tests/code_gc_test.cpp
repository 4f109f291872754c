// The garbage collector: reachability, the write barrier and remembered sets,
// incremental marking, generations and compaction, weak references, dispose
// handlers, the collector thread and its hand-over, and the gc_* builtins.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/SharedString.h"
#include "support/CollectorKit.h"
#include "support/RuntimeFixture.h"

namespace {

class Collector : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Test_StartCollectorOnTheMainThread();
    }
    void TearDown() override {
        GC_StopThread();
        GC_SetCores(0);
        GC_SetMultithreaded(true);
        GC_SetTargetFrameTime(100);
        RuntimeTest::TearDown();
    }

    // The thread with a core of its own, wherever the tests run.
    void UseThread() {
        GC_SetCores(2);
        GC_SetMultithreaded(true);
        GC_StartThread();
    }

    // A weak reference kept by the container: it tells whether o is alive.
    static CWeakRef* Watch(QVObjectBase* o) {
        CWeakRef* w = WeakRef_Create(o);
        GCObjectContainer_Add(w);
        return w;
    }
    static bool Alive(const CWeakRef* w) { return w->target != nullptr; }

    static RValue ObjectValue(QVObjectBase* o) {
        RValue v = RValue_Undefined();
        v.obj = o;
        v.kind = VALUE_OBJECT;
        return v;
    }
    // Global slot position (0..2) holds o, through the store that runs the barrier.
    static void SetGlobal(int32_t position, QVObjectBase* o) {
        RValue v = o ? ObjectValue(o) : RValue_Real(0);
        Variable_SetGlobal(position, ARRAY_INDEX_WHOLE, &v);
    }
    static bool IndexConsistent(const QVObjectBase* o) {
        return o->registrySlot >= 0 && Registry_Get(o->registrySlot) == o;
    }
    static void WaitUntilBatchDone() {
        while (GC_BatchPending()) std::this_thread::yield();
    }
    // count arrays of perArray new structs, held by root's members a0, a1...
    // (the values are views: they hold no counts).
    static std::vector<RValue> HeldArraysOfStructs(QVObjectBase* root, int count, int perArray) {
        std::vector<RValue> arrays;
        for (int a = 0; a < count; ++a) {
            RValue array = RValue_Undefined();
            RValue_SetNewArray(&array, perArray);
            ObjectBase_SetMemberValue(root, ("a" + std::to_string(a)).c_str(), &array);
            for (int i = 0; i < perArray; ++i) {
                RValue v = ObjectValue(Struct_New());
                Array_StoreElement(&array, &v, nullptr, i);
            }
            RValue_Free(&array);
            arrays.push_back(array);
        }
        return arrays;
    }
};

class CollectorModes : public Collector, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Collector::SetUp();
        if (GetParam()) UseThread();
    }
};

int g_DisposeCalls = 0;
QVObjectBase* g_DisposeSelf = nullptr;
double g_DisposeSawHp = -1;
bool g_DisposeResurrects = false;

void CountDispose(RValue*, CInstance* self, CInstance*, int, RValue*) {
    ++g_DisposeCalls;
    g_DisposeSelf = reinterpret_cast<QVObjectBase*>(self);
    if (g_DisposeResurrects) {
        RValue v = RValue_Undefined();
        v.obj = g_DisposeSelf;
        v.kind = VALUE_OBJECT;
        Variable_SetGlobal(1, ARRAY_INDEX_WHOLE, &v);
    }
}

void ReadHpOnDispose(RValue*, CInstance* self, CInstance*, int, RValue*) {
    ++g_DisposeCalls;
    RValue* hp = ObjectBase_FindMember(reinterpret_cast<QVObjectBase*>(self), "hp");
    g_DisposeSawHp = hp && RValue_Kind(*hp) == VALUE_REAL ? hp->real : -2;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(MainAndThread, CollectorModes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Thread" : "MainThread"; });

// A struct of forty members (past the cells and buckets it keeps in itself:
// its later members live in chunks of their own), texts, child structs and
// an array among them: while held, a full collection keeps every child;
// let go, it goes with its children, its texts are released once, its
// weak reference is cleared and its dispose handler runs once.
TEST_P(CollectorModes, AStructPastItsOwnRoomIsTracedAndFreedWhole) {
    const int64_t textsBefore = SharedString_LiveCount();
    g_DisposeCalls = 0;
    g_DisposeResurrects = false;
    QVObjectBase* handler = NativeFunction_Create(CountDispose, 0, false);
    GCObjectContainer_Add(handler);
    QVObjectBase* s = Struct_New();
    SetGlobal(0, s);
    CWeakRef* watchS = Watch(s);
    std::vector<CWeakRef*> children;
    for (int i = 0; i < 40; ++i) {
        std::string name = "member" + std::to_string(i);
        if (i % 5 == 4) {
            QVObjectBase* child = Struct_New();
            ObjectBase_SetMemberReal(child, "id", i);
            children.push_back(Watch(child));
            if (i == 39) {
                RValue array = RValue_Undefined();
                RValue_SetNewArray(&array, 1);
                RValue v = ObjectValue(child);
                Array_StoreElement(&array, &v, nullptr, 0);
                ObjectBase_SetMemberValue(s, name.c_str(), &array);
                RValue_Free(&array);
            } else {
                ObjectBase_SetMemberObject(s, name.c_str(), child);
            }
        } else if (i % 2) {
            ObjectBase_SetMemberString(s, name.c_str(), ("text " + name).c_str());
        } else {
            ObjectBase_SetMemberReal(s, name.c_str(), i);
        }
    }
    ObjectBase_SetMemberObject(s, "@@Dispose@@", handler);
    ASSERT_GT(s->members->Capacity(), (int32_t)MemberMap::kInlineBuckets);
    GC_CollectAll();
    for (CWeakRef* w : children) EXPECT_TRUE(Alive(w));
    RValue* text = ObjectBase_FindMember(s, "member39");
    ASSERT_TRUE(text && RValue_Kind(*text) == VALUE_ARRAY);
    EXPECT_EQ(RValue_Text(ObjectBase_FindMember(s, "member37")), std::string("text member37"));

    SetGlobal(0, nullptr);
    for (int round = 0; round < 3; ++round) GC_CollectAll();
    GC_WaitForThread();
    EXPECT_EQ(g_DisposeCalls, 1);
    EXPECT_FALSE(Alive(watchS));
    for (CWeakRef* w : children) EXPECT_FALSE(Alive(w));
    EXPECT_EQ(SharedString_LiveCount(), textsBefore);
}

TEST_P(CollectorModes, UnreachableObjectsAreFreedAndTheirCellsReused) {
    QVObjectBase* keep = Struct_New();
    QVObjectBase* drop = Struct_New();
    ObjectBase_SetMemberReal(drop, "hp", 3);
    SetGlobal(0, keep);
    CWeakRef* wk = Watch(keep);
    CWeakRef* wd = Watch(drop);
    int32_t before = Registry_Count();

    GC_Collect(0);
    EXPECT_TRUE(Alive(wk));
    EXPECT_FALSE(Alive(wd)) << "weak references are cleared when the sweep takes the object";
    EXPECT_EQ(Registry_Count(), before - 1);
    EXPECT_TRUE(IndexConsistent(keep));

    GC_WaitForThread();
    QVObjectBase* reused = Struct_New();
    EXPECT_EQ(reused, drop) << "a freed struct is handed out again by the next struct allocation";
    EXPECT_EQ(reused->prototype, nullptr);
    EXPECT_EQ(reused->members, nullptr);
    EXPECT_EQ(reused->flags, OBJECT_FLAG_EXTENSIBLE);
    EXPECT_TRUE(IndexConsistent(reused));
}

TEST_P(CollectorModes, ReferencesAreTracedThroughEveryKindOfHolder) {
    // global -> struct -> array -> method (bound to a struct) -> statics-free
    // struct; the keep-alive container -> another struct; a weak reference
    // alone keeps nothing.
    QVObjectBase* top = Struct_New();
    SetGlobal(0, top);
    RValue array = RValue_Undefined();
    RValue_SetNewArray(&array, 2);
    ObjectBase_SetMemberValue(top, "list", &array);
    QVObjectBase* bound = Struct_New();
    RValue method = RValue_Undefined();
    Method_Create(&method, nullptr, bound);
    RValue element = method;
    Array_StoreElement(&array, &element, nullptr, 1);
    RValue_Free(&array);
    QVObjectBase* boxed = Struct_New();
    GCObjectContainer_Add(boxed);
    QVObjectBase* weakOnly = Struct_New();
    CWeakRef* weak = WeakRef_Create(weakOnly);
    ObjectBase_SetMemberObject(top, "weak", weak);

    std::vector<CWeakRef*> live = {Watch(top), Watch(array.arr), Watch(method.obj), Watch(bound), Watch(boxed),
                                   Watch(weak)};
    CWeakRef* wWeakOnly = Watch(weakOnly);
    for (int g = 0; g <= 4; ++g) {
        GC_Collect(g);
        for (CWeakRef* w : live) EXPECT_TRUE(Alive(w)) << "generation " << g;
    }
    EXPECT_FALSE(Alive(wWeakOnly));
    EXPECT_EQ(weak->target, nullptr);

    GCObjectContainer_Remove(boxed);
    GC_Collect(4);
    EXPECT_FALSE(Alive(live[4])) << "out of the container, nothing keeps it";
}

TEST_P(CollectorModes, WeakReferenceLivesAsLongAsItsTarget) {
    QVObjectBase* target = StructBornIn(3);
    SetGlobal(0, target);
    CWeakRef* loose = WeakRef_Create(target);  // held by nothing but its target's list
    CWeakRef* watch = Watch(loose);
    for (int g = 0; g <= 3; ++g) {
        GC_Collect(g);
        ASSERT_TRUE(Alive(watch)) << "generation " << g;
        EXPECT_EQ(loose->target, target);
    }
    SetGlobal(0, nullptr);
    GC_Collect(4);  // target and weak reference go together
    EXPECT_FALSE(Alive(watch));
    GC_WaitForThread();
}

TEST_F(Collector, StoreIntoAnOlderObjectIsRememberedAcrossYoungCollections) {
    QVObjectBase* old = StructBornIn(2);
    SetGlobal(0, old);
    QVObjectBase* young = Struct_New();
    ObjectBase_SetMemberObject(old, "child", young);
    EXPECT_TRUE(GC_IsRemembered(0, young));
    EXPECT_TRUE(GC_IsRemembered(1, old)) << "the container is remembered between the two generations";
    CWeakRef* w = Watch(young);

    GC_Collect(0);
    GC_Collect(1);
    EXPECT_TRUE(Alive(w));

    ObjectBase_SetMemberReal(old, "child", 0);
    GC_Collect(0);
    EXPECT_TRUE(Alive(w)) << "remembered entries stay roots of the young collections";
    GC_Collect(2);
    EXPECT_FALSE(Alive(w)) << "collecting the holder's generation finds it unreachable";
}

// A young object stored into an older container is filed in its own
// generation's set, the container in the sets between them; the sets move
// up with the objects they hold as collections promote them. When both go,
// neither is left in any set, whatever collections came between (an entry
// left behind would be a freed object taken for a root).
TEST_F(Collector, ObjectsThatGoAreForgottenInEveryRememberedSet) {
    struct Case {
        int32_t youngGeneration, containerGeneration;
        std::vector<int32_t> collectedBetween;
    } cases[] = {{0, 2, {}}, {0, 3, {0, 2}}, {1, 4, {2, 3}}, {0, 4, {3, 3, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("young " + std::to_string(c.youngGeneration) + ", container " +
                     std::to_string(c.containerGeneration));
        QVObjectBase* container = StructBornIn(c.containerGeneration);
        SetGlobal(0, container);
        QVObjectBase* young = StructBornIn(c.youngGeneration);
        ObjectBase_SetMemberObject(container, "child", young);
        ASSERT_TRUE(GC_IsRemembered(c.youngGeneration, young));
        ASSERT_TRUE(GC_IsRemembered(c.containerGeneration - 1, container));
        for (int32_t g : c.collectedBetween) GC_Collect(g);
        CWeakRef* w = Watch(container);
        SetGlobal(0, nullptr);
        GC_CollectAll();
        ASSERT_FALSE(Alive(w));
        for (int32_t g = 0; g < GC_GENERATIONS; ++g) {
            EXPECT_FALSE(GC_IsRemembered(g, container)) << "the container is still in set " << g;
            EXPECT_FALSE(GC_IsRemembered(g, young)) << "the young object is still in set " << g;
        }
    }
}

TEST_F(Collector, StructInTheGlobalObjectSurvivesEveryYoungerGeneration) {
    QVObjectBase* s = Struct_New();
    SetGlobal(0, s);
    CWeakRef* w = Watch(s);
    for (int g = 0; g <= 3; ++g) {
        GC_Collect(g);
        EXPECT_TRUE(Alive(w)) << "generation " << g;
    }
    SetGlobal(0, nullptr);
    GC_Collect(4);
    EXPECT_FALSE(Alive(w));
}

TEST_F(Collector, SurvivorsArePromotedOneGenerationBelowTheCollectedOne) {
    QVObjectBase* s = Struct_New();
    QVObjectBase* ancient = StructBornIn(4);
    SetGlobal(0, s);
    ObjectBase_SetMemberObject(s, "old", ancient);
    struct Step {
        int32_t collect;
        int32_t generationAfter;
    } steps[] = {{0, 0}, {1, 0}, {2, 1}, {2, 1}, {3, 2}, {3, 2}, {4, 3}, {4, 3}};
    for (const Step& step : steps) {
        GC_Collect(step.collect);
        EXPECT_EQ(s->generation, step.generationAfter) << "after collecting " << step.collect;
        EXPECT_EQ(ancient->generation, 4);
        EXPECT_EQ(g_GlobalObject->generation, 4);
        EXPECT_TRUE(IndexConsistent(s));
    }
}

TEST_F(Collector, StoreAfterTheContainerWasMarkedKeepsTheObjectInThatCollection) {
    QVObjectBase* holder = Struct_New();
    SetGlobal(0, holder);
    std::vector<QVObjectBase*> items;
    for (int i = 0; i < 2000; ++i) {
        items.push_back(Struct_New());
        ObjectBase_SetMemberObject(holder, ("item" + std::to_string(i)).c_str(), items.back());
    }
    QVObjectBase* late = Struct_New();  // unreachable when the collection starts
    CWeakRef* w = Watch(late);

    GC_SetTargetFrameTime(0);  // every step stops after its first 32 entries
    GC_Collect(-1);
    ASSERT_TRUE(GC_InProgress());
    auto marked = std::find_if(items.begin(), items.end(),
                               [](QVObjectBase* o) { return o->markCycle >= GC_CurrentCycle(); });
    ASSERT_NE(marked, items.end());
    ObjectBase_SetMemberObject(*marked, "late", late);
    int steps = 1;
    while (GC_InProgress()) {
        GC_Collect(-1);
        ++steps;
    }
    EXPECT_GT(steps, 2) << "the marking was sliced over several steps";
    EXPECT_TRUE(Alive(w));
    GC_Collect(0);
    EXPECT_TRUE(Alive(w));
}

TEST_F(Collector, ObjectsMadeDuringAnIncrementalCollectionAreNotSwept) {
    QVObjectBase* holder = Struct_New();
    SetGlobal(0, holder);
    for (int i = 0; i < 2000; ++i) ObjectBase_SetMemberObject(holder, ("k" + std::to_string(i)).c_str(), Struct_New());
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);
    ASSERT_TRUE(GC_InProgress());
    QVObjectBase* fresh = Struct_New();
    CWeakRef* w = Watch(fresh);
    while (GC_InProgress()) GC_Collect(-1);
    EXPECT_TRUE(Alive(w)) << "made after the collection started: not part of it";
}

TEST_F(Collector, NewObjectsNeverTakeAnIndexInsideTheSweepWindow) {
    std::vector<QVObjectBase*> made;
    while (Registry_Capacity() == 0 || made.size() < 40) made.push_back(Struct_New());
    for (QVObjectBase* o : made)
        if (o->registrySlot >= 10 && o->registrySlot < 20) GC_FreeObject(o, false);
    Registry_SetReservedRange(10, 20);
    for (int i = 0; i < 30; ++i) {
        QVObjectBase* o = Struct_New();
        EXPECT_TRUE(o->registrySlot < 10 || o->registrySlot >= 20) << o->registrySlot;
        EXPECT_TRUE(IndexConsistent(o));
    }
    Registry_SetReservedRange(0, 0);
}

TEST_F(Collector, CompactionPacksTheRegistryAndKeepsIndicesConsistent) {
    QVObjectBase* holder = Struct_New();
    SetGlobal(0, holder);
    std::vector<QVObjectBase*> kept;
    for (int i = 0; i < 300; ++i) {
        kept.push_back(Struct_New());
        ObjectBase_SetMemberObject(holder, ("k" + std::to_string(i)).c_str(), kept.back());
        Struct_New();  // garbage between the survivors
    }
    GC_Collect(2);
    int32_t count = Registry_Count();
    for (QVObjectBase* o : kept) {
        ASSERT_TRUE(IndexConsistent(o));
        EXPECT_LT(o->registrySlot, count) << "survivors moved down over the freed indices";
        EXPECT_EQ(o->generation, 1);
    }
    for (int32_t i = 0; i < count; ++i) {
        QVObjectBase* o = Registry_Get(i);
        ASSERT_NE(o, nullptr) << "gap at " << i;
        GCGenerationInfo range = GC_GetGenerationInfo(o->generation);
        EXPECT_LE(range.minSlot, i);
        EXPECT_GE(range.maxSlot, i);
    }
    // Later objects and collections keep working over the compacted registry.
    std::vector<CWeakRef*> fresh;
    for (int i = 0; i < 50; ++i) {
        QVObjectBase* o = Struct_New();
        ASSERT_TRUE(IndexConsistent(o));
        if (i % 2) ObjectBase_SetMemberObject(holder, ("f" + std::to_string(i)).c_str(), o);
        fresh.push_back(Watch(o));
    }
    GC_Collect(0);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Alive(fresh[(size_t)i]), i % 2 == 1) << i;
    for (QVObjectBase* o : kept) EXPECT_TRUE(IndexConsistent(o));
}

TEST_P(CollectorModes, DisposeHandlerRunsOnceAndDelaysTheSweep) {
    g_DisposeCalls = 0;
    g_DisposeResurrects = false;
    QVObjectBase* s = Struct_New();
    ObjectBase_SetMemberObject(s, "@@Dispose@@", NativeFunction_Create(CountDispose, 0, false));
    QVObjectBase* bystander = Struct_New();
    CWeakRef* ws = Watch(s);
    CWeakRef* wb = Watch(bystander);

    GC_Collect(0);
    EXPECT_EQ(g_DisposeCalls, 1);
    EXPECT_EQ(g_DisposeSelf, s);
    EXPECT_TRUE(Alive(ws));
    EXPECT_TRUE(Alive(wb)) << "the collection that ran a handler frees nothing";

    GC_Collect(0);
    EXPECT_EQ(g_DisposeCalls, 1);
    EXPECT_FALSE(Alive(ws));
    EXPECT_FALSE(Alive(wb));
}

TEST_F(Collector, DisposeHandlerThatMakesItsObjectReachableKeepsIt) {
    g_DisposeCalls = 0;
    g_DisposeResurrects = true;
    QVObjectBase* s = Struct_New();
    ObjectBase_SetMemberObject(s, "@@Dispose@@", NativeFunction_Create(CountDispose, 0, false));
    CWeakRef* w = Watch(s);
    GC_Collect(0);
    GC_Collect(0);
    GC_Collect(0);
    g_DisposeResurrects = false;
    EXPECT_EQ(g_DisposeCalls, 1);
    EXPECT_TRUE(Alive(w));
    SetGlobal(1, nullptr);
    GC_Collect(4);  // unreachable again: its handler runs again, then it goes
    GC_Collect(4);
    EXPECT_EQ(g_DisposeCalls, 2);
    EXPECT_FALSE(Alive(w));
}

TEST_F(Collector, DisposeMemberOfAStructFreedOnTheMainThreadSeesItsMembers) {
    g_DisposeCalls = 0;
    g_DisposeSawHp = -1;
    QVObjectBase* s = Struct_New();
    ObjectBase_SetMemberReal(s, "hp", 42);
    ObjectBase_SetMemberObject(s, "dispose", NativeFunction_Create(ReadHpOnDispose, 0, false));
    CWeakRef* w = Watch(s);
    GC_Collect(0);
    EXPECT_EQ(g_DisposeCalls, 1);
    EXPECT_EQ(g_DisposeSawHp, 42);
    EXPECT_FALSE(Alive(w));
}

TEST_F(Collector, ThreadFreesABatchWhileTheMainThreadCarriesOn) {
    UseThread();
    RValue text = RValue_Undefined();
    RValue_InitStringCopy(&text, "shared by the dead");
    SharedString* shared = text.str;
    std::set<QVObjectBase*> dead;
    std::vector<CWeakRef*> watches;
    for (int i = 0; i < 500; ++i) {
        QVObjectBase* o = Struct_New();
        ObjectBase_SetMemberValue(o, "name", &text);
        ObjectBase_SetMemberReal(o, "n", i);
        dead.insert(o);
        watches.push_back(Watch(o));
    }
    ASSERT_EQ(shared->refcount, 501);
    int32_t before = Registry_Count();

    GC_Collect(0);
    EXPECT_EQ(Registry_Count(), before - 500) << "the sweep takes them out of the registry at once";
    for (CWeakRef* w : watches) EXPECT_FALSE(Alive(w));
    // The main thread goes on while the batch may still be running.
    QVObjectBase* holder = Struct_New();
    SetGlobal(0, holder);
    for (int i = 0; i < 200; ++i) ObjectBase_SetMemberReal(holder, ("v" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(shared->refcount, 501) << "strings are released by the main thread only";

    GC_WaitForThread();
    EXPECT_EQ(shared->refcount, 1);
    EXPECT_GE(GC_CollectionTime(), 0);
    EXPECT_TRUE(dead.count(Struct_New())) << "structs the thread freed are handed out again";
    RValue_Free(&text);
}

// The thread is stopped while a sweep whose objects were meant for it is
// spread over steps: the main thread frees them when the walk ends, and no
// batch is left waiting for a thread that is gone.
TEST_F(Collector, ThreadStoppedDuringASpreadSweepLeavesItsObjectsToTheMainThread) {
    UseThread();
    std::vector<CWeakRef*> doomed;
    for (int i = 0; i < 3000; ++i) doomed.push_back(Watch(Struct_New()));
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);
    int guard = 0;
    while (std::string(GC_PhaseName()) != "sweep" && std::string(GC_PhaseName()) != "idle" && ++guard < 100000)
        GC_Collect(-1);
    ASSERT_EQ(std::string(GC_PhaseName()), "sweep") << "the sweep was spread over steps";
    GC_StopThread();
    while (std::string(GC_PhaseName()) != "idle" && ++guard < 200000) GC_Collect(-1);
    ASSERT_EQ(std::string(GC_PhaseName()), "idle");
    ASSERT_FALSE(GC_BatchPending()) << "a batch was handed to the stopped thread";
    for (CWeakRef* w : doomed) EXPECT_FALSE(Alive(w));
}

// With one core the thread would free a sweep's objects only by taking the
// core from the main thread in the middle of its step: the step frees them
// itself (nothing handed over, the strings released at once), and what is
// reachable stays. With two cores they go to the thread.
TEST_F(Collector, SweepGoesToTheThreadOnlyWhenItHasACoreOfItsOwn) {
    struct Case {
        int32_t cores;
        bool toThread;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.cores);
        UseThread();
        GC_SetCores(c.cores);
        EXPECT_EQ(GC_ThreadHasACoreOfItsOwn(), c.toThread);
        GC_WaitForThread();
        RValue text = RValue_Undefined();
        RValue_InitStringCopy(&text, "member");
        QVObjectBase* kept = Struct_New();
        GC_AddRoot(kept);
        ObjectBase_SetMemberValue(kept, "m", &text);
        CWeakRef* keptWatch = Watch(kept);
        std::vector<CWeakRef*> doomed;
        for (int i = 0; i < 200; ++i) {
            QVObjectBase* o = Struct_New();
            ObjectBase_SetMemberValue(o, "m", &text);
            doomed.push_back(Watch(o));
        }
        ASSERT_EQ(text.str->refcount, 202);
        const GCThreadCosts before = GC_GetThreadCosts();
        GC_Collect(0);
        const GCThreadCosts after = GC_GetThreadCosts();
        EXPECT_EQ(after.objectsPosted - before.objectsPosted, c.toThread ? 200 : 0);
        if (!c.toThread) {
            EXPECT_EQ(text.str->refcount, 2) << "released within the step";
        }
        GC_WaitForThread();
        EXPECT_EQ(text.str->refcount, 2);
        for (CWeakRef* w : doomed) EXPECT_FALSE(Alive(w));
        EXPECT_TRUE(Alive(keptWatch));
        GC_RemoveRoot(kept);
        RValue_Free(&text);
        GC_Collect(0);
        GC_WaitForThread();
    }
}

TEST_F(Collector, ArrayFreedByTheThreadKeepsItsStoreUntilTheNextBatch) {
    UseThread();
    RValue text = RValue_Undefined();
    RValue_InitStringCopy(&text, "element");
    RValue array = RValue_Undefined();
    RValue_SetNewArray(&array, 3);
    Array_StoreElement(&array, &text, nullptr, 0);
    RValue nested = RValue_Undefined();
    RValue_SetNewArray(&nested, 1);
    Array_StoreElement(&array, &nested, nullptr, 2);
    RefDynamicArrayOfRValue* inner = nested.arr;
    RValue_Free(&nested);
    RValue_Free(&array);  // nothing refers to the arrays now
    ASSERT_EQ(text.str->refcount, 2);
    ASSERT_EQ(inner->refcount, 1);

    GC_Collect(0);
    WaitUntilBatchDone();
    EXPECT_EQ(GC_ThreadHeldArrays(), 2) << "both arrays wait for the next batch";
    EXPECT_EQ(text.str->refcount, 2) << "the element is released on the main thread";
    GC_ProcessDecrefList();
    EXPECT_EQ(text.str->refcount, 1);
    EXPECT_EQ(GC_ThreadHeldArrays(), 2);

    Struct_New();  // garbage for a second batch
    GC_Collect(0);
    WaitUntilBatchDone();
    EXPECT_EQ(GC_ThreadHeldArrays(), 0) << "the thread deleted them when the next batch began";
    GC_ProcessDecrefList();
    RValue_Free(&text);
}

TEST_F(Collector, ShutdownForgetsTheRootsSoEverythingIsFreed) {
    QVObjectBase* s = Struct_New();
    SetGlobal(0, s);
    GCObjectContainer_Add(Struct_New());
    ASSERT_GT(Registry_Count(), 3);
    GC_Shutdown();
    GC_CollectAll();
    EXPECT_EQ(Registry_Count(), 0);
    EXPECT_EQ(g_GlobalObject, nullptr);
    EXPECT_EQ(g_ObjectContainer, nullptr);
    GC_Reset();
}

TEST_F(Collector, HeadlessOrAbsentCollectorDoesNothing) {
    CWeakRef* w = Watch(Struct_New());
    GC_SetHeadless(true);
    GC_Collect(-1);
    GC_CollectAll();
    EXPECT_TRUE(Alive(w));
    GC_SetHeadless(false);
    GC_SetPresent(false);
    GC_Collect(0);
    EXPECT_TRUE(Alive(w));
    GC_SetPresent(true);
    GC_Enable(true);
    GC_Collect(0);
    EXPECT_FALSE(Alive(w));
}

// ---------------------------------------------------------------------------
// Builtins

namespace {
RValue CallBuiltin(const char* name, std::vector<RValue> args = {}) {
    BuiltinRoutine routine = nullptr;
    int32_t index = Function_Find(name);
    EXPECT_GE(index, 0) << name;
    int32_t reads = 0;
    Function_GetInfo(index, nullptr, &routine, nullptr, &reads);
    RValue result = RValue_Undefined();
    Function_CallRoutine(routine, reads, &result, nullptr, nullptr, (int)args.size(), args.data());
    return result;
}

double MemberReal(QVObjectBase* o, const char* name) {
    RValue* cell = ObjectBase_FindMember(o, name);
    return cell && RValue_Kind(*cell) == VALUE_REAL ? cell->real : -1;
}
}  // namespace

TEST_F(Collector, BuiltinsSetTheBudgetAndTheEnabledFlag) {
    GC_RegisterBuiltins();
    CallBuiltin("gc_target_frame_time", {RValue_Real(-5)});
    RValue budget = CallBuiltin("gc_get_target_frame_time");
    EXPECT_EQ(budget.kind, (uint32_t)VALUE_INT64);
    EXPECT_EQ(budget.v64, 0);
    CallBuiltin("gc_target_frame_time", {RValue_Real(250)});
    EXPECT_EQ(CallBuiltin("gc_get_target_frame_time").v64, 250);

    CallBuiltin("gc_enable", {RValue_Bool(false)});
    EXPECT_EQ(CallBuiltin("gc_is_enabled").real, 0.0);
    int32_t frame = GC_FrameCounter();
    GC_Collect(-1);
    EXPECT_EQ(GC_FrameCounter(), frame) << "disabled: the per-frame step does nothing";
    CWeakRef* w = Watch(Struct_New());
    CallBuiltin("gc_collect");
    GC_Collect(-1);
    EXPECT_FALSE(GC_InProgress()) << "a requested collection runs to completion";
    EXPECT_EQ(GC_LastCollected(), 3);
    EXPECT_EQ(GC_FrameCounter(), frame + 1);
    EXPECT_FALSE(Alive(w));
    CallBuiltin("gc_enable", {RValue_Bool(true)});
    EXPECT_EQ(CallBuiltin("gc_is_enabled").real, 1.0);
}

TEST_F(Collector, StatsDescribeTheLastCollection) {
    GC_RegisterBuiltins();
    for (int i = 0; i < 10; ++i) Struct_New();
    SetGlobal(0, Struct_New());
    GC_Collect(1);
    RValue stats = CallBuiltin("gc_get_stats");
    ASSERT_EQ(stats.kind, (uint32_t)VALUE_OBJECT);
    QVObjectBase* s = stats.obj;
    EXPECT_GT(MemberReal(s, "objects_touched"), 0);
    EXPECT_EQ(MemberReal(s, "objects_collected"), 10);
    EXPECT_GE(MemberReal(s, "traversal_time"), 0);
    EXPECT_EQ(MemberReal(s, "generation_collected"), 1);
    EXPECT_EQ(MemberReal(s, "gc_frame"), GC_FrameCounter());
    EXPECT_EQ(MemberReal(s, "num_generations"), 5);
    RValue* counts = ObjectBase_FindMember(s, "num_objects_in_generation");
    ASSERT_EQ(RValue_Kind(*counts), (uint32_t)VALUE_ARRAY);
    ASSERT_EQ(counts->arr->length, 5);
    double total = 0;
    for (int g = 0; g < 5; ++g) total += counts->arr->elements[g].real;
    EXPECT_EQ(total + 2, Registry_Count()) << "counted before the struct and its array were made";

    GC_Collect(-1);  // a later step that collects starts new figures; one that does not reports none
    GC_Enable(false);
    GC_Collect(-1);
    RValue later = CallBuiltin("gc_get_stats");
    EXPECT_EQ(MemberReal(later.obj, "objects_touched"), 0);
}

// ---------------------------------------------------------------------------
// Stress: random graphs over many frames

namespace {

struct Node {
    enum Kind { STRUCT, ARRAY, METHOD, WEAK } kind;
    int id;
    QVObjectBase* obj;
    CWeakRef* watch;
    std::vector<int> edges;  // strong references by slot; -1 none
    int boundSelf = -1;      // methods
    int weakTarget = -1;     // weak references
    bool dead = false;
};

constexpr int kSlots = 4;
constexpr int kRoots = 8;

class GraphModel {
public:
    GraphModel(QVObjectBase* root, RValue* shared) : root_(root), shared_(shared), rootEdges_(kRoots, -1) {}

    void RunFrame() {
        usable_ = reachable_;
        for (int i = 0; i < 30; ++i) Step();
    }

    // After a collection: reachable nodes alive and whole; unreachable nodes
    // that were freed leave the model; weak references to freed nodes cleared.
    void Check() {
        ComputeReachable();
        for (Node& n : nodes_) {
            if (n.dead) continue;
            bool alive = n.watch->target != nullptr;
            if (reachable_.count(n.id)) {
                ASSERT_TRUE(alive) << "reachable node " << n.id << " was freed";
                ExpectIntact(n);
            } else if (!alive) {
                n.dead = true;
                GCObjectContainer_Remove(n.watch);
            }
        }
        for (Node& n : nodes_) {
            if (!n.dead && n.kind == Node::WEAK && n.weakTarget >= 0 && nodes_[(size_t)n.weakTarget].dead) {
                EXPECT_EQ(static_cast<CWeakRef*>(n.obj)->target, nullptr);
            }
        }
    }

    void DropRoots() {
        for (int r = 0; r < kRoots; ++r) SetRoot(r, -1);
        ComputeReachable();
    }

    int LiveCount() const {
        return (int)std::count_if(nodes_.begin(), nodes_.end(), [](const Node& n) { return !n.dead; });
    }

private:
    int Pick() {
        if (usable_.empty()) return -1;
        auto it = usable_.begin();
        std::advance(it, (long)(rng_() % usable_.size()));
        return *it;
    }

    static RValue ValueOf(const Node& n) {
        RValue v = RValue_Undefined();
        v.obj = n.obj;
        v.kind = n.kind == Node::ARRAY ? VALUE_ARRAY : VALUE_OBJECT;
        return v;
    }

    static std::string SlotName(int k) { return "e" + std::to_string(k); }

    void Step() {
        switch (rng_() % 5) {
        case 0:
        case 1: Create(); break;
        case 2: {
            int from = Pick();
            int to = (rng_() % 4 == 0) ? -1 : Pick();
            if (from >= 0) SetEdge(from, (int)(rng_() % kSlots), to);
            break;
        }
        case 3: SetRoot((int)(rng_() % kRoots), (rng_() % 3 == 0) ? -1 : Pick()); break;
        case 4: {
            int from = Pick(), to = Pick();
            if (from >= 0 && to >= 0) {  // a reference dropped and stored again in one frame
                int slot = (int)(rng_() % kSlots);
                int held = nodes_[(size_t)from].edges[(size_t)slot];
                SetEdge(from, slot, -1);
                if (held >= 0) SetEdge(to, (int)(rng_() % kSlots), held);
            }
            break;
        }
        }
    }

    void Create() {
        Node n;
        n.id = (int)nodes_.size();
        n.kind = (Node::Kind)(rng_() % 4);
        n.edges.assign(kSlots, -1);
        switch (n.kind) {
        case Node::STRUCT:
            n.obj = Struct_New();
            ObjectBase_SetMemberValue(n.obj, "name", shared_);
            break;
        case Node::ARRAY: {
            RValue a = RValue_Undefined();
            RValue_SetNewArray(&a, kSlots + 1);
            n.obj = a.arr;
            a.arr->elements[kSlots] = RValue_Real(n.id);
            Array_StoreElement(&a, shared_, nullptr, 0);
            RValue_Free(&a);
            break;
        }
        case Node::METHOD: {
            n.boundSelf = Pick();
            RValue m = RValue_Undefined();
            Method_Create(&m, nullptr, n.boundSelf >= 0 ? nodes_[(size_t)n.boundSelf].obj : nullptr);
            n.obj = m.obj;
            break;
        }
        case Node::WEAK:
            n.weakTarget = Pick();
            n.obj = WeakRef_Create(n.weakTarget >= 0 ? nodes_[(size_t)n.weakTarget].obj : nullptr);
            break;
        }
        if (n.kind != Node::ARRAY) ObjectBase_SetMemberReal(n.obj, "id", n.id);
        n.watch = Watch(n.obj);
        nodes_.push_back(n);
        usable_.insert(n.id);
        if (n.kind == Node::ARRAY) {
            // Element 0 holds the shared string until an edge replaces it.
            nodes_.back().edges[0] = -2;
        }
    }

    void SetEdge(int from, int slot, int to) {
        Node& f = nodes_[(size_t)from];
        RValue v = to >= 0 ? ValueOf(nodes_[(size_t)to]) : RValue_Real(0);
        if (f.kind == Node::ARRAY) {
            RValue holder = ValueOf(f);
            Array_StoreElement(&holder, &v, nullptr, slot);
        } else {
            ObjectBase_SetMemberValue(f.obj, SlotName(slot).c_str(), &v);
        }
        f.edges[(size_t)slot] = to;
    }

    void SetRoot(int r, int to) {
        std::string name = "r" + std::to_string(r);
        RValue v = to >= 0 ? ValueOf(nodes_[(size_t)to]) : RValue_Real(0);
        ObjectBase_SetMemberValue(root_, name.c_str(), &v);
        rootEdges_[(size_t)r] = to;
    }

    void ComputeReachable() {
        reachable_.clear();
        std::vector<int> stack;
        for (int r : rootEdges_)
            if (r >= 0) stack.push_back(r);
        while (!stack.empty()) {
            int id = stack.back();
            stack.pop_back();
            if (!reachable_.insert(id).second) continue;
            const Node& n = nodes_[(size_t)id];
            for (int e : n.edges)
                if (e >= 0) stack.push_back(e);
            if (n.boundSelf >= 0) stack.push_back(n.boundSelf);
        }
    }

    void ExpectIntact(const Node& n) {
        if (n.kind == Node::ARRAY) {
            auto* a = static_cast<RefDynamicArrayOfRValue*>(n.obj);
            ASSERT_EQ(a->length, kSlots + 1);
            EXPECT_EQ(a->elements[kSlots].real, n.id);
            for (int k = 0; k < kSlots; ++k) {
                int e = n.edges[(size_t)k];
                if (e >= 0) {
                    EXPECT_EQ(a->elements[k].obj, nodes_[(size_t)e].obj);
                }
            }
            return;
        }
        EXPECT_EQ(MemberReal(n.obj, "id"), n.id);
        for (int k = 0; k < kSlots; ++k) {
            int e = n.edges[(size_t)k];
            if (e < 0) continue;
            RValue* cell = ObjectBase_FindMember(n.obj, SlotName(k).c_str());
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->obj, nodes_[(size_t)e].obj);
        }
        if (n.kind == Node::METHOD && n.boundSelf >= 0) {
            EXPECT_EQ(static_cast<CScriptRef*>(n.obj)->boundSelf.obj, nodes_[(size_t)n.boundSelf].obj);
        }
    }

    static CWeakRef* Watch(QVObjectBase* o) {
        CWeakRef* w = WeakRef_Create(o);
        GCObjectContainer_Add(w);
        return w;
    }

    QVObjectBase* root_;
    RValue* shared_;
    std::vector<int> rootEdges_;
    std::vector<Node> nodes_;
    std::set<int> reachable_;
    std::set<int> usable_;
    std::mt19937 rng_{20817};
};

}  // namespace

TEST_P(CollectorModes, RandomGraphsKeepWhatIsReachableAndFreeTheRest) {
    RValue shared = RValue_Undefined();
    RValue_InitStringCopy(&shared, "stress");
    Variable_SetGlobal(1, ARRAY_INDEX_WHOLE, &shared);  // the global keeps one count
    QVObjectBase* root = Struct_New();
    SetGlobal(0, root);
    GC_SetTargetFrameTime(20);  // sliced marking, with stores between the slices
    GraphModel model(root, &shared);
    std::mt19937 rng(7);
    for (int frame = 0; frame < 250; ++frame) {
        model.RunFrame();
        if (frame % 23 == 22) GC_Collect((int32_t)(rng() % 5));
        else GC_Collect(-1);
        if (GC_InProgress()) continue;  // checked when the collection in progress completes
        ASSERT_NO_FATAL_FAILURE(model.Check());
    }
    model.DropRoots();
    GC_Collect(4);
    GC_Collect(4);
    GC_WaitForThread();
    ASSERT_NO_FATAL_FAILURE(model.Check());
    EXPECT_EQ(model.LiveCount(), 0);
    EXPECT_EQ(shared.str->refcount, 2) << "every count the freed objects held was given back";
    RValue_Free(&shared);
}

// ---------------------------------------------------------------------------
// Collections spread over steps: every phase resumes across frames

namespace {

// What a step between the slices stored: holder's member name holds object.
struct Stored {
    QVObjectBase* holder;
    std::string name;
    QVObjectBase* object;
    CWeakRef* watch;
};

QVObjectBase* MemberObject(QVObjectBase* o, const std::string& name) {
    RValue* cell = ObjectBase_FindMember(o, name.c_str());
    return cell && RValue_Kind(*cell) == VALUE_OBJECT ? cell->obj : nullptr;
}

}  // namespace

// A collection of generation 3 with no time budget works a few units per
// step, so each phase spans many steps. Between them objects are born and
// stored into the old container and into young ones (which the collection
// promotes, before or after the walk reaches them), and live objects move
// from one container to another. All of them survive it, and the young
// collections after it, which find them only through the remembered sets
// the spread-out set moves and promotion left.
TEST_P(CollectorModes, PhasesSpreadOverStepsKeepWhatIsBornOrStoredBetweenThem) {
    QVObjectBase* old = StructBornIn(3);
    SetGlobal(0, old);
    std::vector<QVObjectBase*> young;
    for (int i = 0; i < 300; ++i) {
        std::string n = std::to_string(i);
        young.push_back(Struct_New());
        ObjectBase_SetMemberObject(old, ("c" + n).c_str(), young.back());
        ObjectBase_SetMemberObject(young.back(), "leaf", Struct_New());
        ObjectBase_SetMemberObject(old, ("g" + n).c_str(), StructBornIn(1));  // fills generation 1's set
        Struct_New();                                                           // garbage for the sweep
    }
    std::vector<Stored> stored;
    auto store = [&](QVObjectBase* holder, const std::string& name, QVObjectBase* o) {
        ObjectBase_SetMemberObject(holder, name.c_str(), o);
        stored.push_back({holder, name, o, Watch(o)});
    };
    GC_SetTargetFrameTime(0);
    std::map<std::string, int> stepsIn;
    GC_CollectGeneration(3, 0, false);
    for (size_t step = 0; std::string(GC_PhaseName()) != "idle"; ++step) {
        ++stepsIn[GC_PhaseName()];
        std::string n = std::to_string(step);
        store(old, "born" + n, Struct_New());
        store(young[(step * 37) % young.size()], "born" + n, Struct_New());
        QVObjectBase* from = young[(step * 11) % young.size()];
        QVObjectBase* to = young[(step * 11 + 5) % young.size()];
        if (QVObjectBase* leaf = MemberObject(from, "leaf")) {
            ObjectBase_SetMemberReal(from, "leaf", 0);
            store(to, "moved" + n, leaf);
        }
        GC_CollectGeneration(3, 0, false);
    }
    for (const char* phase : {"mark", "sweep", "merge", "promote"})
        EXPECT_GE(stepsIn[phase], 2) << "the " << phase << " phase was spread over steps";

    for (int32_t g : {0, 1, 0, 2}) GC_Collect(g);
    GC_WaitForThread();
    for (const Stored& s : stored) {
        ASSERT_TRUE(Alive(s.watch)) << s.name << " was freed while reachable";
        EXPECT_EQ(MemberObject(s.holder, s.name), s.object);
        EXPECT_TRUE(IndexConsistent(s.object));
    }
}

// While the sweep is spread over steps, a weak reference whose target was
// found unreachable reads as cleared even before the sweep has reached the
// target: a script can not take hold of an object that is about to be freed.
TEST_P(CollectorModes, WeakReferenceReadDuringASpreadSweepDoesNotHandOutItsTarget) {
    QVObjectBase* holder = Struct_New();
    SetGlobal(0, holder);
    std::vector<CWeakRef*> live, doomed;
    for (int i = 0; i < 600; ++i) {
        QVObjectBase* kept = Struct_New();
        ObjectBase_SetMemberObject(holder, ("k" + std::to_string(i)).c_str(), kept);
        live.push_back(Watch(kept));
        doomed.push_back(Watch(Struct_New()));
    }
    GC_SetTargetFrameTime(0);
    int sweepSteps = 0, notYetSwept = 0;
    GC_Collect(-1);
    while (std::string(GC_PhaseName()) != "idle") {
        if (std::string(GC_PhaseName()) == "sweep") {
            ++sweepSteps;
            for (CWeakRef* w : doomed) {
                notYetSwept += w->target != nullptr;
                EXPECT_EQ(WeakRef_Get(w), nullptr);
            }
            for (CWeakRef* w : live) EXPECT_NE(WeakRef_Get(w), nullptr);
        }
        GC_Collect(-1);
    }
    EXPECT_GE(sweepSteps, 2) << "the sweep was spread over steps";
    EXPECT_GT(notYetSwept, 0) << "some targets were read before the sweep reached them";
    GC_WaitForThread();
    for (CWeakRef* w : doomed) EXPECT_FALSE(Alive(w));
    for (CWeakRef* w : live) EXPECT_TRUE(Alive(w));
}

// Steady churn: a live set of 2,000 structs in arrays held by an old root,
// 100 of them replaced by new ones every frame, no time budget (every step
// does only the work its registrations owe, so the figures do not depend on
// the machine's speed). Over a dozen collections of the old generations, the
// registry never holds more than twice the live set, plus the objects of the
// two frames by which the step past that limit may be late.
TEST_P(CollectorModes, SteadyChurnKeepsTheHeapWithinTwiceTheLiveSet) {
    constexpr int kArrays = 20, kPerArray = 100, kReplaced = 100, kOldCollections = 12;
    QVObjectBase* root = StructBornIn(3);
    SetGlobal(0, root);
    std::vector<RValue> arrays;
    for (int a = 0; a < kArrays; ++a) {
        RValue array = RValue_Undefined();
        RValue_SetNewArray(&array, kPerArray);
        ObjectBase_SetMemberValue(root, ("a" + std::to_string(a)).c_str(), &array);
        for (int i = 0; i < kPerArray; ++i) {
            RValue v = ObjectValue(Struct_New());
            Array_StoreElement(&array, &v, nullptr, i);
        }
        RValue_Free(&array);
        arrays.push_back(array);
    }
    GC_Collect(4);
    GC_WaitForThread();
    const int32_t live = Registry_Count();
    GC_SetTargetFrameTime(0);
    std::mt19937 rng(11);
    int32_t peak = 0, oldCollections = 0, frames = 0;
    for (; oldCollections < kOldCollections && frames < 20000; ++frames) {
        for (int k = 0; k < kReplaced; ++k) {
            RValue v = ObjectValue(Struct_New());
            Array_StoreElement(&arrays[rng() % kArrays], &v, nullptr, (int32_t)(rng() % kPerArray));
        }
        peak = std::max(peak, Registry_Count());
        int32_t frame = GC_FrameCounter();
        GC_Collect(-1);
        if (GC_FrameCounter() != frame && GC_LastCollected() >= 3) ++oldCollections;
    }
    ASSERT_EQ(oldCollections, kOldCollections) << "old collections kept coming (" << frames << " frames)";
    EXPECT_LE(peak, 2 * live + 2 * kReplaced) << "live set " << live;
    for (RValue& a : arrays)
        for (int i = 0; i < kPerArray; ++i) EXPECT_TRUE(IndexConsistent(a.arr->elements[i].obj));
}

// With no time budget a step does the work its registrations owe: on a heap
// past its goal, a step after a few registrations does a small share of a
// collection of the old generations, and the step after many does several
// times as much (within its time, which grows with them too). A step that
// did a fixed share, whatever was registered, would have finished the
// collection in the first step or done as little in the second.
TEST_P(CollectorModes, WorkPerStepFollowsWhatWasRegisteredSinceTheStepBefore) {
    QVObjectBase* root = StructBornIn(3);
    SetGlobal(0, root);
    std::vector<RValue> arrays = HeldArraysOfStructs(root, 20, 100);
    GC_Collect(4);  // the live set, measured
    GC_WaitForThread();
    // Every struct replaced: the old ones are garbage of an older
    // generation, and the heap is past its goal. The steps that follow take
    // in these registrations and end the collection they begin.
    for (RValue& a : arrays)
        for (int i = 0; i < 100; ++i) {
            RValue v = ObjectValue(Struct_New());
            Array_StoreElement(&a, &v, nullptr, i);
        }
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);
    for (int guard = 0; std::string(GC_PhaseName()) != "idle" && guard < 100000; ++guard) GC_Collect(-1);
    for (int i = 0; i < 5; ++i) Struct_New();
    GC_Collect(-1);
    int64_t few = GC_StepWork();
    ASSERT_NE(std::string(GC_PhaseName()), "idle") << "a step after 5 registrations finished the collection";
    for (int i = 0; i < 2000; ++i) Struct_New();
    GC_Collect(-1);
    int64_t many = GC_StepWork();
    EXPECT_GT(many, 3 * few) << "units of work: " << few << " after 5 registrations, " << many << " after 2,000";
    while (std::string(GC_PhaseName()) != "idle") GC_Collect(-1);
    GC_WaitForThread();
    for (RValue& a : arrays)
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(IndexConsistent(a.arr->elements[i].obj));
}

// ---------------------------------------------------------------------------
// Roots, weak references and resets around a collection spread over steps

namespace {
RValue g_HeldCell = RValue_Undefined();  // a runtime cell, registered as a root cell
}  // namespace

// The dispose scan is spread over steps; between two of them a script reads
// a weak reference (its target is not doomed yet: the scan may still hand it
// back to marking) and keeps the target in a runtime root cell, or makes it
// a permanent root. Neither is a store into a managed object, so no barrier
// runs: the collection must still not free what the roots hold when it sweeps.
TEST_P(CollectorModes, RootTakenDuringASpreadDisposeScanSurvivesTheSweep) {
    GC_AddRootCell(&g_HeldCell);
    for (int i = 0; i < 6000; ++i) Struct_New();  // garbage: the scan takes many steps
    QVObjectBase* viaCell = Struct_New();
    QVObjectBase* viaRoot = Struct_New();
    CWeakRef* wCell = Watch(viaCell);
    CWeakRef* wRoot = Watch(viaRoot);
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);  // a step of the per-frame collection (of generation 0)
    int guard = 0;
    while (std::string(GC_PhaseName()) != "dispose" && std::string(GC_PhaseName()) != "idle" && ++guard < 100000)
        GC_Collect(-1);
    ASSERT_EQ(std::string(GC_PhaseName()), "dispose") << "the dispose scan was spread over steps";
    QVObjectBase* a = WeakRef_Get(wCell);
    QVObjectBase* b = WeakRef_Get(wRoot);
    ASSERT_EQ(a, viaCell);
    ASSERT_EQ(b, viaRoot);
    g_HeldCell = ObjectValue(a);
    GC_AddRoot(b);
    while (std::string(GC_PhaseName()) != "idle") GC_Collect(-1);
    GC_WaitForThread();
    EXPECT_TRUE(Alive(wCell)) << "the object in the root cell was freed";
    EXPECT_TRUE(Alive(wRoot)) << "the permanent root was freed";
    EXPECT_TRUE(IndexConsistent(viaCell));
    EXPECT_TRUE(IndexConsistent(viaRoot));
    GC_RemoveRoot(viaRoot);
    g_HeldCell = RValue_Undefined();
}

namespace {

CWeakRef* g_WeakSeen = nullptr;          // read by the dispose member below
QVObjectBase* g_ReadInDispose = nullptr;

void ReadWeakOnDispose(RValue*, CInstance*, CInstance*, int, RValue*) {
    ++g_DisposeCalls;
    g_ReadInDispose = WeakRef_Get(g_WeakSeen);
    if (g_ReadInDispose) {  // the script keeps what it read
        RValue v = RValue_Undefined();
        v.obj = g_ReadInDispose;
        v.kind = VALUE_OBJECT;
        Variable_SetGlobal(1, ARRAY_INDEX_WHOLE, &v);
    }
}

}  // namespace

// A struct's "dispose" member runs while the sweep frees it on the main
// thread. A weak reference to another object of the same sweep must read as
// cleared there: its target is out of the registry and freed right after.
TEST_F(Collector, DisposeMemberDoesNotGetAnObjectOfTheSameSweepFromAWeakReference) {
    g_DisposeCalls = 0;
    g_ReadInDispose = nullptr;
    QVObjectBase* disposing = Struct_New();
    ObjectBase_SetMemberObject(disposing, "dispose", NativeFunction_Create(ReadWeakOnDispose, 0, false));
    QVObjectBase* other = Struct_New();
    g_WeakSeen = Watch(other);
    GC_Collect(0);
    ASSERT_EQ(g_DisposeCalls, 1);
    EXPECT_EQ(g_ReadInDispose, nullptr) << "the dispose member was handed an object being freed";
    RValue held = RValue_Undefined();
    Variable_GetGlobal(1, ARRAY_INDEX_WHOLE, &held, false, false);
    if (RValue_Kind(held) == VALUE_OBJECT) {
        EXPECT_TRUE(IndexConsistent(held.obj)) << "a global holds a freed object";
    }
    g_WeakSeen = nullptr;
}

namespace {
double g_ChildHp = -1;
// Reads member hp of the struct in its own member "child".
void ReadChildOnDispose(RValue*, CInstance* self, CInstance*, int, RValue*) {
    ++g_DisposeCalls;
    RValue* child = ObjectBase_FindMember(reinterpret_cast<QVObjectBase*>(self), "child");
    if (!child || RValue_Kind(*child) != VALUE_OBJECT || !child->obj) {
        g_ChildHp = -3;
        return;
    }
    RValue* hp = ObjectBase_FindMember(child->obj, "hp");
    g_ChildHp = hp && RValue_Kind(*hp) == VALUE_REAL ? hp->real : -2;
}
}  // namespace

// A "dispose" member finds what its struct refers to intact, even when the
// sweep that frees both is spread over steps and the child lies lower in the
// registry (so an earlier step of the sweep reached it first).
TEST_F(Collector, DisposeMemberSeesWhatItRefersToWhenTheSweepIsSpreadOverSteps) {
    g_DisposeCalls = 0;
    g_ChildHp = -1;
    QVObjectBase* child = Struct_New();
    ObjectBase_SetMemberReal(child, "hp", 7);
    for (int i = 0; i < 3000; ++i) Struct_New();  // garbage between them: the sweep takes many steps
    QVObjectBase* parent = Struct_New();
    ASSERT_LT(child->registrySlot, parent->registrySlot);
    ObjectBase_SetMemberObject(parent, "child", child);
    ObjectBase_SetMemberObject(parent, "dispose", NativeFunction_Create(ReadChildOnDispose, 0, false));
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);
    int sweepSteps = 0, guard = 0;
    while (std::string(GC_PhaseName()) != "idle" && ++guard < 100000) {
        sweepSteps += std::string(GC_PhaseName()) == "sweep";
        for (int k = 0; k < 4; ++k) Struct_New();
        GC_Collect(-1);
    }
    ASSERT_GE(sweepSteps, 2) << "the sweep was spread over steps";
    ASSERT_EQ(g_DisposeCalls, 1);
    EXPECT_EQ(g_ChildHp, 7) << "the dispose member found its child already freed";
}

// gc_collect asks for generations 0 to 3. Asked while a young collection is
// sweeping over steps, the next step ends that one and then collects 0 to 3.
TEST_P(CollectorModes, CollectRequestedDuringASpreadSweepCollectsTheOldGenerations) {
    CWeakRef* w = Watch(StructBornIn(3));  // unreachable, in generation 3
    for (int i = 0; i < 6000; ++i) Struct_New();
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);  // a step of the per-frame collection (of generation 0)
    int guard = 0;
    while (std::string(GC_PhaseName()) != "sweep" && std::string(GC_PhaseName()) != "idle" && ++guard < 100000)
        GC_Collect(-1);
    ASSERT_EQ(std::string(GC_PhaseName()), "sweep");
    GC_RequestCollect();
    GC_Collect(-1);
    EXPECT_EQ(std::string(GC_PhaseName()), "idle");
    EXPECT_EQ(GC_LastCollected(), 3);
    GC_WaitForThread();
    EXPECT_FALSE(Alive(w)) << "the requested collection of the old generations did not happen";
}

// Everything is freed by GC_FreeAll, including what a sweep spread over
// steps has already taken out of the registry and not freed yet (with the
// collector thread these wait for the batch posted when the sweep ends).
TEST_P(CollectorModes, FreeAllDuringASpreadSweepFreesWhatTheSweepTookOut) {
    RValue shared = RValue_Undefined();
    RValue_InitStringCopy(&shared, "held by the swept");
    for (int i = 0; i < 6000; ++i) ObjectBase_SetMemberValue(Struct_New(), "name", &shared);
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);  // a step of the per-frame collection (of generation 0)
    int guard = 0;
    while (std::string(GC_PhaseName()) != "sweep" && std::string(GC_PhaseName()) != "idle" && ++guard < 100000)
        GC_Collect(-1);
    ASSERT_EQ(std::string(GC_PhaseName()), "sweep");
    GC_Collect(-1);  // a slice of the sweep
    ASSERT_EQ(std::string(GC_PhaseName()), "sweep");
    GC_FreeAll();
    EXPECT_EQ(shared.str->refcount, 1) << "counts held by swept objects were never given back";
    RValue_Free(&shared);
    // The fixture's runtime again, for its tear-down.
    GCObjectContainer_Create();
    Variable_CreateGlobalObject(Variable_GlobalCount());
    Variable_Global_Init();
}

// A method rebound to another self while marking is spread over steps: the
// new method is born after the collection began (it is never traced), so
// the store of its bound self must reach the barrier. Otherwise a self
// whose last other holder lets go before being traced is freed under it.
TEST_P(CollectorModes, MethodReboundDuringASpreadMarkKeepsItsNewSelf) {
    QVObjectBase* far = Struct_New();
    SetGlobal(0, far);
    QVObjectBase* holder = nullptr;
    for (int i = 0; i < 3000; ++i) {
        QVObjectBase* o = Struct_New();
        ObjectBase_SetMemberObject(far, ("k" + std::to_string(i)).c_str(), o);
        holder = o;
    }
    QVObjectBase* self = Struct_New();
    ObjectBase_SetMemberObject(holder, "self", self);
    CWeakRef* w = Watch(self);
    RValue function = RValue_Undefined();
    Method_Create(&function, nullptr, nullptr);
    GCObjectContainer_Add(function.obj);

    GC_SetTargetFrameTime(0);
    GC_Collect(-1);
    while (std::string(GC_PhaseName()) != "mark" && std::string(GC_PhaseName()) != "idle") GC_Collect(-1);
    ASSERT_EQ(std::string(GC_PhaseName()), "mark");
    ASSERT_LT(self->markCycle, GC_CurrentCycle()) << "not traced yet";
    RValue selfValue = ObjectValue(self), rebound = RValue_Undefined();
    Method_FromFunction(&rebound, &selfValue, &function);
    ObjectBase_SetMemberReal(holder, "self", 0);  // the method holds it alone now
    SetGlobal(1, rebound.obj);
    while (std::string(GC_PhaseName()) != "idle") GC_Collect(-1);
    GC_WaitForThread();
    EXPECT_TRUE(Alive(w)) << "the rebound method's self was freed";
    EXPECT_TRUE(IndexConsistent(self));
    EXPECT_EQ(static_cast<CScriptRef*>(rebound.obj)->boundSelf.obj, self);
}

// ---------------------------------------------------------------------------
// A long churn with the thread on and off

namespace {
std::map<double, int>* g_ChurnDisposed = nullptr;  // id -> handler calls
const std::set<QVObjectBase*>* g_ChurnLive = nullptr;
int g_ChurnDisposedWhileLive = 0;

void CountChurnDispose(RValue*, CInstance* self, CInstance*, int, RValue*) {
    auto* o = reinterpret_cast<QVObjectBase*>(self);
    RValue* id = ObjectBase_FindMember(o, "id");
    if (g_ChurnLive && g_ChurnLive->count(o)) ++g_ChurnDisposedWhileLive;
    if (g_ChurnDisposed && id) ++(*g_ChurnDisposed)[id->real];
}
}  // namespace

// Records of six members (more than an object keeps beside itself, a text
// among them) each holding a child struct, a quarter of them with a dispose
// handler, live in arrays under an old root; every frame replaces some of
// them, drops some handler-carrying temporaries and takes one collector
// step with no time budget, so collections spread over many frames and
// interleave with the stores. Every frame every reachable record is still
// registered with its members and child intact; no handler runs on a
// reachable record; at the end every record with a handler has had it run
// exactly once.
TEST_P(CollectorModes, LongChurnKeepsWhatIsReachableAndRunsEveryDisposeHandlerOnce) {
    constexpr int kArrays = 8, kPerArray = 64, kFrames = 1500, kReplaced = 40, kTemporaries = 6;
    std::map<double, int> disposed;
    std::set<QVObjectBase*> live;
    std::map<double, bool> carriesHandler;
    g_ChurnDisposed = &disposed;
    g_ChurnLive = &live;
    g_ChurnDisposedWhileLive = 0;
    QVObjectBase* handler = NativeFunction_Create(CountChurnDispose, 0, false);
    GCObjectContainer_Add(handler);
    double nextId = 1;
    auto record = [&](bool held) {
        double id = nextId++;
        QVObjectBase* o = Struct_New();
        ObjectBase_SetMemberReal(o, "id", id);
        ObjectBase_SetMemberString(o, "name", ("record " + std::to_string((int64_t)id)).c_str());
        QVObjectBase* child = Struct_New();
        ObjectBase_SetMemberReal(child, "id", -id);
        ObjectBase_SetMemberObject(o, "child", child);
        ObjectBase_SetMemberReal(o, "a", id * 2);
        ObjectBase_SetMemberReal(o, "b", id * 3);
        bool withHandler = (int64_t)id % 4 == 0 || !held;
        if (withHandler) ObjectBase_SetMemberObject(o, "@@Dispose@@", handler);
        carriesHandler[id] = withHandler;
        return o;
    };
    QVObjectBase* root = StructBornIn(3);
    SetGlobal(0, root);
    std::vector<RValue> arrays;
    for (int a = 0; a < kArrays; ++a) {
        RValue array = RValue_Undefined();
        RValue_SetNewArray(&array, kPerArray);
        ObjectBase_SetMemberValue(root, ("a" + std::to_string(a)).c_str(), &array);
        RValue_Free(&array);
        arrays.push_back(array);
    }
    auto store = [&](int a, int i) {
        RValue& slot = arrays[(size_t)a].arr->elements[i];
        if (RValue_Kind(slot) == VALUE_OBJECT) live.erase(slot.obj);
        QVObjectBase* o = record(true);
        live.insert(o);
        RValue v = ObjectValue(o);
        Array_StoreElement(&arrays[(size_t)a], &v, nullptr, i);
    };
    for (int a = 0; a < kArrays; ++a)
        for (int i = 0; i < kPerArray; ++i) store(a, i);
    GC_Collect(4);  // the live set, measured: from here on the collector paces itself
    GC_SetTargetFrameTime(0);
    std::mt19937 rng(29);
    int broken = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int k = 0; k < kReplaced; ++k) store((int)(rng() % kArrays), (int)(rng() % kPerArray));
        for (int k = 0; k < kTemporaries; ++k) record(false);
        GC_Collect(-1);
        for (const RValue& array : arrays) {
            for (int i = 0; i < kPerArray; ++i) {
                QVObjectBase* o = array.arr->elements[i].obj;
                RValue* id = ObjectBase_FindMember(o, "id");
                RValue* name = ObjectBase_FindMember(o, "name");
                RValue* child = ObjectBase_FindMember(o, "child");
                RValue* childId = child && RValue_Kind(*child) == VALUE_OBJECT ? ObjectBase_FindMember(child->obj, "id")
                                                                               : nullptr;
                bool whole = IndexConsistent(o) && !(o->flags & OBJECT_FLAG_SWEPT) && id && name && childId &&
                             RValue_Kind(*name) == VALUE_STRING &&
                             SharedString_Text(name->str) == "record " + std::to_string((int64_t)id->real) &&
                             childId->real == -id->real && IndexConsistent(child->obj);
                if (!whole && ++broken <= 3) ADD_FAILURE() << "frame " << frame << ": a reachable record was freed";
            }
        }
    }
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(g_ChurnDisposedWhileLive, 0);
    EXPECT_GT(GC_FrameCounter(), 20) << "collections completed over the churn";

    live.clear();
    SetGlobal(0, nullptr);
    GC_CollectAll();
    int wrong = 0;
    for (const auto& [id, withHandler] : carriesHandler) {
        auto it = disposed.find(id);
        int calls = it == disposed.end() ? 0 : it->second;
        if (calls != (withHandler ? 1 : 0) && ++wrong <= 3)
            ADD_FAILURE() << "record " << id << ": its handler ran " << calls << " times";
    }
    EXPECT_EQ(wrong, 0);
    g_ChurnDisposed = nullptr;
    g_ChurnLive = nullptr;
}

// A young collection starts from a remembered set of a few thousand
// entries, queued as roots a run at a time and each run traced before the
// next is queued: every entry and what it holds survives, whether the
// collection runs at once or is spread over steps (where a holder's leaf
// moves between steps to a holder already traced).
TEST_P(CollectorModes, RootsOfALargeRememberedSetAreTracedRunByRun) {
    // Enough holders that no step's time cap, on the fastest core and with
    // the collector's thread helping, traces them all at once.
    constexpr int kHolders = 40000;
    for (bool spread : {false, true}) {
        SCOPED_TRACE(spread ? "spread over steps" : "at once");
        QVObjectBase* old = StructBornIn(3);
        SetGlobal(0, old);
        std::vector<QVObjectBase*> young;
        std::vector<CWeakRef*> watches;
        for (int i = 0; i < kHolders; ++i) {
            young.push_back(Struct_New());
            ObjectBase_SetMemberObject(old, ("c" + std::to_string(i)).c_str(), young.back());
            QVObjectBase* leaf = Struct_New();
            ObjectBase_SetMemberObject(young.back(), "leaf", leaf);
            watches.push_back(Watch(young.back()));
            watches.push_back(Watch(leaf));
        }
        if (!spread) {
            GC_Collect(0);
        } else {
            GC_SetTargetFrameTime(0);
            GC_CollectGeneration(0, 0, false);
            int steps = 1;
            for (size_t step = 0; std::string(GC_PhaseName()) != "idle"; ++step, ++steps) {
                QVObjectBase* from = young[(young.size() - 1 - step * 7) % young.size()];
                if (QVObjectBase* leaf = MemberObject(from, "leaf")) {
                    ObjectBase_SetMemberReal(from, "leaf", 0);
                    ObjectBase_SetMemberObject(young[step % young.size()], ("moved" + std::to_string(step)).c_str(),
                                               leaf);
                }
                GC_CollectGeneration(0, 0, false);
            }
            EXPECT_GE(steps, 2) << "the collection was spread over steps";
        }
        GC_WaitForThread();
        for (size_t i = 0; i < watches.size(); ++i)
            ASSERT_TRUE(Alive(watches[i])) << "object " << i << " was freed while reachable";
    }
}

// Only objects that have had a member made under the handler's name are
// looked at for one when they go. A handler stored by name, by variable id
// (as compiled code stores) or through the object's slot runs once when its struct goes, also after
// a compaction moved the struct's registry index.
TEST_P(CollectorModes, DisposeHandlerRunsWhateverStoredItAndWhereverItsIndexMoved) {
    struct Case {
        const char* how;
        void (*store)(QVObjectBase* s, QVObjectBase* handler);
    };
    const Case cases[] = {
        {"by name", [](QVObjectBase* s, QVObjectBase* h) { ObjectBase_SetMemberObject(s, "@@Dispose@@", h); }},
        {"by id",
         [](QVObjectBase* s, QVObjectBase* h) {
             RValue v = ObjectValue(h);
             Variable_SetOnObject(s, Variable_SlotIdForName("@@Dispose@@"), ARRAY_INDEX_WHOLE, &v);
         }},
        {"through the object's slot",
         [](QVObjectBase* s, QVObjectBase* h) {
             *s->GetSlotRefForWrite(Variable_SlotIdForName("@@Dispose@@")) = ObjectValue(h);
             GC_WriteBarrier(s, h);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        g_DisposeCalls = 0;
        g_DisposeResurrects = false;
        for (int i = 0; i < 200; ++i) ObjectBase_SetMemberReal(Struct_New(), "x", i);  // garbage below it
        QVObjectBase* s = Struct_New();
        ObjectBase_SetMemberReal(s, "hp", 3);
        c.store(s, NativeFunction_Create(CountDispose, 0, false));
        SetGlobal(0, s);
        const int32_t before = s->registrySlot;
        GC_Collect(2);
        GC_WaitForThread();
        ASSERT_LT(s->registrySlot, before) << "the compaction moved it down";
        EXPECT_EQ(g_DisposeCalls, 0);

        SetGlobal(0, nullptr);
        GC_CollectAll();
        EXPECT_EQ(g_DisposeCalls, 1);
        EXPECT_EQ(g_DisposeSelf, s);
    }
}

// A long array held by a young struct is traced a run of elements at a
// time over many steps of a collection with no time budget, and each step
// that stops inside it resumes it where it stopped: no step does more than a
// few runs' work. Half way through, its elements move without the barrier,
// as deleting elements or reversing the array moves them, so untraced ones
// land in the part already traced; none of those still in it is freed.
TEST_P(CollectorModes, ALongArrayTracedOverStepsResumesWhereItStoppedAndMissesNoMovedElement) {
    struct Case {
        const char* how;
        void (*move)(RefDynamicArrayOfRValue* a);
    };
    const Case cases[] = {
        {"left in place", [](RefDynamicArrayOfRValue*) {}},
        {"twenty deleted from its front",
         [](RefDynamicArrayOfRValue* a) {
             const int32_t k = 20;
             Array_MoveElements(a, 0, k, a->length - k);
             for (int32_t i = a->length - k; i < a->length; ++i) a->elements[i] = RValue_Real(0);
             a->length -= k;
         }},
        {"reversed",
         [](RefDynamicArrayOfRValue* a) {
             for (int32_t i = 0, j = a->length - 1; i < j; ++i, --j) Array_SwapElements(a, i, j);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QVObjectBase* root = Struct_New();
        SetGlobal(0, root);
        RValue array = HeldArraysOfStructs(root, 1, 6000)[0];
        struct Watched {
            QVObjectBase* element;
            CWeakRef* self;
            CWeakRef* leaf;
        };
        // The weak references are old, so the young collection does not
        // trace them: the marking reaches the array at once.
        std::vector<Watched> watched;
        for (int32_t i = 0; i < array.arr->length; ++i) {
            QVObjectBase* element = array.arr->elements[i].obj;
            ObjectBase_SetMemberObject(element, "leaf", Struct_New());
            GC_SetBirthGeneration(4);
            watched.push_back({element, Watch(element), Watch(MemberObject(element, "leaf"))});
            GC_SetBirthGeneration(0);
        }
        // The array is reached in the first step and a run of it is traced
        // in each: it is half traced when the elements move.
        constexpr int kMoveStep = 50;
        GC_SetTargetFrameTime(0);
        GC_CollectGeneration(0, 0, false);
        int markSteps = 1;
        for (; std::string(GC_PhaseName()) == "mark"; ++markSteps) {
            if (markSteps == kMoveStep) c.move(array.arr);
            GC_CollectGeneration(0, 0, false);
            if (std::string(GC_PhaseName()) == "mark") {
                ASSERT_LE(GC_StepWork(), 100) << "a step took up the array from its start";
            }
        }
        EXPECT_GT(markSteps, kMoveStep) << "the marking was spread over steps";
        GC_SetTargetFrameTime(1000000);
        while (std::string(GC_PhaseName()) != "idle") GC_CollectGeneration(0, 0, false);
        GC_WaitForThread();
        std::set<const QVObjectBase*> held;
        for (int32_t i = 0; i < array.arr->length; ++i) held.insert(array.arr->elements[i].obj);
        ASSERT_FALSE(held.empty());
        for (const Watched& w : watched) {
            if (!held.count(w.element)) continue;
            ASSERT_TRUE(Alive(w.self) && Alive(w.leaf)) << "an element still held was freed";
        }
        SetGlobal(0, nullptr);
        GC_SetTargetFrameTime(100);
        GC_CollectAll();
        GC_Reset();  // the next case's steps owe nothing for the heap this one left
    }
}

namespace {

// The 2-D element write of the game's helper layer, holder.id[i][j] = value.
void WriteGridCell(QVObjectBase* holder, int32_t id, int32_t i, int32_t j, double value) {
    RValue v = RValue_Real(value);
    ASSERT_TRUE(Variable_SetElementOnObject(holder, id, i, j, &v));
}

RefDynamicArrayOfRValue* GridRow(int32_t position, int32_t i) {
    RValue* cell = &g_GlobalObject->slots[position];
    if (RValue_Kind(*cell) != VALUE_ARRAY || !cell->arr || i >= cell->arr->length) return nullptr;
    RValue* row = &cell->arr->elements[i];
    return RValue_Kind(*row) == VALUE_ARRAY ? row->arr : nullptr;
}

}  // namespace

// A 2-D global grown in an old generation, its row held by a local too: a
// write into that row by another owner copies it, and the copy lives in the
// old outer array. Whatever is on the owner stack when it is written
// (nothing, or a young instance whose event runs), the copy is filed under
// the outer array that holds it: young collections, or an incremental one
// whose marking has already passed the outer array, keep it and its values.
TEST_F(Collector, RowCopiedByAWriteIntoAnOldGridKeepsItsValues) {
    const int32_t gridId = VARIABLE_ID_BASE + 0;
    for (bool incremental : {false, true})
        for (bool youngOwner : {false, true}) {
            SCOPED_TRACE(std::string(incremental ? "incremental collection under way" : "young collections") +
                         (youngOwner ? ", young owner running" : ", no owner"));
            GC_Reset();
            SetGlobal(0, nullptr);
            GC_SetBirthGeneration(2);
            for (int32_t i = 0; i < 3; ++i)
                for (int32_t j = 0; j < 3; ++j) WriteGridCell(g_GlobalObject, gridId, i, j, 10 * i + j);
            GC_SetBirthGeneration(0);
            ASSERT_NE(GridRow(0, 1), nullptr);
            ASSERT_EQ(GridRow(0, 1)->generation, 2);

            QVObjectBase* running = youngOwner ? Struct_New() : nullptr;
            SetGlobal(1, running);
            QVObjectBase* locals = Struct_New();  // the frame of the script holding row 1
            SetGlobal(2, locals);
            RValue read = RValue_Unset();
            ASSERT_TRUE(Variable_GetFromObject(g_GlobalObject, gridId, 1, &read, false, false));
            ASSERT_EQ(RValue_Kind(read), (uint32_t)VALUE_ARRAY);
            ObjectBase_SetMemberValue(locals, "row", &read);
            RValue_Free(&read);
            RefDynamicArrayOfRValue* shared = ObjectBase_FindMember(locals, "row")->arr;
            ASSERT_EQ(shared, GridRow(0, 1));
            ASSERT_GT(shared->refcount, 1);

            if (incremental) {
                for (int k = 0; k < 300; ++k)  // keeps the marking busy past the grid
                    ObjectBase_SetMemberObject(locals, ("p" + std::to_string(k)).c_str(), Struct_New());
                GC_SetTargetFrameTime(0);
                // Step a collection of generation 3 until it has traced the outer array.
                do GC_CollectGeneration(3, 0, false);
                while (GC_InProgress() && g_GlobalObject->slots[0].arr->markCycle < GC_CurrentCycle());
                ASSERT_EQ(std::string(GC_PhaseName()), "mark") << "the marking passed the grid in its last step";
            }
            intptr_t savedOwner = g_CurrentArrayOwner;
            g_CurrentArrayOwner = savedOwner + 0x51;  // another script's frame
            {
                OwnerScope owner(running);
                WriteGridCell(g_GlobalObject, gridId, 1, 2, 99);
            }
            g_CurrentArrayOwner = savedOwner;
            RefDynamicArrayOfRValue* copy = GridRow(0, 1);
            ASSERT_NE(copy, nullptr);
            ASSERT_NE(copy, shared) << "the write copied the shared row";
            CWeakRef* w = Watch(copy);

            if (incremental) {
                while (std::string(GC_PhaseName()) != "idle") GC_CollectGeneration(3, 0, false);
                GC_SetTargetFrameTime(100);
            }
            GC_Collect(0);
            GC_Collect(1);
            ASSERT_TRUE(Alive(w)) << "the copy was freed while the grid holds it";
            ASSERT_EQ(GridRow(0, 1), copy);
            EXPECT_EQ(copy->length, 3);
            for (int32_t j = 0; j < 3; ++j)
                EXPECT_EQ(copy->elements[j].real, j == 2 ? 99.0 : 10.0 + j) << "element " << j;
            ASSERT_EQ(ObjectBase_FindMember(locals, "row")->arr, shared);
            EXPECT_EQ(shared->elements[2].real, 12.0) << "the local keeps the row as it was";
            SetGlobal(1, nullptr);
            SetGlobal(2, nullptr);
        }
}

// A reset starts the records and the pacing anew, but the objects stay: an
// old struct's reference to a young one stays covered, so the young one
// outlives young collections after the reset for as long as it is held,
// and goes once let go.
TEST_F(Collector, AResetKeepsWhatAnOldObjectHoldsOfAYoungerOne) {
    QVObjectBase* old = StructBornIn(2);
    SetGlobal(0, old);
    QVObjectBase* young = Struct_New();
    ObjectBase_SetMemberObject(old, "child", young);
    CWeakRef* w = Watch(young);
    GC_Reset();
    GC_Collect(0);
    GC_Collect(1);
    ASSERT_TRUE(Alive(w)) << "a young collection after the reset freed what the old struct holds";
    EXPECT_EQ(ObjectBase_FindMember(old, "child")->obj, young);
    RValue zero = RValue_Real(0);
    ObjectBase_SetMemberValue(old, "child", &zero);
    GC_CollectAll();
    EXPECT_FALSE(Alive(w));
    SetGlobal(0, nullptr);
}
