#include "runtime/values/Target.h"

#include <algorithm>
#include <cstring>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/ValuesUpcalls.h"

bool g_InstanceNotFound = false;

namespace {

const char* ObjectNameOr(int32_t target, const char* fallback) {
    const char* n = g_ValuesUpcalls.objectName ? g_ValuesUpcalls.objectName(target) : nullptr;
    return n ? n : fallback;
}

bool IsMarked(QVObjectBase* inst) { return g_ValuesUpcalls.isMarked && g_ValuesUpcalls.isMarked(inst); }

RValue* OwnOrProtoCell(QVObjectBase* o, int32_t id) {
    if (RValue* c = ObjectBase_FindSlot(o, id)) return c;
    if (o->prototype) return ObjectBase_FindSlot(o->prototype, id);
    return nullptr;
}

bool ReadInstance(QVObjectBase* inst, int32_t id, int32_t index, RValue* out, bool referenceMode, bool grow) {
    RValue* cell = OwnOrProtoCell(inst, id);
    QVObjectBase* container = inst;
    if (!cell) {
        if (!referenceMode) return false;
        cell = ObjectBase_GetCell(inst, id);
        RValue_SetUndefined(cell);
        RefDynamicArrayOfRValue* a = Array_Create();
        cell->arr = a;
        cell->kind = VALUE_ARRAY;
        GC_WriteBarrier(inst, a);
    }
    g_CurrentSlotContainer = container;
    bool ok = Variable_ReadSlot(out, cell, inst, index, referenceMode, grow);
    g_CurrentSlotContainer = nullptr;
    return ok;
}

void ReportGetFailure(int32_t target, int32_t id, int32_t index) {
    if (g_ArrayIndexError.failed) {
        Error_Raise("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_ArrayIndexError.index,
                    g_ArrayIndexError.length, target, id, id, g_ArrayIndexError.index);
    } else if (g_InstanceNotFound) {
        Error_Raise("Unable to find any instance for object index '%d' name '%s'", target,
                    ObjectNameOr(target, "(null)"));
    } else {
        int32_t shown = target;
        if (target == TARGET_SELF && g_ValuesUpcalls.interpreterSelfId) shown = g_ValuesUpcalls.interpreterSelfId();
        Error_Raise("Variable Get %d (%d, %d)", shown, id, index);
    }
}

std::vector<QVObjectBase*> ObjectList(int32_t objectIndex, bool withActivation) {
    std::vector<QVObjectBase*> list;
    if (g_ValuesUpcalls.objectInstances) g_ValuesUpcalls.objectInstances(objectIndex, list, withActivation);
    return list;
}

bool IsStructLike(uint32_t k) { return k == VALUE_OBJECT; }
bool IsNumberTarget(uint32_t k) {
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL || k == VALUE_REF;
}

}  // namespace

QVObjectBase* Instance_FindById(int32_t id) {
    if (id < 0 || !g_ValuesUpcalls.findById) return nullptr;
    return g_ValuesUpcalls.findById(id);
}

QVObjectBase* Instance_FindFirst(int32_t target) {
    QVObjectBase* found = nullptr;
    if (target >= 0 && target < VARIABLE_ID_BASE) {
        std::vector<QVObjectBase*> list = ObjectList(target, true);
        found = list.empty() ? Instance_FindById(target) : list.front();
    } else if (target >= VARIABLE_ID_BASE) {
        found = Instance_FindById(target);
    }
    if (!found) {
        g_InstanceNotFound = true;
        Error_Raise("Unable to find any instance for object index '%d' name '%s'", target,
                    ObjectNameOr(target, "(null)"));
    }
    return found;
}

void Target_GatherInstances(int32_t target, std::vector<QVObjectBase*>& out) {
    if (target == TARGET_ALL) {
        if (g_ValuesUpcalls.roomInstances) g_ValuesUpcalls.roomInstances(out);
    } else if (target >= 0 && target < VARIABLE_ID_BASE) {
        std::vector<QVObjectBase*> list = ObjectList(target, true);
        // An instance met twice keeps only its later place.
        for (size_t i = 0; i < list.size(); ++i)
            if (std::find(list.begin() + (long)i + 1, list.end(), list[i]) == list.end()) out.push_back(list[i]);
    } else if (target >= VARIABLE_ID_BASE) {
        QVObjectBase* inst = Instance_FindById(target);
        if (inst && !IsMarked(inst)) out.push_back(inst);
    }
}

