// Common ground of the six container kinds: precision, the lock, console
// lines, the collector proxy, the store rules, the slot tables and the
// destruction of containers (nested, by index and at shutdown).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>

#include "runtime/values/Compare.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"
#include "runtime/core/Console.h"
#include "runtime/datastructures/DsInternal.h"
#include "runtime/core/MemoryManager.h"

const char* const DS_ERROR_NO_INDEX = "Data structure with index does not exist.";

double g_DsPrecision = 1e-08;
bool g_DsCheckedMode = true;

int DsValue_Compare(const RValue* a, const RValue* b) { return RValue_Compare(a, b, g_DsPrecision, false); }

// ---------------------------------------------------------------------------
// DsMutex

namespace {
std::recursive_mutex& DsMutex() {
    static std::recursive_mutex* mutex = new std::recursive_mutex();  // lives for the whole process
    return *mutex;
}
}  // namespace

void DsMutex_Lock() { DsMutex().lock(); }
void DsMutex_Unlock() { DsMutex().unlock(); }

// ---------------------------------------------------------------------------
// Console lines

namespace {
void RunnerConsoles(int console, const char* line) {
    if (console == DS_CONSOLE_RUNNER) RunnerConsole.Output("%s", line);
    else DebugConsole.Output("%s", line);
}
DsConsoleSink g_ConsoleSink = RunnerConsoles;
}  // namespace

DsConsoleSink DsConsole_SetSink(DsConsoleSink sink) {
    DsConsoleSink old = g_ConsoleSink;
    g_ConsoleSink = sink ? sink : RunnerConsoles;
    return old;
}

void DsConsole_Printf(int console, const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_ConsoleSink(console, line);
}

// ---------------------------------------------------------------------------
// Values and cells

void DsValue_Copy(RValue* dst, const RValue* src) {
    RValue taken;
    taken.v64 = 0;
    taken.kind = src->kind;
    taken.flags = src->flags;
    if (RValue_IsReleasable(src->kind)) RValue_CopyPayload(&taken, src);
    else taken.v64 = src->v64;
    if (RValue_IsReleasable(dst->kind)) RValue_Free(dst);
    *dst = taken;
}

void DsValue_Free(RValue* v) { RValue_SetUndefined(v); }

void DsCells_Resize(RValue** cells, int32_t* block, int32_t oldCells, int32_t newCells) {
    if (newCells < 0) newCells = 0;
    if (oldCells < 0) oldCells = 0;
    if (oldCells > *block) oldCells = *block;
    for (int32_t i = newCells; i < oldCells; ++i) {
        DsValue_Free(&(*cells)[i]);
        if (newCells > 0) std::memset((void*)&(*cells)[i], 0, sizeof(RValue));
    }
    if (newCells == 0) {
        MemoryManager_Free(*cells);
        *cells = nullptr;
        *block = 0;
        return;
    }
    int64_t want = *block;
    if (newCells > *block) want = std::max<int64_t>(newCells, (int64_t)*block + *block / 2);
    else if ((int64_t)newCells * 4 < *block) want = newCells;  // give most of a shrunk block back
    if (want > INT32_MAX) want = INT32_MAX;
    if (want == *block) return;
    *cells = (RValue*)MemoryManager_Realloc(*cells, sizeof(RValue) * (size_t)*block, sizeof(RValue) * (size_t)want);
    *block = (int32_t)want;
}

void DsCells_Free(RValue** cells, int32_t* block, int32_t n) { DsCells_Resize(cells, block, n, 0); }

// ---------------------------------------------------------------------------
// DS_GCProxy

DS_GCProxy::DS_GCProxy(int32_t k, void* o) : QVObjectBase(0, VALUE_UNSET), kind(k), owner(o) {
    objectKind = OBJECT_KIND_CONTAINER;
    GC_RegisterNew(this);  // registry slot, birth generation, creation cycle
    GCObjectContainer_Add(this);
}

DS_GCProxy::~DS_GCProxy() {
    // A proxy freed while still attached leaves its container without one
    // rather than with a dangling pointer.
    if (kind == -1 || !owner) return;
    DS_GCProxy** slot = nullptr;
    switch (kind) {
    case DS_KIND_MAP: slot = &static_cast<CDS_Map*>(owner)->proxy; break;
    case DS_KIND_LIST: slot = &static_cast<CDS_List*>(owner)->proxy; break;
    case DS_KIND_STACK: slot = &static_cast<CDS_Stack*>(owner)->proxy; break;
    case DS_KIND_QUEUE: slot = &static_cast<CDS_Queue*>(owner)->proxy; break;
    case DS_KIND_GRID: slot = &static_cast<CDS_Grid*>(owner)->proxy; break;
    case DS_KIND_PRIORITY: slot = &static_cast<CDS_Priority*>(owner)->proxy; break;
    default: break;
    }
    if (slot && *slot == this) *slot = nullptr;
    GCObjectContainer_Remove(this);
}

