// The collector: generations, remembered sets, the write barrier, incremental
// marking, the dispose pass, the sweep, promotion with registry compaction,
// and the choice of the next generation to collect.
#include "runtime/values/GC.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <typeinfo>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/GCInternal.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/core/Console.h"
#include "runtime/core/FrameTrace.h"

constinit GCMarkState g_GCMark;

namespace {

// Settings.
constexpr int32_t kClockCheckInterval = 32;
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
// Once the registry holds more than kHeapMark times the live set that the
// last collection of an old generation left, the next collection is of
// generation 3 and the collector paces itself: every step owes work in
// proportion to the objects registered since the step before, at the rate
// that finishes a whole collection of the old generations (its work
// estimated from the live set and the garbage) before the heap reaches
// kHeapGoal times the live set, with kPaceMargin to spare.
constexpr double kHeapMark = 1.25;
constexpr double kHeapGoal = 1.75;
constexpr double kPaceMargin = 1.5;
// A step's time (the main thread's CPU time), whatever it owes: kStepCap,
// plus kStepCapPerBirth microseconds for each of the first kStepCapKnee
// objects registered since the step before and kStepCapPerLaterBirth for
// each one after them, up to kStepCapMax: 1.5 ms at 1,000 a frame and
// 8.5 ms at 10,000, leaving room under 2 ms and 10 ms for what a step does
// past its last check of the clock (a page fault, a slice cut short). A
// collector that falls behind works up to that bound and owes the rest to
// the next steps; the heap grows meanwhile rather than one step finishing
// the collection (only a forced collection does that).
constexpr int64_t kStepCap = 850;
constexpr double kStepCapPerBirth = 0.65;
constexpr int64_t kStepCapKnee = 1000;
constexpr double kStepCapPerLaterBirth = 0.85;
constexpr int64_t kStepCapMax = 8500;
// Work owed is carried over at most this many steps' pace.
constexpr int64_t kDebtSteps = 8;
constexpr size_t kPrefetchAhead = 8;
// Elements of an array whose objects are fetched ahead of the one traced.
constexpr int32_t kElementsAhead = 16;
// Entries of a remembered set queued as roots before they are traced.
constexpr size_t kDrainRun = 512;
// Units of work, roughly of equal cost: a slot walked by the promotion or an
// entry drained is one, an object traced or swept costs several (their
// reads miss the caches).
constexpr int64_t kMarkUnits = 4;
constexpr int64_t kSweepUnits = 6;
// Elements of an array looked at in one run at most (32 of them a unit);
// long arrays are traced in runs so that the deadline can fall between
// them, each run resuming where the one before stopped.
constexpr int32_t kArrayRun = 256;
// Units spent tracing the objects of an array's elements that end a run
// early.
constexpr int64_t kRunMarkUnits = 32;
// Remembered sets are rebuilt at about this load when they are drained.
constexpr int32_t kSetSlack = 2;

// Where a collection stands. Every phase works in slices and resumes where
// the last step stopped:
//   Shrink   sparse remembered sets of the younger generations rebuilt smaller
//   Mark     the collected generation's set drained into a new one and queued
//            as roots, then the queue traced
//   Dispose  unmarked objects with a dispose handler looked for
//   Sweep    unmarked objects taken out of the registry and freed
//   Merge    the younger sets moved up a generation (g >= 2)
//   Promote  survivors promoted and the registry compacted (g >= 2)
enum class Phase : uint8_t { Idle, Shrink, Mark, Dispose, Sweep, Merge, Promote };

struct MarkEntry {
    void* pointer;    // the object, or a value cell when isValue is set; null once forgotten
    int32_t from;     // >= 0: the elements of the array pointer from this index on
    uint8_t isValue;
    uint8_t forced;
};

// A remembered set taken out of its generation while its entries are moved
// into generation target's set (and queued as roots when queue is set). Its
// entries are never moved meanwhile: an object that goes away only has its
// entry cleared, so the walk by bucket index sees every entry once.
struct Drain {
    GCObjectSet* source = nullptr;
    int32_t target = -1;
    int32_t pos = 0;
    bool queue = false;
    GCObjectSet* next = nullptr;  // drained into the same target after source
};

// The work of one step: units done, the quota of units it owes, and the
// clock it stops by (checked every kClockCheckInterval units).
struct Slice {
    int64_t start = 0;
    int64_t deadline = 0;
    int64_t cap = 0;
    int64_t quota = 0;
    int64_t done = 0;
    int32_t sinceCheck = 0;
    int64_t lastWall = 0;    // the monotonic clock when the thread's clock was last read
    int64_t lastCpu = 0;     // and what it read
    int64_t cpuAtStart = 0;  // the thread's clock when the step began
    bool forced = false;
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
    int32_t collectingFrame = 0;
    int32_t birthGeneration = 0;
    bool statsValid = false;
    bool multithreaded = true;
    bool threadInUse = true;
    int64_t targetFrameTime = 100;
    bool rootsForgotten = false;
    bool lastEndedByDispose = false;
    // The last collection to reach its dispose pass ended there, running
    // handlers: the next one sweeps whatever it finds, keeping the objects
    // whose handlers have not run yet (and what they reach) for one more.
    bool sweepOwed = false;
    bool handlersDeferred = false;  // the collection in progress keeps objects whose handlers are due
    int32_t disposeId = -2;  // cached during a dispose pass; -2 = look it up
    std::vector<QVObjectBase*> permanentRoots;
    std::vector<RValue*> rootCells;  // registered once, kept across restarts
    GCGeneration gens[GC_GENERATIONS];
    std::vector<MarkEntry> queue;
    size_t queuePos = 0;
    std::vector<uint32_t> bitmap;
    Phase phase = Phase::Idle;
    int32_t stepNumber = 0;         // +1 per call of the collection core
    int32_t shrinkGen = 0;          // Shrink: the next generation to look at
    int32_t cursor = 0;             // Dispose, Sweep, Promote: the next registry index
    int32_t sweepSeen = 0;          // Sweep: objects seen so far
    int32_t sweepEntryCount = 0;    // Sweep: registered objects when it began
    int32_t promoteHigh = -1;       // Merge, Promote: last index of the range walked
    int32_t promoteNext = 0;        // Promote: where the next survivor goes
    int32_t countAtStart = 0;       // registered objects when the collection began
    int64_t addedAtLastStep = 0;
    int64_t bornThisStep = 0;
    int64_t paceDebt = 0;
    int64_t collectionUnits = 0;    // units of work done by the collection in progress
    int32_t liveEstimate = 0;       // live objects after the last old collection; 0 unknown
    Drain drain;
    Slice slice;
    std::vector<std::pair<QVObjectBase*, RValue>> due;  // Dispose: handlers found so far
    std::vector<QVObjectBase*> swept;
    // The sweep in progress: whether its objects go to the thread (decided
    // when it begins), and on the main thread how far the walk, the dispose
    // members and the freeing of what it took out have come.
    bool sweepToThread = false;
    // On the main thread with no "dispose" member anywhere (its name is
    // unknown), the walk frees each object as it takes it out.
    bool sweepFreesAtOnce = false;
    bool sweepWalked = false;
    bool sweepDone = false;  // every object swept; the merge has not begun
    size_t sweepCursor = 0;
    size_t freeCursor = 0;
    DecrefList mainRecord;
    // Main-thread CPU microseconds spent in each phase (statistics).
    int64_t phaseMicros[GC_PHASES] = {};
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

bool BitSet(int32_t i) { return (g_C.bitmap[(size_t)(i >> 5)] & (1u << (i & 31))) != 0; }

bool HeapOver(double ratio) {
    return g_C.liveEstimate > 0 && (double)g_Registry.count > ratio * (double)g_C.liveEstimate;
}
bool HeapOverMark() { return HeapOver(kHeapMark); }

// ---- The step's budget ----

// The step's own time is the main thread's CPU time: a step that the
// machine takes the core from does not stop early for it (the heap would
// grow for a cost the collector did not have).
int64_t ThreadCpuMicros() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
}

void Slice_Begin(bool forced, int64_t quota) {
    Slice& s = g_C.slice;
    s.start = GC_NowMicros();
    int64_t cpu = ThreadCpuMicros();
    s.cpuAtStart = cpu;
    s.deadline = cpu + g_C.targetFrameTime;
    int64_t born = std::max<int64_t>(0, g_C.bornThisStep);
    int64_t cap = kStepCap + (int64_t)(kStepCapPerBirth * (double)std::min(born, kStepCapKnee) +
                                       kStepCapPerLaterBirth * (double)std::max<int64_t>(0, born - kStepCapKnee));
    s.cap = cpu + std::max<int64_t>(std::min(cap, kStepCapMax), g_C.targetFrameTime);
    s.lastWall = s.start;
    s.lastCpu = cpu;
    s.quota = quota;
    s.done = 0;
    s.sinceCheck = 0;
    s.forced = forced;
}

// Counts units of work done; true when the step must stop now. The clock is
// read where the work is done, every kClockCheckInterval units.
bool Slice_Spent(int64_t units) {
    Slice& s = g_C.slice;
    s.done += units;
    s.sinceCheck += (int32_t)units;
    if (s.forced || s.sinceCheck < kClockCheckInterval) return false;
    s.sinceCheck = 0;
    // Reading the thread's clock is a system call; the monotonic clock is
    // not, and the thread's time can not have run on further than it: the
    // thread's clock is read only once the bound it gives could have reached
    // the step's end.
    // The step ends once its time has reached the deadline, not once it is
    // past it: the clocks count whole microseconds, and with no time budget
    // (the deadline is the step's start) a fast core does several clock
    // checks' work within the microsecond it started in; the step stops at
    // its first check, whatever the core's speed.
    int64_t wall = GC_NowMicros();
    int64_t bound = s.lastCpu + (wall - s.lastWall);
    if (bound < s.cap && (s.done < s.quota || bound < s.deadline)) return false;
    int64_t now = ThreadCpuMicros();
    s.lastWall = wall;
    s.lastCpu = now;
    if (now >= s.cap) return true;
    return s.done >= s.quota && now >= s.deadline;
}

// The units of work of a whole collection of the old generations: every
// live object traced, every dead one swept, every registered one walked by
// the promotion.
int64_t OldCollectionUnits() {
    int64_t live = g_C.liveEstimate, count = g_Registry.count;
    return kMarkUnits * live + kSweepUnits * std::max<int64_t>(0, count - live) + 2 * count;
}

// The quota of the coming step: nothing while the heap is below its mark
// (the time budget alone rules), else the pace of registrations plus the
// debt. The pace is the work left of an old collection over the objects
// that may still be registered before the heap reaches its goal; a
// collection of a younger generation in progress counts as none done.
int64_t StepQuota() {
    int64_t born = g_Registry.added - g_C.addedAtLastStep;
    g_C.addedAtLastStep = g_Registry.added;
    g_C.bornThisStep = born;
    if (!HeapOverMark()) {
        g_C.paceDebt = 0;
        return 0;
    }
    bool old = g_C.phase != Phase::Idle && g_C.phase != Phase::Shrink && g_C.collectingGen >= 3;
    int64_t left = std::max<int64_t>(OldCollectionUnits() / 8,
                                     OldCollectionUnits() - (old ? g_C.collectionUnits : 0));
    double room = std::max(kHeapGoal * (double)g_C.liveEstimate - (double)g_Registry.count,
                           (double)g_C.liveEstimate / 16.0);
    int64_t pace = (int64_t)(kPaceMargin * (double)left * (double)std::max<int64_t>(0, born) / room) + 1;
    return pace + std::min(g_C.paceDebt, kDebtSteps * pace);
}

void Slice_End() {
    const Slice& s = g_C.slice;
    g_C.collectionUnits += s.done;
    // What a step owes is work of the collection in progress: a completed
    // one leaves nothing owed.
    bool owes = !s.forced && g_C.phase != Phase::Idle;
    g_C.paceDebt = owes ? std::max<int64_t>(0, s.quota - s.done) : 0;
}

// ---- Remembered sets ----

// Takes generation g's set out and leaves a new one in its place, sized for
// its count, into which the old one drains.
void Drain_Start(int32_t g, bool queue) {
    GCObjectSet* old = g_C.gens[g].remembered;
    g_C.gens[g].remembered = GC_TakeSet(std::max(16, old ? old->Count() * kSetSlack : 16));
    if (!old) return;
    g_C.drain = Drain{old, g, 0, queue};
}

// Moves (and queues) the entries of the drained set; true when it is empty.
// With paused given, a drain that queues stops (setting it) once kDrainRun
// entries wait in the queue, so that they are traced while their objects
// are still in the caches.
bool Drain_Step(bool* paused = nullptr) {
    Drain& d = g_C.drain;
    if (!d.source) return true;
    GCObjectSet* to = Remembered(d.target);
    auto* buckets = d.source->Buckets();
    int32_t cap = d.source->Capacity();
    while (d.pos < cap) {
        if (paused && d.queue && g_C.queue.size() - g_C.queuePos >= kDrainRun) {
            *paused = true;
            return false;
        }
        // The bucket each entry goes to, and the object it queues, are
        // fetched a few entries ahead; the run is traced while they are in.
        if (d.pos + (int32_t)kPrefetchAhead < cap) {
            const auto& next = buckets[d.pos + kPrefetchAhead];
            if (next.hash && next.value) {
                to->Prefetch(next.key);
                if (d.queue) {
                    // The object's first line, and its member map's lines
                    // that its tracing reads (kept in the object).
                    __builtin_prefetch(next.value);
                    ObjectBase_PrefetchMembers(next.value);
                }
            }
        }
        auto& b = buckets[d.pos++];
        int64_t units = (d.pos & 7) == 0 ? 1 : 0;
        if (b.hash && b.value) {
            to->Insert(b.key, b.value);
            if (d.queue) GC_MarkObject(b.value, true);
            units += 1;
        }
        if (units && Slice_Spent(units) && d.pos < cap) return false;
    }
    GCThread_Retire(d.source);
    if (d.next) {
        d.source = d.next;
        d.next = nullptr;
        d.pos = 0;
        return Drain_Step(paused);
    }
    d = Drain{};
    return true;
}

// Moves what is left of a drain at once (forced collections, resets).
void Drain_Finish() {
    bool saved = g_C.slice.forced;
    g_C.slice.forced = true;
    g_C.drain.queue = false;
    Drain_Step();
    g_C.slice.forced = saved;
}

void Drain_Drop() {
    delete g_C.drain.source;
    delete g_C.drain.next;
    g_C.drain = Drain{};
}

// An object is filed under its generation (a young object stored into an
// older one) or below it (an older container); during Merge and Promote
// under the generation it is about to have, one more. Promotion moves the
// sets up with the objects, so an object never filed as a container is in
// its own generation's set alone (or the next one's while promoting): one
// lookup, not one per younger set.
int32_t ForgetRange(const QVObjectBase* o, int32_t* low) {
    bool promoting = g_C.phase == Phase::Merge || g_C.phase == Phase::Promote;
    int32_t own = std::clamp<int32_t>(o->generation, 0, GC_GENERATIONS - 1);
    int32_t top = std::min(own + (promoting ? 1 : 0), GC_GENERATIONS - 1);
    *low = (o->flags & OBJECT_FLAG_REMEMBERED_CONTAINER) ? 0 : own;
    return top;
}

void ForgetInSets(QVObjectBase* o) {
    if (!(o->flags & OBJECT_FLAG_REMEMBERED)) return;
    int32_t low;
    int32_t top = ForgetRange(o, &low);
    for (int32_t g = low; g <= top; ++g) {
        GCObjectSet* set = g_C.gens[g].remembered;
        if (set && set->Count()) set->Remove(o);
    }
    for (GCObjectSet* set : {g_C.drain.source, g_C.drain.next})
        if (set)
            if (QVObjectBase** entry = set->Lookup(o)) *entry = nullptr;
}

// The buckets ForgetInSets will look at, for a forgetting soon after.
void PrefetchRememberedEntry(const QVObjectBase* o) {
    if (!(o->flags & OBJECT_FLAG_REMEMBERED)) return;
    int32_t low;
    int32_t top = ForgetRange(o, &low);
    for (int32_t g = low; g <= top; ++g)
        if (GCObjectSet* set = g_C.gens[g].remembered)
            if (set->Count()) set->Prefetch(o);
}

// During Merge and Promote the sets already stand as they will after the
// promotion: the barrier files an object under the generation it will have.
int32_t FutureGeneration(const QVObjectBase* o) {
    if (g_C.phase != Phase::Merge && g_C.phase != Phase::Promote) return o->generation;
    bool walked = o->registrySlot >= g_C.cursor && o->registrySlot <= g_C.promoteHigh;
    return walked && o->generation < g_C.collectingGen - 1 ? o->generation + 1 : o->generation;
}

// ---- Collection lifecycle ----

// The generation's record started anew; its remembered set is emptied too
// unless keepRemembered is set (objects that outlive the reset keep their
// generations, and an old one's references to younger ones stay covered).
void ResetGenerationRecord(int32_t g, bool keepRemembered = false) {
    GCGeneration& gen = g_C.gens[g];
    gen.roots.clear();
    if (gen.remembered && !keepRemembered) gen.remembered->Clear();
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
    g_C.phase = Phase::Idle;
    g_C.due.clear();
    Registry_SetReservedRange(0, 0);
}

// Ends a collection that has freed nothing yet (Shrink, Mark, Dispose).
void AbandonCollection() {
    if (g_C.phase == Phase::Idle) return;
    Drain_Finish();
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

// A plain struct freed on the main thread gets its "dispose" method called
// while its members are still there (id: the variable id of "dispose").
void RunDisposeMember(QVObjectBase* o, int32_t id) {
    if (id < 0 || o->objectKind != OBJECT_KIND_STRUCT || o->slots) return;
    RValue* member = ObjectBase_FindSlot(o, id);
    if (member && RValue_Kind(*member) == VALUE_OBJECT && JS_IsCallable(member)) CallHandler(o, *member);
}

void QueueRoot(QVObjectBase* o, GCGeneration& R, int32_t g) {
    if (!o || o->generation > g) return;
    R.roots.push_back(o);
    GC_MarkObject(o, true);
}

void QueueRoots(GCGeneration& R, int32_t g) {
    R.roots.clear();
    if (g_C.rootsForgotten) return;
    // The global object, the container and the added roots, whenever they
    // lie in the collected generations (older ones are covered by the
    // remembered sets).
    QueueRoot(g_GlobalObject, R, g);
    QueueRoot(g_ObjectContainer, R, g);
    for (QVObjectBase* o : g_C.permanentRoots) QueueRoot(o, R, g);
    // Queued again at every slice of marking, so a cell that took another
    // object between slices has it traced before marking ends.
    for (const RValue* cell : g_C.rootCells) QueueRoot(GC_ObjectOf(cell), R, g);
}

// What the root cells hold is about to be freed with everything else.
void ReleaseRootCells() {
    for (RValue* cell : g_C.rootCells) RValue_SetUndefined(cell);
}

// The smallest minSlot and the largest maxSlot of generations 0 to g; their
// ranges emptied when reset is set.
void SlotSpan(int32_t g, bool reset, int32_t* low, int32_t* high) {
    *low = 0x7FFFFFFF;
    *high = -1;
    for (int32_t k = 0; k <= g; ++k) {
        *low = std::min(*low, g_C.gens[k].minSlot);
        *high = std::max(*high, g_C.gens[k].maxSlot);
        if (!reset) continue;
        g_C.gens[k].minSlot = 0x7FFFFFFF;
        g_C.gens[k].maxSlot = -1;
    }
}

// The start of a collection of g: a new cycle, the sweep window, and the
// generation's remembered set drained into a new one as the first roots.
bool StartCollection(int32_t g, int32_t frame) {
    if (g < 0 || g > 4) return false;
    ++g_GCMark.cycle;
    g_C.collectingGen = g;
    g_C.collectingFrame = frame;
    g_C.gens[g].time = 0;
    g_C.countAtStart = g_Registry.count;
    g_C.collectionUnits = 0;
    int32_t low, high;
    SlotSpan(g, false, &low, &high);
    if (high < 0) low = high = 0;
    else high = high + 1;
    GC_ClearMarkQueue();
    g_C.bitmap.assign(((size_t)g_Registry.capacity + 31) / 32, 0);
    Registry_SetReservedRange(low, high);
    g_GCMark.inProgress = true;
    g_GCMark.markedCount = 0;
    g_GCMark.markLimit = g;
    g_C.phase = Phase::Mark;
    Drain_Start(g, true);
    return true;
}

// ---- Phases. Each returns true when its work is done, false when the step
// must stop (the next step resumes it). ----

// Sparse remembered sets of the generations below the one to collect are
// rebuilt at a capacity that fits their count.
bool Phase_Shrink() {
    for (;;) {
        if (!Drain_Step()) return false;
        int32_t k = g_C.shrinkGen;
        if (k >= g_C.genToCollect) return true;
        ++g_C.shrinkGen;
        GCObjectSet* set = g_C.gens[k].remembered;
        if (set && set->Capacity() > 16 && set->Count() * 16 < set->Capacity()) Drain_Start(k, false);
    }
}

// Traces an object now, as its queue entry would later (what it refers to
// is queued): nothing when it is queued or marked already, or older than
// the generation being collected. True when it was traced.
bool TraceNow(QVObjectBase* o, uint32_t* bitmap, int32_t bits) {
    if ((o->flags & OBJECT_FLAG_MARK_QUEUED) || MarkedThisCycle(o) || o->generation > g_GCMark.markLimit) return false;
    g_GCMark.forceMark = false;
    return o->Mark(bitmap, bits);
}

// Traces one queue entry (or one run of an array's elements); the units of
// work it took.
int64_t MarkEntryStep(int32_t bits) {
    MarkEntry& e = g_C.queue[g_C.queuePos];
    if (!e.pointer) {
        ++g_C.queuePos;
        return 1;
    }
    if (e.isValue) {
        const RValue* cell = (const RValue*)e.pointer;
        ++g_C.queuePos;
        GC_MarkQueuedValue(cell);
        return 1;
    }
    auto* o = (QVObjectBase*)e.pointer;
    if (e.from < 0) {
        bool forced = e.forced != 0;
        ++g_C.queuePos;
        o->flags &= ~OBJECT_FLAG_MARK_QUEUED;  // an array's Mark queues its elements under the flag again
        g_GCMark.forceMark = forced;
        o->Mark(g_C.bitmap.data(), bits);
        g_GCMark.forceMark = false;
        return kMarkUnits;
    }
    // A run of elements. An array left half traced by an earlier step is
    // resumed where it stopped: a store since then ran the barrier (the
    // array is marked), and an element moved without one (an insertion or
    // deletion shifting the rest, a reversal) had the untraced part queued
    // before it moved (GC_ElementsMoving).
    auto* a = static_cast<RefDynamicArrayOfRValue*>(o);
    int32_t from = e.from;
    int32_t end = std::min(a->length, from + kArrayRun);
    // An element's object is traced at once, while the lines its tracing
    // reads (its header and its member map) are in: they are fetched for the
    // objects kElementsAhead elements on (past this run's end as well), so
    // that their reads overlap. What it refers to is queued. The run ends
    // once its tracing has come to kRunMarkUnits, so that the clock is
    // looked at between runs.
    const int32_t fetchEnd = std::min(a->length, end + kElementsAhead);
    uint32_t* bitmap = g_C.bitmap.data();
    int64_t traced = 0;
    int32_t i = from;
    while (i < end) {
        if (i + kElementsAhead < fetchEnd)
            if (QVObjectBase* next = GC_ObjectOf(&a->elements[i + kElementsAhead])) {
                __builtin_prefetch(next);
                ObjectBase_PrefetchMembers(next);
            }
        QVObjectBase* x = GC_ObjectOf(&a->elements[i++]);
        if (x && TraceNow(x, bitmap, bits) && (traced += kMarkUnits) >= kRunMarkUnits) break;
    }
    end = i;
    MarkEntry& again = g_C.queue[g_C.queuePos];  // the queue may have grown
    if (end < a->length) {
        again.from = end;
    } else {
        a->flags &= ~OBJECT_FLAG_MARK_QUEUED;
        ++g_C.queuePos;
    }
    return 1 + std::max(0, end - from) / 32 + traced;
}

void PrefetchMembers(const MarkEntry& e) {
    if (!e.pointer || e.isValue || e.from >= 0) return;
    ObjectBase_PrefetchMembers((QVObjectBase*)e.pointer);
}

// What freeing the object's members reads first: its member map, when the
// object keeps it inside itself.
void PrefetchObjectMembers(const QVObjectBase* o) { ObjectBase_PrefetchMembers(o); }

// The object's first lines and its member map when kept in the object.
void PrefetchObject(QVObjectBase* o) {
    ObjectBase_Prefetch(o);
    ObjectBase_PrefetchMembers(o);
}

// Waits for the thread's batch (a step that still owes work within its
// time); true once it is finished and its record processed.
bool WaitForTheThreadsBatch() {
    const Slice& slice = g_C.slice;
    if (slice.forced) return GCThread_Sync(true);
    return GCThread_SyncUntil(slice.done < slice.quota ? GC_NowMicros() + (slice.cap - ThreadCpuMicros()) : 0);
}

// Traces the queue until it is empty (true) or the step must stop; the
// queue restarts at its front once all of it is traced.
bool Mark_Trace() {
    GCRegistry& r = g_Registry;
    size_t words = ((size_t)r.capacity + 31) / 32;
    if (g_C.bitmap.size() < words) g_C.bitmap.resize(words, 0);
    int32_t bits = (int32_t)std::min<size_t>(g_C.bitmap.size() * 32, (size_t)r.capacity);
    while (g_C.queuePos < g_C.queue.size()) {
        // The heap is far larger than the caches: fetching the objects a few
        // entries ahead lets their reads overlap.
        // The object's own lines come first; half way there, its member
        // buckets and its inline member cells, which it points to.
        size_t ahead = g_C.queuePos + kPrefetchAhead;
        if (ahead < g_C.queue.size() && g_C.queue[ahead].pointer) __builtin_prefetch(g_C.queue[ahead].pointer);
        size_t near = g_C.queuePos + kPrefetchAhead / 2;
        if (near < g_C.queue.size()) PrefetchMembers(g_C.queue[near]);
        if (Slice_Spent(MarkEntryStep(bits))) return false;
    }
    g_C.queue.clear();
    g_C.queuePos = 0;
    return true;
}

bool Phase_Mark() {
    GCGeneration& R = g_C.gens[g_C.collectingGen];
    QueueRoots(R, g_C.collectingGen);
    // The remembered set's entries are queued a run at a time, each run
    // traced before the next is queued.
    for (;;) {
        bool paused = false;
        bool drained = Drain_Step(&paused);
        if (!drained && !paused) return false;
        if (!Mark_Trace()) return false;
        if (drained) break;
    }
    GCRegistry& r = g_Registry;
    // The thread's previous batch must be finished (and its record processed)
    // before this collection frees anything: on the main thread before the
    // sweep; for the thread, before its batch is handed over, so that a
    // thread kept from its core holds back only the freeing, not the walk.
    // On a single core the thread's freeing would only take turns with the
    // steps, past their bounds: the main thread frees within them.
    g_C.threadInUse = g_C.multithreaded && GC_ThreadHasACoreOfItsOwn();
    if (!(g_C.threadInUse && GC_ThreadRunning()) && !WaitForTheThreadsBatch()) return false;
    g_C.cursor = r.reservedLow;
    g_C.due.clear();
    return true;
}

// Unmarked objects of the collected generations that have a dispose handler
// not yet run. True when the scan is done.
bool Phase_Dispose() {
    const GCRegistry& r = g_Registry;
    int32_t g = g_C.collectingGen;
    g_C.disposeId = Variable_FindSlotIdForName("@@Dispose@@");
    int32_t high = std::min(r.reservedHigh, r.capacity);
    // No member has ever had the handler's name: no object has one, and
    // the scan only walks on.
    const bool none = g_C.disposeId < 0;
    bool done = true;
    if (none) {
        // A word of the bitmap (32 slots) per unit, as the scan counts them.
        for (int32_t& i = g_C.cursor; i < high;) {
            i = std::min(high, (i | 31) + 1);
            if (Slice_Spent(1) && i < high) {
                done = false;
                break;
            }
        }
        g_C.disposeId = -2;
        return done;
    }
    // Only an object that has had a member made under the handler's name
    // can hold one: the registry's bits tell which, and only the unmarked
    // ones among them are read.
    if (g_C.disposeId == g_GCDisposeMemberId) {
        for (int32_t& i = g_C.cursor; i < high;) {
            int32_t w = i >> 5, last = std::min(high, w * 32 + 32);
            uint32_t span = (last - i >= 32 ? 0xFFFFFFFFu : ((1u << (last - i)) - 1u)) << (i & 31);
            for (uint32_t c = r.disposeBits[(size_t)w] & ~g_C.bitmap[(size_t)w] & span; c; c &= c - 1) {
                QVObjectBase* o = r.slots[w * 32 + __builtin_ctz(c)];
                if (o && o->generation <= g && !(o->flags & OBJECT_FLAG_DISPOSED)) {
                    RValue* handler = o->GetDisposeHandler();
                    if (handler && handler->kind != VALUE_UNSET) g_C.due.emplace_back(o, *handler);
                }
            }
            i = last;
            if (Slice_Spent(1) && i < high) {
                done = false;
                break;
            }
        }
        g_C.disposeId = -2;
        return done;
    }
    for (int32_t& i = g_C.cursor; i < high; ++i) {
        if ((i & 31) == 0 && i + 32 <= high && g_C.bitmap[(size_t)(i >> 5)] == 0xFFFFFFFFu) {
            i += 31;
        } else if (!BitSet(i)) {
            int32_t ahead = i + (int32_t)kPrefetchAhead;
            if (ahead < high && r.slots[ahead] && !BitSet(ahead)) PrefetchObject(r.slots[ahead]);
            QVObjectBase* o = r.slots[i];
            if (o && o->generation <= g && !(o->flags & OBJECT_FLAG_DISPOSED)) {
                RValue* handler = o->GetDisposeHandler();
                if (handler && handler->kind != VALUE_UNSET) g_C.due.emplace_back(o, *handler);
            }
        }
        if ((i & 31) == 31 && Slice_Spent(1)) {
            ++i;
            done = false;
            break;
        }
    }
    g_C.disposeId = -2;
    return done;
}

// The handlers found run now and the collection ends without sweeping.
bool RunDueHandlers() {
    if (g_C.due.empty()) return false;
    std::vector<std::pair<QVObjectBase*, RValue>> due;
    due.swap(g_C.due);
    for (auto& entry : due) entry.first->flags |= OBJECT_FLAG_DISPOSED;
    EndCollection();
    for (auto& [o, handler] : due) CallHandler(o, handler);
    return true;
}

void Sweep_Begin() {
    g_GCMark.inProgress = false;  // marking is over; the barrier only files objects now
    g_GCMark.markLimit = 5;
    g_C.gens[g_C.collectingGen].freed = 0;
    g_C.sweepSeen = 0;
    g_C.sweepEntryCount = g_Registry.count;
    g_C.cursor = g_Registry.reservedLow;
    g_C.swept.clear();
    g_C.sweepToThread = g_C.threadInUse && GC_ThreadRunning();
    g_C.sweepFreesAtOnce = !g_C.sweepToThread && Variable_FindSlotIdForName("dispose") < 0;
    g_C.sweepWalked = false;
    g_C.sweepDone = false;
    g_C.sweepCursor = g_C.freeCursor = 0;
    // Room for every object the sweep may take out, made now: a list that
    // grew as it filled would copy itself (and fault its new pages in) in
    // one go, inside a slice.
    if (!g_C.sweepFreesAtOnce) g_C.swept.reserve((size_t)std::max(0, g_C.sweepEntryCount - g_GCMark.markedCount));
}

// The main thread's end of a sweep, once the walk has taken every doomed
// object out of the registry: first every "dispose" member runs and every
// weak reference is cleared, so a dispose member still finds what its
// struct refers to, then the objects are freed. Both go in slices; the
// first frees nothing, so nothing is freed before every member has run.
// True when all is freed.
bool Sweep_FinishOnMain() {
    std::vector<QVObjectBase*>& out = g_C.swept;
    const int32_t disposeId = Variable_FindSlotIdForName("dispose");
    while (g_C.sweepCursor < out.size()) {
        // Detached first: a member that makes the collector finish this
        // sweep from inside it leaves nothing here to touch afterwards.
        size_t ahead = g_C.sweepCursor + kPrefetchAhead;
        if (ahead < out.size()) __builtin_prefetch(out[ahead]);
        QVObjectBase* o = out[g_C.sweepCursor++];
        o->Detach();
        RunDisposeMember(o, disposeId);
        if (Slice_Spent(1)) return false;
    }
    while (g_C.freeCursor < out.size()) {
        // The object a long way ahead is fetched; half way there, what its
        // members' freeing reads.
        size_t far = g_C.freeCursor + 2 * kPrefetchAhead;
        if (far < out.size()) __builtin_prefetch(out[far]);
        if (g_C.freeCursor + kPrefetchAhead < out.size()) PrefetchObjectMembers(out[g_C.freeCursor + kPrefetchAhead]);
        GC_FreeSwept(out[g_C.freeCursor++], &g_C.mainRecord, false);
        if (Slice_Spent(kSweepUnits)) {
            GC_ProcessRecord(&g_C.mainRecord);
            return false;
        }
    }
    // Arrays freed here are deleted only now: a member of an object freed by
    // a later slice could still hold a count on one.
    GC_ProcessRecord(&g_C.mainRecord);
    GC_DeleteRecordArrays(&g_C.mainRecord);
    out.clear();
    g_C.sweepCursor = g_C.freeCursor = 0;
    return true;
}

// Takes the object at index i out of the registry; on the thread's path and
// when the walk frees at once it is detached (its weak references cleared)
// here, while its lines are in the caches, and in the second case freed.
void SweepOne(int32_t i) {
    QVObjectBase* o = g_Registry.slots[i];
    if (o->registrySlot != i)
        RunnerConsole.Output("Entry in wrong slot - entry = %d, actual = %d\n", o->registrySlot, i);
    Registry_RemoveAt(i);
    o->registrySlot = -1;
    o->flags |= OBJECT_FLAG_SWEPT;
    if (o == g_ObjectContainer) g_ObjectContainer = nullptr;
    if (o == g_GlobalObject) g_GlobalObject = nullptr;
    ++g_C.gens[g_C.collectingGen].freed;
    if (g_C.sweepFreesAtOnce) {
        o->Detach();
        GC_FreeSwept(o, &g_C.mainRecord, false);
        return;
    }
    if (g_C.sweepToThread) o->Detach();
    g_C.swept.push_back(o);
}

// Unmarked objects of the collected generations in the window leave the
// registry a word of the bitmap at a time; the walk ends early once every
// object registered when it began has been seen.
// The walk's objects go to the thread once its batch before is finished;
// to the main thread's end of a sweep when the thread stopped meanwhile.
bool Sweep_HandToThread() {
    if (!GC_ThreadRunning()) {
        g_C.sweepToThread = false;
        return Sweep_FinishOnMain();
    }
    if (!WaitForTheThreadsBatch()) return false;
    GCThread_Post(g_C.swept);
    g_C.swept.clear();
    return true;
}

bool Phase_Sweep() {
    if (g_C.sweepWalked) return g_C.sweepToThread ? Sweep_HandToThread() : Sweep_FinishOnMain();
    GCRegistry& r = g_Registry;
    int32_t g = g_C.collectingGen;
    int32_t high = std::min(r.reservedHigh, r.capacity);
    bool done = true;
    while (g_C.cursor < high && g_C.sweepSeen < g_C.sweepEntryCount) {
        int32_t w = g_C.cursor >> 5;
        int32_t last = std::min(high, w * 32 + 32);
        // The slots of the word from the cursor to last: the marked ones are
        // counted as seen without being read, the others visited one by one.
        uint32_t span = (last - g_C.cursor >= 32 ? 0xFFFFFFFFu : ((1u << (last - g_C.cursor)) - 1u))
                        << (g_C.cursor & 31);
        uint32_t word = g_C.bitmap[(size_t)w];
        int64_t units = 1;
        g_C.sweepSeen += __builtin_popcount(word & span);
        // Only unmarked objects are fetched ahead (a marked one is never
        // read): the next word's, with the members that freeing them reads,
        // and for this word's, now in, the buckets of the remembered sets
        // they are taken out of.
        if (last < high) {
            uint32_t nextSpan = high - last >= 32 ? 0xFFFFFFFFu : ((1u << (high - last)) - 1u);
            for (uint32_t ahead = ~g_C.bitmap[(size_t)w + 1] & nextSpan; ahead; ahead &= ahead - 1)
                if (QVObjectBase* n = r.slots[last + __builtin_ctz(ahead)]) {
                    __builtin_prefetch(n);
                    if (g_C.sweepFreesAtOnce) PrefetchObjectMembers(n);
                }
        }
        for (uint32_t dead = ~word & span; dead; dead &= dead - 1)
            if (QVObjectBase* n = r.slots[w * 32 + __builtin_ctz(dead)]) PrefetchRememberedEntry(n);
        for (uint32_t dead = ~word & span; dead; dead &= dead - 1) {
            int32_t i = w * 32 + __builtin_ctz(dead);
            QVObjectBase* o = r.slots[i];
            if (!o) continue;
            ++g_C.sweepSeen;
            if (o->generation > g) continue;
            SweepOne(i);
            units += kSweepUnits;
        }
        g_C.cursor = last;
        if (Slice_Spent(units)) {
            done = g_C.cursor >= high || g_C.sweepSeen >= g_C.sweepEntryCount;
            break;
        }
    }
    if (g_C.sweepFreesAtOnce) {
        GC_ProcessRecord(&g_C.mainRecord);
        if (!done) return false;
        // Arrays freed here are deleted only now: a member of an object
        // freed by a later slice could still hold a count on one.
        GC_DeleteRecordArrays(&g_C.mainRecord);
        return true;
    }
    if (!g_C.sweepToThread) {
        if (!done) return false;
        g_C.sweepWalked = true;
        return Sweep_FinishOnMain();
    }
    if (!done) return false;
    g_C.sweepWalked = true;
    return Sweep_HandToThread();
}

// The younger sets move up a generation: set g-2 drains into set g-1 and the
// ones below it move up whole. From here on the sets, the slot ranges and
// the barrier stand as they will after the promotion, whose range
// [cursor, promoteHigh] is kept free of new objects.
void Merge_Begin() {
    int32_t g = g_C.collectingGen;
    GCObjectSet* source = g_C.gens[g - 2].remembered;
    for (int32_t n = g - 2; n >= 1; --n) g_C.gens[n].remembered = g_C.gens[n - 1].remembered;
    g_C.gens[0].remembered = nullptr;
    // Both sets drain into a new one sized for them: one that grew as it
    // filled would rehash every entry at once.
    if (source) {
        GCObjectSet* existing = g_C.gens[g - 1].remembered;
        int32_t need = source->Count() + (existing ? existing->Count() : 0);
        g_C.gens[g - 1].remembered = GC_TakeSet(std::max(16, need * kSetSlack));
        g_C.drain = Drain{source, g - 1, 0, false, existing};
    }
    int32_t low, high;
    SlotSpan(g, true, &low, &high);
    high = std::min(high, g_Registry.capacity - 1);
    g_C.cursor = g_C.promoteNext = std::max(low, 0);
    g_C.promoteHigh = high;
    Registry_SetReservedRange(g_C.cursor, high + 1);
}

// Survivors below g - 1 move up a generation; every object of the range
// moves down to the lowest free index, and the ranges are rebuilt.
bool Phase_Promote() {
    GCRegistry& r = g_Registry;
    int32_t g = g_C.collectingGen;
    int32_t& m = g_C.cursor;
    while (m <= g_C.promoteHigh) {
        int32_t ahead = m + (int32_t)kPrefetchAhead;
        if (ahead <= g_C.promoteHigh && r.slots[ahead]) __builtin_prefetch(r.slots[ahead]);
        QVObjectBase* o = r.slots[m];
        if (o) {
            if (o->generation < g - 1) ++o->generation;
            if (g_C.promoteNext < m) Registry_Move(m, g_C.promoteNext);
            GC_ExtendSlotRange(o->generation, o->registrySlot);
            g_C.promoteNext = o->registrySlot + 1;
        }
        ++m;
        if ((o || (m & 31) == 0) && Slice_Spent(1) && m <= g_C.promoteHigh) return false;
    }
    r.freeStack.clear();
    r.lowestFree = 0x7FFFFFFF;
    return true;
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
    R.time += now - g_C.slice.start;
}

void FinishCollection() {
    int32_t g = g_C.collectingGen;
    UpdateStatistics(g_C.gens[g], g, g_C.collectingFrame, GC_NowMicros());
    // The live set as this collection found it: of the objects registered
    // when it began, those it did not free (the ones born since are not
    // judged yet).
    if (g >= 3 || g_C.liveEstimate == 0)
        g_C.liveEstimate = std::max<int32_t>(1, g_C.countAtStart - g_C.gens[g].freed);
    EndCollection();
    g_C.statsValid = true;
}

// The generation the next per-frame step collects, after G completed.
int32_t NextGeneration(int32_t G) {
    GCGeneration& R = g_C.gens[G];
    if (HeapOverMark()) return 3;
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
    ForgetInSets(o);
    if (o->flags & OBJECT_FLAG_MARK_QUEUED) {
        for (size_t i = g_C.queuePos; i < g_C.queue.size(); ++i)
            if (!g_C.queue[i].isValue && g_C.queue[i].pointer == o) g_C.queue[i].pointer = nullptr;
        o->flags &= ~OBJECT_FLAG_MARK_QUEUED;
    }
    auto& due = g_C.due;
    if (!due.empty())
        due.erase(std::remove_if(due.begin(), due.end(), [o](const auto& entry) { return entry.first == o; }),
                  due.end());
    auto& roots = g_C.permanentRoots;
    roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
}

constinit int32_t g_GCDisposeMemberId = -1;

void GC_SetDisposeMemberId(int32_t id) { g_GCDisposeMemberId = id; }

void GC_NoteDisposeMember(QVObjectBase* o) {
    o->flags |= OBJECT_FLAG_DISPOSE_MEMBER;
    int32_t i = o->registrySlot;
    if (i >= 0 && i < g_Registry.capacity && g_Registry.slots[i] == o) Registry_SetDisposeBit(i, true);
}

int32_t GC_DisposeMemberId() {
    return g_C.disposeId != -2 ? g_C.disposeId : Variable_FindSlotIdForName("@@Dispose@@");
}

const char* GC_PhaseNameOf(int phase) {
    static const char* const kNames[GC_PHASES] = {"idle", "shrink", "mark", "dispose", "sweep", "merge", "promote"};
    return phase >= 0 && phase < GC_PHASES ? kNames[phase] : "";
}
const char* GC_PhaseName() { return GC_PhaseNameOf((int)g_C.phase); }

void GC_TakePhaseTimes(int64_t micros[GC_PHASES]) {
    for (int i = 0; i < GC_PHASES; ++i) {
        micros[i] = g_C.phaseMicros[i];
        g_C.phaseMicros[i] = 0;
    }
}

bool GC_IsDoomed(const QVObjectBase* o) {
    if (!o) return false;
    // Taken out by the sweep, waiting to be freed (its "dispose" member may
    // be running, or its slice has not reached its detaching yet).
    if (o->flags & OBJECT_FLAG_SWEPT) return true;
    return g_C.phase == Phase::Sweep && InSweepWindow(o) && !MarkedThisCycle(o) &&
           o->generation <= g_C.collectingGen;
}

// ---------------------------------------------------------------------------
// Marking

void GC_MarkObject(QVObjectBase* o, bool forced) {
    if (!o || !g_GCMark.inProgress) return;
    if (o->flags & OBJECT_FLAG_MARK_QUEUED) return;
    if (MarkedThisCycle(o)) return;
    if (!forced && o->generation > g_GCMark.markLimit) return;
    o->flags |= OBJECT_FLAG_MARK_QUEUED;
    g_C.queue.push_back({o, -1, 0, (uint8_t)(forced ? 1 : 0)});
}

bool GC_QueueElements(QVObjectBase* array) {
    if (!g_GCMark.inProgress || g_C.phase != Phase::Mark) return false;
    array->flags |= OBJECT_FLAG_MARK_QUEUED;
    g_C.queue.push_back({array, 0, 0, 0});
    return true;
}

void GC_ElementsMoving(QVObjectBase* array) {
    // Only the entry at the front of the queue can have been traced part way.
    if (!(array->flags & OBJECT_FLAG_MARK_QUEUED) || !g_GCMark.inProgress || g_C.queuePos >= g_C.queue.size()) return;
    MarkEntry& e = g_C.queue[g_C.queuePos];
    if (e.pointer != array || e.isValue || e.from <= 0) return;
    // The elements not traced yet are queued where they stand now, and the
    // array counts as traced: what comes into it later runs the barrier.
    int32_t from = e.from;
    e.pointer = nullptr;
    array->flags &= ~OBJECT_FLAG_MARK_QUEUED;
    auto* a = static_cast<RefDynamicArrayOfRValue*>(array);
    for (int32_t i = from; i < a->length; ++i) GC_MarkValue(&a->elements[i]);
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
    int32_t sg = FutureGeneration(s), cg = FutureGeneration(c);
    if (sg < cg && sg >= 0) {
        s->flags |= OBJECT_FLAG_REMEMBERED;
        if (sg + 1 < cg) c->flags |= OBJECT_FLAG_REMEMBERED | OBJECT_FLAG_REMEMBERED_CONTAINER;
        Remembered(sg)->Insert(s, s);
        if (!queued && candidate) GC_MarkObject(s, false);
        int32_t top = std::min(cg, GC_GENERATIONS);
        for (int32_t k = sg + 1; k < top; ++k) Remembered(k)->Insert(c, c);
    }
}

// ---------------------------------------------------------------------------
// Collection

namespace {

// Runs the phases of the collection in progress until the step's budget is
// spent or the collection completes (or ends early by a dispose handler).
bool RunPhase();

// Runs the phases of the collection in progress until the step's budget is
// spent or the collection completes (or ends early by a dispose handler).
// Each phase's CPU time is added to its total as the phase changes.
void RunPhases() {
    int64_t t = ThreadCpuMicros();
    for (;;) {
        Phase before = g_C.phase;
        if (before == Phase::Idle) return;
        bool more = RunPhase();
        int64_t now = ThreadCpuMicros();
        g_C.phaseMicros[(int)before] += now - t;
        t = now;
        if (!more) return;
    }
}

// A phase that begins by making a large remembered set (its buckets
// cleared at once, a few milliseconds for the largest) begins at the start
// of a step, where the step's bound counts it, rather than past the work
// of one that is under way.
constexpr int32_t kLargeSetEntries = 1 << 15;
bool LargeSetWaits(const GCObjectSet* a, const GCObjectSet* b) {
    if (g_C.slice.forced || g_C.slice.done == 0) return false;
    return (a ? a->Count() : 0) + (b ? b->Count() : 0) >= kLargeSetEntries;
}

// Runs the phase in progress for the step; true when it ended and the next
// one begins now.
bool RunPhase() {
    switch (g_C.phase) {
    case Phase::Idle:
        return false;
    case Phase::Shrink:
        if (!Phase_Shrink()) return false;
        if (LargeSetWaits(g_C.gens[g_C.genToCollect].remembered, nullptr)) return false;
        if (!StartCollection(g_C.genToCollect, g_C.frameCounter)) {
            g_C.phase = Phase::Idle;
            return false;
        }
        return true;
    case Phase::Mark:
        if (!Phase_Mark()) return false;
        g_C.phase = Phase::Dispose;
        return true;
    case Phase::Dispose:
        // Something stored since the last step may have queued objects
        // (a weak reference read): marking is not over yet. A root cell
        // or permanent root set since then runs no barrier, so the roots
        // are queued again first.
        QueueRoots(g_C.gens[g_C.collectingGen], g_C.collectingGen);
        if (g_C.queuePos < g_C.queue.size()) {
            g_C.phase = Phase::Mark;
            return true;
        }
        if (!Phase_Dispose()) return false;
        // Garbage that keeps bringing new handlers would otherwise end
        // every collection here, and the heap would grow without end.
        if (g_C.sweepOwed && !g_C.due.empty()) {
            g_C.handlersDeferred = true;
            for (auto& entry : g_C.due) GC_MarkObject(entry.first, true);
            g_C.due.clear();
            g_C.phase = Phase::Mark;
            return true;
        }
        if (RunDueHandlers()) {
            g_C.lastEndedByDispose = true;
            g_C.sweepOwed = true;
            return false;
        }
        g_C.sweepOwed = false;
        Sweep_Begin();
        g_C.phase = Phase::Sweep;
        return true;
    case Phase::Sweep:
        if (!g_C.sweepDone) {
            if (!Phase_Sweep()) return false;
            g_C.sweepDone = true;
            if (g_C.collectingGen < 2) {
                FinishCollection();
                return false;
            }
            if (LargeSetWaits(g_C.gens[g_C.collectingGen - 2].remembered, g_C.gens[g_C.collectingGen - 1].remembered))
                return false;
        }
        Merge_Begin();
        g_C.phase = Phase::Merge;
        return true;
    case Phase::Merge:
        if (!Drain_Step()) return false;
        g_C.phase = Phase::Promote;
        return true;
    case Phase::Promote:
        if (!Phase_Promote()) return false;
        FinishCollection();
        return false;
    }
    return false;
}

void CollectGeneration(int32_t g, int32_t frame, bool forced) {
    if (!g_C.present) return;
    ++g_C.stepNumber;
    Slice_Begin(forced, StepQuota());
    if (g_C.phase == Phase::Idle) {
        g_C.lastEndedByDispose = false;
        g_C.handlersDeferred = false;
        if (!StartCollection(g, frame)) return;
    } else if (g_C.phase == Phase::Mark || g_C.phase == Phase::Dispose) {
        g_C.lastEndedByDispose = false;
    }
    Phase before = g_C.phase;
    bool collecting = before != Phase::Shrink;
    RunPhases();
    if (collecting && g_C.phase != Phase::Idle) g_C.gens[g_C.collectingGen].time += GC_NowMicros() - g_C.slice.start;
    Slice_End();
}

// A step after which no collection is in progress: the bookkeeping of a
// completed collection (unless it ended early by a dispose handler, which
// the frame counter counts the same way).
void CompleteStep() {
    int32_t G = g_C.collectingGen;
    g_C.lastCollected = G;
    g_C.genToCollect = NextGeneration(G);
    ++g_C.frameCounter;
}

// Before a forced collection: one that has begun freeing is run to its end,
// one that has not is abandoned.
void SettleCollection() {
    if (g_C.phase == Phase::Idle) return;
    if (g_C.phase < Phase::Sweep) {
        AbandonCollection();
        return;
    }
    CollectGeneration(g_C.collectingGen, g_C.collectingFrame, true);
    CompleteStep();
}

}  // namespace

void GC_CollectGeneration(int32_t g, int32_t frame, bool forced) {
    CollectGeneration(g, frame, forced);
    RethrowPending();
}

void GC_Collect(int32_t g) {
    FrameTraceScope traced("collector");
    g_C.statsValid = false;
    if (!g_C.present) return;
    if (!g_C.enabledByScript && !g_C.collectRequested) return;
    bool forced = g_C.collectRequested || g >= 0;
    if (forced) SettleCollection();
    // Settling a collection in progress picks the next generation anew; a
    // request of gc_collect still wants generations 0 to 3.
    if (g_C.collectRequested) g_C.genToCollect = 3;
    g_C.collectRequested = false;
    if (g_C.phase == Phase::Idle) {
        if (g >= 0) g_C.genToCollect = std::min(g, 4);
        g_C.shrinkGen = 0;
        g_C.phase = Phase::Shrink;
    }
    CollectGeneration(g_C.genToCollect, g_C.frameCounter, forced);
    if (g_C.phase != Phase::Idle) return;
    CompleteStep();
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
        if (!g_C.lastEndedByDispose && !g_C.handlersDeferred) break;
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
    RunDisposeMember(o, Variable_FindSlotIdForName("dispose"));
    o->className = nullptr;
    o->prototype = nullptr;
    o->flags = OBJECT_FLAG_EXTENSIBLE;
    o->QVObjectBase::Detach();
    bool plain = typeid(*o) == typeid(QVObjectBase);
    int32_t k = o->objectKind;
    o->Free(flag);
    if (plain) {  // derived classes delete themselves
        if (k == OBJECT_KIND_STRUCT || k == OBJECT_KIND_GETSET || k == OBJECT_KIND_PROPERTY) {
            o->hookSet = OBJECT_HOOKS_NONE;
            ObjectBase_PushFreeList(o);
        } else {
            delete o;
        }
    }
    RethrowPending();
}

void GC_FreeAll() {
    GC_WaitForThread();
    ReleaseRootCells();
    Drain_Drop();
    GC_ClearMarkQueue();
    // What a sweep spread over steps took out of the registry (and detached)
    // but has not freed yet: with the thread it waits for the sweep's end.
    // On the main thread the first freeCursor of them are freed already, and
    // the rest may not be detached yet.
    std::vector<QVObjectBase*> swept(g_C.swept.begin() + (std::ptrdiff_t)std::min(g_C.freeCursor, g_C.swept.size()),
                                     g_C.swept.end());
    g_C.swept.clear();
    g_C.sweepCursor = g_C.freeCursor = 0;
    g_C.sweepWalked = false;
    for (QVObjectBase* o : swept) o->Detach();
    EndCollection();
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
    for (QVObjectBase* o : swept) GC_FreeSwept(o, &g_C.mainRecord, false);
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
    g_C.sweepOwed = false;
    g_C.paceDebt = 0;
    g_C.liveEstimate = 0;
    g_C.addedAtLastStep = g_Registry.added;
    g_C.statsValid = false;
}

void GC_Shutdown() {
    if (!g_C.present) return;
    GC_WaitForThread();
    if (QVObjectBase* global = g_GlobalObject) ForgetInSets(global);
    g_C.rootsForgotten = true;
    g_C.permanentRoots.clear();
    ReleaseRootCells();
}

void GC_Reset() {
    if (!g_C.present) return;
    GC_WaitForThread();
    SettleCollection();
    GC_WaitForThread();
    g_C.genToCollect = 0;
    g_C.frameCounter = 0;
    g_C.sweepOwed = false;
    g_C.paceDebt = 0;
    g_C.liveEstimate = 0;
    for (int32_t g = 0; g < GC_GENERATIONS; ++g) ResetGenerationRecord(g, true);
    // Objects that outlive the reset keep lying inside their generation's
    // range, so a later sweep window still covers them.
    const GCRegistry& r = g_Registry;
    for (int32_t i = 0; i < r.capacity; ++i)
        if (QVObjectBase* o = r.slots[i]) GC_ExtendSlotRange(o->generation, i);
    g_C.rootsForgotten = false;
}

void GC_AddRootCell(RValue* cell) {
    if (cell && std::find(g_C.rootCells.begin(), g_C.rootCells.end(), cell) == g_C.rootCells.end())
        g_C.rootCells.push_back(cell);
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
        SettleCollection();
        GC_WaitForThread();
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

bool GC_InProgress() {
    return g_C.phase == Phase::Shrink || g_C.phase == Phase::Mark || g_C.phase == Phase::Dispose;
}
int64_t GC_StepWork() { return g_C.slice.done; }
int64_t GC_LastStepBound() { return g_C.slice.cap - g_C.slice.cpuAtStart; }
int32_t GC_GenerationToCollect() { return g_C.genToCollect; }
int32_t GC_LastCollected() { return g_C.lastCollected; }
int32_t GC_FrameCounter() { return g_C.frameCounter; }
bool GC_StatsValid() { return g_C.statsValid; }

bool GC_IsRemembered(int32_t g, const QVObjectBase* o) {
    if (g < 0 || g >= GC_GENERATIONS) return false;
    GCObjectSet* set = g_C.gens[g].remembered;
    if (set && set->Lookup(o)) return true;
    const Drain& d = g_C.drain;
    if (d.target != g) return false;
    for (GCObjectSet* drained : {d.source, d.next}) {
        QVObjectBase** entry = drained ? drained->Lookup(o) : nullptr;
        if (entry && *entry) return true;
    }
    return false;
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
