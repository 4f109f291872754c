// Nine-slice settings as scripts see them, and how sprites keep them.
//
// A CNineSliceData is a managed object whose members are accessor
// properties on one shared prototype. Getters are called with the element
// index as their one argument (ARRAY_INDEX_WHOLE for the whole member),
// setters with the new value as argument 0 and a pointer to the element
// index beyond the count. A value that does not convert raises a script
// error and leaves the member unchanged.
//
// A sprite holding a struct has a Sprite_GCProxy in the keep-alive
// container; the proxy marks the struct, so a struct shared with scripts or
// other sprites lives as long as anyone holds it, and only the collector
// deletes it.
#include <cmath>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"
#include "runtime/sprites/Sprite_Class.h"

namespace {

QVObjectBase* g_NineSlicePrototype = nullptr;

CNineSliceData* AsNineSlice(QVObjectBase* o) {
    return (o && o->objectKind == OBJECT_KIND_NINESLICE) ? static_cast<CNineSliceData*>(o) : nullptr;
}

int32_t GetterIndex(int argc, RValue** args) {
    return (argc >= 1 && args && args[0]) ? (int32_t)args[0]->v64 : ARRAY_INDEX_WHOLE;
}

int32_t SetterIndex(RValue** args) {
    return (args && args[1]) ? (int32_t)*reinterpret_cast<int64_t*>(args[1]) : ARRAY_INDEX_WHOLE;
}

// A number from a member write: numbers and numeric strings convert; every
// other value raises an error and is refused (false).
bool MemberNumber(const RValue* v, const char* member, double* out) {
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64:
        *out = RValue_ToReal(v);
        return true;
    case VALUE_STRING: {
        const char* text = RValue_Text(v);
        if (text && Text_ToReal(text, out)) return true;
        Error_Raise("unable to convert string \"%s\" to number", text ? text : "");
        return false;
    }
    default:
        Error_Raise("NineSlice.%s must be a number, got %s", member, RValue_KindName(v));
        return false;
    }
}

bool NotIndexed(int32_t index) {
    if (index == ARRAY_INDEX_WHOLE) return true;
    Error_Raise("trying to index a property which is not an array");
    return false;
}

// The four slice edges.
template <int32_t CNineSliceData::*Field, const char* Name>
RValue* SliceGetter(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args) {
    CNineSliceData* n = AsNineSlice(self);
    if (!n || !NotIndexed(GetterIndex(argc, args))) return result;
    *result = RValue_Real((double)(n->*Field));
    return result;
}

template <int32_t CNineSliceData::*Field, const char* Name>
RValue* SliceSetter(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args) {
    CNineSliceData* n = AsNineSlice(self);
    if (!n || argc < 1 || !args || !args[0] || !NotIndexed(SetterIndex(args))) return result;
    double d = 0;
    if (!MemberNumber(args[0], Name, &d)) return result;
    n->*Field = Real_TruncToInt32(d);
    n->dirty = true;
    return result;
}

constexpr char kLeft[] = "left", kTop[] = "top", kRight[] = "right", kBottom[] = "bottom";

RValue* EnabledGetter(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args) {
    CNineSliceData* n = AsNineSlice(self);
    if (!n || !NotIndexed(GetterIndex(argc, args))) return result;
    *result = RValue_Real(n->enabled ? 1 : 0);
    return result;
}

// Turning drawing on or off leaves the geometry cache as it is.
RValue* EnabledSetter(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args) {
    CNineSliceData* n = AsNineSlice(self);
    if (!n || argc < 1 || !args || !args[0] || !NotIndexed(SetterIndex(args))) return result;
    double d = 0;
    if (!MemberNumber(args[0], "enabled", &d)) return result;
    n->enabled = d > 0.5;
    return result;
}

bool TileIndexValid(int32_t index) {
    if (index >= 0 && index <= 4) return true;
    Error_Raise("trying to access index %d from an array with %d elements", index, 5);
    return false;
}

RValue* TileModeGetter(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args) {
    CNineSliceData* n = AsNineSlice(self);
    if (!n) return result;
    const int32_t index = GetterIndex(argc, args);
    if (index == ARRAY_INDEX_WHOLE) {
        // A new array each time: writing into it changes nothing here.
        RValue_SetNewArray(result, 5);
        for (int32_t i = 0; i < 5; ++i) *Array_GetWritableElement(result, i) = RValue_Real(n->tileMode[i]);
        return result;
    }
    if (TileIndexValid(index)) *result = RValue_Real(n->tileMode[index]);
    return result;
}

RValue* TileModeSetter(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args) {
    CNineSliceData* n = AsNineSlice(self);
    if (!n || argc < 1 || !args || !args[0]) return result;
    const RValue* value = args[0];
    const int32_t index = SetterIndex(args);
    if (index != ARRAY_INDEX_WHOLE) {
        if (!TileIndexValid(index)) return result;
        // One element is stored as given; drawing treats a stored value
        // outside 0..4 as a single copy.
        double d = 0;
        if (!MemberNumber(value, "tilemode", &d)) return result;
        n->tileMode[index] = Real_TruncToInt32(d);
        n->dirty = true;
        return result;
    }
    if (RValue_Kind(*value) != VALUE_ARRAY) return result;  // anything else is ignored
    const RefDynamicArrayOfRValue* a = value->arr;
    if (!a || (a->length > 0 && !a->elements)) {
        Error_Raise("Invalid array passed to tilemode property");
        return result;
    }
    if (a->length <= 4) {
        Error_Raise("Array passed to tilemode property is too small - should have %d elements", 5);
        return result;
    }
    int32_t modes[5];
    for (int i = 0; i < 5; ++i) {
        double d = 0;
        if (!MemberNumber(&a->elements[i], "tilemode", &d)) return result;
        modes[i] = Real_TruncToInt32(d);
    }
    n->SetTileModes(modes);
    return result;
}

