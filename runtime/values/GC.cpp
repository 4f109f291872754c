// The collector: generations, remembered sets, the write barrier, incremental
// marking, the dispose pass, the sweep, promotion with registry compaction,
// and the choice of the next generation to collect.
#include "runtime/values/GC.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <typeinfo>
#include <vector>

#include "runtime/values/GCInternal.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/core/Console.h"

constinit GCMarkState g_GCMark;

namespace {

// Settings.
constexpr int32_t kClockCheckInterval = 32;
constexpr double kQuotaSmoothing = 0.02;
constexpr double kQuotaGain = 3.0;
constexpr int32_t kEscalateMarked = 200;
constexpr int64_t kEscalateTime = 500;
constexpr double kEscalateGrowth = 2.0;
constexpr double kFreeRatioLimit = 4.0;
constexpr double kFreeRatioFactor = 0.5;
constexpr float kFreeRatioDecay = 1.1f;
constexpr double kEscalateTimeRatio = 2.0;
constexpr float kDefaultFreeRatio = 4096.0f;
// A collection that runs dispose handlers ends without sweeping; a whole
// collection is retried at most this often while handlers keep running.
constexpr int kCollectAllPasses = 16;

struct MarkEntry {
    void* pointer;    // the object, or a value cell when isValue is set; null once forgotten
    uint8_t isValue;
    uint8_t forced;
};

struct Collector {
    bool present = true;
    bool enabledByScript = true;
    bool headless = false;
    bool collectRequested = false;
    int32_t genToCollect = 0;
    int32_t lastCollected = 0;
    int32_t frameCounter = 0;
    int32_t collectingGen = 0;
    int32_t lastRegistryCount = -1;
    double smoothedQuota = 0.0;
    int32_t birthGeneration = 0;
    bool statsValid = false;
    bool multithreaded = true;
    bool threadInUse = true;
    int64_t targetFrameTime = 100;
    bool rootsForgotten = false;
    bool lastEndedByDispose = false;
    int32_t disposeId = -2;  // cached during a dispose pass; -2 = look it up
    std::vector<QVObjectBase*> permanentRoots;
    GCGeneration gens[GC_GENERATIONS];
    std::vector<MarkEntry> queue;
    size_t queuePos = 0;
    std::vector<uint32_t> bitmap;
    int64_t start = 0;
    int64_t deadline = 0;
    std::vector<QVObjectBase*> swept;
    DecrefList mainRecord;
};
// Constant-initialised: objects made by other static initialisers find it ready.
constinit Collector g_C;
// A script exception thrown by a dispose handler; it goes on once the
// collector's state is whole again.
std::exception_ptr g_PendingError;

GCObjectSet* Remembered(int32_t g) {
    GCGeneration& gen = g_C.gens[g];
    if (!gen.remembered) gen.remembered = new GCObjectSet(16);
    return gen.remembered;
}

bool InSweepWindow(const QVObjectBase* o) {
    return o->registrySlot >= g_Registry.reservedLow && o->registrySlot < g_Registry.reservedHigh;
}

bool MarkedThisCycle(const QVObjectBase* o) { return o->markCycle >= g_GCMark.cycle; }

void ResetGenerationRecord(int32_t g) {
    GCGeneration& gen = g_C.gens[g];
    gen.roots.clear();
    if (gen.remembered) gen.remembered->Clear();
    gen.number = g;
    gen.minSlot = 0x7FFFFFFF;
    gen.maxSlot = -1;
    gen.lastFrame = -1;
    gen.baseMarked = gen.baseFreed = gen.marked = gen.freed = 0;
    gen.freeRatio = kDefaultFreeRatio;
    gen.time = 0;
}

void EndCollection() {
    g_GCMark.inProgress = false;
    g_GCMark.markLimit = 5;
    g_GCMark.forceMark = false;
    Registry_SetReservedRange(0, 0);
}

void AbandonCollection() {
    if (!g_GCMark.inProgress) return;
    GC_ClearMarkQueue();
    EndCollection();
}

// Calls a script handler; every handler runs even when one throws, and the
// first exception is kept for the end of the collector's work.
void CallHandler(QVObjectBase* self, RValue handler) {
    RValue result = RValue_Undefined();
    try {
        Method_CallIfCallable(self, &result, &handler, 0, nullptr);
    } catch (...) {
        if (!g_PendingError) g_PendingError = std::current_exception();
    }
    RValue_SetUndefined(&result);
}

void RethrowPending() {
    if (!g_PendingError) return;
    std::exception_ptr e = g_PendingError;
    g_PendingError = nullptr;
    std::rethrow_exception(e);
}

// The dispose pass: every unmarked object of the collected generations in
// the window that has a "@@Dispose@@" method and has not run it yet. True
// when a handler ran (the collection then ends without sweeping).
bool RunDisposeHandlers(int32_t g) {
    std::vector<std::pair<QVObjectBase*, RValue>> due;
    g_C.disposeId = Variable_FindSlotIdForName("@@Dispose@@");
    const GCRegistry& r = g_Registry;
    const uint32_t* bits = g_C.bitmap.data();
    for (int32_t i = r.reservedLow; i < r.reservedHigh; ++i) {
        if (bits[i >> 5] & (1u << (i & 31))) continue;
        QVObjectBase* o = r.slots[i];
        if (!o || o->generation > g || (o->flags & OBJECT_FLAG_DISPOSED)) continue;
        RValue* handler = o->GetDisposeHandler();
        if (!handler || handler->kind == VALUE_UNSET) continue;
        o->flags |= OBJECT_FLAG_DISPOSED;
        due.emplace_back(o, *handler);
    }
    g_C.disposeId = -2;
    if (due.empty()) return false;
    EndCollection();
    for (auto& [o, handler] : due) CallHandler(o, handler);
    return true;
}

// A plain struct freed on the main thread gets its "dispose" method called
// while its members are still there.
void RunDisposeMembers(const std::vector<QVObjectBase*>& list) {
    int32_t id = Variable_FindSlotIdForName("dispose");
    if (id < 0) return;
    for (QVObjectBase* o : list) {
        if (o->objectKind != OBJECT_KIND_STRUCT || o->slots) continue;
        RValue* member = ObjectBase_FindSlot(o, id);
        if (member && RValue_Kind(*member) == VALUE_OBJECT && JS_IsCallable(member)) CallHandler(o, *member);
    }
}

// Unmarked objects of generations up to g in the sweep window leave the
// registry; they are detached and freed (here or on the collector thread).
void Sweep(int32_t g, GCGeneration& R) {
    GCRegistry& r = g_Registry;
    std::vector<QVObjectBase*>& out = g_C.swept;
    out.clear();
    R.freed = 0;
    int32_t entryCount = r.count;
    int32_t seen = 0;
    int32_t low = r.reservedLow, high = std::min(r.reservedHigh, r.capacity);
    for (int32_t w = low >> 5; low < high && w <= (high - 1) >> 5; ++w) {
        uint32_t word = g_C.bitmap[(size_t)w];
        int32_t first = std::max(low, w * 32), last = std::min(high, w * 32 + 32);
        if (word == 0xFFFFFFFFu) {
            seen += last - first;
        } else {
            for (int32_t i = first; i < last; ++i) {
                if (word & (1u << (i & 31))) {
                    ++seen;
                    continue;
                }
                QVObjectBase* o = r.slots[i];
                if (!o) continue;
                ++seen;
                if (o->generation > g) continue;
                if (o->registrySlot != i)
                    RunnerConsole.Output("Entry in wrong slot - entry = %d, actual = %d\n", o->registrySlot, i);
                Registry_RemoveAt(i);
                o->registrySlot = -1;
                o->flags |= OBJECT_FLAG_SWEPT;
                if (o == g_ObjectContainer) g_ObjectContainer = nullptr;
                if (o == g_GlobalObject) g_GlobalObject = nullptr;
                out.push_back(o);
                ++R.freed;
            }
        }
        if (seen >= entryCount) break;
    }
    if (out.empty()) return;
    bool toThread = g_C.threadInUse && GC_ThreadRunning();
    if (!toThread) RunDisposeMembers(out);
    // Weak references are cleared before anything is freed: a weak reference
    // swept with its target finds the target still there.
    for (QVObjectBase* o : out) o->Detach();
    if (toThread) {
        GCThread_Post(out);
        return;
    }
    for (QVObjectBase* o : out) GC_FreeSwept(o, &g_C.mainRecord, false);
    out.clear();
    GC_ProcessRecord(&g_C.mainRecord);
    GC_DeleteRecordArrays(&g_C.mainRecord);
}

// Survivors below g - 1 move up a generation; every object of the range
// moves down to the lowest free index, and the ranges are rebuilt.
void PromoteAndCompact(int32_t g) {
    int32_t low = 0x7FFFFFFF, high = -1;
    for (int32_t k = 0; k <= g; ++k) {
        low = std::min(low, g_C.gens[k].minSlot);
        high = std::max(high, g_C.gens[k].maxSlot);
        g_C.gens[k].minSlot = 0x7FFFFFFF;
        g_C.gens[k].maxSlot = -1;
    }
    GCRegistry& r = g_Registry;
    high = std::min(high, r.capacity - 1);
    int32_t next = std::max(low, 0);
    for (int32_t m = next; m <= high; ++m) {
        QVObjectBase* o = r.slots[m];
        if (!o) continue;
        if (o->generation < g - 1) ++o->generation;
        if (next < m) Registry_Move(m, next);
        GC_ExtendSlotRange(o->generation, o->registrySlot);
        next = o->registrySlot + 1;
    }
    r.freeStack.clear();
    r.lowestFree = 0x7FFFFFFF;
}

void UpdateStatistics(GCGeneration& R, int32_t g, int32_t frame, int64_t now) {
    int32_t marked = g_GCMark.markedCount;
    if (R.lastFrame == -1) {
        R.baseFreed = R.freed;
        R.baseMarked = marked;
    } else if (frame > R.lastFrame + 1) {
        bool olderSince = false;
        for (int32_t k = g + 1; k < GC_GENERATIONS; ++k) olderSince |= g_C.gens[k].lastFrame > R.lastFrame;
        if (olderSince) {
            R.baseMarked = marked;
            R.freeRatio = marked ? (float)R.freed / (float)marked : kDefaultFreeRatio;
        }
    }
    R.lastFrame = frame;
    R.marked = marked;
    R.time += now - g_C.start;
}

// The generation the next per-frame step collects, after G completed.
int32_t NextGeneration(int32_t G) {
    GCGeneration& R = g_C.gens[G];
    if (R.baseMarked == 0) return 0;
    if (R.marked <= kEscalateMarked && R.time <= kEscalateTime) return 0;
    bool escalate = false;
    double divisor = (double)R.baseMarked - (double)R.baseFreed;
    double growth = divisor < 1.0 ? 0.0 : ((double)R.marked - (double)R.freed) / divisor;
    if (growth > kEscalateGrowth) {
        escalate = true;
    } else {
        if (G < 3 && R.marked > 0) {
            if (R.freeRatio == 0.0f) {
                escalate = true;
            } else if (R.freeRatio > 0.0f) {
                double y = (double)R.freed / (double)R.marked;
                if (y < kFreeRatioLimit && y / R.freeRatio < kFreeRatioFactor) escalate = true;
                R.freeRatio *= kFreeRatioDecay;
            }
        }
        if (!escalate && (G == 1 || G == 2) && g_C.gens[G - 1].time > 0 &&
            (double)R.time / (double)g_C.gens[G - 1].time > kEscalateTimeRatio)
            escalate = true;
    }
    if (!escalate) return 0;
    int32_t next = G + 1;
    if (next >= 4) {
        next = 3;
        g_C.gens[3].baseMarked = g_C.gens[3].marked;
    }
    return next;
}

void QueueRoot(QVObjectBase* o, GCGeneration& R, int32_t g) {
    if (!o || o->generation > g) return;
    R.roots.push_back(o);
    GC_MarkObject(o, true);
}

}  // namespace

