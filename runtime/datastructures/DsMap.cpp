// CDS_Map: the key/value map behind ds_map_* and the runner's event payloads.
//
// Entries fall in a fixed table of buckets (bucket = hash & mask), each in
// insertion order; iteration walks the buckets in increasing index, so the
// hash decides the order scripts, save texts and JSON see. The buckets never
// change. A small map keeps its entries in one block in that order (a
// decoded text is mostly small maps, and links and chains would more than
// double each); a larger one links them into chains and folds several
// buckets into one chain (DsHashChains), so it does not hold a whole table
// of empty buckets. Once a map is large, an index from each hash to the run
// of entries that share it (kept in chain order) answers lookups without
// walking long chains; it gives exactly the entry the chain walk would.
// Entries do not keep their key's hash (DsHashNode): a walk compares keys
// and checks the hash of a key that compares equal, since numbers compare
// within the precision and two such keys may hash apart; the first such
// entry met in iteration order is the oldest of its hash, in either form.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/values/Crc32.h"
#include "runtime/values/SharedString.h"
#include "runtime/datastructures/DsInternal.h"
#include "runtime/core/MemoryManager.h"

static_assert(sizeof(CDS_Map) == 32, "a map is one 32-byte cell");

namespace {

// Maps whose chains average fewer than this many entries walk them; larger
// ones keep the index.
constexpr int32_t kIndexChainLength = 4;
constexpr int32_t kIndexMinimum = 64;
// A new map starts with at most this many physical chains; the fold opens
// (four times the chains) whenever the entries pass twice the chains.
constexpr int32_t kFirstChains = 4;

inline uint32_t BucketOf(int32_t mask, uint32_t hash) { return hash & (uint32_t)mask; }
inline uint32_t ChainOf(const DsHashChains& c, uint32_t hash) { return BucketOf(c.mask, hash) >> c.shift; }

void AllocChains(DsHashChains* c, int32_t shift) {
    c->shift = shift;
    c->bucketCount = (int32_t)(((uint32_t)c->mask >> shift) + 1);
    c->buckets = (DsHashBucket*)MemoryManager_Alloc(sizeof(DsHashBucket) * (size_t)c->bucketCount);
    std::memset(c->buckets, 0, sizeof(DsHashBucket) * (size_t)c->bucketCount);
}

// Puts the node (its key hashing to hash) in its chain after every node of
// its bucket or an earlier one, so the chain stays in bucket order and each
// bucket in insertion order. An unfolded chain is one bucket: the node goes
// last.
void ChainAppend(DsHashChains* c, DsChainNode* n, uint32_t hash) {
    DsHashBucket& b = c->buckets[ChainOf(*c, hash)];
    DsChainNode* after = b.last;
    const uint32_t bucket = BucketOf(c->mask, hash);
    if (c->shift > 0)
        while (after && BucketOf(c->mask, DsValue_Hash(&after->key)) > bucket) after = after->prev;
    n->prev = after;
    n->next = after ? after->next : b.first;
    if (n->next) n->next->prev = n;
    else b.last = n;
    if (after) after->next = n;
    else b.first = n;
}

uint32_t HashDouble(double d) { return Crc32_Buffer(&d, sizeof d); }

}  // namespace

// An open table by the full hash, probed in order from slot hash & mask,
// with the hash beside each entry. It is built with at least twice as many
// slots as entries and built again once half of its slots have
// been used. A new entry takes the first slot never used (a deleted entry's
// slot stays used until the next build), and a build enters the entries in
// iteration order, so among entries of one hash the first met along the
// probe is the oldest, which is the one the bucket chain meets first.
struct DsHashIndex {
    DsChainNode** nodes;  // per slot: an entry, null (never used) or Gone()
    uint32_t* hashes;
    uint32_t mask;
    uint32_t used;       // slots holding an entry or Gone()
};

uint32_t DsValue_Hash(const RValue* key) {
    switch (key->kind & KIND_MASK) {
    case VALUE_REAL:
        return HashDouble(key->real);
    case VALUE_STRING: {
        const char* t = RValue_Text(key);
        return Crc32_Buffer(t, std::strlen(t));
    }
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR: {
        int64_t payload = key->v64;
        return Crc32_Buffer(&payload, sizeof payload);
    }
    case VALUE_UNDEFINED:
    case VALUE_UNSET:
        return 0;
    case VALUE_INT32:
    case VALUE_REF:
        return HashDouble((double)key->v32);
    case VALUE_INT64:
        return HashDouble((double)key->v64);
    case VALUE_BOOL:
        return HashDouble(key->real);
    default:  // null, iterator and unknown kinds read as the number 0
        return HashDouble(0.0);
    }
}

