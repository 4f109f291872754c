// The garbage collector and its registry of live objects.
//
// Every managed object (QVObjectBase) is registered: it has an index in the
// registry, and the mark bitmap has one bit per index. The collector is
//   - generational: five generations, 0 (young) to 4 (old). New objects are
//     born into generation 4 while the game data file loads and into 0
//     afterwards. Collecting generation g collects generations 0 to g; an
//     object that survives a collection of g >= 2 while below g - 1 moves up
//     one generation, and the registry is compacted toward low indices then;
//   - incremental: marking works through a queue and stops after the frame's
//     time budget, to resume on the next frame's step;
//   - non-moving for objects: only registry indices move.
//
// Values are not roots. An object stays alive while it is reachable from
//   - the remembered sets: collecting g starts from generation g's set, which
//     holds every younger object stored into an older one and every older
//     container of a younger object between them (kept by the write barrier);
//   - the permanent roots: the global object, the keep-alive container, the
//     objects given to GC_AddRoot and what the cells given to GC_AddRootCell
//     hold, whenever they lie in the collected generations.
// So every store of a reference to a managed object into another managed
// object must be followed by GC_WriteBarrier (container, stored object); the
// value-copy routines do it with the top of the owner stack as container.
//
// Freeing: an unreachable object is taken out of the registry and detached
// (its weak references cleared) on the main thread. Its members are then
// freed either on the main thread or, when the collector thread is in use
// and the process has a second core for it, on the "GC Thread", which never touches strings, array counts or the value-cell
// pool: it leaves those in a decref record for the main thread
// (GC_ProcessDecrefList). Freed structs, getter/setter pairs and accessor
// properties are kept on per-kind free lists for reuse. An object whose
// "@@Dispose@@" member holds a method has it called once before it is freed;
// the collection that found it ends without freeing anything, unless the
// collection before it ended so: then it frees the rest and keeps the
// objects whose handlers are due (and what they reach) for the next one, so
// that garbage bringing new handlers every frame cannot stop every sweep.
//
// Pacing: past 1.25 times the live set every per-frame step owes work in
// proportion to the objects registered since the step before, and its time
// (the main thread's CPU time) grows with them, within a bound; a collector
// that falls behind lets the heap grow rather than finish a collection in
// one step. Only a forced collection (gc_collect, GC_CollectAll, a
// generation given to GC_Collect) runs to its end at once.
//
// Everything here runs on the main thread, except the batch work of the
// collector thread.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

class QVObjectBase;

// ---- Registry ----
// Registers an object at a free index outside the range being swept; the
// registry grows by half when full.
int32_t Registry_Add(QVObjectBase* object);
// Registers a freshly constructed object (index, birth generation, creation
// cycle, slot range) and answers its index.
int32_t ObjectRegistry_Add(QVObjectBase* object);
// Takes an object out of the registry (and out of the collector's sets).
void Registry_Remove(QVObjectBase* object);
QVObjectBase* Registry_Get(int32_t index);
int32_t Registry_Count();
int32_t Registry_Capacity();
// Drops an object from the collector's remembered sets, roots and mark queue
// (done when it leaves the registry or is destroyed outside a sweep).
void GC_ForgetObject(QVObjectBase* object);
// The range [low, high) of indices that Registry_Add must not hand out
// (the collector's sweep window; empty when low >= high).
void Registry_SetReservedRange(int32_t low, int32_t high);

// ---- Generations and registration ----
constexpr int GC_GENERATIONS = 5;
int32_t GC_GetBirthGeneration();
void GC_SetBirthGeneration(int32_t generation);
uint32_t GC_CurrentCycle();
// Widens a generation's registry index range to include index.
void GC_ExtendSlotRange(int32_t generation, int32_t index);
void GC_ExtendYoungRange(int32_t generation, int32_t index);  // the same, by its other name
// Registers a freshly constructed object: registry index, birth generation,
// creation cycle and slot range.
void GC_RegisterNew(QVObjectBase* object);