int64_t GC_NowMicros() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

// ---------------------------------------------------------------------------
// Generations and registration

int32_t GC_GetBirthGeneration() { return g_C.birthGeneration; }
void GC_SetBirthGeneration(int32_t generation) { g_C.birthGeneration = std::clamp(generation, 0, 4); }
uint32_t GC_CurrentCycle() { return g_GCMark.cycle; }

void GC_ExtendSlotRange(int32_t generation, int32_t index) {
    if (generation < 0 || generation >= GC_GENERATIONS || index < 0) return;
    GCGeneration& gen = g_C.gens[generation];
    if (index < gen.minSlot) gen.minSlot = index;
    if (index > gen.maxSlot) gen.maxSlot = index;
}
void GC_ExtendYoungRange(int32_t generation, int32_t index) { GC_ExtendSlotRange(generation, index); }

void GC_ForgetObject(QVObjectBase* o) {
    int32_t top = (o->generation >= 0 && o->generation < GC_GENERATIONS) ? o->generation : GC_GENERATIONS - 1;
    for (int32_t g = 0; g <= top; ++g)
        if (g_C.gens[g].remembered) g_C.gens[g].remembered->Remove(o);
    if (o->flags & OBJECT_FLAG_MARK_QUEUED) {
        for (size_t i = g_C.queuePos; i < g_C.queue.size(); ++i)
            if (!g_C.queue[i].isValue && g_C.queue[i].pointer == o) g_C.queue[i].pointer = nullptr;
        o->flags &= ~OBJECT_FLAG_MARK_QUEUED;
    }
    auto& roots = g_C.permanentRoots;
    roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
}