void DS_GCProxy::MarkContents() {
    if (!owner) return;
    switch (kind) {
    case DS_KIND_MAP: {
        const CDS_Map* m = static_cast<const CDS_Map*>(owner);
        for (DsHashNode* n = m->FirstNode(); n; n = m->NextNode(n)) {
            GC_MarkValue(&n->key, this);
            GC_MarkValue(&n->value, this);
        }
        break;
    }
    case DS_KIND_LIST: {
        const CDS_List* l = static_cast<const CDS_List*>(owner);
        for (int32_t i = 0; i < l->count; ++i) GC_MarkValue(&l->items[i], this);
        break;
    }
    case DS_KIND_STACK: {
        const CDS_Stack* s = static_cast<const CDS_Stack*>(owner);
        for (int32_t i = 0; i < s->count; ++i) GC_MarkValue(&s->items[i], this);
        break;
    }
    case DS_KIND_QUEUE: {
        const CDS_Queue* q = static_cast<const CDS_Queue*>(owner);
        for (int32_t i = q->head; i < q->tail; ++i) GC_MarkValue(&q->items[i], this);
        break;
    }
    case DS_KIND_GRID: {
        const CDS_Grid* g = static_cast<const CDS_Grid*>(owner);
        if (!g->cells) break;
        int64_t n = (int64_t)g->width * g->height;
        for (int64_t i = 0; i < n; ++i) GC_MarkValue(&g->cells[i], this);
        break;
    }
    case DS_KIND_PRIORITY: {
        const CDS_Priority* p = static_cast<const CDS_Priority*>(owner);
        for (int32_t i = 0; i < p->count; ++i) GC_MarkValue(&p->items[i], this);
        for (int32_t i = 0; i < p->count; ++i) GC_MarkValue(&p->priorities[i], this);
        break;
    }
    default:  // detached: marks nothing
        break;
    }
}

bool DS_GCProxy::Mark(uint32_t* bitmap, int bits) {
    bool marked = QVObjectBase::Mark(bitmap, bits);
    if (!marked) return false;
    MarkContents();
    return marked;
}

void DS_GCProxy::Free(bool flag) {
    ObjectBase_FreeMembers(this, flag, nullptr);
    delete this;
}

void DS_GCProxy::FreeDeferred(bool flag, void* decrefList) {
    ObjectBase_FreeMembers(this, flag, static_cast<DecrefList*>(decrefList));
    delete this;
}

void DsProxy_Ensure(DS_GCProxy** proxy, int32_t kind, void* owner) {
    if (!*proxy) *proxy = new DS_GCProxy(kind, owner);
}

void DsProxy_EnsureFor(DS_GCProxy** proxy, int32_t kind, void* owner, const RValue* v) {
    if (!*proxy && DsValue_IsTraced(v)) *proxy = new DS_GCProxy(kind, owner);
}

void DsProxy_Detach(DS_GCProxy** proxy) {
    DS_GCProxy* p = *proxy;
    if (!p) return;
    p->kind = -1;
    p->owner = nullptr;
    GCObjectContainer_Remove(p);
    *proxy = nullptr;
}

// ---------------------------------------------------------------------------
// Slot tables

namespace {
DsSlotTable g_Tables[7];  // by DsKind; entry 0 unused
}  // namespace

DsSlotTable* DsTable_Of(int32_t kind) { return (kind >= 1 && kind <= 6) ? &g_Tables[kind] : nullptr; }

bool DsTable_IsLive(int32_t kind, int32_t index) {
    DsSlotTable* t = DsTable_Of(kind);
    return t && index >= 0 && index < t->count && t->slots[index] != nullptr;
}

