// Data structures that scripts hold by number: maps, lists, stacks, queues,
// grids and priority queues.
//
// A script never sees a container, only its index in one of six slot tables
// (one per kind). A slot is null until a create of its kind takes it, holds
// its container until a destroy empties it, and is then reused by the next
// create of that kind (the lowest empty slot wins); a table's `count` never
// shrinks while the runner runs.
//
// Every value a container holds is an RValue cell that owns what it refers
// to: storing copies the value in (strings and arrays gain a count, arrays
// and structs pass the collector's write barrier) and replacing or removing
// frees it. Containers are not managed objects, so the collector cannot see
// what they hold; the first time a container stores an array, a struct or
// method or an accessor it creates a DS_GCProxy, a managed object that marks
// the container's values for it. Containers of numbers and strings never
// make one. Clearing or destroying a container detaches its proxy and the
// collector frees it later.
//
// Lists and maps can own nested lists and maps: a stored value whose kind
// word carries DS_MARK_MAP (bit 31) or DS_MARK_LIST (bit 30) is the index of
// a nested container that is destroyed when its owner is cleared or
// destroyed. Every container records when its destruction has begun, so a
// cycle of marked containers ends with each destroyed once. Values handed
// back to scripts never carry marks.
//
// Every equality or ordering test inside a container compares values with
// RValue_Compare using one process-wide precision (g_DsPrecision).
//
// Maps and lists are also built by the runner's worker threads (payloads of
// asynchronous events), so their tables, their Clear and the map builtins
// run under the recursive lock "DsMutex". Grids, stacks, queues and priority
// queues belong to the main thread and take no lock.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/core/MemoryManager.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/RValue.h"

// The containers and a map's entries come from the memory manager's size
// classes rather than the C library's heap: a decoded JSON text is mostly
// small maps and lists, and the heap's header and rounding would add a
// quarter to each of them and to each entry.
struct DsSizeClassed {
    static void* operator new(size_t size) { return MemoryManager_Alloc(size); }
    static void operator delete(void* block) { MemoryManager_Free(block); }
};

// Kind numbers, as ds_exists takes them and as a proxy records them.
enum DsKind : int32_t {
    DS_KIND_MAP = 1,
    DS_KIND_LIST = 2,
    DS_KIND_STACK = 3,
    DS_KIND_QUEUE = 4,
    DS_KIND_GRID = 5,
    DS_KIND_PRIORITY = 6,
};

// Container marks in the top bits of a stored value's kind word.
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARKS = DS_MARK_MAP | DS_MARK_LIST;

// The one script-visible message for an index that names no container.
extern const char* const DS_ERROR_NO_INDEX;  // "Data structure with index does not exist."

// ---------------------------------------------------------------------------
// Precision, lock and console lines

// Epsilon of every comparison made inside a container (1e-08 at start;
// ds_set_precision stores the absolute value of its argument).
extern double g_DsPrecision;
// RValue_Compare(a, b) with g_DsPrecision and no array error.
int DsValue_Compare(const RValue* a, const RValue* b);

// "DsMutex": recursive, created on first use.
constexpr const char* DS_MUTEX_NAME = "DsMutex";
void DsMutex_Lock();
void DsMutex_Unlock();
// Holds DsMutex for the lifetime of the scope.
class DsLock {
public:
    DsLock() { DsMutex_Lock(); }
    ~DsLock() { DsMutex_Unlock(); }
    DsLock(const DsLock&) = delete;
    DsLock& operator=(const DsLock&) = delete;
};