int32_t GC_DisposeMemberId() {
    return g_C.disposeId != -2 ? g_C.disposeId : Variable_FindSlotIdForName("@@Dispose@@");
}

// ---------------------------------------------------------------------------
// Marking

void GC_MarkObject(QVObjectBase* o, bool forced) {
    if (!o || !g_GCMark.inProgress) return;
    if (o->flags & OBJECT_FLAG_MARK_QUEUED) return;
    if (MarkedThisCycle(o)) return;
    if (!forced && o->generation > g_GCMark.markLimit) return;
    o->flags |= OBJECT_FLAG_MARK_QUEUED;
    g_C.queue.push_back({o, 0, (uint8_t)(forced ? 1 : 0)});
}

void GC_MarkQueuedValue(const RValue* cell) { GC_MarkValue(cell); }

void GC_ClearMarkQueue() {
    for (size_t i = g_C.queuePos; i < g_C.queue.size(); ++i) {
        MarkEntry& e = g_C.queue[i];
        if (!e.isValue && e.pointer) ((QVObjectBase*)e.pointer)->flags &= ~OBJECT_FLAG_MARK_QUEUED;
    }
    g_C.queue.clear();
    g_C.queuePos = 0;
}

void GC_WriteBarrier(QVObjectBase* c, QVObjectBase* s) {
    if (!c || !s || !g_C.present) return;
    // During an incremental collection: an unmarked object of the collected
    // generations stored into a container that is already traced (or that
    // this collection never traces) would otherwise be missed.
    bool candidate = g_GCMark.inProgress && InSweepWindow(s) && !MarkedThisCycle(s) &&
                     s->generation <= g_C.collectingGen;
    bool queued = false;
    if (candidate && (MarkedThisCycle(c) || !InSweepWindow(c))) {
        GC_MarkObject(s, false);
        queued = true;
    }
    if (s->generation < c->generation && s->generation >= 0) {
        Remembered(s->generation)->Insert(s, s);
        if (!queued && candidate) GC_MarkObject(s, false);
        int32_t top = std::min(c->generation, GC_GENERATIONS);
        for (int32_t k = s->generation + 1; k < top; ++k) Remembered(k)->Insert(c, c);
    }
}