// ---------------------------------------------------------------------------
// Table

namespace {

bool IllegalKey(const RValue* key) {
    uint32_t k = key->kind & KIND_MASK;
    return k > 15 || k == VALUE_VEC3 || k == VALUE_VEC4 || k == VALUE_VEC44 || k == VALUE_ACCESSOR ||
           k == VALUE_NULL || k == VALUE_ITERATOR;
}

DsChainNode* NewNode(const DsHashNode& cells) {
    auto* n = new DsChainNode;
    std::memset((void*)n, 0, sizeof *n);
    n->key = cells.key;
    n->value = cells.value;
    return n;
}

void FreeCells(DsHashNode* n) {
    DsValue_Free(&n->key);
    n->value.kind &= KIND_MASK;
    DsValue_Free(&n->value);
}

void DeleteNode(DsChainNode* n) {
    FreeCells(n);
    delete n;
}

inline DsChainNode* Chained(DsHashNode* n) { return static_cast<DsChainNode*>(n); }
inline const DsChainNode* Chained(const DsHashNode* n) { return static_cast<const DsChainNode*>(n); }

inline DsChainNode* Gone() { return reinterpret_cast<DsChainNode*>(uintptr_t{1}); }

// A compact block with room for this many entries, the entries kept.
void CompactRoom(CDS_Map* m, int32_t room) {
    DsHashTable* t = &m->table;
    auto* block = (DsHashNode*)MemoryManager_Alloc(sizeof(DsHashNode) * (size_t)room);
    if (t->count) std::memcpy((void*)block, (const void*)t->entries, sizeof(DsHashNode) * (size_t)t->count);
    MemoryManager_Free(t->entries);
    t->entries = block;
    m->room = (uint8_t)room;
}

// Where a new entry of this bucket goes in a compact block: after every
// entry of its bucket or an earlier one.
int32_t CompactPlace(const DsHashTable& t, uint32_t hash) {
    int32_t at = t.count;
    if (t.mask == 0) return at;
    const uint32_t bucket = BucketOf(t.mask, hash);
    while (at > 0 && BucketOf(t.mask, DsValue_Hash(&t.entries[at - 1].key)) > bucket) --at;
    return at;
}

void IndexLink(DsHashIndex* index, DsChainNode* n, uint32_t hash) {
    uint32_t i = hash & index->mask;
    while (index->nodes[i]) i = (i + 1) & index->mask;
    index->nodes[i] = n;
    index->hashes[i] = hash;
    ++index->used;
}

void IndexUnlink(DsHashIndex* index, DsChainNode* n, uint32_t hash) {
    for (uint32_t i = hash & index->mask; index->nodes[i]; i = (i + 1) & index->mask)
        if (index->nodes[i] == n) {
            index->nodes[i] = Gone();
            return;
        }
}

void IndexFreeSlots(DsHashIndex* index) {
    MemoryManager_Free(index->nodes);
    MemoryManager_Free(index->hashes);
    index->nodes = nullptr;
    index->hashes = nullptr;
}

void IndexFree(DsHashChains* c) {
    if (!c->index) return;
    IndexFreeSlots(c->index);
    delete c->index;
    c->index = nullptr;
}

// (Re)builds the index with at least twice as many slots as entries. The
// first build enters the entries in iteration order; a later one takes them
// with their hashes from the old table, scanning it round from a slot never
// used, so each run of used slots is met from its start and the entries of
// one hash keep their order along the probe.
void IndexBuild(const CDS_Map* map, DsHashChains* chains) {
    uint32_t slots = 64;
    while (slots < 2u * (uint32_t)map->table.count && slots < (1u << 30)) slots <<= 1;
    DsHashIndex fresh{nullptr, nullptr, slots - 1, 0};
    fresh.nodes = (DsChainNode**)MemoryManager_Alloc(sizeof(DsChainNode*) * slots);
    std::memset(fresh.nodes, 0, sizeof(DsChainNode*) * slots);
    fresh.hashes = (uint32_t*)MemoryManager_Alloc(sizeof(uint32_t) * slots);
    if (DsHashIndex* old = chains->index) {
        uint32_t start = 0;
        while (old->nodes[start]) ++start;  // at most half the slots are used
        for (uint32_t k = 0; k <= old->mask; ++k) {
            const uint32_t i = (start + k) & old->mask;
            DsChainNode* n = old->nodes[i];
            if (n && n != Gone()) IndexLink(&fresh, n, old->hashes[i]);
        }
        IndexFreeSlots(old);
        *old = fresh;
        return;
    }
    for (DsHashNode* m = map->FirstNode(); m; m = map->NextNode(m))
        IndexLink(&fresh, Chained(m), DsValue_Hash(&m->key));
    chains->index = new DsHashIndex(fresh);
}

bool IndexCrowded(const DsHashIndex* index) { return (uint64_t)index->used * 2 > (uint64_t)index->mask + 1; }

}  // namespace

