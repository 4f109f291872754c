// What the collector's own files share: the registry's storage, the
// generation records and the hand-over to the collector thread. Nothing
// outside runtime/values/GC*.cpp includes this.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/values/GC.h"
#include "runtime/values/GCDispose.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/core/RobinHoodMap.h"

struct DecrefList;

using GCObjectSet = RobinHoodMap<const void*, QVObjectBase*, AddressKeyHash>;

// ---- Registry storage (GCRegistry.cpp) ----
struct GCRegistry {
    QVObjectBase** slots = nullptr;  // the object at each index; null when free
    int32_t capacity = 0;
    int32_t count = 0;               // registered objects
    int32_t searchPosition = 0;      // where the search for a free index resumes
    std::vector<int32_t> freeStack;  // indices given back, popped last in first out
    int32_t lowestFree = 0x7FFFFFFF; // lowest index given back since the last compaction
    int32_t reservedLow = 0;         // [reservedLow, reservedHigh): not handed out
    int32_t reservedHigh = 0;
    int64_t added = 0;               // registrations ever made (the collector's pace)
    // One bit an index: set while the object there has had a member made
    // under the dispose handler's name (runtime/values/GCDispose.h).
    std::vector<uint32_t> disposeBits;
};
extern GCRegistry g_Registry;

// Takes the object at index out (slot emptied, index given back,
// registrySlot -1) and forgets it in the collector's sets and queue.
void Registry_RemoveAt(int32_t index);
// Moves the object at from to the free index to (compaction).
void Registry_Move(int32_t from, int32_t to);
// Empties the registry (its storage is kept).
void Registry_Clear();
inline bool Registry_DisposeBit(int32_t index) {
    return (g_Registry.disposeBits[(size_t)(index >> 5)] >> (index & 31)) & 1u;
}
inline void Registry_SetDisposeBit(int32_t index, bool on) {
    uint32_t& word = g_Registry.disposeBits[(size_t)(index >> 5)];
    if (on) word |= 1u << (index & 31);
    else word &= ~(1u << (index & 31));
}

// ---- Collector (GC.cpp) ----
struct GCGeneration {
    GCObjectSet* remembered = nullptr;  // roots when this generation is collected
    std::vector<QVObjectBase*> roots;   // extra roots gathered at the start of a collection
    int32_t number = 0;
    int32_t minSlot = 0x7FFFFFFF;
    int32_t maxSlot = -1;
    int32_t lastFrame = -1;
    int32_t baseMarked = 0;
    int32_t baseFreed = 0;
    int32_t marked = 0;
    int32_t freed = 0;
    float freeRatio = 4096.0f;
    int64_t time = 0;
};

int64_t GC_NowMicros();

// ---- Freeing (GCThread.cpp) ----
// Frees one swept object, already out of the registry and detached: members
// through FreeDeferred with the record; structs, getter/setter pairs and
// accessor properties kept for reuse (on the record's per-kind lists when
// parkOnRecord, else straight onto the free lists), everything else deleted.
void GC_FreeSwept(QVObjectBase* object, DecrefList* record, bool parkOnRecord);
// The main thread's processing of a record: releases the strings and array
// counts it holds, hands back its cells and parked objects.
void GC_ProcessRecord(DecrefList* record);
// Deletes the arrays a record keeps (their stores are no longer referred to).
void GC_DeleteRecordArrays(DecrefList* record);
// Hands a batch of swept objects to the collector thread.
void GCThread_Post(std::vector<QVObjectBase*>& batch);
// Gives back a remembered set no longer used: it is emptied (on the
// collector thread while it runs, else at once) and kept for reuse, so that
// a collection's sets neither fault fresh pages in nor give them back to the
// system (which costs the main thread milliseconds for a large one).
void GCThread_Retire(GCObjectSet* set);
// An empty set for at least entries entries: one given back, when one of
// about that size is there, else a new one.
GCObjectSet* GC_TakeSet(int32_t entries);
// Waits (forced) or checks whether the pending batch is finished; when it is,
// processes it. False when a batch is still running and wait is false.
bool GCThread_Sync(bool wait);
// The same, waiting for the batch until the monotonic clock (GC_NowMicros)
// reaches deadline at most.
bool GCThread_SyncUntil(int64_t deadline);