namespace {
// A table's slots are one heap block grown by a quarter: a decoded text
// makes a table of hundreds of thousands of slots, which doubling would
// leave up to half empty. The block starts above the memory manager's small
// classes, and the schedule (128, 160, 200, ... 1853, 2316) passes over its
// one exact class (2048 slots, 16384 bytes), so a table leaves no class's
// chunk behind for the one cell it passed through.
constexpr int32_t kFirstSlots = 128;

void GrowSlots(DsSlotTable* t) {
    int64_t grown = t->capacity < kFirstSlots ? kFirstSlots : (int64_t)t->capacity + t->capacity / 4;
    if (grown > INT32_MAX) grown = INT32_MAX;
    t->slots = (void**)MemoryManager_Realloc(t->slots, sizeof(void*) * (size_t)t->capacity,
                                             sizeof(void*) * (size_t)grown);
    t->capacity = (int32_t)grown;
}
}  // namespace

// The lowest empty slot, else a new one at the end.
int32_t DsTable_TakeSlot(int32_t kind) {
    DsSlotTable* t = DsTable_Of(kind);
    while (!t->emptied.empty()) {
        int32_t lowest = t->emptied.front();
        std::pop_heap(t->emptied.begin(), t->emptied.end(), std::greater<int32_t>());
        t->emptied.pop_back();
        if (lowest < t->count && !t->slots[lowest]) return lowest;
    }
    if (t->count >= t->capacity) GrowSlots(t);
    return t->count++;
}

void DsTable_ReleaseSlot(int32_t kind, int32_t index) {
    DsSlotTable* t = DsTable_Of(kind);
    t->slots[index] = nullptr;
    t->emptied.push_back(index);
    std::push_heap(t->emptied.begin(), t->emptied.end(), std::greater<int32_t>());
}

void DsTable_TrimTo(int32_t kind, int32_t count) {
    DsSlotTable* t = DsTable_Of(kind);
    if (count < 0 || count >= t->count) return;
    for (int32_t i = count; i < t->count; ++i)
        if (t->slots[i]) return;
    // Emptied slots at or above the new count stay in the heap: taking a slot
    // passes over those beyond the count.
    t->count = count;
}

namespace {
template <typename T>
T* Lookup(int32_t kind, int32_t index) {
    return DsTable_IsLive(kind, index) ? static_cast<T*>(g_Tables[kind].slots[index]) : nullptr;
}
}  // namespace

CDS_Map* DsMap_Lookup(int32_t index) { return Lookup<CDS_Map>(DS_KIND_MAP, index); }
CDS_List* DsList_Lookup(int32_t index) { return Lookup<CDS_List>(DS_KIND_LIST, index); }
CDS_Stack* DsStack_Lookup(int32_t index) { return Lookup<CDS_Stack>(DS_KIND_STACK, index); }
CDS_Queue* DsQueue_Lookup(int32_t index) { return Lookup<CDS_Queue>(DS_KIND_QUEUE, index); }
CDS_Grid* DsGrid_Lookup(int32_t index) { return Lookup<CDS_Grid>(DS_KIND_GRID, index); }
CDS_Priority* DsPriority_Lookup(int32_t index) { return Lookup<CDS_Priority>(DS_KIND_PRIORITY, index); }

namespace {
int32_t Place(int32_t kind, void* container) {
    int32_t index = DsTable_TakeSlot(kind);
    g_Tables[kind].slots[index] = container;
    return index;
}
}  // namespace

int32_t DsList_Create() {
    DsLock lock;
    return Place(DS_KIND_LIST, new CDS_List());
}

int32_t DsMap_CreateIndex(int32_t buckets) {
    DsLock lock;
    CDS_Map* map = buckets > 0 ? DsMap_CreateWithBuckets(buckets) : DsMap_Create();
    int32_t index = DsMap_AllocSlot();
    g_Tables[DS_KIND_MAP].slots[index] = map;
    return index;
}

int32_t DsMap_AllocSlot() {
    DsLock lock;
    return DsTable_TakeSlot(DS_KIND_MAP);
}

int32_t DsList_AllocSlot() { return DsTable_TakeSlot(DS_KIND_LIST); }

int32_t DsStack_Create() { return Place(DS_KIND_STACK, new CDS_Stack()); }
int32_t DsQueue_Create() { return Place(DS_KIND_QUEUE, new CDS_Queue()); }
int32_t DsGrid_Create(int32_t width, int32_t height) { return Place(DS_KIND_GRID, new CDS_Grid(width, height)); }
int32_t DsPriority_Create() { return Place(DS_KIND_PRIORITY, new CDS_Priority()); }

// ---------------------------------------------------------------------------
// Destruction

void DsList_DestroyAt(int32_t index) {
    DsLock lock;
    CDS_List* list = DsList_Lookup(index);
    if (!list) return;
    list->stamp = 1;  // destruction has begun: marks leading back here do nothing
    delete list;
    DsTable_ReleaseSlot(DS_KIND_LIST, index);
}

