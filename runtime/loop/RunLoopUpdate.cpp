// Run_Update: the game-logic half of a frame, stage by stage.
//
// Every stage that walks instances takes the current event stamp and moves
// it on; an instance made during the stage carries the later stamp and is
// skipped by that stage. After each stage the bookkeeping the stage's events
// caused is finished (Run_ProcessPendingInstances) and the update stops as
// soon as a room change, end, restart, load or quit is pending.
#include <vector>

#include "runtime/values/Exception.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/rooms/Room.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/datafile/GameHeader.h"

// The input module's keyboard and mouse stages (RunLoopInput.cpp).
void RunLoop_KeyboardStage();
void RunLoop_MouseStage();

namespace {

inline bool Skipped(const CInstance* inst, int64_t stamp) {
    return (inst->instanceFlags & INSTANCE_SKIP_MASK) || inst->creationStep > stamp;
}

int64_t TakeStamp() { return g_EventStamp++; }

}  // namespace

// The event on every live instance of every object that has it.
void Run_PerformOnObjects(int32_t type, int32_t subtype) {
    const EventObjectList* list = Object_EventList(type, subtype);
    if (!list || list->count == 0) return;
    int64_t stamp = TakeStamp();
    for (int32_t i = 0; i < list->count; ++i) {
        ObjectDefinition* def = Object_Get(list->objects[i]);
        if (!def) continue;
        // Nodes are appended while events run and removed only between stages.
        for (SLinkedListNode* n = def->ownInstances.head; n; n = n->next) {
            CInstance* inst = n->element;
            if (inst && !Skipped(inst, stamp)) Event_Perform(inst, inst, type, subtype);
        }
    }
}

