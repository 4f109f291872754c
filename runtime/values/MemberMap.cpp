#include "runtime/values/MemberMap.h"

#include <cstring>

#include "runtime/core/MemoryManager.h"
#include "runtime/core/RobinHoodMap.h"

static_assert(sizeof(MemberMap) == 112, "a plain struct with its member map fits 192 bytes");

void* MemberMap::operator new(size_t size) { return MemoryManager_Alloc(size); }
void MemberMap::operator delete(void* block) { MemoryManager_Free(block); }

MemberMap::~MemberMap() { Reset(); }

void MemberMap::PutEntry(uint32_t b, uint32_t e, int32_t id) {
    if (capacity_ == kInlineBuckets) {
        small_[b] = (uint8_t)e;
        return;
    }
    wide_[b].cell = e;
    wide_[b].id = id;
}

// Robin-Hood placement of an entry known to be absent.
void MemberMap::Place(uint32_t e, int32_t key) {
    const uint32_t mask = capacity_ - 1;
    uint32_t b = StoredHash(key) & mask;
    uint32_t dist = 0;
    for (;;) {
        uint32_t res = EntryAt(b);
        if (!res) {
            PutEntry(b, e, key);
            ++count_;
            return;
        }
        int32_t resKey = KeyAt(b);
        uint32_t resDist = (capacity_ + b - (StoredHash(resKey) & mask)) & mask;
        if (resDist < dist) {
            PutEntry(b, e, key);
            e = res;
            key = resKey;
            dist = resDist;
        }
        b = (b + 1) & mask;
        ++dist;
    }
}

void MemberMap::Grow() {
    const uint32_t oldCapacity = capacity_;
    WideBucket* old = oldCapacity == kInlineBuckets ? nullptr : wide_;
    uint8_t oldSmall[kInlineBuckets];
    std::memcpy(oldSmall, small_, sizeof oldSmall);
    capacity_ = oldCapacity * 2;
    wide_ = (WideBucket*)MemoryManager_Alloc(sizeof(WideBucket) * capacity_);
    count_ = 0;
    // The old buckets in order, as the Robin-Hood map rehashes.
    for (uint32_t b = 0; b < oldCapacity; ++b) {
        if (oldCapacity == kInlineBuckets) {
            if (uint32_t e = oldSmall[b]) Place(e, IdOf(e - 1));
        } else if (old[b].cell) {
            Place(old[b].cell, old[b].id);
        }
    }
    MemoryManager_Free(old);
}

uint32_t MemberMap::NewCell(int32_t id) {
    uint32_t cell;
    if (freeCell_) {
        cell = freeCell_ - 1;
        freeCell_ = (uint32_t)CellAt(cell)->v64;
    } else {
        cell = cellsMade_++;
        if (cell >= kInlineCells) {
            uint32_t j = 29u - (uint32_t)__builtin_clz(cell);
            if (cell == (kInlineCells << j)) {  // the first cell of chunk j
                chunks_ = (RValue**)MemoryManager_Realloc(chunks_, sizeof(RValue*) * j, sizeof(RValue*) * (j + 1));
                size_t cells = (size_t)kInlineCells << j;
                chunks_[j] = (RValue*)MemoryManager_Alloc(cells * (sizeof(RValue) + sizeof(int32_t)));
            }
        }
    }
    if (cell < kInlineCells) ids_[cell] = id;
    else {
        uint32_t j = 29u - (uint32_t)__builtin_clz(cell);
        ChunkIds(j)[cell - (kInlineCells << j)] = id;
    }
    RValue* c = CellAt(cell);
    c->v64 = 0;
    c->flags = 0;
    c->kind = VALUE_UNDEFINED;
    return cell;
}

RValue* MemberMap::Add(int32_t id) {
    int32_t found = Find(id);
    if (found >= 0) return CellAt(EntryAt((uint32_t)found) - 1);
    if (count_ > (uint32_t)(int32_t)(capacity_ * 0.6)) Grow();
    uint32_t cell = NewCell(id);
    Place(cell + 1, id);
    return CellAt(cell);
}

bool MemberMap::Remove(int32_t id) {
    int32_t found = Find(id);
    if (found < 0) return false;
    const uint32_t mask = capacity_ - 1;
    uint32_t b = (uint32_t)found;
    uint32_t cell = EntryAt(b) - 1;
    for (;;) {
        uint32_t next = (b + 1) & mask;
        uint32_t n = EntryAt(next);
        if (!n) break;
        int32_t key = KeyAt(next);
        if ((StoredHash(key) & mask) == next) break;
        PutEntry(b, n, key);
        b = next;
    }
    PutEntry(b, 0, 0);
    --count_;
    GaveBack();
    RValue* c = CellAt(cell);
    c->flags = 0;
    c->kind = VALUE_UNDEFINED;
    c->v64 = (int64_t)freeCell_;
    freeCell_ = cell + 1;
    return true;
}

void MemberMap::Reset() {
    // A map that never made a cell has none anyone could hold.
    if (cellsMade_) GaveBack();
    if (capacity_ != kInlineBuckets) MemoryManager_Free(wide_);
    for (uint32_t j = 0, n = ChunkCount(); j < n; ++j) MemoryManager_Free(chunks_[j]);
    MemoryManager_Free(chunks_);
    chunks_ = nullptr;
    std::memset(small_, 0, sizeof small_);
    count_ = 0;
    capacity_ = kInlineBuckets;
    cellsMade_ = 0;
    freeCell_ = 0;
}
