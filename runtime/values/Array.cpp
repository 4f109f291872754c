#include "runtime/values/Array.h"

#include <algorithm>
#include <cstdint>

#include <cstring>
#include <utility>

#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "runtime/core/MemoryManager.h"

intptr_t g_CurrentArrayOwner = 0;
bool g_CopyOnWrite = true;
ArrayIndexError g_ArrayIndexError = {0, 0, 0, 0, -1};

RefDynamicArrayOfRValue::RefDynamicArrayOfRValue() : QVObjectBase(0, VALUE_UNSET) {
    GC_RegisterNew(this);
    objectKind = OBJECT_KIND_ARRAY;
    className = "Array";
}

namespace {
// Arrays made with up to this many elements keep them in their own block.
constexpr int32_t kElementsInside = 8;

RValue* RoomOf(RefDynamicArrayOfRValue* a) {
    return reinterpret_cast<RValue*>(reinterpret_cast<char*>(a) + sizeof(RefDynamicArrayOfRValue));
}
bool StoreInside(RefDynamicArrayOfRValue* a) { return a->elementRoom && a->elements == RoomOf(a); }

// A new array whose n elements (0 < n <= kElementsInside) are in its block,
// reading as the number 0.
RefDynamicArrayOfRValue* ArrayWithElementsInside(int32_t n) {
    auto* a = new (n) RefDynamicArrayOfRValue();
    a->elementRoom = 1;
    a->elements = RoomOf(a);
    a->capacity = n;
    return a;
}
}  // namespace

void* RefDynamicArrayOfRValue::operator new(size_t size, int32_t cells) {
    return QVObjectBase::operator new(size + sizeof(RValue) * (size_t)cells);
}

RefDynamicArrayOfRValue::~RefDynamicArrayOfRValue() {
    for (int32_t i = 0; i < length; ++i) RValue_SetUndefined(&elements[i]);
    if (!StoreInside(this)) MemoryManager_Free(elements);
    elements = nullptr;
    length = 0;
}

bool RefDynamicArrayOfRValue::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    if (length > 0 && GC_QueueElements(this)) return true;
    for (int32_t i = 0; i < length; ++i) GC_MarkValue(&elements[i], this);
    return true;
}

bool RefDynamicArrayOfRValue::MarkChildren(uint32_t* bitmap, int bits) {
    QVObjectBase::MarkChildren(bitmap, bits);
    for (int32_t i = 0; i < length; ++i) {
        uint32_t k = RValue_Kind(elements[i]);
        if ((k == VALUE_OBJECT || k == VALUE_ARRAY || k == VALUE_ACCESSOR) && elements[i].obj)
            elements[i].obj->MarkSelf(bitmap, bits);
    }
    return true;
}

void RefDynamicArrayOfRValue::Free(bool flag) {
    ObjectBase_FreeMembers(this, flag, nullptr);
    delete this;
}

void RefDynamicArrayOfRValue::FreeDeferred(bool flag, void* decrefList) {
    auto* list = (DecrefList*)decrefList;
    ObjectBase_FreeMembers(this, flag, list);
    for (int32_t i = 0; i < length; ++i) {
        if (list && DecrefList_Defers(&elements[i])) DecrefList_Push(list, &elements[i], false);
        else RValue_SetUndefined(&elements[i]);
    }
    length = 0;
    if (list) DecrefList_PushArray(list, this);
    else delete this;
}

RefDynamicArrayOfRValue* Array_Create() {
    return new RefDynamicArrayOfRValue();
}

void Array_ClaimOwner(RefDynamicArrayOfRValue* a) {
    if (a && a->owner == 0) a->owner = g_CurrentArrayOwner;
}

void Array_Resize(RefDynamicArrayOfRValue* a, int32_t newLength) {
    if (newLength <= a->length) return;
    if (a->capacity < a->length) a->capacity = a->length;
    if (newLength > a->capacity) {
        int64_t grown = (int64_t)a->capacity + a->capacity / 2;
        int64_t capacity = std::min<int64_t>(std::max<int64_t>(newLength, grown), INT32_MAX);
        Array_SetCapacity(a, (int32_t)capacity);
    }
    // Cells past the old end read as the number 0, whatever they held before.
    for (int32_t i = a->length; i < newLength; ++i) a->elements[i] = RValue_Real(0);
    a->length = newLength;
}

void Array_SetCapacity(RefDynamicArrayOfRValue* a, int32_t cells) {
    size_t before = sizeof(RValue) * (size_t)std::max(a->capacity, a->length);
    size_t after = sizeof(RValue) * (size_t)std::max(cells, 0);
    if (StoreInside(a)) {
        auto* store = (RValue*)MemoryManager_Alloc(after);
        std::memcpy((void*)store, a->elements, std::min(before, after));
        a->elements = store;
    } else {
        a->elements = (RValue*)MemoryManager_Realloc(a->elements, before, after);
    }
    a->capacity = cells;
}