CDS_Map::CDS_Map(int32_t bucketCount) {
    Crc32_InitTable();
    if (bucketCount < 1 || bucketCount > (1 << 24)) bucketCount = 256;
    table.mask = bucketCount - 1;
    table.count = 0;
    table.entries = nullptr;  // compact, with no room yet
}

CDS_Map::~CDS_Map() { Clear(); }

CDS_Map* DsMap_Create() { return new CDS_Map(256); }
CDS_Map* DsMap_CreateWithBuckets(int32_t buckets) { return new CDS_Map(buckets); }

DsMapEntries::DsMapEntries(const CDS_Map* map) {
    entries_.reserve((size_t)map->Size());
    for (const DsHashNode* n = map->FirstNode(); n; n = map->NextNode(n)) {
        DsHashNode& copy = entries_.emplace_back(DsHashNode{RValue_Undefined(), RValue_Undefined()});
        RValue_Copy(&copy.key, &n->key);
        RValue_Copy(&copy.value, &n->value);
    }
}

DsMapEntries::~DsMapEntries() {
    for (DsHashNode& e : entries_) {
        RValue_Free(&e.key);
        RValue_Free(&e.value);
    }
}

DsHashNode* CDS_Map::FirstNode() const {
    if (!chained) return table.count ? table.entries : nullptr;
    const DsHashChains& c = *table.chains;
    for (int32_t b = 0; b < c.bucketCount; ++b)
        if (c.buckets[b].first) return c.buckets[b].first;
    return nullptr;
}

DsHashNode* CDS_Map::NextNode(const DsHashNode* node) const {
    if (!chained) {
        const int32_t at = (int32_t)(node - table.entries) + 1;
        return at < table.count ? table.entries + at : nullptr;
    }
    if (DsChainNode* next = Chained(node)->next) return next;
    const DsHashChains& c = *table.chains;
    for (int32_t b = (int32_t)ChainOf(c, DsValue_Hash(&node->key)) + 1; b < c.bucketCount; ++b)
        if (c.buckets[b].first) return c.buckets[b].first;
    return nullptr;
}

DsHashNode* CDS_Map::LastNode() const {
    if (!chained) return table.count ? table.entries + (table.count - 1) : nullptr;
    const DsHashChains& c = *table.chains;
    for (int32_t b = c.bucketCount - 1; b >= 0; --b)
        if (c.buckets[b].last) return c.buckets[b].last;
    return nullptr;
}

void CDS_Map::Chain(int32_t entries) {
    if (chained) return;
    DsHashNode* block = table.entries;
    const int32_t count = table.count;
    // The fold opens once the entries pass twice the chains.
    const uint32_t want = entries > 2 ? ((uint32_t)entries + 1) / 2 : 1;
    const uint32_t mask = (uint32_t)table.mask;
    int32_t shift = 0;
    while ((mask >> shift) != 0 && (mask >> (shift + 1)) + 1 >= want) ++shift;
    auto* c = new DsHashChains;
    c->index = nullptr;
    c->mask = table.mask;
    AllocChains(c, shift);
    for (int32_t i = 0; i < count; ++i) ChainAppend(c, NewNode(block[i]), DsValue_Hash(&block[i].key));
    MemoryManager_Free(block);
    chained = true;
    room = 0;
    table.chains = c;
}

