#include "runtime/rollback/RollbackInstances.h"

#include <unordered_map>

#include "runtime/buffers/IBuffer.h"
#include "runtime/core/Console.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/rollback/RollbackReader.h"
#include "runtime/rollback/RollbackStream.h"
#include "runtime/rollback/RollbackWriter.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/values/Array.h"
#include "runtime/values/GC.h"
#include "runtime/values/Variable.h"

namespace {
bool IsLiveManaged(const CInstance* inst) {
    uint32_t f = inst->instanceFlags;
    return (f & INSTANCE_MANAGED) && !(f & (INSTANCE_MARKED | INSTANCE_DESTROY_DEFERRED));
}
}  // namespace

std::vector<CInstance*> RollbackInstances_Collect() {
    std::vector<CInstance*> out;
    if (!g_RunRoom) return out;
    for (CInstance* inst = g_RunRoom->active.head; inst; inst = inst->nextInRoom)
        if (IsLiveManaged(inst)) out.push_back(inst);
    return out;
}

bool RollbackInstances_Write(IBuffer* buffer, int32_t** ids, int32_t* idsBytes, int32_t* count) {
    std::vector<CInstance*> list = RollbackInstances_Collect();
    int32_t n = (int32_t)list.size();
    *count = n;
    *idsBytes = 4 * n + 4;
    auto* block = (int32_t*)MemoryManager_Alloc((size_t)*idsBytes);
    block[0] = n;
    for (int32_t i = 0; i < n; ++i) block[i + 1] = list[(size_t)i]->id;
    *ids = block;
    RollbackWriter writer(list);
    rollback::StreamOut(buffer).S32(n);
    for (CInstance* inst : list)
        if (!writer.WriteInstance(buffer, inst)) return false;
    return true;
}

bool RollbackInstances_Restore(IBuffer* buffer, const int32_t* ids) {
    std::vector<int32_t> mapping;
    std::unordered_set<int32_t> wanted;
    if (ids && ids[0] > 0) {
        mapping.assign(ids + 1, ids + 1 + ids[0]);
        wanted.insert(mapping.begin(), mapping.end());
    }
    std::unordered_map<int32_t, CInstance*> kept;
    if (g_RunRoom) {
        std::vector<CInstance*> doomed;
        for (CInstance* inst = g_RunRoom->active.head; inst; inst = inst->nextInRoom) {
            if (!(inst->instanceFlags & INSTANCE_MANAGED)) continue;
            if (wanted.count(inst->id)) {
                kept[inst->id] = inst;
                continue;
            }
            // Destroyed during rollback at or before this frame: that
            // destruction stands and the sweep carries it out.
            if ((inst->instanceFlags & INSTANCE_DESTROY_DEFERRED) && inst->destroyFrame <= Rollback_GetCurrentFrame())
                continue;
            if (inst->instanceFlags & INSTANCE_MARKED) continue;
            doomed.push_back(inst);
        }
        for (CInstance* inst : doomed) {
            if (inst->instanceFlags & INSTANCE_DESTROY_DEFERRED) {
                inst->instanceFlags &= ~INSTANCE_DESTROY_DEFERRED;
                if (g_DeferredDestroyCount > 0) --g_DeferredDestroyCount;
            }
            Instance_DestroyWithoutEvent(inst);
        }
    }
    RollbackReader reader(mapping);
    rollback::StreamIn in(buffer);
    int32_t n = in.S32();
    auto createNew = [&]() -> CInstance* {
        if (!g_RunRoom) return nullptr;
        return Room_CreateInstance(g_RunRoom, 0, 0, Object_InternalIndex());
    };
    if (ids || n == 0) {
        for (int32_t id : mapping) {
            auto it = kept.find(id);
            if (it != kept.end()) {
                CInstance* inst = it->second;
                if (!reader.ReadInstance(buffer, inst, false)) return false;
                if (inst->layer != -1 && g_RunRoom) {
                    CLayer* layer = Layer_FindById(g_RunRoom, inst->layer);
                    int32_t holder = Room_GetInstanceLayerId(g_RunRoom, inst->id);
                    if (layer && layer->id != holder) {
                        inst->layer = holder;
                        Layer_AddInstance(g_RunRoom, layer, inst);
                    }
                }
            } else if (CInstance* inst = createNew()) {
                reader.ReadInstance(buffer, inst, true);
            }
        }
    } else {
        // Each record is far larger than this; a damaged count reads nothing.
        if ((int64_t)n * 8 > in.Remaining()) n = 0;
        for (int32_t i = 0; i < n; ++i)
            if (CInstance* inst = createNew()) reader.ReadInstance(buffer, inst, true);
    }
    reader.ResolvePending();
    return true;
}

bool RollbackInstances_ReadDetached(IBuffer* buffer, std::vector<CInstance*>* list) {
    rollback::StreamIn in(buffer);
    int32_t n = in.S32();
    if (n > 0 && (int64_t)n * 8 > in.Remaining()) return false;
    RollbackReader reader({}, true);
    for (int32_t i = 0; i < n; ++i) {
        auto* inst = new CInstance(0, 0, 0, Object_InternalIndex(), false);
        list->push_back(inst);
        if (!reader.ReadInstance(buffer, inst, true) || in.Overrun()) return false;
    }
    return true;
}

void RollbackInstances_DeleteDetached(std::vector<CInstance*>* list) {
    // They belong to no room and no container: out of the collector's
    // registry and freed now.
    for (CInstance* inst : *list) GC_FreeObject(inst, false);
    list->clear();
}

// ---- Room reference check -------------------------------------------------------------

RoomReferenceCheck::RoomReferenceCheck(const std::vector<CInstance*>& instances) {
    for (CInstance* inst : instances) liveIds_.insert(inst->id);
}

void RoomReferenceCheck::CheckInstance(CInstance* instance) {
    current_ = instance;
    if (instance->members) CheckMembers(instance);
    current_ = nullptr;
}

void RoomReferenceCheck::CheckMembers(QVObjectBase* object) {
    object->members->ForEach([&](int32_t id, RValue* cell) {
        if (cell->kind != VALUE_UNSET) CheckValue(cell, id);
    });
}

void RoomReferenceCheck::CheckValue(const RValue* v, int32_t id) {
    switch (RValue_Kind(*v)) {
        case VALUE_ARRAY: {
            RefDynamicArrayOfRValue* a = v->arr;
            if (!a || a == (const void*)current_ || !visited_.insert(a).second) return;
            for (int32_t i = 0; i < a->length; ++i) CheckValue(&a->elements[i], id);
            return;
        }
        case VALUE_OBJECT: {
            QVObjectBase* o = v->obj;
            if (!o || o->objectKind == OBJECT_KIND_INSTANCE || o == current_ || !visited_.insert(o).second) return;
            if (o->members) CheckMembers(o);
            return;
        }
        case VALUE_REF:
            if (!liveIds_.count((int32_t)(uint32_t)v->v64))
                RunnerConsole.Output(
                    "Warning! Object referenced in variable '%s' does not exist in the current room. Likely caused by "
                    "creating the object in a different room. This reference will be replaced with 'undefined' in "
                    "Rollback state.\n",
                    Variable_GetName(-1, id));
            return;
        default:
            return;
    }
}

void RollbackInstances_CheckReferences() {
    std::vector<CInstance*> list = RollbackInstances_Collect();
    RoomReferenceCheck check(list);
    for (CInstance* inst : list)
        if (inst->instanceFlags & INSTANCE_PERSISTENT) check.CheckInstance(inst);
}