// ---- Collection ----
// The per-frame step (-1: the collector picks the generation) or a forced
// collection of the generation given, run to completion.
void GC_Collect(int32_t generation);
// Collects every generation to completion and finishes the thread's batch.
void GC_CollectAll();
void GC_CollectGeneration(int32_t generation, int32_t frame, bool forced);
// Frees one unreachable object now, on the main thread (temporaries).
void GC_FreeObject(QVObjectBase* object, bool flag);
// Frees every registered object and resets the collector (shutdown, tests).
void GC_FreeAll();

// Shutdown: waits for the thread's batch, then forgets the permanent roots so
// that a following GC_CollectAll frees everything.
void GC_Shutdown();
// Restart: waits for the thread's batch, settles the collection in progress
// and starts the generations' records and the pacing anew. The objects and
// their generations stay, and so do the remembered sets that cover their
// references to younger objects.
void GC_Reset();
void GC_AddRoot(QVObjectBase* object);
void GC_RemoveRoot(QVObjectBase* object);
// A value cell of the runtime's own, outside every managed object (the
// exception a catch block receives, say): the object or array it holds at a
// collection is kept alive with it. The cell must stay where it is for as
// long as the collector runs; registering it twice does nothing. At
// shutdown (and GC_FreeAll) its value is released and it reads undefined,
// since what it held is freed with everything else.
void GC_AddRootCell(RValue* cell);

// ---- Marking (used by the Mark operations of managed objects) ----
// Queues an object for marking: nothing when it is queued or marked already,
// or (unless forced) when it is older than the generation being collected.
void GC_MarkObject(QVObjectBase* object, bool forced);
void GC_MarkQueuedValue(const RValue* cell);
void GC_ClearMarkQueue();
// The managed object a value holds (an array, struct, method or accessor),
// or null.
inline QVObjectBase* GC_ObjectOf(const RValue* cell) {
    uint32_t k = cell->kind & KIND_MASK;
    return k == VALUE_ARRAY || k == VALUE_OBJECT || k == VALUE_ACCESSOR ? cell->obj : nullptr;
}
inline void GC_MarkValue(const RValue* cell, QVObjectBase* referrer = nullptr) {
    (void)referrer;
    if (QVObjectBase* o = GC_ObjectOf(cell)) GC_MarkObject(o, false);
}

// Called by an array's Mark: during the collector's marking its elements are
// queued to be traced in runs (true); otherwise (false) the caller traces them.
bool GC_QueueElements(QVObjectBase* array);
// Called before an array's elements move inside it without the barrier
// (runtime/values/Array.h's moves): an array the marking has traced part of
// gets the rest of its elements queued, so that none of them is missed by
// moving into the part already traced.
void GC_ElementsMoving(QVObjectBase* array);

// State that the Mark operations read and write.
struct GCMarkState {
    uint32_t cycle = 1;      // collection cycle, +1 at the start of every collection
    int32_t markLimit = 5;   // objects of a higher generation are not traversed unless forced
    bool forceMark = false;  // the next Mark ignores markLimit
    bool inProgress = false; // a collection has started and not finished
    int32_t markedCount = 0; // objects marked in the collection in progress
};
extern GCMarkState g_GCMark;

// Variable id of the "@@Dispose@@" member (-1 when the name is unknown).
int32_t GC_DisposeMemberId();

// True for an object that the sweep in progress is about to free (unmarked,
// in the range being swept): a weak reference must not hand it out.
bool GC_IsDoomed(const QVObjectBase* object);

// The write barrier: after storing stored into container.
void GC_WriteBarrier(QVObjectBase* container, QVObjectBase* stored);

// ---- The collector thread ----
// Starts the "GC Thread" once; from then on swept objects are freed there
// while the multithreaded mode is on.
void GC_StartThread();
// Finishes the pending batch and ends the thread (process end and tests).
void GC_StopThread();
bool GC_ThreadRunning();
// The main thread's half of a finished batch: strings and array counts
// released, cells and parked objects handed back.
void GC_ProcessDecrefList();
// Waits for the thread's pending batch and processes it.
void GC_WaitForThread();
// True while a posted batch is not finished.
bool GC_BatchPending();
// Freed arrays the thread keeps until its next batch.
int32_t GC_ThreadHeldArrays();