void Array_MoveElements(RefDynamicArrayOfRValue* a, int32_t to, int32_t from, int32_t count) {
    if (count <= 0 || to == from) return;
    GC_ElementsMoving(a);
    std::memmove((void*)&a->elements[to], (const void*)&a->elements[from], sizeof(RValue) * (size_t)count);
}

void Array_SwapElements(RefDynamicArrayOfRValue* a, int32_t x, int32_t y) {
    if (x == y) return;
    GC_ElementsMoving(a);
    std::swap(a->elements[x], a->elements[y]);
}

void RValue_SetNewArray(RValue* value, int32_t n) {
    RValue_SetUndefined(value);
    RefDynamicArrayOfRValue* a = n > 0 && n <= kElementsInside ? ArrayWithElementsInside(n) : Array_Create();
    if (n > 0) Array_Resize(a, n);
    value->arr = a;
    value->kind = VALUE_ARRAY;
}

namespace {
QVObjectBase* BarrierContainer() {
    QVObjectBase* top = OwnerStack_Top();
    return top ? top : g_GlobalObject;
}
}  // namespace

RefDynamicArrayOfRValue* Array_CopyForOwner(RefDynamicArrayOfRValue* src, intptr_t owner) {
    RefDynamicArrayOfRValue* copy = src->length > 0 && src->length <= kElementsInside
                                        ? ArrayWithElementsInside(src->length)
                                        : Array_Create();
    copy->owner = owner;
    OwnerStack_Push(copy);
    if (src->length > 0) {
        if (!StoreInside(copy)) copy->elements = (RValue*)MemoryManager_Alloc(sizeof(RValue) * (size_t)src->length);
        copy->length = src->length;
        copy->capacity = src->length;
        for (int32_t i = 0; i < src->length; ++i) {
            RValue* d = &copy->elements[i];
            const RValue* s = &src->elements[i];
            d->kind = s->kind;
            d->flags = s->flags;
            if (RValue_IsReleasable(s->kind)) RValue_CopyPayload(d, s);
            else d->v64 = s->v64;
        }
    }
    OwnerStack_Pop(1);
    Array_DecRef(src);
    return copy;
}

RValue* Array_GetWritableElement(RValue* value, int32_t index) {
    if (RValue_Kind(*value) != VALUE_ARRAY || !value->arr) {
        RValue_SetUndefined(value);
        RefDynamicArrayOfRValue* a = Array_Create();
        a->owner = g_CurrentArrayOwner;
        value->arr = a;
        value->kind = VALUE_ARRAY;
        GC_WriteBarrier(BarrierContainer(), a);
    } else if (g_CopyOnWrite && value->arr->owner != g_CurrentArrayOwner && value->arr->refcount != 1) {
        value->arr = Array_CopyForOwner(value->arr, g_CurrentArrayOwner);
        GC_WriteBarrier(BarrierContainer(), value->arr);
    }
    RefDynamicArrayOfRValue* a = value->arr;
    if (a->arrayFlags & ARRAY_FLAG_IMMUTABLE) Error_Raise("Unable to write to immutable array");
    if (index < 0) return nullptr;
    if (index >= a->length) Array_Resize(a, index + 1);
    return &a->elements[index];
}

RValue* Array_ElementChecked(RValue* value, int32_t index) {
    if (RValue_Kind(*value) != VALUE_ARRAY) {
        Error_Raise("trying to index variable that is not an array");
        return value;
    }
    RefDynamicArrayOfRValue* a = value->arr;
    if (!a) {
        Error_Raise("index out of bounds request %d maximum size is %d", index, 0);
        return nullptr;
    }
    Array_ClaimOwner(a);
    if (index >= 0 && index < a->length) return &a->elements[index];
    Error_Raise("index out of bounds request %d maximum size is %d", index, a->length);
    return nullptr;
}

int32_t Array_StoreElement(RValue* arrayValue, const RValue* src, QVObjectBase* self, int32_t index) {
    (void)self;
    RefDynamicArrayOfRValue* a = arrayValue->arr;
    if (RValue_Kind(*arrayValue) != VALUE_ARRAY || !a) return 0;
    if (a->arrayFlags & ARRAY_FLAG_IMMUTABLE) Error_Raise("Unable to write to immutable array");
    if (index < 0) {
        g_ArrayIndexError = {1, index, 0, a->length, -1};
        return a->length;
    }
    bool inside = src >= a->elements && src < a->elements + a->length;
    if (index >= a->length) {
        ptrdiff_t offset = inside ? src - a->elements : 0;
        Array_Resize(a, index + 1);
        if (inside) src = a->elements + offset;
    }
    OwnerStack_Push(a);
    RValue_Assign(&a->elements[index], src);
    OwnerStack_Pop(1);
    return -1;
}

RValue* Arg_GetArrayElement(const RValue* arg, int32_t index) {
    uint32_t k = RValue_Kind(*arg);
    if (k == VALUE_UNSET) {
        Error_Raise("ARRAY argument is unset");
        return nullptr;
    }
    if (k != VALUE_ARRAY || !arg->arr) return nullptr;
    if (index < 0 || index >= arg->arr->length) return nullptr;
    return &arg->arr->elements[index];
}
