// MemberMap: a managed object's members, variable id -> value cell.
//
// Members are placed exactly as the runner's Robin-Hood map places its
// entries (core/RobinHoodMap.h: the same hash, 8 buckets to start, doubling
// when an insertion finds more than trunc(capacity * 0.6) entries, removal
// shifting the displaced entries back), so they are met in the same bucket
// order. What is stored is smaller: a bucket holds the number of its
// member's cell plus one (0: empty), and the hash is worked out again from
// the id when a probe needs it.
//
// The map keeps its first eight buckets (one byte each), its first four
// cells and their ids inside itself, and a plain struct keeps the map inside
// the object: a small struct is one block. Past eight buckets the buckets
// move to a block of their own ({id, cell} pairs), whose pointer takes the
// place of the eight; cells past the first four
// come in chunks that never move (chunk j holds cells 4 << j up to 8 << j,
// their ids beside them), so a member's cell keeps its address while it is a
// member. A cell given back is the next member's.
//
// Every map counts the cells it gives back in one count of the process
// (MemberMap::CellsGivenBack: a member taken out, a map emptied or gone), so
// code that holds a member's cell across work that might take it out (a loop
// calling builtins) looks its member up once and tests the count before each
// use: while the count is as it was, no map anywhere has given a cell back,
// and the cell is still that member's.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "runtime/core/RobinHoodMap.h"
#include "runtime/values/RValue.h"

class MemberMap {
public:
    static constexpr uint32_t kInlineBuckets = 8;
    static constexpr uint32_t kInlineCells = 4;

    MemberMap() = default;
    ~MemberMap();
    MemberMap(const MemberMap&) = delete;
    MemberMap& operator=(const MemberMap&) = delete;

    // Separately made maps (objects without room for one) come from the
    // memory manager's size classes.
    static void* operator new(size_t size);
    static void operator delete(void* block);
    static void* operator new(size_t, void* place) { return place; }

    int32_t Count() const { return (int32_t)count_; }
    int32_t Capacity() const { return (int32_t)capacity_; }

    // The member's cell, or null.
    RValue* Lookup(int32_t id) {
        int32_t b = Find(id);
        return b < 0 ? nullptr : CellAt(EntryAt((uint32_t)b) - 1);
    }
    // Bucket index of the member, or -1.
    int32_t Find(int32_t id) const;
    // A new member (the id must not be a member yet): its cell, undefined
    // with flags 0.
    RValue* Add(int32_t id);
    // Takes the member out and gives its cell back; its value must have
    // been released. False when there was no such member.
    bool Remove(int32_t id);
    // Every member in bucket order: f(id, cell).
    template <typename F>
    void ForEach(F&& f) {
        if (capacity_ == kInlineBuckets) {
            for (uint32_t b = 0; b < kInlineBuckets; ++b)
                if (uint32_t e = small_[b]) f(IdOf(e - 1), CellAt(e - 1));
            return;
        }
        for (uint32_t b = 0; b < capacity_; ++b)
            if (uint32_t e = wide_[b].cell) f(wide_[b].id, CellAt(e - 1));
    }
    // Empties the map to its first form (eight buckets, no chunks). The
    // members' values must have been released.
    void Reset();

    // The map's own cells (for fetching them ahead).
    const RValue* InlineCells() const { return cells_; }

    // How many times any map has given cells back (Remove, Reset, a map
    // destroyed) since the process started. A cell looked up while the count
    // was n is its member's own as long as the count is still n. 64 bits: it
    // never comes round again. Maps of objects the collector sweeps count
    // on its thread, hence the atomic; a read is a plain load.
    static uint64_t CellsGivenBack() { return cellsGivenBack_.load(std::memory_order_relaxed); }

private:
    struct WideBucket {
        int32_t id;
        uint32_t cell;  // cell number + 1; 0 = empty
    };

    static uint32_t StoredHash(int32_t id) {
        uint32_t h = Hash_Int((uint32_t)id) & 0x7FFFFFFFu;
        return h == 0 ? 1u : h;
    }
    uint32_t EntryAt(uint32_t b) const { return capacity_ == kInlineBuckets ? small_[b] : wide_[b].cell; }
    int32_t KeyAt(uint32_t b) const { return capacity_ == kInlineBuckets ? IdOf(small_[b] - 1u) : wide_[b].id; }
    void PutEntry(uint32_t b, uint32_t e, int32_t id);
    void Place(uint32_t e, int32_t id);
    void Grow();
    uint32_t NewCell(int32_t id);
    int32_t IdOf(uint32_t cell) const {
        if (cell < kInlineCells) return ids_[cell];
        uint32_t j = 29u - (uint32_t)__builtin_clz(cell);
        return ChunkIds(j)[cell - (kInlineCells << j)];
    }
    RValue* CellAt(uint32_t cell) {
        if (cell < kInlineCells) return &cells_[cell];
        uint32_t j = 29u - (uint32_t)__builtin_clz(cell);
        return &chunks_[j][cell - (kInlineCells << j)];
    }
    // A chunk's ids follow its cells.
    int32_t* ChunkIds(uint32_t j) const { return (int32_t*)(chunks_[j] + (kInlineCells << j)); }
    // Cells are made in order, so the chunks made are those up to the last cell's.
    uint32_t ChunkCount() const { return cellsMade_ <= kInlineCells ? 0 : 30u - (uint32_t)__builtin_clz(cellsMade_ - 1); }

    static void GaveBack() { cellsGivenBack_.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<uint64_t> cellsGivenBack_{0};

    uint32_t count_ = 0;
    uint32_t capacity_ = kInlineBuckets;
    uint32_t cellsMade_ = 0;  // cells handed out at least once: numbers 0 .. cellsMade_-1
    uint32_t freeCell_ = 0;   // number + 1 of the first cell given back (they chain through their payload)
    union {
        uint8_t small_[kInlineBuckets] = {};  // the buckets while there are eight
        WideBucket* wide_;                    // the buckets past eight
    };
    RValue** chunks_ = nullptr;           // ChunkCount() chunks
    int32_t ids_[kInlineCells] = {};
    RValue cells_[kInlineCells] = {};
};

// Inline: every variable read of compiled code looks its member up here.
inline int32_t MemberMap::Find(int32_t id) const {
    const uint32_t mask = capacity_ - 1;
    const uint32_t h = StoredHash(id);
    uint32_t b = h & mask;
    for (uint32_t dist = 0;; ++dist) {
        if (!EntryAt(b)) return -1;
        int32_t key = KeyAt(b);
        if (key == id) return (int32_t)b;
        if (dist > ((capacity_ + b - (StoredHash(key) & mask)) & mask)) return -1;
        b = (b + 1) & mask;
    }
}
