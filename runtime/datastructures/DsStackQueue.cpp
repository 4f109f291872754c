// CDS_Stack (last in, first out) and CDS_Queue (first in, first out).
#include "runtime/datastructures/DsInternal.h"

// ---------------------------------------------------------------------------
// Stack

CDS_Stack::~CDS_Stack() {
    Clear();
    DsProxy_Detach(&proxy);
}

void CDS_Stack::Push(const RValue* value) {
    if (count >= capacity) {
        DsCells_Resize(&items, &blockCells, capacity, count + 16);
        capacity = count + 16;
    }
    DsStore(&proxy, DS_KIND_STACK, this, &items[count], value);
    ++count;
}

RValue* CDS_Stack::Pop() {
    if (count == 0) return nullptr;
    --count;
    return &items[count];
}

RValue* CDS_Stack::Top() { return count == 0 ? nullptr : &items[count - 1]; }

void CDS_Stack::Clear() {
    for (int32_t i = 0; i < count; ++i) DsValue_Free(&items[i]);
    DsCells_Free(&items, &blockCells, capacity);
    count = capacity = 0;
    DsProxy_Detach(&proxy);
}

void CDS_Stack::Copy(const CDS_Stack* source) {
    if (source == this) return;
    if (!source) {
        Clear();
        return;
    }
    DsCells_Resize(&items, &blockCells, capacity, source->capacity);
    capacity = source->capacity;
    count = source->count;
    DsCells_CopyFrom(&proxy, DS_KIND_STACK, this, source->proxy, items, source->items, capacity);
}

// ---------------------------------------------------------------------------
// Queue

CDS_Queue::~CDS_Queue() {
    Clear();
    DsCells_Free(&items, &blockCells, storageCells);
    storageCells = 0;
    DsProxy_Detach(&proxy);
}

void CDS_Queue::Enqueue(const RValue* value) {
    if (tail >= capacity) {
        // Storage kept by Clear is reused: its cells keep what they hold.
        DsCells_Resize(&items, &blockCells, storageCells, tail + 16);
        storageCells = capacity = tail + 16;
    }
    DsStore(&proxy, DS_KIND_QUEUE, this, &items[tail], value);
    ++tail;
}

RValue* CDS_Queue::Dequeue() {
    if (head == tail) return nullptr;
    int32_t h = head;
    head = h + 1;
    // Compaction: once more than 16 cells and more than half of the tail
    // have been taken out, the queued cells move down to 0. They all land
    // below h, so the cell being returned is never overwritten.
    if (head > 16 && head > tail / 2) {
        int32_t n = tail - head;
        for (int32_t i = 0; i < n; ++i) {
            DsValue_Free(&items[i]);
            items[i] = items[head + i];
            DsValue_SetZero(&items[head + i]);
        }
        tail = n;
        head = 0;
    }
    return &items[h];
}

RValue* CDS_Queue::Head() { return head == tail ? nullptr : &items[head]; }
RValue* CDS_Queue::Tail() { return head == tail ? nullptr : &items[tail - 1]; }

void CDS_Queue::Clear() {
    for (int32_t i = 0; i < capacity; ++i) DsValue_Free(&items[i]);
    head = tail = 0;
    capacity = 0;  // the block stays for reuse
    DsProxy_Detach(&proxy);
}

void CDS_Queue::Copy(const CDS_Queue* source) {
    if (source == this) return;
    if (!source) {
        Clear();
        return;
    }
    DsCells_Resize(&items, &blockCells, storageCells, source->capacity);
    storageCells = capacity = source->capacity;
    tail = source->tail;
    head = source->head;
    DsCells_CopyFrom(&proxy, DS_KIND_QUEUE, this, source->proxy, items, source->items, capacity);
}