bool Variable_GetFromTarget(int32_t target, int32_t id, int32_t index, RValue* out, bool referenceMode, bool grow) {
    bool ok = false;
    if (target == TARGET_ALL) {
        std::vector<QVObjectBase*> list;
        bool hasRoom = g_ValuesUpcalls.roomInstances && g_ValuesUpcalls.roomInstances(list);
        if (hasRoom) {
            for (QVObjectBase* inst : list) {
                RValue* cell = OwnOrProtoCell(inst, id);
                if (!cell) continue;
                g_CurrentSlotContainer = inst;
                ok = Variable_ReadSlot(out, cell, inst, index, false, false) || ok;
                g_CurrentSlotContainer = nullptr;
                ok = true;
            }
        }
    } else if (target == TARGET_GLOBAL) {
        ok = Variable_GetFromObject(g_GlobalObject, id, index, out, referenceMode, grow);
    } else if (target == TARGET_NOONE) {
        RValue_SetUndefined(out);
        return true;
    } else if (target < 0) {
        ok = false;
    } else {
        QVObjectBase* inst = nullptr;
        if (target >= VARIABLE_ID_BASE) {
            inst = Instance_FindById(target);
            if (!inst || IsMarked(inst)) return true;
        } else {
            std::vector<QVObjectBase*> list = ObjectList(target, true);
            if (list.empty()) return true;
            inst = list.front();
        }
        ok = ReadInstance(inst, id, index, out, referenceMode, grow);
    }
    if (!ok) ReportGetFailure(target, id, index);
    return ok;
}

bool Variable_GetFromTargetFirst(int32_t target, int32_t id, int32_t index, RValue* out) {
    g_InstanceNotFound = false;
    QVObjectBase* inst = nullptr;
    if (target == TARGET_ALL) {
        std::vector<QVObjectBase*> list;
        if (g_ValuesUpcalls.roomInstances) g_ValuesUpcalls.roomInstances(list);
        if (!list.empty()) inst = list.front();
    } else if (target >= 0 && target < VARIABLE_ID_BASE) {
        std::vector<QVObjectBase*> list = ObjectList(target, true);
        if (!list.empty()) inst = list.front();
    } else if (target >= VARIABLE_ID_BASE) {
        inst = Instance_FindById(target);
        if (inst && IsMarked(inst)) inst = nullptr;
    }
    bool ok = false;
    if (inst) ok = Variable_GetFromObject(inst, id, index, out, false, false);
    else g_InstanceNotFound = true;
    if (!ok) ReportGetFailure(target, id, index);
    return ok;
}

void Variable_GetFromTargetValue(const RValue* target, int32_t id, int32_t index, RValue* out) {
    uint32_t k = RValue_Kind(*target);
    if (IsNumberTarget(k)) Variable_GetFromTargetFirst(RValue_ToInt32(target), id, index, out);
    else if (IsStructLike(k) && target->obj) Variable_GetFromObject(target->obj, id, index, out, false, false);
}

bool Variable_GetFromTargetValueChecked(const RValue* target, int32_t id, int32_t index, RValue* out,
                                        bool referenceMode, bool grow) {
    if (IsStructLike(RValue_Kind(*target))) {
        bool ok = target->obj && Variable_GetFromObject(target->obj, id, index, out, referenceMode, grow);
        if (!ok) {
            if (g_ArrayIndexError.failed)
                Error_Raise("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_ArrayIndexError.index,
                            g_ArrayIndexError.length, -1, id, id, g_ArrayIndexError.index);
            else
                Error_Raise("Unable to get variable %s from object %p\n", Variable_GetName(-1, id), (void*)target->obj);
        }
        return ok;
    }
    return Variable_GetFromTarget(RValue_ToInt32(target), id, index, out, referenceMode, grow);
}