void CDS_Map::LinkTaken(RValue* key, RValue* value) {
    const uint32_t hash = DsValue_Hash(key);
    DsHashNode cells{*key, *value};
    *key = RValue_Undefined();
    *value = RValue_Undefined();
    if (!proxy && (DsValue_IsTraced(&cells.key) || DsValue_IsTraced(&cells.value)))
        DsProxy_Ensure(&proxy, DS_KIND_MAP, this);
    if (!chained && table.count >= DS_MAP_COMPACT_MOST) Chain(2 * (table.count + 1));
    if (!chained) {
        if (table.count == room) CompactRoom(this, std::min(DS_MAP_COMPACT_MOST, std::max(1, 2 * (int32_t)room)));
        const int32_t at = CompactPlace(table, hash);
        std::memmove((void*)(table.entries + at + 1), (const void*)(table.entries + at),
                     sizeof(DsHashNode) * (size_t)(table.count - at));
        table.entries[at] = cells;
        ++table.count;
        return;
    }
    DsHashChains* c = table.chains;
    DsChainNode* n = NewNode(cells);
    ChainAppend(c, n, hash);
    ++table.count;
    if (c->shift > 0 && table.count > 2 * c->bucketCount) Unfold();
    if (c->index) {
        IndexLink(c->index, n, hash);
        if (IndexCrowded(c->index)) IndexBuild(this, c);
    } else if (table.count >= kIndexMinimum && (int64_t)table.count >= (int64_t)kIndexChainLength * (table.mask + 1)) {
        IndexBuild(this, c);
    }
}

void CDS_Map::FitChains(int32_t entries) {
    if (table.count > 0 || Indexed()) return;
    if (entries > DS_MAP_COMPACT_MOST) {
        if (chained) FreeEntries();
        Chain(entries);
        return;
    }
    if (chained) FreeEntries();
    if (entries > room) CompactRoom(this, entries);
}

// Four times the chains (or every bucket its own): the entries are put
// back in iteration order, which keeps every chain in bucket order.
void CDS_Map::Unfold() {
    if (!chained) return;
    std::vector<DsChainNode*> order;
    order.reserve((size_t)table.count);
    for (DsHashNode* n = FirstNode(); n; n = NextNode(n)) order.push_back(Chained(n));
    DsHashChains* c = table.chains;
    MemoryManager_Free(c->buckets);
    AllocChains(c, c->shift > 2 ? c->shift - 2 : 0);
    for (DsChainNode* n : order) ChainAppend(c, n, DsValue_Hash(&n->key));
}

DsHashNode* CDS_Map::FindHashed(const RValue* key, uint32_t h) const {
    if (!chained) {
        for (int32_t i = 0; i < table.count; ++i) {
            DsHashNode* n = table.entries + i;
            if (DsValue_Compare(&n->key, key) == 0 && DsValue_Hash(&n->key) == h) return n;
        }
        return nullptr;
    }
    const DsHashChains& c = *table.chains;
    if (const DsHashIndex* index = c.index) {
        for (uint32_t i = h & index->mask; DsChainNode* n = index->nodes[i]; i = (i + 1) & index->mask)
            if (n != Gone() && index->hashes[i] == h && DsValue_Compare(&n->key, key) == 0) return n;
        return nullptr;
    }
    for (DsChainNode* n = c.buckets[ChainOf(c, h)].first; n; n = n->next)
        if (DsValue_Compare(&n->key, key) == 0 && DsValue_Hash(&n->key) == h) return n;
    return nullptr;
}

DsHashNode* CDS_Map::Find(const RValue* key) const { return FindHashed(key, DsValue_Hash(key)); }

namespace {
// Builds the entry's copies under the proxy when either value is traced.
void FillEntry(CDS_Map* map, RValue* keyCell, const RValue* key, RValue* valueCell, const RValue* value) {
    if (DsValue_IsTraced(key) || DsValue_IsTraced(value)) {
        DsProxy_Ensure(&map->proxy, DS_KIND_MAP, map);
        OwnerScope scope(map->proxy);
        if (keyCell) DsValue_Copy(keyCell, key);
        DsValue_Copy(valueCell, value);
    } else {
        if (keyCell) DsValue_Copy(keyCell, key);
        DsValue_Copy(valueCell, value);
    }
}
}  // namespace

