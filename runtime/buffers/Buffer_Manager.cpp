// The buffer index table.
#include "runtime/buffers/Buffer_Manager.h"

#include <cstring>
#include <mutex>

#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Error.h"
#include "runtime/core/Support_Various.h"
#include "runtime/core/MemoryManager.h"

namespace {
IBuffer** g_Slots = nullptr;
int32_t g_Capacity = 0;
// Marks a slot taken by Buffer_AllocSlot and not yet filled.
IBuffer* const kReserved = reinterpret_cast<IBuffer*>(&g_Capacity);

Mutex* AllocMutex() {
    static Mutex mutex;
    static std::once_flag once;
    std::call_once(once, [] { Mutex_Create(&mutex, "Buffer_Alloc"); });
    return &mutex;
}

void Place(int32_t index, IBuffer* buffer) {
    MutexScope guard(AllocMutex());
    g_Slots[index] = buffer;
}

void Release(int32_t index) {
    MutexScope guard(AllocMutex());
    if (index >= 0 && index < g_Capacity) g_Slots[index] = nullptr;
}
}  // namespace

int32_t Buffer_AllocSlot() {
    MutexScope guard(AllocMutex());
    for (int32_t i = 0; i < g_Capacity; ++i) {
        if (!g_Slots[i]) {
            g_Slots[i] = kReserved;
            return i;
        }
    }
    int32_t grown = g_Capacity ? g_Capacity * 2 : 32;
    g_Slots = (IBuffer**)MemoryManager_Realloc(g_Slots, sizeof(IBuffer*) * (size_t)g_Capacity,
                                               sizeof(IBuffer*) * (size_t)grown);
    int32_t index = g_Capacity;
    g_Capacity = grown;
    g_Slots[index] = kReserved;
    return index;
}

int32_t Buffer_Adopt(IBuffer* buffer) {
    if (!buffer) return -1;
    int32_t index = Buffer_AllocSlot();
    Place(index, buffer);
    return index;
}

int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment) {
    IBuffer* buffer;
    switch (kind) {
    case BUFFER_FIXED:
    case BUFFER_GROW:
    case BUFFER_WRAP:
    case BUFFER_VBUFFER: buffer = new Buffer_Standard(size, kind, alignment); break;
    case BUFFER_FAST: buffer = new Buffer_Fast(size); break;
    default:
        Error_Raise("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                    "buffer_vbuffer");
        return -1;
    }
    if (!buffer->data && size > 0) {
        delete buffer;  // the memory could not be had
        return -1;
    }
    return Buffer_Adopt(buffer);
}

int32_t Buffer_CreateFromMemory(uint8_t* memory, int32_t size, bool owns, int32_t kind, int32_t alignment) {
    if (size < 0) size = 0;
    IBuffer* buffer;
    if (kind == BUFFER_FAST) {
        buffer = new Buffer_Fast(size);
        if (!buffer->data && size > 0) {
            delete buffer;
            return -1;
        }
        buffer->WriteBytes(BUFFER_U8, memory, size);
    } else {
        buffer = new Buffer_Standard(memory, size, kind, alignment, owns);
    }
    buffer->usedSize = buffer->size;
    return Buffer_Adopt(buffer);
}

IBuffer* Buffer_GetByIndex(int32_t index) {
    if (index < 0 || index >= g_Capacity) return nullptr;
    IBuffer* buffer = g_Slots[index];
    return buffer == kReserved ? nullptr : buffer;
}

void Buffer_DeleteByIndex(int32_t index) {
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) return;
    Release(index);
    delete buffer;
}

void Buffer_DeleteAll() {
    for (int32_t i = 0; i < g_Capacity; ++i) Buffer_DeleteByIndex(i);
}

int32_t Buffer_CountInUse(int32_t* lastIndex, int32_t* capacity) {
    int32_t count = 0, last = -1;
    for (int32_t i = 0; i < g_Capacity; ++i) {
        if (Buffer_GetByIndex(i)) {
            ++count;
            last = i;
        }
    }
    if (lastIndex) *lastIndex = last;
    if (capacity) *capacity = g_Capacity;
    return count;
}

int32_t Buffer_WriteBytesByIndex(int32_t index, const uint8_t* bytes, int32_t count) {
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) {
        Error_Raise("Illegal Buffer Index %d", index);
        return -1;
    }
    return buffer->WriteBytes(BUFFER_U8, bytes, count);
}

int32_t Direct_buffer_write(int32_t index, int32_t type, const RValue* value) {
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) {
        Error_Raise("Illegal Buffer Index %d", index);
        return -1;
    }
    return buffer->WriteValue(type, value);
}
