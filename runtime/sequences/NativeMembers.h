// What the script members of the sequence classes share: the index a getter
// or setter is called with, the refusal of an index on a plain property,
// object results and the class registration, whose prototype is made again
// after a full collection has freed it.
#pragma once

#include <cstdint>

#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"

namespace seq_members {

// A getter's index comes as its first argument; a setter's beyond the count,
// as a pointer to an int64.
inline int32_t GetIndex(int argc, RValue** args) {
    return (argc >= 1 && args && args[0]) ? (int32_t)args[0]->v64 : ARRAY_INDEX_WHOLE;
}
inline int32_t SetIndex(RValue** args) {
    return (args && args[1]) ? (int32_t)*reinterpret_cast<int64_t*>(args[1]) : ARRAY_INDEX_WHOLE;
}
inline bool Whole(int32_t index) {
    if (index == ARRAY_INDEX_WHOLE) return true;
    Error_Raise("trying to index a property which is not an array");
    return false;
}
inline void SetObject(RValue* r, QVObjectBase* o) {
    r->v64 = 0;
    r->obj = o;
    r->flags = 0;
    r->kind = VALUE_OBJECT;
}
inline QVObjectBase* ObjectOf(const RValue* v, int32_t kind) {
    return (RValue_Kind(*v) == VALUE_OBJECT && v->obj && v->obj->objectKind == kind) ? v->obj : nullptr;
}
inline void Register(QVObjectBase* o, QVObjectBase** holder, const char* cls, const char* proto,
                     const NativeProperty* members, int count) {
    if (*holder && !GCObjectContainer_Contains(*holder)) *holder = nullptr;
    ObjectBase_InitNativeClass(o, holder, cls, proto, members, count);
}
template <int N>
void Register(QVObjectBase* o, QVObjectBase** holder, const char* cls, const char* proto,
              const NativeProperty (&members)[N]) {
    Register(o, holder, cls, proto, members, N);
}

}  // namespace seq_members