// ---------------------------------------------------------------------------
// Collection

namespace {

void CollectGeneration(int32_t g, int32_t frame, bool forced) {
    if (!g_C.present) return;
    GCRegistry& r = g_Registry;
    size_t words = ((size_t)r.capacity + 31) / 32;
    if (!g_GCMark.inProgress) g_C.bitmap.assign(words, 0);
    else if (g_C.bitmap.size() < words) g_C.bitmap.resize(words, 0);

    GCGeneration* R;
    if (!g_GCMark.inProgress) {
        if (g < 0 || g > 4) return;
        ++g_GCMark.cycle;
        g_C.collectingGen = g;
        R = &g_C.gens[g];
        R->time = 0;
        g_C.start = GC_NowMicros();
        g_C.deadline = g_C.start + g_C.targetFrameTime;
        int32_t low = 0x7FFFFFFF, high = -1;
        for (int32_t k = 0; k <= g; ++k) {
            low = std::min(low, g_C.gens[k].minSlot);
            high = std::max(high, g_C.gens[k].maxSlot);
        }
        if (high < 0) low = high = 0;
        else high = high + 1;
        GC_ClearMarkQueue();
        Registry_SetReservedRange(low, high);
        g_GCMark.inProgress = true;
        g_GCMark.markedCount = 0;
        g_GCMark.markLimit = g;
        if (GCObjectSet* set = R->remembered) set->ForEach([](const void*, QVObjectBase* o) { GC_MarkObject(o, true); });
    } else {
        g = g_C.collectingGen;
        R = &g_C.gens[g];
        g_C.start = GC_NowMicros();
        g_C.deadline = g_C.start + g_C.targetFrameTime;
    }

    // Roots: the global object, the container and the added roots, whenever
    // they lie in the collected generations (older ones are covered by the
    // remembered sets).
    R->roots.clear();
    if (!g_C.rootsForgotten) {
        QueueRoot(g_GlobalObject, *R, g);
        QueueRoot(g_ObjectContainer, *R, g);
        for (QVObjectBase* o : g_C.permanentRoots) QueueRoot(o, *R, g);
    }

    int32_t quota = 0;
    if (g_C.lastRegistryCount > -1) {
        g_C.smoothedQuota = kQuotaSmoothing * kQuotaGain * std::max(0, r.count - g_C.lastRegistryCount) +
                            (1.0 - kQuotaSmoothing) * g_C.smoothedQuota;
        quota = (int32_t)g_C.smoothedQuota;
    }
    g_C.lastRegistryCount = r.count;

    // Mark phase.
    int32_t bits = (int32_t)std::min<size_t>(g_C.bitmap.size() * 32, (size_t)r.capacity);
    int32_t processed = 0;
    while (g_C.queuePos < g_C.queue.size()) {
        MarkEntry e = g_C.queue[g_C.queuePos++];
        if (e.pointer) {
            if (e.isValue) {
                GC_MarkQueuedValue((const RValue*)e.pointer);
            } else {
                auto* o = (QVObjectBase*)e.pointer;
                g_GCMark.forceMark = e.forced != 0;
                o->Mark(g_C.bitmap.data(), bits);
                g_GCMark.forceMark = false;
                o->flags &= ~OBJECT_FLAG_MARK_QUEUED;
            }
        }
        ++processed;
        if (!forced && processed >= quota && processed % kClockCheckInterval == 0 &&
            GC_NowMicros() > g_C.deadline) {
            R->time += GC_NowMicros() - g_C.start;
            return;
        }
    }
    g_C.queue.clear();
    g_C.queuePos = 0;

    // The thread's previous batch must be finished (and its record processed)
    // before this collection frees anything.
    if (!GCThread_Sync(forced)) {
        R->time += GC_NowMicros() - g_C.start;
        return;
    }
    g_C.threadInUse = g_C.multithreaded;
    g_GCMark.markLimit = 5;

    g_C.lastEndedByDispose = false;
    if (RunDisposeHandlers(g)) {
        g_C.lastEndedByDispose = true;
        return;
    }

    Sweep(g, *R);

    // Remembered sets of the generations that promotion moves up go with them.
    for (int32_t n = g - 2; n >= 0; --n) {
        GCObjectSet* from = g_C.gens[n].remembered;
        if (!from || from->Count() == 0) continue;
        GCObjectSet* to = Remembered(n + 1);
        from->ForEach([to](const void*, QVObjectBase* o) { to->Insert(o, o); });
        from->Clear();
    }
    if (g >= 2) PromoteAndCompact(g);

    UpdateStatistics(*R, g, frame, GC_NowMicros());
    EndCollection();
    g_C.statsValid = true;
}

}  // namespace

