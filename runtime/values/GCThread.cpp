// Freeing swept objects, and the "GC Thread" that does it off the main thread.
//
// Hand-over: the main thread fills the batch, sets its size and raises the
// posted counter; the thread works while done < posted and raises the done
// counter when the batch is freed. The counters are the protocol (release on
// the raising side, acquire on the waiting side); the mutex and condition
// variables only let each side sleep instead of spinning. Before the main
// thread touches the batch, the decref record or anything the thread hands
// back, it waits until done = posted and processes the record.
//
// What the thread may touch: the swept objects (out of the registry and
// unreachable), the memory manager (it has its own lock), the decref record
// and the remembered sets the collector has retired (no longer referred to;
// handed over under the mutex, emptied between batches and kept for reuse). It never releases strings or changes array counts, and never
// touches the value-cell pool or the free lists; those are the main
// thread's, and the record carries them over.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/GCInternal.h"
#include "runtime/values/Struct.h"
#include "runtime/core/Console.h"

namespace {

struct CollectorThread {
    std::mutex mutex;
    std::condition_variable posted;   // main -> thread: a batch is waiting
    std::condition_variable finished; // thread -> main: the batch is done
    std::atomic<uint32_t> batchesPosted{0};
    std::atomic<uint32_t> batchesDone{0};
    std::thread* thread = nullptr;
    bool stop = false;
    std::vector<QVObjectBase*> batch;  // the objects to free; the thread's while a batch is pending
    int32_t batchSize = 0;
    DecrefList record;
    bool recordProcessed = true;       // the last finished batch's record has been processed
    std::vector<GCObjectSet*> retired; // sets to empty, under the mutex
    // Emptied sets kept for reuse, under the mutex: the collection after
    // takes its new sets from storage already in memory, where a new one
    // would fault fresh pages in (and a deleted one give them back).
    std::vector<GCObjectSet*> spare;
    std::atomic<int64_t> collectionTime{0};
    int32_t cores = 0;       // GC_SetCores; 0: the affinity's
    int64_t waitMicros = 0;  // the main thread's, blocked in the syncs
    int64_t wakeups = 0;     // the main thread's notifications
    int64_t objectsPosted = 0;
};

// Made once and never destroyed: a thread still waiting at process end must
// not find its state gone.
CollectorThread& T() {
    static CollectorThread* t = new CollectorThread;
    return *t;
}

bool Pending(const CollectorThread& t) {
    return t.batchesDone.load(std::memory_order_acquire) != t.batchesPosted.load(std::memory_order_acquire);
}

// Sets kept for reuse at most; past them the smallest goes.
constexpr size_t kSpareSets = 4;

// Keeps an emptied set for reuse (under the mutex).
void KeepSpare(CollectorThread& t, GCObjectSet* set) {
    t.spare.push_back(set);
    if (t.spare.size() <= kSpareSets) return;
    auto smallest = std::min_element(t.spare.begin(), t.spare.end(), [](const GCObjectSet* a, const GCObjectSet* b) {
        return a->Capacity() < b->Capacity();
    });
    delete *smallest;
    t.spare.erase(smallest);
}

void ThreadProc() {
    pthread_setname_np(pthread_self(), "GC Thread");
    CollectorThread& t = T();
    std::unique_lock<std::mutex> lock(t.mutex);
    for (;;) {
        t.posted.wait(lock, [&] { return t.stop || Pending(t) || !t.retired.empty(); });
        if (!t.retired.empty()) {
            std::vector<GCObjectSet*> sets;
            sets.swap(t.retired);
            lock.unlock();
            for (GCObjectSet* set : sets) set->Empty();
            lock.lock();
            for (GCObjectSet* set : sets) KeepSpare(t, set);
            continue;
        }
        if (!Pending(t)) break;  // asked to stop, nothing left to free
        int32_t n = t.batchSize;
        lock.unlock();
        int64_t start = GC_NowMicros();
        // The arrays of the previous batch: the main thread has processed the
        // record entries that pointed into their stores.
        GC_DeleteRecordArrays(&t.record);
        for (int32_t i = 0; i < n; ++i) GC_FreeSwept(t.batch[(size_t)i], &t.record, true);
        t.collectionTime.store(GC_NowMicros() - start, std::memory_order_relaxed);
        lock.lock();
        t.batchesDone.fetch_add(1, std::memory_order_release);
        t.finished.notify_all();
    }
}

}  // namespace