bool Variable_SetOnTarget(int32_t target, int32_t id, int32_t index, const RValue* value) {
    bool result = false;
    if (target == TARGET_ALL) {
        std::vector<QVObjectBase*> list;
        bool hasRoom = g_ValuesUpcalls.roomInstances && g_ValuesUpcalls.roomInstances(list);
        for (QVObjectBase* inst : list) result = Variable_SetOnObject(inst, id, index, value);
        if (hasRoom && list.empty()) Error_Raise("Unable to find any instance for object index '%d'", target);
        return result;
    }
    if (target >= VARIABLE_ID_BASE) {
        QVObjectBase* inst = Instance_FindById(target);
        if (!inst) {
            Error_Raise("Unable to find any instance for object index '%d'", target);
            return false;
        }
        if (IsMarked(inst)) return false;
        return Variable_SetOnObject(inst, id, index, value);
    }
    if (target >= 0) {
        std::vector<QVObjectBase*> list = ObjectList(target, true);
        for (QVObjectBase* inst : list) result = Variable_SetOnObject(inst, id, index, value);
        bool pending = g_ValuesUpcalls.objectHasInactivePending && g_ValuesUpcalls.objectHasInactivePending(target);
        if (list.empty() && !pending)
            Error_Raise("Unable to find any instance for object index '%d' name '%s'", target,
                        ObjectNameOr(target, "(null)"));
        return result;
    }
    return false;
}

bool Variable_SetOnTargetValue(const RValue* target, int32_t id, int32_t index, const RValue* value) {
    uint32_t k = RValue_Kind(*target);
    if (IsNumberTarget(k)) return Variable_SetOnTarget(RValue_ToInt32(target), id, index, value);
    if (IsStructLike(k) && target->obj) return Variable_SetOnObject(target->obj, id, index, value);
    return false;
}

bool Variable_SetOnTargetQuiet(int32_t target, int32_t id, int32_t index, const RValue* value) {
    std::vector<QVObjectBase*> list;
    if (target == TARGET_ALL) {
        if (g_ValuesUpcalls.roomInstances) g_ValuesUpcalls.roomInstances(list);
    } else if (target >= VARIABLE_ID_BASE) {
        QVObjectBase* inst = Instance_FindById(target);
        if (inst && !IsMarked(inst)) list.push_back(inst);
    } else if (target >= 0) {
        list = ObjectList(target, false);
    } else {
        return false;
    }
    // Each write as a plain one: a built-in variable (visible, x,
    // image_speed) goes through its setter, not into a slot of that id.
    for (QVObjectBase* inst : list) Variable_SetOnObject(inst, id, index, value);
    return true;
}

bool Variable_SetOnTargetValueQuiet(const RValue* target, int32_t id, int32_t index, const RValue* value) {
    if (IsStructLike(RValue_Kind(*target)) && target->obj) return Variable_SetOnObject(target->obj, id, index, value);
    return Variable_SetOnTargetQuiet(RValue_ToInt32(target), id, index, value);
}

const char* Object_DescribeForError(QVObjectBase* self, QVObjectBase* other, int32_t target, int32_t id) {
    (void)id;
    QVObjectBase* holder = nullptr;
    if (target == TARGET_SELF) holder = self;
    else if (target == TARGET_OTHER) holder = other;
    else if (target == TARGET_GLOBAL) holder = g_GlobalObject;
    else {
        std::vector<QVObjectBase*> list;
        Target_GatherInstances(target, list);
        if (!list.empty()) holder = list.back();
    }
    const char* name = nullptr;
    if (holder) {
        if (holder->objectKind == OBJECT_KIND_INSTANCE) {
            name = g_ValuesUpcalls.instanceObjectName ? g_ValuesUpcalls.instanceObjectName(holder) : nullptr;
        } else if (holder->objectKind == OBJECT_KIND_GETSET) {
            name = "accessor";
        } else if (holder->objectKind == OBJECT_KIND_METHOD) {
            name = "function";
        } else if (holder->className) {
            if (std::strncmp(holder->className, "___struct___", 12) == 0) name = "struct";
            else if (std::strncmp(holder->className, "kiv_Script_", 11) == 0) name = holder->className + 11;
            else name = holder->className;
        }
    }
    if (!name) {
        g_InstanceNotFound = true;
        return "<unknown_object>";
    }
    return name;
}