void GC_CollectGeneration(int32_t g, int32_t frame, bool forced) {
    CollectGeneration(g, frame, forced);
    RethrowPending();
}

void GC_Collect(int32_t g) {
    g_C.statsValid = false;
    if (!g_C.present) return;
    if (!g_C.enabledByScript && !g_C.collectRequested) return;
    bool forced = g_C.collectRequested || g >= 0;
    if (forced) AbandonCollection();
    g_C.collectRequested = false;
    if (!g_GCMark.inProgress) {
        if (g >= 0) g_C.genToCollect = std::min(g, 4);
        for (int32_t k = 0; k < g_C.genToCollect; ++k) {
            GCObjectSet* set = g_C.gens[k].remembered;
            if (set && set->Capacity() > 16 && set->Count() * 16 < set->Capacity()) set->Shrink(16);
        }
    }
    CollectGeneration(g_C.genToCollect, g_C.frameCounter, forced);
    if (g_GCMark.inProgress) return;
    int32_t G = g_C.collectingGen;
    g_C.lastCollected = G;
    g_C.genToCollect = NextGeneration(G);
    ++g_C.frameCounter;
    RethrowPending();
}

void GC_CollectAll() {
    if (!g_C.present || g_C.headless) return;
    struct Restore {
        bool saved = g_C.enabledByScript;
        ~Restore() { g_C.enabledByScript = saved; }
    } restore;
    g_C.enabledByScript = true;
    GC_WaitForThread();
    for (int pass = 0; pass < kCollectAllPasses; ++pass) {
        GC_Collect(4);
        if (!g_C.lastEndedByDispose) break;
    }
    GC_WaitForThread();
}

