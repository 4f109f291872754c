#include "runtime/values/WeakRef.h"

#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"

GCObjectContainer* g_ObjectContainer = nullptr;

namespace {
// Getter of a weak reference's "ref" member.
RValue* WeakRef_GetRef(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args) {
    int64_t index = (argc > 0 && args && args[0]) ? args[0]->v64 : (int64_t)ARRAY_INDEX_WHOLE;
    if (index != (int64_t)ARRAY_INDEX_WHOLE) {
        Error_Raise("trying to index a property which is not an array");
        return result;
    }
    RValue_SetUndefined(result);
    if (QVObjectBase* target = self ? WeakRef_Get(static_cast<CWeakRef*>(self)) : nullptr) {
        result->obj = target;
        result->kind = VALUE_OBJECT;
    }
    result->flags = 0;
    return result;
}
}  // namespace

CWeakRef::CWeakRef() : QVObjectBase(0, VALUE_UNSET) {
    GC_RegisterNew(this);
    objectKind = OBJECT_KIND_WEAKREF;
    Struct_InitPlain(this);
    className = "WeakRef";
    QVObjectBase* prop = Property_Create(this, WeakRef_GetRef, nullptr);
    if (ObjectBase_IsExtensible(this)) ObjectBase_SetMemberObject(this, "ref", prop, 0);
}

void CWeakRef::Detach() {
    if (target) {
        ObjectBase_RemoveWeakReferrer(target, this);
        target = nullptr;
    }
    QVObjectBase::Detach();
}

void CWeakRef::Free(bool flag) {
    Detach();
    ObjectBase_FreeMembers(this, flag, nullptr);
    delete this;
}

void CWeakRef::FreeDeferred(bool flag, void* decrefList) {
    ObjectBase_FreeMembers(this, flag, (DecrefList*)decrefList);
    delete this;
}

void WeakRef_SetTarget(CWeakRef* w, QVObjectBase* o) {
    if (w->target && w->target != o) ObjectBase_RemoveWeakReferrer(w->target, w);
    w->target = o;
}

QVObjectBase* WeakRef_Get(const CWeakRef* w) {
    return w->target && !GC_IsDoomed(w->target) ? w->target : nullptr;
}

CWeakRef* WeakRef_Create(QVObjectBase* target) {
    auto* w = new CWeakRef();
    WeakRef_SetTarget(w, target);
    if (target) ObjectBase_AddWeakReferrer(target, w);
    return w;
}

GCObjectContainer::GCObjectContainer() : QVObjectBase(0, VALUE_UNSET) {
    objects = new ObjectSet(8);
    GC_RegisterNew(this);
    objectKind = OBJECT_KIND_CONTAINER;
}

GCObjectContainer::~GCObjectContainer() {
    delete objects;
    objects = nullptr;
    if (g_ObjectContainer == this) g_ObjectContainer = nullptr;
}

bool GCObjectContainer::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    objects->ForEach([](const void*, QVObjectBase* o) { GC_MarkObject(o, false); });
    return true;
}

bool GCObjectContainer::MarkChildren(uint32_t* bitmap, int bits) {
    QVObjectBase::MarkChildren(bitmap, bits);
    objects->ForEach([&](const void*, QVObjectBase* o) { o->MarkSelf(bitmap, bits); });
    return true;
}

void GCObjectContainer::Free(bool flag) {
    ObjectBase_FreeMembers(this, flag, nullptr);
    delete this;
}

void GCObjectContainer::FreeDeferred(bool flag, void* decrefList) {
    ObjectBase_FreeMembers(this, flag, (DecrefList*)decrefList);
    delete this;
}

GCObjectContainer* GCObjectContainer_Create() {
    if (!g_ObjectContainer) g_ObjectContainer = new GCObjectContainer();
    return g_ObjectContainer;
}

void GCObjectContainer_Add(QVObjectBase* o) {
    if (!g_ObjectContainer || !o) return;
    g_ObjectContainer->objects->Insert(o, o);
    GC_WriteBarrier(g_ObjectContainer, o);
}

void GCObjectContainer_Remove(QVObjectBase* o) {
    if (!g_ObjectContainer || !o) return;
    ObjectSet* set = g_ObjectContainer->objects;
    set->Remove(o);
    if (set->Capacity() > 4 * set->Count()) set->Shrink(8);
}

bool GCObjectContainer_Contains(const QVObjectBase* o) {
    return g_ObjectContainer && g_ObjectContainer->objects->Lookup(o) != nullptr;
}