// Diagnostics that are not script errors go to one of the runner's two
// consoles: grid bounds lines, grid mix warnings and the negative list index
// line to the debug console, the save-text lines to the runner console.
enum DsConsoleId : int { DS_CONSOLE_DEBUG = 0, DS_CONSOLE_RUNNER = 1 };
using DsConsoleSink = void (*)(int console, const char* line);
// Installs the receiver of console lines (null: the runner's consoles); returns the previous one.
DsConsoleSink DsConsole_SetSink(DsConsoleSink sink);
void DsConsole_Printf(int console, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---------------------------------------------------------------------------
// The collector's view of a container

// A managed object (object kind 7) that marks the values of one container.
// Created on the first traced store, kept alive by the global container set
// while attached; Detach sets `kind` to -1 and lets the collector free it.
class DS_GCProxy : public QVObjectBase {
public:
    int32_t kind;  // DsKind of the container, or -1 once the container let it go
    void* owner;   // the container; null once detached

    DS_GCProxy(int32_t kind, void* owner);
    ~DS_GCProxy() override;
    // Marks itself (base rule); when that marks it, queues every value its
    // container holds for marking.
    bool Mark(uint32_t* bitmap, int bits) override;
    // Free the members and delete the proxy.
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;

    // Queues the container's traced values for marking.
    void MarkContents();
};

// ---------------------------------------------------------------------------
// Lists

class CDS_List : public DsSizeClassed {
public:
    // Kept to 32 bytes (a list of a decoded text is one of many): no
    // virtual table, nothing derives from it.
    int32_t count = 0;       // values in use, positions 0 .. count-1
    int32_t capacity = 0;    // cells in use as storage; cells past count hold no reference
    int32_t blockCells = 0;  // cells of the block behind them (>= capacity)
    uint8_t stamp = 0;       // non-zero once its destruction has begun
    bool clearing = false;   // a Clear is running: nested destruction passes this list over
    RValue* items = nullptr;
    DS_GCProxy* proxy = nullptr;

    CDS_List() = default;
    ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    void Add(const RValue* value);
    void Insert(int32_t position, const RValue* value);
    // Stores at position, growing count to position + 1; oldOut (may be null)
    // receives the value the cell held. Raises for a negative position and returns null.
    RValue* Set(int32_t position, const RValue* value, RValue* oldOut);
    void Replace(int32_t position, const RValue* value);
    void Delete(int32_t position);
    int32_t Find(const RValue* value) const;
    RValue* GetItem(int32_t position);
    int32_t Size() const { return count; }
    bool Empty() const { return count == 0; }
    // Destroys marked nested containers, frees every value, detaches the proxy.
    void Clear();
    // Takes the source's values (marks included); no source clears.
    void Copy(const CDS_List* source);
    void Sort(bool ascending);
    // 8 * count swaps, 16 * count draws from the runner's generator.
    void Shuffle();

    // Save text (a new MemoryManager text the caller frees) and its reader.
    char* WriteString() const;
    bool ReadString(const char* text, bool legacy);

    // Storage growth (zero-filled cells reading as the number 0).
    void Reserve(int32_t cells);
};

// ---------------------------------------------------------------------------
// Maps

// One entry: the key and value cells, 32 bytes. The key's hash is not
// kept: it is worked out again from the key where a chain's end or a folded
// chain needs it, and a large map's index keeps it beside each entry.
struct DsHashNode {
    RValue key;    // never marked
    RValue value;  // may carry a container mark
};

// An entry of a chained map, linked into its bucket chain (iteration order);
// 48 bytes.
struct DsChainNode : DsSizeClassed, DsHashNode {
    DsChainNode* prev;
    DsChainNode* next;
};

struct DsHashBucket {
    DsChainNode* first;
    DsChainNode* last;
};

// A small map (at most DS_MAP_COMPACT_MOST entries) is compact: its entries
// lie in one block in iteration order, with no links and no chains, and a
// look-up walks them. Past that it is chained: a fixed table of chains, the
// bucket of a key is hash & mask and never changes, so very large maps have
// long chains. Lookups in large maps go through an index by the full hash
// that keeps exactly the answers a chain walk gives. A chained map holds its
// buckets folded: physical chain (hash & mask) >> shift holds several
// buckets, in bucket order and each in insertion order, so walking the
// physical chains in order meets entries exactly as walking every bucket
// would; the fold opens as the map grows. Either form iterates the buckets
// in increasing index, each in insertion order.
constexpr int32_t DS_MAP_COMPACT_MOST = 8;
struct DsHashIndex;
// The chained form's own record, made when a map passes the compact size.
struct DsHashChains : DsSizeClassed {
    DsHashBucket* buckets;  // bucketCount physical chains
    DsHashIndex* index;     // null until the map is large
    int32_t bucketCount;    // (mask >> shift) + 1
    int32_t mask;           // the map's mask
    int32_t shift;          // buckets folded into one chain: 1 << shift
};
struct DsHashTable {
    union {
        DsHashChains* chains;  // chained
        DsHashNode* entries;   // compact: count entries in iteration order (null when there is no room)
    };
    int32_t mask;   // the buckets a key may fall into: hash & mask
    int32_t count;  // entries
};

// Hash of a key: CRC-32/JAMCRC of the double for numbers and of the text for
// strings; references hash their pointer; undefined and unset hash to 0; the
// other scalar kinds hash as the number they convert to (so 1, int32 1 and
// true are one key).
uint32_t DsValue_Hash(const RValue* key);

class CDS_Map : public DsSizeClassed {
public:
    // Kept to 32 bytes (a map of a decoded text is one of many); the
    // chained form's state lies in its own record.
    DsHashTable table;
    DS_GCProxy* proxy = nullptr;
    uint8_t room = 0;      // compact: the entries the block has room for
    uint8_t stamp = 0;     // non-zero once its destruction has begun
    bool clearing = false;
    bool chained = false;  // the chained form (else compact)

    explicit CDS_Map(int32_t bucketCount = 256);
    ~CDS_Map();
    CDS_Map(const CDS_Map&) = delete;
    CDS_Map& operator=(const CDS_Map&) = delete;

    DsHashNode* Find(const RValue* key) const;
    // Find for a key whose hash is known.
    DsHashNode* FindHashed(const RValue* key, uint32_t hash) const;
    bool Exists(const RValue* key) const { return Find(key) != nullptr; }
    bool Add(const RValue* key, const RValue* value);
    // Raises "Illegal key type for ds_map" for keys of no identity, then stores.
    void Set(const RValue* key, const RValue* value, RValue* out);
    bool Replace(const RValue* key, const RValue* value);
    void Delete(const RValue* key);
    int32_t Size() const { return table.count; }
    bool Empty() const { return table.count == 0; }
    // Large enough to answer look-ups through its index of hashes.
    bool Indexed() const { return chained && table.chains->index; }
    // Keys in iteration order (null when there is none).
    const RValue* FindFirst() const;
    const RValue* FindLast() const;
    const RValue* FindNext(const RValue* key) const;
    const RValue* FindPrevious(const RValue* key) const;
    void Clear();
    void Copy(const CDS_Map* source);
    bool AddStringKey(const char* key, double number, const char* text);

    char* WriteString() const;
    bool ReadString(const char* text);

    // Iteration: buckets in increasing index, each in insertion order. An
    // entry stays where it is until the map changes.
    DsHashNode* FirstNode() const;
    DsHashNode* NextNode(const DsHashNode* node) const;
    DsHashNode* LastNode() const;

    // Links a new entry at the end of its bucket without looking for the key;
    // takes over the references key and value hold.
    void LinkTaken(RValue* key, RValue* value);
    void Unfold();  // chained: four times the physical chains, the order kept
    // For an empty map about to receive this many entries (a decoded
    // object): a compact block of exactly that many entries, or past the
    // compact size the fewest physical chains that hold them without
    // unfolding, so a small map keeps no empty room. Iteration order is
    // unchanged.
    void FitChains(int32_t entries);
    // The chained form, the entries kept in order, with room to grow to
    // this many entries before the fold opens.
    void Chain(int32_t entries);
    // Frees every entry without nested destruction (the map is compact and
    // empty again); the proxy stays.
    void FreeEntries();
};

CDS_Map* DsMap_Create();
CDS_Map* DsMap_CreateWithBuckets(int32_t buckets);  // < 1 or above 2^24: 256

// A map's entries copied out in iteration order, each key and value holding
// its own reference, for walks that run script code on the way: a key's or a
// value's text form may call its struct's "toString", which may add to the
// map or delete from it and so move or free the entries a walk of the map
// itself would still hold.
class DsMapEntries {
public:
    explicit DsMapEntries(const CDS_Map* map);
    ~DsMapEntries();
    DsMapEntries(const DsMapEntries&) = delete;
    DsMapEntries& operator=(const DsMapEntries&) = delete;
    const DsHashNode* begin() const { return entries_.data(); }
    const DsHashNode* end() const { return entries_.data() + entries_.size(); }

private:
    std::vector<DsHashNode> entries_;
};

// ---------------------------------------------------------------------------
// Grids

enum DsGridOp : int { DS_GRID_SET = 1, DS_GRID_ADD = 2, DS_GRID_MULTIPLY = 3 };

// Checked mode (on at start): grid bounds and index tests of ds_grid_get,
// ds_grid_set and the typed entries, and the mix warnings of max and min.
extern bool g_DsCheckedMode;

class CDS_Grid : public DsSizeClassed {
public:
    RValue* cells = nullptr;  // width * height cells, (x, y) at x + y * width; null when none
    int32_t width = 0;        // as last set; <= 0 means no cells
    int32_t height = 0;
    DS_GCProxy* proxy = nullptr;

    CDS_Grid(int32_t width, int32_t height);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    bool HasCells() const { return cells != nullptr; }
    bool InBounds(int32_t x, int32_t y) const { return cells && x >= 0 && y >= 0 && x < width && y < height; }
    RValue* Cell(int32_t x, int32_t y) { return &cells[(int64_t)y * width + x]; }
    const RValue* Cell(int32_t x, int32_t y) const { return &cells[(int64_t)y * width + x]; }

    void SetSize(int32_t width, int32_t height);
    void Resize(int32_t width, int32_t height);
    void Clear(const RValue* value);
    void Copy(const CDS_Grid* source);
    void Store(RValue* cell, const RValue* value);
    void CellOp(int op, RValue* cell, const RValue* value);
    void OpCell(int32_t gridIndex, int op, int32_t x, int32_t y, const RValue* value);
    void OpRegion(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
    void OpDisk(int op, double cx, double cy, double r, const RValue* value);
    void OpGridRegion(int op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xpos,
                      int32_t ypos);

    // Statistics: out arrives undefined (or is overwritten).
    void RegionMax(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void RegionMin(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    double RegionMean(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    double RegionSum(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void DiskMax(RValue* out, double cx, double cy, double r) const;
    void DiskMin(RValue* out, double cx, double cy, double r) const;
    double DiskMean(double cx, double cy, double r) const;
    double DiskSum(double cx, double cy, double r) const;
    // Value search: found flag and the first cell's coordinates (-1 when none).
    bool RegionValueFind(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value, int32_t* fx,
                         int32_t* fy) const;
    bool DiskValueFind(double cx, double cy, double r, const RValue* value, int32_t* fx, int32_t* fy) const;

    // 8 * width * height swaps, 32 * width * height draws.
    void Shuffle();
    void SortByColumn(int32_t column, int direction);

    char* WriteString() const;
    bool ReadString(const char* text, bool legacy);
};

// ---------------------------------------------------------------------------
// Stacks, queues and priority queues

class CDS_Stack : public DsSizeClassed {
public:
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t blockCells = 0;
    RValue* items = nullptr;  // bottom first; cells past count hold no reference
    DS_GCProxy* proxy = nullptr;

    CDS_Stack() = default;
    virtual ~CDS_Stack();
    CDS_Stack(const CDS_Stack&) = delete;
    CDS_Stack& operator=(const CDS_Stack&) = delete;

    void Push(const RValue* value);
    // The old top cell (count already lowered): the caller moves its value
    // out and leaves the number 0 behind. Null when empty.
    RValue* Pop();
    RValue* Top();
    int32_t Size() const { return count; }
    bool Empty() const { return count == 0; }
    void Clear();
    void Copy(const CDS_Stack* source);
    char* WriteString() const;
    bool ReadString(const char* text, bool legacy);
};

class CDS_Queue : public DsSizeClassed {
public:
    int32_t tail = 0;        // one past the last queued value
    int32_t head = 0;        // first value still queued
    int32_t capacity = 0;      // cells in use as storage (0 after Clear)
    int32_t storageCells = 0;  // size of the storage the last growth made; kept by Clear for reuse
    int32_t blockCells = 0;    // cells of the block behind it
    RValue* items = nullptr;
    DS_GCProxy* proxy = nullptr;

    CDS_Queue() = default;
    virtual ~CDS_Queue();
    CDS_Queue(const CDS_Queue&) = delete;
    CDS_Queue& operator=(const CDS_Queue&) = delete;

    void Enqueue(const RValue* value);
    // The dequeued cell: the caller moves its value out and leaves the number 0.
    RValue* Dequeue();
    RValue* Head();
    RValue* Tail();
    int32_t Size() const { return tail - head; }
    bool Empty() const { return head == tail; }
    void Clear();
    void Copy(const CDS_Queue* source);
    char* WriteString() const;
    bool ReadString(const char* text, bool legacy);
};

class CDS_Priority : public DsSizeClassed {
public:
    int32_t count = 0;
    int32_t capacity = 0;          // value cells
    int32_t itemBlock = 0;
    RValue* items = nullptr;
    int32_t priorityCapacity = 0;  // priority cells
    int32_t priorityBlock = 0;
    RValue* priorities = nullptr;
    DS_GCProxy* proxy = nullptr;

    CDS_Priority() = default;
    virtual ~CDS_Priority();
    CDS_Priority(const CDS_Priority&) = delete;
    CDS_Priority& operator=(const CDS_Priority&) = delete;

    void Add(const RValue* value, const RValue* priority);
    void ChangePriority(const RValue* value, const RValue* priority);
    RValue* FindPriority(const RValue* value);
    void DeleteValue(const RValue* value);
    RValue* FindMax();
    RValue* FindMin();
    // out becomes the number 0, then the chosen value when there is one.
    void DeleteMax(RValue* out);
    void DeleteMin(RValue* out);
    int32_t Size() const { return count; }
    bool Empty() const { return count == 0; }
    void Clear();
    void Copy(const CDS_Priority* source);
    char* WriteString() const;
    bool ReadString(const char* text, bool legacy);

    // Position chosen by FindMax/FindMin (-1 when empty): the first of equal priorities.
    int32_t ChoosePosition(bool highest) const;
};

// ---------------------------------------------------------------------------
// Slot tables

struct DsSlotTable {
    void** slots = nullptr;  // container pointers, null for an empty slot
    int32_t count = 0;       // slots handed out so far
    int32_t capacity = 0;    // slots allocated; grows by a quarter
    // Emptied slots below count, as a heap with the lowest on top, so the
    // lowest empty slot is found in logarithmic time.
    std::vector<int32_t> emptied;
};

DsSlotTable* DsTable_Of(int32_t kind);  // null for an unknown kind
// True when 0 <= index < count and the slot holds a container.
bool DsTable_IsLive(int32_t kind, int32_t index);
// Lowest empty slot, else a new one (the table grows from 128 slots by a
// quarter). Takes no lock.
int32_t DsTable_TakeSlot(int32_t kind);
// Empties a live slot (its container is gone) so that it is taken again.
void DsTable_ReleaseSlot(int32_t kind, int32_t index);
// Gives the slots from count up back to the table when they are all empty
// again (a build undone), so the table is as it was; otherwise nothing.
void DsTable_TrimTo(int32_t kind, int32_t count);

// The container at a live index, or null (no error).
CDS_Map* DsMap_Lookup(int32_t index);
CDS_List* DsList_Lookup(int32_t index);
CDS_Stack* DsStack_Lookup(int32_t index);
CDS_Queue* DsQueue_Lookup(int32_t index);
CDS_Grid* DsGrid_Lookup(int32_t index);
CDS_Priority* DsPriority_Lookup(int32_t index);

// Creates a container in the lowest empty slot and returns the index.
// Lists and maps take DsMutex around the slot.
int32_t DsList_Create();
int32_t DsMap_CreateIndex(int32_t buckets);  // buckets <= 0: the default table
int32_t DsStack_Create();
int32_t DsQueue_Create();
int32_t DsGrid_Create(int32_t width, int32_t height);
int32_t DsPriority_Create();

// Destroys a live container: records that its destruction has begun, clears
// it (nested containers first), deletes it and empties the slot. Dead
// indices are ignored.
void DsList_DestroyAt(int32_t index);
void DsMap_DestroyAt(int32_t index);
void DsStack_DestroyAt(int32_t index);
void DsQueue_DestroyAt(int32_t index);
void DsGrid_DestroyAt(int32_t index);
void DsPriority_DestroyAt(int32_t index);

// Nested destruction of one marked value (used by the list and map clears).
void DsValue_DestroyNested(const RValue* value);

// Runner shutdown: every map, list, stack, queue, grid and priority queue,
// in that order; the tables stay.
void DsAll_DestroyAtShutdown();
// Destroys everything and empties the tables (a full restart; tests).
void DsAll_ResetTables();

// Tables for the debugger views, the teardown and the grid loaders.
void** DsStack_GetTable(int32_t* count);
void** DsQueue_GetTable(int32_t* count);
void** DsPriority_GetTable(int32_t* count);
void** DsGrid_GetTable(int32_t* count);

// ---------------------------------------------------------------------------
// Routines for other subsystems (worker threads build event payloads here)

// Under DsMutex: the map, or null for a bad index (never raises).
CDS_Map* DsMap_GetByIndex(int32_t index);
// Under DsMutex: takes a map slot without filling it; the caller stores the map.
int32_t DsMap_AllocSlot();
// Adds string key -> number (or bool); false for a null key or a bad index.
bool DsMap_AddReal(int32_t index, const char* key, double number);
bool DsMap_AddBool(int32_t index, const char* key, bool flag);
// Payload map of an asynchronous event: string keys, each the value text
// when given, else the number; the first value of a repeated key stays.
struct DsMapEntryInit {
    const char* key;
    double number;
    const char* text;  // null: the number
};
int32_t DsMap_CreateWithEntries(int32_t count, const DsMapEntryInit* entries);
// Destroys a map by index as ds_map_destroy does (raises for an index outside the table).
void DsMap_DestroyIndex(int32_t index);
// Under DsMutex: add when the key is absent; false for a bad index or a present key.
bool DsMap_AddString(int32_t index, const char* key, const char* value);
bool DsMap_AddNumber(int32_t index, const char* key, double number);
bool DsMap_AddInt64(int32_t index, const char* key, int64_t value);
// Raises for a bad map or list index; adds key -> list index with the list mark.
bool DsMap_AddList(int32_t index, const char* key, int32_t listIndex);
void DsMap_ClearIndex(int32_t index);

// The list, or null after raising the index error.
CDS_List* DsList_GetByIndex(int32_t index);
// Takes a list slot without filling it and without DsMutex.
int32_t DsList_AllocSlot();
int32_t DsList_CreateIndex();
void DsList_ClearIndex(int32_t index);
void DsList_AddInt64(int32_t index, int64_t value);
void DsList_AddMap(int32_t index, int32_t mapIndex);
