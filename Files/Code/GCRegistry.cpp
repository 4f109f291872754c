#include <vector>

#include "Files/Code/GC.h"
#include "Files/Code/Array.h"
#include "Files/Code/ObjectBase.h"

namespace {
std::vector<QVObjectBase*> g_Slots;
std::vector<int32_t> g_FreeStack;
int32_t g_Count = 0;
int32_t g_BirthGeneration = 0;
uint32_t g_Cycle = 1;
int32_t g_MinSlot[5] = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
int32_t g_MaxSlot[5] = {-1, -1, -1, -1, -1};
}  // namespace

int32_t Registry_Add(QVObjectBase* object) {
    int32_t index;
    if (!g_FreeStack.empty()) {
        index = g_FreeStack.back();
        g_FreeStack.pop_back();
        g_Slots[(size_t)index] = object;
    } else {
        index = (int32_t)g_Slots.size();
        g_Slots.push_back(object);
    }
    ++g_Count;
    return index;
}

void Registry_Remove(QVObjectBase* object) {
    int32_t i = object->registrySlot;
    if (i < 0 || i >= (int32_t)g_Slots.size() || g_Slots[(size_t)i] != object) return;
    g_Slots[(size_t)i] = nullptr;
    g_FreeStack.push_back(i);
    object->registrySlot = -1;
    --g_Count;
}

QVObjectBase* Registry_Get(int32_t index) {
    return (index >= 0 && index < (int32_t)g_Slots.size()) ? g_Slots[(size_t)index] : nullptr;
}
int32_t Registry_Count() { return g_Count; }
int32_t Registry_Capacity() { return (int32_t)g_Slots.size(); }

int32_t GC_GetBirthGeneration() { return g_BirthGeneration; }
void GC_SetBirthGeneration(int32_t generation) { g_BirthGeneration = generation; }
uint32_t GC_CurrentCycle() { return g_Cycle; }

void GC_ExtendSlotRange(int32_t generation, int32_t index) {
    if (generation < 0 || generation > 4) return;
    if (index < g_MinSlot[generation]) g_MinSlot[generation] = index;
    if (index > g_MaxSlot[generation]) g_MaxSlot[generation] = index;
}

void GC_RegisterNew(QVObjectBase* object) {
    object->registrySlot = Registry_Add(object);
    object->generation = g_BirthGeneration;
    object->creationCycle = g_Cycle;
    GC_ExtendSlotRange(g_BirthGeneration, object->registrySlot);
}

void GC_FreeAll() {
    // Objects refer to each other: detach everything, delete the objects that
    // are not arrays (their array members only lower live counts), then drop
    // the array-to-array references and delete the arrays.
    std::vector<QVObjectBase*> all, arrays;
    for (QVObjectBase* o : g_Slots)
        if (o) (o->objectKind == OBJECT_KIND_ARRAY ? arrays : all).push_back(o);
    for (QVObjectBase* o : all) o->Detach();
    for (QVObjectBase* o : arrays) o->Detach();
    for (QVObjectBase* o : all) {
        Registry_Remove(o);
        delete o;
    }
    for (QVObjectBase* o : arrays) {
        auto* a = static_cast<RefDynamicArrayOfRValue*>(o);
        for (int32_t i = 0; i < a->length; ++i)
            if (RValue_Kind(a->elements[i]) == VALUE_ARRAY) a->elements[i] = RValue_Undefined();
    }
    for (QVObjectBase* o : arrays) {
        Registry_Remove(o);
        delete o;
    }
    g_Slots.clear();
    g_FreeStack.clear();
    g_Count = 0;
}

void GC_WriteBarrier(QVObjectBase*, QVObjectBase*) {}