namespace {

bool Stop() {
    Run_ProcessPendingInstances();
    return PendingRoom != PENDING_NONE;
}

void ProcessAlarms() {
    int64_t stamp = TakeStamp();
    for (int32_t n = 0; n < 12; ++n) {
        const EventObjectList* list = Object_EventList(EVENT_ALARM, n);
        if (!list) continue;
        for (int32_t i = 0; i < list->count; ++i) {
            ObjectDefinition* def = Object_Get(list->objects[i]);
            if (!def) continue;
            for (SLinkedListNode* node = def->ownInstances.head; node; node = node->next) {
                CInstance* inst = node->element;
                if (!inst || Skipped(inst, stamp)) continue;
                // A running alarm counts down and fires on reaching 0; an
                // alarm at 0 (set so by a script) stays 0 and never fires.
                if (inst->alarms[n] > 0 && --inst->alarms[n] == 0) Event_Perform(inst, inst, EVENT_ALARM, n);
            }
        }
    }
}

void ProcessMotion(bool anyPath) {
    int32_t rate = g_GameHeader.IsVersionTwo() ? (int32_t)FrameClock_GetFPS(&g_GameClock)
                                               : (g_RunRoom ? g_RunRoom->speed : 60);
    if (g_RunRoom && g_RunRoom->physicsWorld && g_StageHooks.physicsStep && g_StageHooks.physicsStep(rate, anyPath))
        return;
    int64_t stamp = TakeStamp();
    for (CInstance* inst = g_RunRoom ? g_RunRoom->active.head : nullptr; inst; inst = inst->nextInRoom) {
        if (inst->instanceFlags & INSTANCE_SKIP_MASK) continue;
        Instance_ApplyFrictionAndGravity(inst);
        bool ended = false;
        if (inst->pathState && inst->pathState->pathIndex >= 0)
            ended = g_StageHooks.pathStep ? g_StageHooks.pathStep(inst) : Instance_PathStep(inst);
        if (ended && inst->creationStep <= stamp) Event_Perform(inst, inst, EVENT_OTHER, OTHER_END_OF_PATH);
        if (inst->hspeed != 0 || inst->vspeed != 0)
            Instance_SetPosition(inst, inst->x + inst->hspeed, inst->y + inst->vspeed);
    }
}

bool HasSpriteOrMask(const CInstance* inst) {
    return Sprite_Exists(inst->spriteIndex) || Sprite_Exists(inst->maskIndex);
}

void ProcessOutsideEvents() {
    CRoom* room = g_RunRoom;
    if (!room) return;
    float w = (float)room->width, h = (float)room->height;
    const EventObjectList* outside = Object_EventList(EVENT_OTHER, OTHER_OUTSIDE_ROOM);
    if (outside && outside->count) {
        int64_t stamp = TakeStamp();
        for (int32_t i = 0; i < outside->count; ++i) {
            ObjectDefinition* def = Object_Get(outside->objects[i]);
            if (!def) continue;
            for (SLinkedListNode* n = def->ownInstances.head; n; n = n->next) {
                CInstance* inst = n->element;
                if (!inst || Skipped(inst, stamp)) continue;
                bool inside = HasSpriteOrMask(inst)
                                  ? (inst->bboxRight >= 0 && inst->bboxLeft <= w && inst->bboxBottom >= 0 &&
                                     inst->bboxTop <= h)
                                  : (inst->x >= 0 && inst->x <= w && inst->y >= 0 && inst->y <= h);
                if (inside) {
                    inst->instanceFlags &= ~INSTANCE_OUTSIDE;
                } else if (!(inst->instanceFlags & INSTANCE_OUTSIDE)) {
                    // Once per exit.
                    inst->instanceFlags |= INSTANCE_OUTSIDE;
                    Event_Perform(inst, inst, EVENT_OTHER, OTHER_OUTSIDE_ROOM);
                }
            }
        }
    }
    const EventObjectList* boundary = Object_EventList(EVENT_OTHER, OTHER_INTERSECT_BOUNDARY);
    if (boundary && boundary->count) {
        int64_t stamp = TakeStamp();
        for (int32_t i = 0; i < boundary->count; ++i) {
            ObjectDefinition* def = Object_Get(boundary->objects[i]);
            if (!def) continue;
            for (SLinkedListNode* n = def->ownInstances.head; n; n = n->next) {
                CInstance* inst = n->element;
                if (!inst || Skipped(inst, stamp)) continue;
                bool crosses = HasSpriteOrMask(inst)
                                   ? (inst->bboxLeft < 0 || inst->bboxRight > w || inst->bboxTop < 0 ||
                                      inst->bboxBottom > h)
                                   : (inst->x < 0 || inst->x > w || inst->y < 0 || inst->y > h);
                if (crosses) Event_Perform(inst, inst, EVENT_OTHER, OTHER_INTERSECT_BOUNDARY);
            }
        }
    }
    if (room->enableViews && g_StageHooks.outsideViewEvents) g_StageHooks.outsideViewEvents();
}

}  // namespace