const NativeProperty kNineSliceMembers[] = {
    {"left", (void*)&SliceGetter<&CNineSliceData::left, kLeft>, (void*)&SliceSetter<&CNineSliceData::left, kLeft>},
    {"top", (void*)&SliceGetter<&CNineSliceData::top, kTop>, (void*)&SliceSetter<&CNineSliceData::top, kTop>},
    {"right", (void*)&SliceGetter<&CNineSliceData::right, kRight>,
     (void*)&SliceSetter<&CNineSliceData::right, kRight>},
    {"bottom", (void*)&SliceGetter<&CNineSliceData::bottom, kBottom>,
     (void*)&SliceSetter<&CNineSliceData::bottom, kBottom>},
    {"enabled", (void*)&EnabledGetter, (void*)&EnabledSetter},
    {"tilemode", (void*)&TileModeGetter, (void*)&TileModeSetter},
};

// Hands a struct to the collector and gives it its class, once.
void Adopt(CNineSliceData* n) {
    if (n->registrySlot < 0) GC_RegisterNew(n);
    if (n->prototype) return;
    // The prototype lives in the keep-alive container; one that is no longer
    // there went with everything else (the pointer is only compared, never
    // followed) and is made again.
    if (g_NineSlicePrototype && !GCObjectContainer_Contains(g_NineSlicePrototype)) g_NineSlicePrototype = nullptr;
    ObjectBase_InitNativeClass(n, &g_NineSlicePrototype, "NineSlice", "NineSlicePrototype", kNineSliceMembers,
                               (int)(sizeof kNineSliceMembers / sizeof kNineSliceMembers[0]));
}

}  // namespace

CNineSliceData::CNineSliceData() : QVObjectBase(0, VALUE_UNSET) {
    objectKind = OBJECT_KIND_NINESLICE;
    className = "NineSlice";
}

CNineSliceData::~CNineSliceData() = default;

void CNineSliceData::Free(bool flag) {
    QVObjectBase::Free(flag);
    delete this;
}

void CNineSliceData::FreeDeferred(bool flag, void* decrefList) {
    QVObjectBase::FreeDeferred(flag, decrefList);
    delete this;
}

void NineSlice_ResetPrototype() { g_NineSlicePrototype = nullptr; }

CNineSliceData* NineSlice_Create() {
    auto* n = new CNineSliceData();
    Adopt(n);
    return n;
}

CNineSliceData* NineSlice_CreateCopy(const CNineSliceData& source) {
    CNineSliceData* n = NineSlice_Create();
    n->SetSlices(source.left, source.top, source.right, source.bottom);
    n->enabled = source.enabled;
    for (int i = 0; i < 5; ++i) n->tileMode[i] = source.tileMode[i];
    n->dirty = true;
    return n;
}

// ---- The sprite's proxy ----------------------------------------------------------

Sprite_GCProxy::Sprite_GCProxy() : QVObjectBase(0, VALUE_UNSET) {
    objectKind = OBJECT_KIND_CONTAINER;
    className = "SpriteProxy";
}

bool Sprite_GCProxy::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    if (sprite && sprite->nineSlice) GC_MarkObject(sprite->nineSlice, false);
    return true;
}

bool Sprite_GCProxy::MarkChildren(uint32_t* bitmap, int bits) {
    QVObjectBase::MarkChildren(bitmap, bits);
    if (sprite && sprite->nineSlice) sprite->nineSlice->MarkSelf(bitmap, bits);
    return true;
}

// Runs on the main thread before the proxy is freed. A proxy still linked
// is being freed with everything else (its struct too): the sprite forgets both.
void Sprite_GCProxy::Detach() {
    if (sprite) {
        sprite->nineSlice = nullptr;
        sprite->gcProxy = nullptr;
        sprite = nullptr;
    }
    QVObjectBase::Detach();
}

void Sprite_GCProxy::Free(bool flag) {
    QVObjectBase::Free(flag);
    delete this;
}

void Sprite_GCProxy::FreeDeferred(bool flag, void* decrefList) {
    QVObjectBase::FreeDeferred(flag, decrefList);
    delete this;
}

void CSprite::SetNineSlice(CNineSliceData* data) {
    if (data == nineSlice && (data == nullptr || gcProxy)) return;
    nineSlice = data;
    if (!data) {
        if (gcProxy) {
            gcProxy->sprite = nullptr;
            GCObjectContainer_Remove(gcProxy);
            gcProxy = nullptr;  // the collector frees it
        }
        return;
    }
    Adopt(data);
    if (!gcProxy) {
        gcProxy = new Sprite_GCProxy();
        GC_RegisterNew(gcProxy);
        gcProxy->sprite = this;
        GCObjectContainer_Add(gcProxy);
    }
    GC_WriteBarrier(gcProxy, data);
}