void GC_FreeObject(QVObjectBase* o, bool flag) {
    if (!o) return;
    if (o == g_GlobalObject) g_GlobalObject = nullptr;
    if (o->objectKind == OBJECT_KIND_METHOD) {
        if (o->registrySlot >= 0) Registry_Remove(o);
        o->Detach();
        delete o;
        return;
    }
    if (o->registrySlot >= 0) {
        Registry_Remove(o);
        o->generation = 0;
    }
    if (o->objectKind == OBJECT_KIND_STRUCT && !o->slots) RunDisposeMembers({o});
    o->className = nullptr;
    o->prototype = nullptr;
    o->flags = OBJECT_FLAG_EXTENSIBLE;
    o->QVObjectBase::Detach();
    bool plain = typeid(*o) == typeid(QVObjectBase);
    int32_t k = o->objectKind;
    o->Free(flag);
    if (plain) {  // derived classes delete themselves
        if (k == OBJECT_KIND_STRUCT || k == OBJECT_KIND_GETSET || k == OBJECT_KIND_PROPERTY) {
            o->getHook = nullptr;
            o->deleteHook = nullptr;
            o->defineHook = nullptr;
            ObjectBase_PushFreeList(o);
        } else {
            delete o;
        }
    }
    RethrowPending();
}

void GC_FreeAll() {
    GC_WaitForThread();
    AbandonCollection();
    GCRegistry& r = g_Registry;
    std::vector<QVObjectBase*> all;
    all.reserve((size_t)r.count);
    for (int32_t i = 0; i < r.capacity; ++i) {
        QVObjectBase* o = r.slots[i];
        if (!o) continue;
        Registry_RemoveAt(i);
        o->registrySlot = -1;
        o->flags |= OBJECT_FLAG_SWEPT;
        if (o == g_ObjectContainer) g_ObjectContainer = nullptr;
        if (o == g_GlobalObject) g_GlobalObject = nullptr;
        all.push_back(o);
    }
    for (QVObjectBase* o : all) o->Detach();
    for (QVObjectBase* o : all) GC_FreeSwept(o, &g_C.mainRecord, false);
    GC_ProcessRecord(&g_C.mainRecord);
    GC_DeleteRecordArrays(&g_C.mainRecord);
    ObjectBase_DrainFreeLists();
    ObjectBase_ForgetNativeClasses();
    Registry_Clear();
    for (int32_t g = 0; g < GC_GENERATIONS; ++g) ResetGenerationRecord(g);
    g_C.permanentRoots.clear();
    g_C.rootsForgotten = false;
    g_C.genToCollect = g_C.lastCollected = g_C.frameCounter = 0;
    g_C.collectRequested = false;
    g_C.lastRegistryCount = -1;
    g_C.smoothedQuota = 0.0;
    g_C.statsValid = false;
}