void Instance_AnimationStep(CInstance* inst) {
    int32_t frames = Instance_GetImageNumber(inst);
    inst->image_index += inst->image_speed;
    if (frames <= 0) return;
    float n = (float)frames;
    if (inst->image_index >= n) {
        inst->image_index -= n;
        Event_Perform(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
    } else if (inst->image_index < 0) {
        inst->image_index += n;
        Event_Perform(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
    }
}

void Event_ProcessStep(int32_t subtype) { Run_PerformOnObjects(EVENT_STEP, subtype); }

void Event_DispatchAsync(int32_t number) {
    // 65 is never an asynchronous event.
    if (number < OTHER_ASYNC_FIRST || number > OTHER_ASYNC_SYSTEM || number == 65) return;
    if (g_StageHooks.sequencesRoomEvent) g_StageHooks.sequencesRoomEvent(EVENT_OTHER, number);
    const EventObjectList* list = Object_EventList(EVENT_OTHER, number);
    if (!list || list->count == 0) return;
    int64_t stamp = TakeStamp();
    for (int32_t i = 0; i < list->count; ++i) {
        ObjectDefinition* def = Object_Get(list->objects[i]);
        if (!def) continue;
        for (SLinkedListNode* n = def->ownInstances.head; n; n = n->next) {
            CInstance* inst = n->element;
            if (!inst || Skipped(inst, stamp)) continue;
            try {
                PerformEventUnfiltered(inst, inst, inst->objectIndex, EVENT_OTHER, number);
            } catch (const QVKIVException& e) {
                Exception_HandleUncaught(&e.value);
            }
        }
    }
}

void Run_Update() {
    CRoom* room = g_RunRoom;
    bool anyTimeline = false, anyPath = false;
    // Instances created by Animation End below still get their first step.
    std::vector<CInstance*> stepped;
    for (CInstance* inst = room ? room->active.head : nullptr; inst; inst = inst->nextInRoom) {
        inst->xprevious = inst->x;
        inst->yprevious = inst->y;
        if (inst->pathState) {
            inst->pathState->pathPositionPrevious = inst->pathState->pathPosition;
            if (inst->pathState->pathIndex >= 0) anyPath = true;
        }
        if (inst->instanceFlags & INSTANCE_TIMELINE_RUNNING) anyTimeline = true;
        stepped.push_back(inst);
    }
    for (CInstance* inst : stepped)
        if (!(inst->instanceFlags & INSTANCE_MARKED)) Instance_AnimationStep(inst);
    if (g_StageHooks.roomLayerStep) g_StageHooks.roomLayerStep();

    if (g_StageHooks.sequencesRoomEvent) g_StageHooks.sequencesRoomEvent(EVENT_STEP, STEP_BEGIN);
    Event_ProcessStep(STEP_BEGIN);
    if (Stop()) return;
    if (g_StageHooks.networkStage) g_StageHooks.networkStage();
    if (Stop()) return;
    if (anyTimeline && g_StageHooks.timelines) {
        g_StageHooks.timelines();
        if (Stop()) return;
    }
    if (g_StageHooks.timeSources) g_StageHooks.timeSources(g_RunTiming.deltaTime);
    if (Stop()) return;
    ProcessAlarms();
    if (Stop()) return;
    if (g_StageHooks.keyboardEvents) g_StageHooks.keyboardEvents();
    else RunLoop_KeyboardStage();
    if (Stop()) return;
    if (g_StageHooks.joystickEvents) g_StageHooks.joystickEvents();
    if (Stop()) return;
    if (g_StageHooks.mouseEvents) g_StageHooks.mouseEvents();
    else RunLoop_MouseStage();
    if (Stop()) return;
    if (g_StageHooks.layerEffectsStep) g_StageHooks.layerEffectsStep();
    if (g_StageHooks.sequencesFrameUpdate) g_StageHooks.sequencesFrameUpdate();
    if (g_StageHooks.sequencesRoomEvent) g_StageHooks.sequencesRoomEvent(EVENT_STEP, STEP_NORMAL);
    Event_ProcessStep(STEP_NORMAL);
    if (Stop()) return;
    if (g_StageHooks.messageEvents) g_StageHooks.messageEvents();

    ProcessMotion(anyPath);
    if (Stop()) return;
    ProcessOutsideEvents();
    if (Stop()) return;
    if (g_StageHooks.asyncInput) g_StageHooks.asyncInput();
    if (g_StageHooks.asyncRequests) g_StageHooks.asyncRequests();
    if (Stop()) return;
    if (g_StageHooks.collisionEvents && !(room && room->physicsWorld && g_StageHooks.physicsStep))
        g_StageHooks.collisionEvents();
    if (Stop()) return;
    if (g_StageHooks.sequencesRoomEvent) g_StageHooks.sequencesRoomEvent(EVENT_STEP, STEP_END);
    Event_ProcessStep(STEP_END);
    if (Stop()) return;
    if (g_StageHooks.particlesUpdate) g_StageHooks.particlesUpdate();
}
