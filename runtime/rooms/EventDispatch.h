// Event dispatch: how an object event reaches an instance.
//
// Every object event runs because an event, a pair (type, subtype), is
// dispatched to an instance. PerformEvent finds the event in an object's
// event map (which already holds the inherited events), refuses events that
// must not run while a room change is pending, guards against runaway
// nesting (at most 32 dispatches inside each other) and records the running
// event in g_CurrentEvent, so scripts can ask for it and climb to the
// parent's version with event_inherited. The event object recorded is the
// object whose record defined the running code: for an inherited event that
// is the ancestor, which is what lets each event_inherited climb one level.
//
// Event types are EventType of ObjectDefinition.h; subtypes of Step, Other
// and Draw are below. Type 100000 marks a running timeline moment.
#pragma once

#include <cstdint>

class CInstance;
class QVObjectBase;

enum StepEventKind : int32_t { STEP_NORMAL = 0, STEP_BEGIN = 1, STEP_END = 2 };

enum OtherEventKind : int32_t {
    OTHER_OUTSIDE_ROOM = 0,
    OTHER_INTERSECT_BOUNDARY = 1,
    OTHER_GAME_START = 2,
    OTHER_GAME_END = 3,
    OTHER_ROOM_START = 4,
    OTHER_ROOM_END = 5,
    OTHER_NO_MORE_LIVES = 6,
    OTHER_ANIMATION_END = 7,
    OTHER_END_OF_PATH = 8,
    OTHER_NO_MORE_HEALTH = 9,
    OTHER_USER0 = 10,  // user event n is OTHER_USER0 + n (0 … 15)
    OTHER_CLOSE_BUTTON = 30,
    OTHER_OUTSIDE_VIEW0 = 40,
    OTHER_BOUNDARY_VIEW0 = 50,
    OTHER_ASYNC_FIRST = 60,
    OTHER_ASYNC_SYSTEM = 75,
};

constexpr int32_t EVENT_TYPE_TIMELINE = 100000;
constexpr int32_t EVENT_DEPTH_LIMIT = 32;

struct CurrentEvent {
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t object = -1;  // the object that defined the running code
};
extern CurrentEvent g_CurrentEvent;
extern int32_t g_EventDepth;

// Saves the current event and restores it on every way out.
struct CurrentEventScope {
    CurrentEvent saved;
    CurrentEventScope(int32_t type, int32_t subtype, int32_t object);
    ~CurrentEventScope();
    CurrentEventScope(const CurrentEventScope&) = delete;
    CurrentEventScope& operator=(const CurrentEventScope&) = delete;
};

// Runs on inst the event (type, subtype) of object objectIndex (normally the
// instance's own), with the filters above.
void PerformEvent(QVObjectBase* inst, QVObjectBase* other, int32_t objectIndex, int32_t type, int32_t subtype);
// Without the instance check and the pending-room filter (asynchronous events).
void PerformEventUnfiltered(QVObjectBase* inst, QVObjectBase* other, int32_t objectIndex, int32_t type,
                            int32_t subtype);
// PerformEvent with the instance's own object; nothing for null. An uncaught
// script exception goes to the uncaught-exception handling.
void Event_Perform(CInstance* inst, CInstance* other, int32_t type, int32_t subtype);
// The event on every active instance of the current room, each with itself
// as other; nothing without a room or while a room change is pending.
void Event_PerformAll(int32_t type, int32_t subtype);
// event_inherited: the current event of the parent of the current event object.
void Event_Inherited(CInstance* self, CInstance* other);

// event_perform, event_perform_object, event_user, event_inherited.
void EventDispatch_RegisterBuiltins();
// Forgets the current event and the depth (a new pass).
void EventDispatch_Reset();
