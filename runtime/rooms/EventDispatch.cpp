#include "runtime/rooms/EventDispatch.h"

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/Function.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/core/ErrorContext.h"

CurrentEvent g_CurrentEvent;
int32_t g_EventDepth = 0;

namespace {

// Keeps the error report's view of the running event in step.
void PublishCurrentEvent() {
    g_ErrorContext.eventType = g_CurrentEvent.type;
    g_ErrorContext.eventSubtype = g_CurrentEvent.subtype;
    g_ErrorContext.eventObjectName = g_CurrentEvent.object >= 0 ? Object_GetName(g_CurrentEvent.object) : nullptr;
}

bool FilterAllows(QVObjectBase* inst, int32_t type) {
    if (type == EVENT_CLEANUP) return !g_ErrorPending;
    if (PendingRoom == PENDING_NONE) return true;
    // While a room change is pending only what leaves with the room runs.
    bool persistentInst = Instance_Is(inst) && (static_cast<CInstance*>(inst)->instanceFlags & INSTANCE_PERSISTENT);
    bool persistentRoom = g_RunRoom && g_RunRoom->persistent;
    if (!persistentInst && !persistentRoom) return false;
    return type == EVENT_CREATE || type == EVENT_DESTROY || type == EVENT_ALARM || type == EVENT_OTHER ||
           type == EVENT_PRECREATE;
}

void RunEvent(QVObjectBase* inst, QVObjectBase* other, int32_t objectIndex, int32_t type, int32_t subtype) {
    ObjectDefinition* def = Object_Get(objectIndex);
    if (!def) return;
    CEvent* ev = Object_GetEvent(def, type, subtype);
    if (!ev) return;
    struct DepthGuard {
        DepthGuard() { ++g_EventDepth; }
        ~DepthGuard() { --g_EventDepth; }
    } depth;
    if (g_EventDepth > EVENT_DEPTH_LIMIT) {
        Error_Raise("PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
        return;
    }
    CurrentEventScope scope(type, subtype, ev->owner >= 0 ? ev->owner : objectIndex);
    CEvent_Execute(ev, inst, other);
}

}  // namespace

CurrentEventScope::CurrentEventScope(int32_t type, int32_t subtype, int32_t object) : saved(g_CurrentEvent) {
    g_CurrentEvent = {type, subtype, object};
    PublishCurrentEvent();
}

CurrentEventScope::~CurrentEventScope() {
    g_CurrentEvent = saved;
    PublishCurrentEvent();
}

void PerformEvent(QVObjectBase* inst, QVObjectBase* other, int32_t objectIndex, int32_t type, int32_t subtype) {
    if (!Instance_Is(inst)) Error_Raise("Attempt to dispatch event on non-instance object");
    if (!inst || !g_RunRoom) return;
    if (!FilterAllows(inst, type)) return;
    RunEvent(inst, other, objectIndex, type, subtype);
}

void PerformEventUnfiltered(QVObjectBase* inst, QVObjectBase* other, int32_t objectIndex, int32_t type,
                            int32_t subtype) {
    if (!inst || !g_RunRoom) return;
    RunEvent(inst, other, objectIndex, type, subtype);
}

void Event_Perform(CInstance* inst, CInstance* other, int32_t type, int32_t subtype) {
    if (!inst) return;
    try {
        PerformEvent(inst, other, inst->objectIndex, type, subtype);
    } catch (const QVKIVException& e) {
        Exception_HandleUncaught(&e.value);
    }
}

void Event_PerformAll(int32_t type, int32_t subtype) {
    if (!g_RunRoom || PendingRoom != PENDING_NONE) return;
    CRoom* room = g_RunRoom;
    for (CInstance* inst = room->active.head; inst;) {
        CInstance* next = inst->nextInRoom;
        if (!(inst->instanceFlags & (INSTANCE_MARKED | INSTANCE_DEACTIVATE_REQUEST | INSTANCE_DESTROY_DEFERRED)))
            Event_Perform(inst, inst, type, subtype);
        // A room that ended inside the event (nothing else unlinks during a stage) stops the walk.
        if (g_RunRoom != room) break;
        inst = next;
    }
}

void Event_Inherited(CInstance* self, CInstance* other) {
    ObjectDefinition* def = Object_Get(g_CurrentEvent.object);
    if (!def) {
        Error_Raise("Attempt to dispatch event on non-instance object");
        return;
    }
    PerformEvent(self, other, def->parentIndex, g_CurrentEvent.type, g_CurrentEvent.subtype);
}

void EventDispatch_Reset() {
    g_CurrentEvent = CurrentEvent();
    g_EventDepth = 0;
    PublishCurrentEvent();
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

BUILTIN(F_event_perform) {
    (void)result;
    (void)argc;
    int32_t type = Arg_GetInt32(args, 0), subtype = Arg_GetInt32(args, 1);
    if (Instance_Is(reinterpret_cast<QVObjectBase*>(self))) Event_Perform(self, other, type, subtype);
}

BUILTIN(F_event_perform_object) {
    (void)result;
    (void)argc;
    int32_t object = Arg_GetInt32(args, 0), type = Arg_GetInt32(args, 1), subtype = Arg_GetInt32(args, 2);
    PerformEvent(reinterpret_cast<QVObjectBase*>(self), reinterpret_cast<QVObjectBase*>(other), object, type,
                 subtype);
}

BUILTIN(F_event_user) {
    (void)result;
    (void)argc;
    int32_t n = Arg_GetInt32(args, 0);
    if (Instance_Is(reinterpret_cast<QVObjectBase*>(self))) Event_Perform(self, other, EVENT_OTHER, OTHER_USER0 + n);
}

BUILTIN(F_event_inherited) {
    (void)result;
    (void)argc;
    (void)args;
    Event_Inherited(self, other);
}

}  // namespace

void EventDispatch_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"event_perform", F_event_perform, 2},
        {"event_perform_object", F_event_perform_object, 3},
        {"event_user", F_event_user, 1},
        {"event_inherited", F_event_inherited, 0},
    };
    Function_AddTable(kBuiltins);
}