bool CDS_Map::Add(const RValue* key, const RValue* value) {
    if (Find(key)) return false;
    RValue k = RValue_Undefined(), v = RValue_Undefined();
    FillEntry(this, &k, key, &v, value);
    LinkTaken(&k, &v);
    return true;
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* out) {
    if (IllegalKey(key)) Error_Raise("Illegal key type for ds_map");
    DsHashNode* n = Find(key);
    if (n) {
        if (out) DsValue_Copy(out, &n->value);
        FillEntry(this, &n->key, key, &n->value, value);
        return;
    }
    if (out) DsValue_Copy(out, value);
    RValue k = RValue_Undefined(), v = RValue_Undefined();
    FillEntry(this, &k, key, &v, value);
    LinkTaken(&k, &v);
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
    DsHashNode* n = Find(key);
    if (!n) {
        Add(key, value);
        return false;
    }
    n->value.kind &= KIND_MASK;
    DsValue_Free(&n->value);
    FillEntry(this, nullptr, key, &n->value, value);
    return true;
}

void CDS_Map::Delete(const RValue* key) {
    const uint32_t h = DsValue_Hash(key);
    DsHashNode* found = FindHashed(key, h);
    if (!found) return;
    if (!chained) {
        FreeCells(found);
        const int32_t at = (int32_t)(found - table.entries);
        std::memmove((void*)found, (const void*)(found + 1), sizeof(DsHashNode) * (size_t)(table.count - at - 1));
        --table.count;
        return;
    }
    DsChainNode* n = Chained(found);
    DsHashChains* c = table.chains;
    DsHashBucket& b = c->buckets[ChainOf(*c, h)];
    if (n->prev) n->prev->next = n->next;
    else b.first = n->next;
    if (n->next) n->next->prev = n->prev;
    else b.last = n->prev;
    if (c->index) IndexUnlink(c->index, n, h);
    --table.count;
    DeleteNode(n);
}

const RValue* CDS_Map::FindFirst() const {
    DsHashNode* n = FirstNode();
    return n ? &n->key : nullptr;
}

const RValue* CDS_Map::FindLast() const {
    DsHashNode* n = LastNode();
    return n ? &n->key : nullptr;
}

const RValue* CDS_Map::FindNext(const RValue* key) const {
    for (DsHashNode* n = FirstNode(); n; n = NextNode(n)) {
        if (DsValue_Compare(key, &n->key) != 0) continue;
        DsHashNode* after = NextNode(n);
        return after ? &after->key : nullptr;
    }
    return nullptr;
}

const RValue* CDS_Map::FindPrevious(const RValue* key) const {
    DsHashNode* remembered = nullptr;
    for (DsHashNode* n = FirstNode(); n; n = NextNode(n)) {
        if (DsValue_Compare(key, &n->key) == 0) return remembered ? &remembered->key : nullptr;
        remembered = n;
    }
    return nullptr;
}

void CDS_Map::FreeEntries() {
    if (!chained) {
        for (int32_t i = 0; i < table.count; ++i) FreeCells(table.entries + i);
        MemoryManager_Free(table.entries);
    } else {
        DsHashChains* c = table.chains;
        for (int32_t b = 0; b < c->bucketCount; ++b) {
            DsChainNode* n = c->buckets[b].first;
            while (n) {
                DsChainNode* next = n->next;
                DeleteNode(n);
                n = next;
            }
        }
        IndexFree(c);
        MemoryManager_Free(c->buckets);
        delete c;
    }
    // Compact again, with no room.
    table.entries = nullptr;
    room = 0;
    table.count = 0;
    chained = false;
}

void CDS_Map::Clear() {
    DsLock lock;
    if (clearing) return;
    clearing = true;
    struct Done {
        CDS_Map* map;
        ~Done() { map->clearing = false; }
    } done{this};
    for (DsHashNode* n = FirstNode(); n; n = NextNode(n))
        if (n->value.kind & DS_MARKS) DsValue_DestroyNested(&n->value);
    FreeEntries();
    DsProxy_Detach(&proxy);
}