void DsMap_DestroyAt(int32_t index) {
    DsLock lock;
    CDS_Map* map = DsMap_Lookup(index);
    if (!map) return;
    map->stamp = 1;
    delete map;
    DsTable_ReleaseSlot(DS_KIND_MAP, index);
}

namespace {

// Deletes the container the lookup finds at index and frees its slot.
template <class Container>
void DestroyAt(Container* (*lookup)(int32_t), int32_t kind, int32_t index) {
    Container* c = lookup(index);
    if (!c) return;
    delete c;
    DsTable_ReleaseSlot(kind, index);
}

}  // namespace

void DsStack_DestroyAt(int32_t index) { DestroyAt(DsStack_Lookup, DS_KIND_STACK, index); }
void DsQueue_DestroyAt(int32_t index) { DestroyAt(DsQueue_Lookup, DS_KIND_QUEUE, index); }
void DsGrid_DestroyAt(int32_t index) { DestroyAt(DsGrid_Lookup, DS_KIND_GRID, index); }
void DsPriority_DestroyAt(int32_t index) { DestroyAt(DsPriority_Lookup, DS_KIND_PRIORITY, index); }

namespace {
// The index a marked value stands for. Only values that read as a number
// without an error name a container; anything else owns nothing.
bool NestedIndex(const RValue* v, int32_t* index) {
    switch (v->kind & KIND_MASK) {
    case VALUE_REAL:
    case VALUE_BOOL: {
        double d = v->real;
        if (std::isnan(d) || d <= -2147483649.0 || d >= 2147483648.0) return false;
        *index = (int32_t)d;
        return true;
    }
    case VALUE_INT32:
    case VALUE_REF:
    case VALUE_INT64:
        *index = v->v32;
        return true;
    case VALUE_STRING:
        return Text_ToInt32(RValue_Text(v), index);
    default:
        return false;
    }
}
}  // namespace

void DsValue_DestroyNested(const RValue* value) {
    uint32_t marks = value->kind & DS_MARKS;
    if (!marks) return;
    RValue plain = *value;
    plain.kind &= KIND_MASK;
    int32_t index;
    if (!NestedIndex(&plain, &index)) return;
    DsLock lock;
    if (marks & DS_MARK_MAP) {
        CDS_Map* m = DsMap_Lookup(index);
        if (m && m->stamp == 0 && !m->clearing) DsMap_DestroyAt(index);
    } else {
        CDS_List* l = DsList_Lookup(index);
        if (l && l->stamp == 0 && !l->clearing) DsList_DestroyAt(index);
    }
}

void DsAll_DestroyAtShutdown() {
    DsLock lock;
    for (int32_t i = 0; i < g_Tables[DS_KIND_MAP].count; ++i) DsMap_DestroyAt(i);
    for (int32_t i = 0; i < g_Tables[DS_KIND_LIST].count; ++i) DsList_DestroyAt(i);
    for (int32_t i = 0; i < g_Tables[DS_KIND_STACK].count; ++i) DsStack_DestroyAt(i);
    for (int32_t i = 0; i < g_Tables[DS_KIND_QUEUE].count; ++i) DsQueue_DestroyAt(i);
    for (int32_t i = 0; i < g_Tables[DS_KIND_GRID].count; ++i) DsGrid_DestroyAt(i);
    for (int32_t i = 0; i < g_Tables[DS_KIND_PRIORITY].count; ++i) DsPriority_DestroyAt(i);
}

void DsAll_ResetTables() {
    DsLock lock;
    DsAll_DestroyAtShutdown();
    for (DsSlotTable& t : g_Tables) {
        MemoryManager_Free(t.slots);
        t.slots = nullptr;
        t.count = t.capacity = 0;
        t.emptied.clear();
    }
}

namespace {
void** TableOf(int32_t kind, int32_t* count) {
    if (count) *count = g_Tables[kind].count;
    return g_Tables[kind].slots;
}
}  // namespace

void** DsStack_GetTable(int32_t* count) { return TableOf(DS_KIND_STACK, count); }
void** DsQueue_GetTable(int32_t* count) { return TableOf(DS_KIND_QUEUE, count); }
void** DsPriority_GetTable(int32_t* count) { return TableOf(DS_KIND_PRIORITY, count); }
void** DsGrid_GetTable(int32_t* count) { return TableOf(DS_KIND_GRID, count); }