void GC_Shutdown() {
    if (!g_C.present) return;
    GC_WaitForThread();
    if (QVObjectBase* global = g_GlobalObject) {
        int32_t top = std::clamp(global->generation, 0, GC_GENERATIONS - 1);
        for (int32_t g = 0; g <= top; ++g)
            if (g_C.gens[g].remembered) g_C.gens[g].remembered->Remove(global);
    }
    g_C.rootsForgotten = true;
    g_C.permanentRoots.clear();
}

void GC_Reset() {
    if (!g_C.present) return;
    GC_WaitForThread();
    AbandonCollection();
    g_C.genToCollect = 0;
    g_C.frameCounter = 0;
    for (int32_t g = 0; g < GC_GENERATIONS; ++g) ResetGenerationRecord(g);
    // Objects that outlive the reset keep lying inside their generation's
    // range, so a later sweep window still covers them.
    const GCRegistry& r = g_Registry;
    for (int32_t i = 0; i < r.capacity; ++i)
        if (QVObjectBase* o = r.slots[i]) GC_ExtendSlotRange(o->generation, i);
    g_C.rootsForgotten = false;
}

void GC_AddRoot(QVObjectBase* o) {
    if (o && std::find(g_C.permanentRoots.begin(), g_C.permanentRoots.end(), o) == g_C.permanentRoots.end())
        g_C.permanentRoots.push_back(o);
}

void GC_RemoveRoot(QVObjectBase* o) {
    auto& roots = g_C.permanentRoots;
    roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
}

// ---------------------------------------------------------------------------
// Settings and statistics

void GC_SetPresent(bool present) {
    if (!present) {
        GC_WaitForThread();
        AbandonCollection();
    }
    g_C.present = present;
}
bool GC_IsPresent() { return g_C.present; }
void GC_Enable(bool enable) { g_C.enabledByScript = enable; }
bool GC_IsEnabled() { return g_C.enabledByScript; }
void GC_SetHeadless(bool headless) {
    g_C.headless = headless;
    if (headless) g_C.enabledByScript = false;
}
void GC_RequestCollect() {
    g_C.collectRequested = true;
    g_C.genToCollect = 3;
}
void GC_SetTargetFrameTime(int64_t microseconds) { g_C.targetFrameTime = microseconds < 0 ? 0 : microseconds; }
int64_t GC_GetTargetFrameTime() { return g_C.targetFrameTime; }
void GC_SetMultithreaded(bool on) { g_C.multithreaded = on; }
bool GC_IsMultithreaded() { return g_C.multithreaded; }

GCGenerationInfo GC_GetGenerationInfo(int32_t g) {
    GCGenerationInfo info{};
    if (g < 0 || g >= GC_GENERATIONS) return info;
    const GCGeneration& gen = g_C.gens[g];
    info.number = g;
    info.minSlot = gen.minSlot;
    info.maxSlot = gen.maxSlot;
    info.lastFrame = gen.lastFrame;
    info.baseMarked = gen.baseMarked;
    info.baseFreed = gen.baseFreed;
    info.marked = gen.marked;
    info.freed = gen.freed;
    info.freeRatio = gen.freeRatio;
    info.time = gen.time;
    info.rememberedCount = gen.remembered ? gen.remembered->Count() : 0;
    return info;
}

bool GC_InProgress() { return g_GCMark.inProgress; }
int32_t GC_GenerationToCollect() { return g_C.genToCollect; }
int32_t GC_LastCollected() { return g_C.lastCollected; }
int32_t GC_FrameCounter() { return g_C.frameCounter; }
bool GC_StatsValid() { return g_C.statsValid; }

bool GC_IsRemembered(int32_t g, const QVObjectBase* o) {
    if (g < 0 || g >= GC_GENERATIONS || !g_C.gens[g].remembered) return false;
    return g_C.gens[g].remembered->Lookup(o) != nullptr;
}

void GC_CountGenerations(int32_t counts[GC_GENERATIONS]) {
    for (int32_t g = 0; g < GC_GENERATIONS; ++g) counts[g] = 0;
    const GCRegistry& r = g_Registry;
    int32_t found = 0;
    for (int32_t i = 0; i < r.capacity && found < r.count; ++i) {
        QVObjectBase* o = r.slots[i];
        if (!o) continue;
        ++found;
        if (o->generation >= 0 && o->generation < GC_GENERATIONS) ++counts[o->generation];
    }
}
