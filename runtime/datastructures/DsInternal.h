// Helpers shared by the data-structure sources; not for other modules.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "runtime/values/Error.h"
#include "runtime/values/RValue.h"
#include "runtime/datastructures/Support_Data_Structures.h"

// Kinds the collector traces: array (2), struct or method (6), accessor (11).
inline bool DsValue_IsTraced(const RValue* v) {
    uint32_t k = v->kind & KIND_MASK;
    return k <= 11 && ((1u << k) & ((1u << VALUE_ARRAY) | (1u << VALUE_OBJECT) | (1u << VALUE_ACCESSOR))) != 0;
}

// Copies src into dst (kind word with its marks, flags, payload with its
// references) and frees what dst held; safe when src lives inside dst's value.
void DsValue_Copy(RValue* dst, const RValue* src);
// Frees what the cell holds and leaves it undefined.
void DsValue_Free(RValue* v);
inline void DsValue_SetZero(RValue* v) { *v = RValue_Real(0.0); }
// Copy out to a script: no container marks.
inline void DsValue_CopyOut(RValue* dst, const RValue* src) {
    DsValue_Copy(dst, src);
    dst->kind &= KIND_MASK;
}

// Creates the container's proxy when it has none and v is traced.
void DsProxy_EnsureFor(DS_GCProxy** proxy, int32_t kind, void* owner, const RValue* v);
// Creates the container's proxy when it has none (copies from a source that has one).
void DsProxy_Ensure(DS_GCProxy** proxy, int32_t kind, void* owner);
// Lets the proxy go: kind -1, out of the kept-alive set, forgotten by the container.
void DsProxy_Detach(DS_GCProxy** proxy);

// The four store steps: proxy when needed, owner stack around the copy. A
// value the collector does not trace passes no write barrier, so it needs
// neither.
inline void DsStore(DS_GCProxy** proxy, int32_t kind, void* owner, RValue* cell, const RValue* v) {
    if (!DsValue_IsTraced(v)) {
        DsValue_Copy(cell, v);
        return;
    }
    DsProxy_EnsureFor(proxy, kind, owner, v);
    OwnerScope scope(*proxy);
    DsValue_Copy(cell, v);
}

// Cell storage as the runner's reallocation gives it: going from oldCells
// to newCells cells keeps the first cells, frees the values cut off, and
// growth reads as the number 0. The block behind it (*block cells) grows in
// steps of half its size, so containers whose capacity creeps up by 16
// cells do not copy everything each time; cells between the capacity and
// the end of the block always hold zero bits.
void DsCells_Resize(RValue** cells, int32_t* block, int32_t oldCells, int32_t newCells);
// Frees the values of the first n cells and the block.
void DsCells_Free(RValue** cells, int32_t* block, int32_t n);
// The end of a container's copy: the first n cells copied from the source's,
// the copy taking a proxy of its own first when the source has one.
inline void DsCells_CopyFrom(DS_GCProxy** proxy, int32_t kind, void* owner, const DS_GCProxy* sourceProxy,
                             RValue* cells, const RValue* from, int64_t n) {
    if (sourceProxy) DsProxy_Ensure(proxy, kind, owner);
    OwnerScope scope(*proxy);
    for (int64_t i = 0; i < n; ++i) DsValue_Copy(&cells[i], &from[i]);
}

// Stable merge sort of positions: order[0..n) ends sorted by `before`, which
// need not be a consistent order (any answers give a permutation and the
// sort always ends).
template <typename Before>
void DsSort_Positions(int32_t* order, int32_t n, Before before) {
    if (n < 2) return;
    std::unique_ptr<int32_t[]> buffer(new int32_t[(size_t)n]);  // freed also when a comparison raises
    int32_t* tmp = buffer.get();
    for (int64_t width = 1; width < n; width *= 2) {
        for (int64_t lo = 0; lo < n; lo += 2 * width) {
            int64_t mid = lo + width < n ? lo + width : n;
            int64_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            int64_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) tmp[k++] = before(order[j], order[i]) ? order[j++] : order[i++];
            while (i < mid) tmp[k++] = order[i++];
            while (j < hi) tmp[k++] = order[j++];
        }
        std::memcpy(order, tmp, sizeof(int32_t) * (size_t)n);
    }
}

// Grids above this many cells are refused rather than ending the process
// for lack of memory.
constexpr int64_t DS_GRID_MAX_CELLS = (int64_t)1 << 28;

// Save text: hex text of a little-endian record stream.
constexpr int32_t DS_VERSION_STACK = 100;
constexpr int32_t DS_VERSION_QUEUE = 200;
constexpr int32_t DS_VERSION_LIST = 300;
constexpr int32_t DS_VERSION_MAP = 400;
constexpr int32_t DS_VERSION_PRIORITY = 500;
constexpr int32_t DS_VERSION_GRID = 600;
