// Weak references and the keep-alive container.
//
// A weak reference does not keep its target alive: the target lists it in its
// weakReferrers and clears it when detached. The single keep-alive container
// holds every object that no script value may be the only owner of (every
// instance, every native proxy, shared prototypes).
#pragma once

#include "runtime/values/ObjectBase.h"
#include "runtime/core/RobinHoodMap.h"

class CWeakRef : public QVObjectBase {
public:
    QVObjectBase* target = nullptr;  // not traced; cleared when the target is detached
    CWeakRef();
    // Leaves the target's referrer list, then clears its own referrers.
    void Detach() override;
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;
};

void WeakRef_SetTarget(CWeakRef* weak, QVObjectBase* target);
// The target as scripts see it: null once the target is gone or while the
// sweep in progress is about to free it.
QVObjectBase* WeakRef_Get(const CWeakRef* weak);
// Makes a weak reference to target (registers it with the target).
CWeakRef* WeakRef_Create(QVObjectBase* target);

using ObjectSet = RobinHoodMap<const void*, QVObjectBase*, AddressKeyHash>;

class GCObjectContainer : public QVObjectBase {
public:
    ObjectSet* objects;
    GCObjectContainer();
    ~GCObjectContainer() override;
    // The base mark, then every object of the set.
    bool Mark(uint32_t* bitmap, int bits) override;
    bool MarkChildren(uint32_t* bitmap, int bits) override;
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;
};

extern GCObjectContainer* g_ObjectContainer;
GCObjectContainer* GCObjectContainer_Create();
void GCObjectContainer_Add(QVObjectBase* object);
void GCObjectContainer_Remove(QVObjectBase* object);
bool GCObjectContainer_Contains(const QVObjectBase* object);
