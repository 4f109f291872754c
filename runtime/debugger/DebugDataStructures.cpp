// Data-structure pages for the host and the element it may replace.
#include "runtime/core/Console.h"
#include "runtime/core/Support_Various.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/debugger/DebugInternal.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"

namespace {

constexpr int32_t PAGE_MAX = 50;
constexpr int64_t GRID_WHOLE_MAX = 400;

// The host's kind numbers: 0 list, 1 map, 2 stack, 3 queue, 4 priority, 5 grid.
void* Container(int32_t hostKind, int32_t index) {
    static const int32_t kinds[6] = {DS_KIND_LIST, DS_KIND_MAP, DS_KIND_STACK, DS_KIND_QUEUE, DS_KIND_PRIORITY,
                                     DS_KIND_GRID};
    if (hostKind < 0 || hostKind > 5) return nullptr;
    DsSlotTable* t = DsTable_Of(kinds[hostKind]);
    if (!t || index < 0 || index >= t->count || !t->slots) return nullptr;
    return t->slots[index];
}

int32_t PageHeader(DebugReply& reply, int32_t total, int32_t* start) {
    reply.U32((uint32_t)total);
    int32_t count;
    if (*start >= 0) {
        count = total - *start;
        if (count > PAGE_MAX) count = PAGE_MAX;
    } else {
        *start = 0;
        count = total <= PAGE_MAX ? total : 0;
    }
    reply.U32((uint32_t)count);
    return count;
}

void WritePage(DebugReply& reply, int32_t kind, int32_t index, int32_t start) {
    if (kind == 1) {
        DsLock lock;
        auto* map = (CDS_Map*)Container(kind, index);
        if (!map) return reply.U32(0xFFFFFFFFu);
        int32_t size = map->Size(), first = start;
        int32_t count = PageHeader(reply, size, &first);
        DsHashNode* node = map->FirstNode();
        for (int32_t k = 0; k < first && node; ++k) node = map->NextNode(node);
        for (int32_t k = 0; k < count; ++k) {
            if (!node) {
                RunnerConsole.Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", size, start, count);
                continue;
            }
            Debug_WriteValue(reply, &node->key);
            Debug_WriteValue(reply, &node->value);
            node = map->NextNode(node);
        }
        return;
    }
    void* c = Container(kind, index);
    if (!c) return reply.U32(0xFFFFFFFFu);
    switch (kind) {
        case 0: {
            auto* list = (CDS_List*)c;
            int32_t count = PageHeader(reply, list->count, &start);
            for (int32_t k = 0; k < count; ++k) Debug_WriteValue(reply, &list->items[start + k]);
            break;
        }
        case 2: {
            auto* stack = (CDS_Stack*)c;
            int32_t count = PageHeader(reply, stack->count, &start);
            for (int32_t k = 0; k < count; ++k) Debug_WriteValue(reply, &stack->items[stack->count - 1 - start - k]);
            break;
        }
        case 3: {
            auto* queue = (CDS_Queue*)c;
            int32_t count = PageHeader(reply, queue->tail - queue->head, &start);
            for (int32_t k = 0; k < count; ++k) Debug_WriteValue(reply, &queue->items[queue->head + start + k]);
            break;
        }
        case 4: {
            auto* priority = (CDS_Priority*)c;
            int32_t count = PageHeader(reply, priority->count, &start);
            for (int32_t k = 0; k < count; ++k) {
                Debug_WriteValue(reply, &priority->items[start + k]);
                reply.F64(priority->priorities[start + k].real);
            }
            break;
        }
        case 5: {
            auto* grid = (CDS_Grid*)c;
            int32_t width = grid->cells ? grid->width : 0, height = grid->cells ? grid->height : 0;
            reply.U32((uint32_t)width);
            reply.U32((uint32_t)height);
            int32_t n;
            if (start < 0) {
                start = 0;
                n = (int64_t)width * height <= GRID_WHOLE_MAX ? width : 0;
            } else {
                n = start < width ? 1 : 0;
            }
            reply.U32((uint32_t)n);
            for (int32_t x = start; x < start + n; ++x)
                for (int32_t y = 0; y < height; ++y) Debug_WriteValue(reply, grid->Cell(x, y));
            break;
        }
        default:
            break;
    }
}

void Replace(RValue* cell, DS_GCProxy* proxy, const RValue* value) {
    RValue_Free(cell);
    *cell = RValue_Undefined();
    if (proxy) OwnerStack_Push(proxy);
    RValue_Copy(cell, value);
    if (proxy) OwnerStack_Pop();
}

bool SetElement(int32_t kind, int32_t index, int32_t position, int32_t row, const RValue* value) {
    if (kind == 1) {
        DsLock lock;
        auto* map = (CDS_Map*)Container(kind, index);
        if (!map || position < 0 || position >= map->Size()) return false;
        DsHashNode* node = map->FirstNode();
        for (int32_t k = 0; k < position && node; ++k) node = map->NextNode(node);
        if (!node) return false;
        Replace(&node->value, map->proxy, value);
        return true;
    }
    void* c = Container(kind, index);
    if (!c) return false;
    switch (kind) {
        case 0: {
            auto* list = (CDS_List*)c;
            if (position < 0 || position >= list->count) return false;
            Replace(&list->items[position], list->proxy, value);
            return true;
        }
        case 2: {
            auto* stack = (CDS_Stack*)c;
            if (position < 0 || position >= stack->count) return false;
            Replace(&stack->items[stack->count - 1 - position], stack->proxy, value);
            return true;
        }
        case 3: {
            auto* queue = (CDS_Queue*)c;
            if (position < 0 || position >= queue->tail - queue->head) return false;
            Replace(&queue->items[queue->head + position], queue->proxy, value);
            return true;
        }
        case 4: {
            auto* priority = (CDS_Priority*)c;
            if (position < 0 || position >= priority->count) return false;
            Replace(&priority->items[position], priority->proxy, value);
            return true;
        }
        case 5: {
            auto* grid = (CDS_Grid*)c;
            if (!grid->InBounds(position, row)) return false;
            Replace(grid->Cell(position, row), grid->proxy, value);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

void Debug_CmdDsContents(DebugRequest& r, DebugReply& reply) {
    uint32_t count = r.U32();
    int64_t n = r.Bound((int32_t)count, 12);
    if (r.Failed()) return;
    reply.U32(count);
    MutexScope frame(Debug_FrameLock());
    for (int64_t k = 0; k < n; ++k) {
        int32_t kind = r.S32();
        int32_t index = r.S32();
        int32_t start = r.S32();
        reply.U32((uint32_t)kind);
        reply.U32((uint32_t)index);
        reply.U32(start < 0 ? 0 : (uint32_t)start);
        if (kind >= 0 && kind <= 5) WritePage(reply, kind, index, start);
    }
}

void Debug_CmdSetDsElement(DebugRequest& r, DebugReply& reply) {
    int32_t kind = r.S32();
    int32_t index = r.S32();
    int32_t position = r.S32();
    int32_t row = r.S32();
    uint32_t isText = r.U32();
    RValue value = RValue_Undefined();
    if (isText == 1) {
        uint32_t length = r.U32();
        if (length > DEBUG_TEXT_MAX) r.Fail();
        const uint8_t* bytes = r.Failed() ? nullptr : r.Take(length);
        if (!bytes) return;
        uint32_t end = 0;
        while (end < length && bytes[end]) ++end;
        RValue_InitStringCopyN(&value, (const char*)bytes, end);
    } else {
        double d = r.F64();
        if (r.Failed()) return;
        value = RValue_Real(d);
    }
    if (r.Failed()) {
        RValue_Free(&value);
        return;
    }
    bool set;
    {
        MutexScope frame(Debug_FrameLock());
        set = SetElement(kind, index, position, row, &value);
    }
    RValue_Free(&value);
    reply.U32(set ? 1 : 0);
}