// ---- Settings ----
void GC_SetPresent(bool present);
bool GC_IsPresent();
void GC_Enable(bool enable);  // gc_enable
bool GC_IsEnabled();
// "-headless": the per-frame step is off and GC_CollectAll does nothing.
void GC_SetHeadless(bool headless);
// gc_collect: the next per-frame step collects generations 0 to 3 to completion.
void GC_RequestCollect();
void GC_SetTargetFrameTime(int64_t microseconds);  // negative becomes 0
int64_t GC_GetTargetFrameTime();
// "MultithreadGCOn" / "MultithreadGCOff": taken at the end of the next mark phase.
void GC_SetMultithreaded(bool on);
bool GC_IsMultithreaded();
// The cores the process may run on, as the collector counts them (0, the
// default: the process's own affinity, read where the collector decides).
// The thread frees a sweep's objects and empties retired sets only with a
// core of its own: on one core its work would take turns with the main
// thread's, inside the step and past its bound, so the main thread does it
// within the step's time instead.
void GC_SetCores(int32_t cores);
// True when the collector thread can run beside the main thread.
bool GC_ThreadHasACoreOfItsOwn();

// ---- Statistics ----
struct GCGenerationInfo {
    int32_t number;
    int32_t minSlot;    // 0x7FFFFFFF when none
    int32_t maxSlot;    // -1 when none
    int32_t lastFrame;  // -1 never
    int32_t baseMarked;
    int32_t baseFreed;
    int32_t marked;     // "objects_touched"
    int32_t freed;      // "objects_collected"
    float freeRatio;
    int64_t time;       // "traversal_time", microseconds
    int32_t rememberedCount;
};
GCGenerationInfo GC_GetGenerationInfo(int32_t generation);
// True while a collection is marking (or looking for dispose handlers); its
// sweep, set moves and compaction may still follow in later steps, but
// everything reachable when marking ended survives them.
bool GC_InProgress();
// Where the collection stands: "idle", "shrink", "mark", "dispose", "sweep",
// "merge" or "promote".
const char* GC_PhaseName();
// The main thread's CPU microseconds in each phase since the last call, in
// the order of GC_PhaseName's names ("idle" unused); the totals restart.
constexpr int GC_PHASES = 7;
void GC_TakePhaseTimes(int64_t micros[GC_PHASES]);
const char* GC_PhaseNameOf(int phase);
// Units of work the last per-frame step did (an object traced or swept is a
// few, a slot walked one).
int64_t GC_StepWork();
// The last per-frame step's bound on its CPU time, in microseconds.
int64_t GC_LastStepBound();
int32_t GC_GenerationToCollect();
int32_t GC_LastCollected();
int32_t GC_FrameCounter();
bool GC_StatsValid();
int64_t GC_CollectionTime();  // microseconds of the thread's last batch
// What the collector thread has done and cost: its own CPU time (of the
// thread running now, 0 without one), the main thread's time blocked
// waiting for its batches, the times the main thread woke it (a batch
// posted, a set handed over to be emptied) and the objects handed to it.
struct GCThreadCosts {
    int64_t threadCpuMicros = 0;
    int64_t waitMicros = 0;
    int64_t wakeups = 0;
    int64_t objectsPosted = 0;
};
GCThreadCosts GC_GetThreadCosts();
// Whether object is in generation g's remembered set.
bool GC_IsRemembered(int32_t generation, const QVObjectBase* object);
// Registered objects per generation.
void GC_CountGenerations(int32_t counts[GC_GENERATIONS]);

// gc_collect, gc_enable, gc_is_enabled, gc_target_frame_time,
// gc_get_target_frame_time and gc_get_stats.
void GC_RegisterBuiltins();