void GC_FreeSwept(QVObjectBase* o, DecrefList* record, bool parkOnRecord) {
    int32_t k = o->objectKind;
    bool plain = typeid(*o) == typeid(QVObjectBase);
    if (plain && (k == OBJECT_KIND_STRUCT || k == OBJECT_KIND_GETSET || k == OBJECT_KIND_PROPERTY)) {
        o->FreeDeferred(false, record);  // members only
        o->className = nullptr;
        o->prototype = nullptr;
        o->hookSet = OBJECT_HOOKS_NONE;
        o->flags = OBJECT_FLAG_EXTENSIBLE;
        if (parkOnRecord) DecrefList_Park(record, o);
        else ObjectBase_PushFreeList(o);
        return;
    }
    o->FreeDeferred(false, record);  // derived classes delete themselves
    if (plain) delete o;
}

void GC_ProcessRecord(DecrefList* record) {
    for (int32_t k = 0; k < OBJECT_KIND_COUNT; ++k) {
        if (!record->parkedHead[k]) continue;
        ObjectBase_SpliceFreeList(k, record->parkedHead[k], record->parkedTail[k]);
        record->parkedHead[k] = record->parkedTail[k] = nullptr;
    }
    for (int32_t i = record->count - 1; i >= 0; --i) {
        RValue* cell = record->cells[i];
        switch (RValue_Kind(*cell)) {
        case VALUE_ARRAY:
            // Only the count: arrays are freed by the collector alone.
            if (cell->arr) Array_DecRef(cell->arr);
            break;
        case VALUE_STRING:
        case VALUE_PTR:  // an owned pointee
            RValue_Free(cell);
            break;
        default:
            RunnerConsole.Output("Invalid rval found in decref list\n");
            break;
        }
        *cell = RValue_Unset();
        if (record->giveBack[i]) ValuePool_Free(cell, record);
    }
    record->count = 0;
    for (int32_t i = 0; i < record->valueCount; ++i) {
        RValue* v = &record->values[i];
        if (RValue_Kind(*v) == VALUE_ARRAY) {
            if (v->arr) Array_DecRef(v->arr);
        } else {
            RValue_Free(v);
        }
    }
    record->valueCount = 0;
    ValuePool_SpliceReturned(record->returnedHead, record->returnedTail, record->returnedCount);
    record->returnedHead = record->returnedTail = nullptr;
    record->returnedCount = 0;
}

void GC_DeleteRecordArrays(DecrefList* record) {
    for (int32_t i = record->arrayCount - 1; i >= 0; --i) {
        RefDynamicArrayOfRValue* a = record->arrays[i];
        if (!a) RunnerConsole.Output("NULL array found in free list\n");
        else delete a;
    }
    record->arrayCount = 0;
}

void GCThread_Post(std::vector<QVObjectBase*>& batch) {
    CollectorThread& t = T();
    if (batch.empty()) {
        t.collectionTime.store(0, std::memory_order_relaxed);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.batch.swap(batch);
        batch.clear();
        t.batchSize = (int32_t)t.batch.size();
        t.objectsPosted += t.batchSize;
        t.recordProcessed = false;
        t.batchesPosted.fetch_add(1, std::memory_order_release);
    }
    ++t.wakeups;
    t.posted.notify_one();
}

void GC_SetCores(int32_t cores) { T().cores = std::max(0, cores); }

bool GC_ThreadHasACoreOfItsOwn() {
    CollectorThread& t = T();
    if (t.cores > 0) return t.cores > 1;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return true;
    return CPU_COUNT(&set) > 1;
}