void CDS_Map::Copy(const CDS_Map* source) {
    if (source == this) return;
    FreeEntries();
    if (!source) return;
    if (source->proxy) DsProxy_Ensure(&proxy, DS_KIND_MAP, this);
    OwnerScope scope(proxy);
    for (DsHashNode* s = source->FirstNode(); s; s = source->NextNode(s)) {
        RValue k = RValue_Undefined(), v = RValue_Undefined();
        DsValue_Copy(&k, &s->key);
        DsValue_Copy(&v, &s->value);
        LinkTaken(&k, &v);
    }
}

bool CDS_Map::AddStringKey(const char* key, double number, const char* text) {
    RValue k, v;
    RValue_InitStringCopy(&k, key);
    if (text) RValue_InitStringCopy(&v, text);
    else v = RValue_Real(number);
    bool added = Add(&k, &v);
    RValue_Free(&k);
    RValue_Free(&v);
    return added;
}

// ---------------------------------------------------------------------------
// Routines for other subsystems

CDS_Map* DsMap_GetByIndex(int32_t index) {
    DsLock lock;
    DsSlotTable* t = DsTable_Of(DS_KIND_MAP);
    if (index < 0 || index >= t->capacity) return nullptr;
    return static_cast<CDS_Map*>(t->slots[index]);
}

namespace {
bool AddKeyed(int32_t index, const char* key, const RValue* value, bool lockWholeAdd) {
    if (!key) return false;
    CDS_Map* map = nullptr;
    if (lockWholeAdd) DsMutex_Lock();
    map = DsMap_GetByIndex(index);
    bool added = false;
    if (map) {
        RValue k;
        RValue_InitStringCopy(&k, key);
        added = map->Add(&k, value);
        RValue_Free(&k);
    }
    if (lockWholeAdd) DsMutex_Unlock();
    return map ? (lockWholeAdd ? added : true) : false;
}
}  // namespace

bool DsMap_AddReal(int32_t index, const char* key, double number) {
    RValue v = RValue_Real(number);
    return AddKeyed(index, key, &v, false);
}

bool DsMap_AddBool(int32_t index, const char* key, bool flag) {
    RValue v = RValue_Bool(flag);
    return AddKeyed(index, key, &v, false);
}

bool DsMap_AddString(int32_t index, const char* key, const char* value) {
    RValue v;
    RValue_InitStringCopy(&v, value ? value : "");
    bool added = AddKeyed(index, key, &v, true);
    RValue_Free(&v);
    return added;
}

bool DsMap_AddNumber(int32_t index, const char* key, double number) {
    RValue v = RValue_Real(number);
    return AddKeyed(index, key, &v, true);
}

bool DsMap_AddInt64(int32_t index, const char* key, int64_t value) {
    RValue v = RValue_Int64(value);
    return AddKeyed(index, key, &v, true);
}

bool DsMap_AddList(int32_t index, const char* key, int32_t listIndex) {
    DsLock lock;
    CDS_Map* map = DsMap_Lookup(index);
    if (!map) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        return false;
    }
    if (!DsTable_IsLive(DS_KIND_LIST, listIndex)) {
        Error_Raise("Invalid list index for value");
        return false;
    }
    if (!key) return false;
    RValue v = RValue_Real((double)listIndex);
    v.kind |= DS_MARK_LIST;
    RValue k;
    RValue_InitStringCopy(&k, key);
    bool added = map->Add(&k, &v);
    RValue_Free(&k);
    return added;
}

void DsMap_ClearIndex(int32_t index) {
    DsLock lock;
    CDS_Map* map = DsMap_Lookup(index);
    if (!map) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        return;
    }
    map->Clear();
}

int32_t DsMap_CreateWithEntries(int32_t count, const DsMapEntryInit* entries) {
    CDS_Map* map = DsMap_Create();
    for (int32_t i = 0; entries && i < count; ++i)
        if (entries[i].key) map->AddStringKey(entries[i].key, entries[i].number, entries[i].text);
    DsLock lock;
    int32_t index = DsMap_AllocSlot();
    DsTable_Of(DS_KIND_MAP)->slots[index] = map;
    return index;
}

void DsMap_DestroyIndex(int32_t index) {
    DsLock lock;
    DsSlotTable* t = DsTable_Of(DS_KIND_MAP);
    if (index < 0 || index >= t->count) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        return;
    }
    DsMap_DestroyAt(index);
}