void GCThread_Retire(GCObjectSet* set) {
    if (!set) return;
    CollectorThread& t = T();
    // Without a core of its own the thread would empty the set in the
    // middle of the main thread's step: the step does it, on its clock.
    if (!t.thread || !GC_ThreadHasACoreOfItsOwn()) {
        set->Empty();
        std::lock_guard<std::mutex> lock(t.mutex);
        KeepSpare(t, set);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.retired.push_back(set);
    }
    ++t.wakeups;
    t.posted.notify_one();
}

GCObjectSet* GC_TakeSet(int32_t entries) {
    int32_t want = 16;
    while (want < entries) want <<= 1;
    CollectorThread& t = T();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        // The smallest that holds them, unless so large that walking its
        // buckets would cost more than a new one.
        auto best = t.spare.end();
        for (auto it = t.spare.begin(); it != t.spare.end(); ++it) {
            int32_t cap = (*it)->Capacity();
            if (cap >= want && cap <= 4 * want && (best == t.spare.end() || cap < (*best)->Capacity())) best = it;
        }
        if (best != t.spare.end()) {
            GCObjectSet* set = *best;
            t.spare.erase(best);
            return set;
        }
    }
    return new GCObjectSet(want);
}

bool GCThread_Sync(bool wait) {
    CollectorThread& t = T();
    if (Pending(t)) {
        if (!wait) return false;
        int64_t start = GC_NowMicros();
        std::unique_lock<std::mutex> lock(t.mutex);
        t.finished.wait(lock, [&] { return !Pending(t); });
        t.waitMicros += GC_NowMicros() - start;
    }
    GC_ProcessDecrefList();
    return true;
}

bool GCThread_SyncUntil(int64_t deadline) {
    CollectorThread& t = T();
    if (Pending(t)) {
        int64_t left = deadline - GC_NowMicros();
        if (left <= 0) return false;
        int64_t start = GC_NowMicros();
        std::unique_lock<std::mutex> lock(t.mutex);
        bool finished = t.finished.wait_for(lock, std::chrono::microseconds(left), [&] { return !Pending(t); });
        t.waitMicros += GC_NowMicros() - start;
        if (!finished) return false;
    }
    GC_ProcessDecrefList();
    return true;
}

void GC_ProcessDecrefList() {
    CollectorThread& t = T();
    if (Pending(t) || t.recordProcessed) return;
    GC_ProcessRecord(&t.record);
    t.batch.clear();
    t.batchSize = 0;
    t.recordProcessed = true;
}

void GC_WaitForThread() {
    GCThread_Sync(true);
    // The thread is idle: the arrays it keeps can go now.
    GC_DeleteRecordArrays(&T().record);
}

bool GC_BatchPending() { return Pending(T()); }

int32_t GC_ThreadHeldArrays() {
    CollectorThread& t = T();
    if (Pending(t)) return -1;
    return t.record.arrayCount;
}

GCThreadCosts GC_GetThreadCosts() {
    CollectorThread& t = T();
    GCThreadCosts c;
    c.waitMicros = t.waitMicros;
    c.wakeups = t.wakeups;
    c.objectsPosted = t.objectsPosted;
    clockid_t clock;
    timespec ts;
    if (t.thread && pthread_getcpuclockid(t.thread->native_handle(), &clock) == 0 && clock_gettime(clock, &ts) == 0)
        c.threadCpuMicros = (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
    return c;
}

int64_t GC_CollectionTime() { return T().collectionTime.load(std::memory_order_relaxed); }

void GC_StartThread() {
    CollectorThread& t = T();
    if (t.thread || !GC_IsPresent()) return;
    t.stop = false;
    t.thread = new std::thread(ThreadProc);
    // Named here as well as in the thread, so the name is there as soon as
    // the start returns (a thread that has not run yet has its parent's).
    pthread_setname_np(t.thread->native_handle(), "GC Thread");
}

void GC_StopThread() {
    CollectorThread& t = T();
    if (!t.thread) return;
    GC_WaitForThread();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.stop = true;
    }
    t.posted.notify_all();
    t.thread->join();
    delete t.thread;
    t.thread = nullptr;
    t.stop = false;
}

bool GC_ThreadRunning() { return T().thread != nullptr; }
