// Run_Update: the game-logic half of a frame, stage by stage.
//
// Every stage that walks instances takes the current event stamp and moves
// it on; an instance made during the stage carries the later stamp and is
// skipped by that stage. After each stage the bookkeeping the stage's events
// caused is finished (Run_ProcessPendingInstances) and the update stops as
// soon as a room change, end, restart, load or quit is pending.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/values/Exception.h"
#include "runtime/rooms/EffectsManager.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/rooms/Room.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/loop/CommandLine.h"
#include "runtime/network/Network.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/View.h"
#include "runtime/input/InputPlatform.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/Path.h"
#include "runtime/rooms/Timeline.h"
#include "runtime/particles/Particle.h"
#include "runtime/seqplayback/SeqPlayback.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/values/Compare.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/timesources/TimeSource.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/core/ProfilerMarkers.h"


namespace {

inline bool Skipped(const CInstance* inst, int64_t stamp) {
    return (inst->instanceFlags & INSTANCE_SKIP_MASK) || inst->creationStep > stamp;
}

int64_t TakeStamp() { return g_EventStamp++; }

// Visits every live instance, not skipped, of every object that has the
// event, under a stamp of its own; nothing (and no stamp) when no object has
// it.
template <typename Visit>
void ForEachWithEvent(int32_t type, int32_t subtype, Visit visit) {
    const EventObjectList* list = Object_EventList(type, subtype);
    if (!list || list->count == 0) return;
    int64_t stamp = TakeStamp();
    for (int32_t i = 0; i < list->count; ++i) {
        ObjectDefinition* def = Object_Get(list->objects[i]);
        if (!def) continue;
        // Nodes are appended while events run and removed only between stages.
        for (SLinkedListNode* n = def->ownInstances.head; n; n = n->next) {
            CInstance* inst = n->element;
            if (inst && !Skipped(inst, stamp)) visit(inst);
        }
    }
}

}  // namespace

// The event on every live instance of every object that has it.
void Run_PerformOnObjects(int32_t type, int32_t subtype) {
    ForEachWithEvent(type, subtype, [&](CInstance* inst) { Event_Perform(inst, inst, type, subtype); });
}

void Run_VisitWithEvent(int32_t type, int32_t subtype, void (*visit)(CInstance* inst, void* context), void* context) {
    ForEachWithEvent(type, subtype, [&](CInstance* inst) { visit(inst, context); });
}

namespace {

bool Stop() {
    Run_ProcessPendingInstances();
    return PendingRoom != PENDING_NONE;
}

void ProcessAlarms() {
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_HANDLE_ALARM);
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
                // A running alarm counts down and fires on reaching 0; the
                // next stage takes it on to -1, where it rests. An alarm a
                // script set to 0 goes to -1 without firing.
                if (inst->alarms[n] >= 0 && --inst->alarms[n] == 0) Event_Perform(inst, inst, EVENT_ALARM, n);
            }
        }
    }
}

// A room with a physics world moves its instances by the world instead.
bool StepPhysics() {
    CRoom* room = g_RunRoom;
    if (!room || !room->physics) return false;
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_PHYSICS_WORLD_UPDATE);
    bool anyPath = false;
    for (CInstance* inst = room->active.head; inst && !anyPath; inst = inst->nextInRoom)
        anyPath = inst->pathState && inst->pathState->pathIndex >= 0;
    room->physics->Step(g_GameHeader.IsVersionTwo() ? (int32_t)FrameClock_GetFPS(&g_GameClock) : room->speed,
                        anyPath);
    return true;
}

void ProcessMotion() {
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_HANDLE_INSTANCE_MOVEMENT);
    int64_t stamp = TakeStamp();
    for (CInstance* inst = g_RunRoom ? g_RunRoom->active.head : nullptr; inst; inst = inst->nextInRoom) {
        if (inst->instanceFlags & INSTANCE_SKIP_MASK) continue;
        Instance_ApplyFrictionAndGravity(inst);
        bool ended = false;
        if (inst->pathState && inst->pathState->pathIndex >= 0) ended = Instance_PathStep(inst);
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
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_HANDLE_OTHER);
    float w = (float)room->width, h = (float)room->height;
    ForEachWithEvent(EVENT_OTHER, OTHER_OUTSIDE_ROOM, [&](CInstance* inst) {
        bool inside = HasSpriteOrMask(inst)
                          ? (inst->bboxRight >= 0 && inst->bboxLeft <= w && inst->bboxBottom >= 0 && inst->bboxTop <= h)
                          : (inst->x >= 0 && inst->x <= w && inst->y >= 0 && inst->y <= h);
        if (inside) {
            inst->instanceFlags &= ~INSTANCE_OUTSIDE;
        } else if (!(inst->instanceFlags & INSTANCE_OUTSIDE)) {
            // Once per exit.
            inst->instanceFlags |= INSTANCE_OUTSIDE;
            Event_Perform(inst, inst, EVENT_OTHER, OTHER_OUTSIDE_ROOM);
        }
    });
    ForEachWithEvent(EVENT_OTHER, OTHER_INTERSECT_BOUNDARY, [&](CInstance* inst) {
        bool crosses = HasSpriteOrMask(inst)
                           ? (inst->bboxLeft < 0 || inst->bboxRight > w || inst->bboxTop < 0 || inst->bboxBottom > h)
                           : (inst->x < 0 || inst->x > w || inst->y < 0 || inst->y > h);
        if (crosses) Event_Perform(inst, inst, EVENT_OTHER, OTHER_INTERSECT_BOUNDARY);
    });
    Stage_OutsideViews();
}

// ---- Views: Outside View n and Boundary View n ----

struct Point2 {
    double x, y;
};

// The area a view shows: its four corners in order and their bounding
// rectangle; turned when the corners are not the rectangle itself.
struct ViewArea {
    Point2 corner[4];
    double left, top, right, bottom;
    bool turned;
};

void ViewAreaOf(const RoomView& view, ViewArea* area) {
    // Newer games show what the view's camera shows; a view without a camera
    // shows its rectangle, as in older games.
    const CCamera* camera = g_GameHeader.IsVersionTwo() ? g_CameraManager.GetCamera(view.cameraId) : nullptr;
    if (camera) {
        const float* m = camera->inverseViewProjection;
        static const double kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            double cx = kCorners[i][0], cy = kCorners[i][1];
            double x = m[0] * cx + m[4] * cy + m[12];
            double y = m[1] * cx + m[5] * cy + m[13];
            double w = m[3] * cx + m[7] * cy + m[15];
            if (w != 0 && w != 1) {
                x /= w;
                y /= w;
            }
            area->corner[i] = {x, y};
        }
        area->turned = true;
    } else {
        double x = std::round(view.xview), y = std::round(view.yview);
        double w = view.wview, h = view.hview;
        Point2 c[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        area->turned = std::fabs(view.angle) > 0.0001;
        if (area->turned) {
            double a = view.angle * 3.14159265358979323846 / 180.0;
            double cx = x + w / 2, cy = y + h / 2, s = std::sin(a), co = std::cos(a);
            for (Point2& p : c) {
                double dx = p.x - cx, dy = p.y - cy;
                p = {cx + dx * co + dy * s, cy - dx * s + dy * co};
            }
        }
        for (int i = 0; i < 4; ++i) area->corner[i] = c[i];
    }
    area->left = area->right = area->corner[0].x;
    area->top = area->bottom = area->corner[0].y;
    for (const Point2& p : area->corner) {
        area->left = std::min(area->left, p.x);
        area->right = std::max(area->right, p.x);
        area->top = std::min(area->top, p.y);
        area->bottom = std::max(area->bottom, p.y);
    }
}

// The box an instance occupies: its bounding box with a sprite or mask, else
// its position.
void InstanceBox(CInstance* inst, double box[4]) {
    if (HasSpriteOrMask(inst)) {
        if (inst->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(inst, true);
        box[0] = inst->bboxLeft, box[1] = inst->bboxTop, box[2] = inst->bboxRight, box[3] = inst->bboxBottom;
    } else {
        box[0] = box[2] = inst->x;
        box[1] = box[3] = inst->y;
    }
}

// Which side of the area's edge i a point lies on, the inside counting as
// positive.
double EdgeSide(const ViewArea& area, int i, const Point2& p, double orientation) {
    const Point2& a = area.corner[i];
    const Point2& b = area.corner[(i + 1) % 4];
    return orientation * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x));
}

double Orientation(const ViewArea& area) {
    double twiceArea = 0;
    for (int i = 0; i < 4; ++i) {
        const Point2& a = area.corner[i];
        const Point2& b = area.corner[(i + 1) % 4];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    return twiceArea < 0 ? -1.0 : 1.0;
}

// Outside: the box misses the bounding rectangle or, for a turned area, all
// four box corners lie beyond one of its edges. An instance wholly inside
// the area is never outside.
bool BoxOutside(const ViewArea& area, const double box[4]) {
    if (box[2] < area.left || box[0] > area.right || box[3] < area.top || box[1] > area.bottom) return true;
    if (!area.turned) return false;
    Point2 corners[4] = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
    double orientation = Orientation(area);
    for (int e = 0; e < 4; ++e) {
        bool allBeyond = true;
        for (const Point2& p : corners) allBeyond = allBeyond && EdgeSide(area, e, p, orientation) < 0;
        if (allBeyond) return true;
    }
    return false;
}

bool BoxInside(const ViewArea& area, const double box[4]) {
    if (!area.turned)
        return box[0] >= area.left && box[2] <= area.right && box[1] >= area.top && box[3] <= area.bottom;
    Point2 corners[4] = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
    double orientation = Orientation(area);
    for (const Point2& p : corners)
        for (int e = 0; e < 4; ++e)
            if (EdgeSide(area, e, p, orientation) < 0) return false;
    return true;
}

template <typename Test>
void PerformWhere(int32_t subtype, Test test) {
    ForEachWithEvent(EVENT_OTHER, subtype, [&](CInstance* inst) {
        if (test(inst)) Event_Perform(inst, inst, EVENT_OTHER, subtype);
    });
}

// ---- Legacy joysticks ----

// Mouse-event subtypes of the two joysticks: left, right, up, down, then
// buttons 1 … 8 five after left.
constexpr int32_t JOYSTICK1_LEFT = 16;
constexpr int32_t JOYSTICK2_LEFT = 31;
constexpr int32_t JOYSTICK2_BUTTON8 = 43;

// Whether any object has a joystick event; found out once per process.
bool AnyJoystickEvent() {
    static int answer = -1;
    if (answer < 0) {
        answer = 0;
        for (int32_t subtype = JOYSTICK1_LEFT; subtype <= JOYSTICK2_BUTTON8 && !answer; ++subtype) {
            const EventObjectList* list = Object_EventList(EVENT_MOUSE, subtype);
            if (list && list->count > 0) answer = 1;
        }
    }
    return answer == 1;
}

}  // namespace

void Stage_OutsideViews() {
    CRoom* room = g_RunRoom;
    if (!room || !room->enableViews) return;
    for (int v = 0; v < VIEW_COUNT; ++v) {
        const RoomView& view = room->views[v];
        if (!view.visible) continue;
        ViewArea area;
        ViewAreaOf(view, &area);
        PerformWhere(OTHER_OUTSIDE_VIEW0 + v, [&](CInstance* inst) {
            double box[4];
            InstanceBox(inst, box);
            return BoxOutside(area, box);
        });
        PerformWhere(OTHER_BOUNDARY_VIEW0 + v, [&](CInstance* inst) {
            if (!HasSpriteOrMask(inst)) return false;
            double box[4];
            InstanceBox(inst, box);
            return !BoxInside(area, box) && !BoxOutside(area, box);
        });
    }
}

void Stage_Joystick() {
    if (g_CommandLineSettings.directInputOff || !AnyJoystickEvent()) return;
    const InputPlatform& platform = InputPlatform_Get();
    if (!platform.joystickRead) return;
    for (int32_t joystick = 1; joystick <= 2; ++joystick) {
        JoystickReading r;
        if (!platform.joystickRead(joystick, &r)) continue;
        int32_t base = joystick == 1 ? JOYSTICK1_LEFT : JOYSTICK2_LEFT;
        if (r.x < 20000) Run_PerformOnObjects(EVENT_MOUSE, base + 0);
        if (r.x > 44000) Run_PerformOnObjects(EVENT_MOUSE, base + 1);
        if (r.y < 20000) Run_PerformOnObjects(EVENT_MOUSE, base + 2);
        if (r.y > 44000) Run_PerformOnObjects(EVENT_MOUSE, base + 3);
        for (int32_t b = 0; b < 8; ++b)
            if (r.buttons & (1u << b)) Run_PerformOnObjects(EVENT_MOUSE, base + 5 + b);
    }
}

namespace {

// Moves the play head of an instance whose sprite has its own sequence: the
// sequence wraps it, its frames track gives image_index, the message keys
// passed are queued as sprite events (unless silent) and passing an end is
// the animation's end.
void Instance_SetSequenceHead(CInstance* inst, CSprite* sprite, float head, bool silent) {
    CSequence* q = sprite->sequence;
    const float old = inst->sequenceHead;
    float direction = head < old ? -1.0f : 1.0f;
    bool finished = false, wrapped = false;
    Sequence_WrapHeadPosition(q, &head, &direction, &finished, &wrapped);
    inst->sequenceHeadPrevious = old;
    inst->sequenceHead = head;
    if (const CSequenceTrack* frames = Sequence_FramesTrack(q)) inst->image_index = SpriteFramesTrack_GetFrame(frames, head);
    if (!silent && sprite->playbackSpeed != 0) {
        const CLayerInstanceElement* e = Room_FindInstanceElement(g_RunRoom, inst->id);
        Sprite_CollectMessageEvents(q, e ? e->id : -1, FrameClock_GetFPS(&g_GameClock), q->playbackSpeed, direction,
                                    old, head);
    }
    if (wrapped || finished) Event_Perform(inst, inst, EVENT_OTHER, OTHER_ANIMATION_END);
}

void AnimateBySequence(CInstance* inst, CSprite* sprite) {
    const CSequence* q = sprite->sequence;
    if (const CSequenceTrack* frames = Sequence_FramesTrack(q)) {
        // A script changed image_index: the head moves to that frame's key.
        const float shown = SpriteFramesTrack_GetFrame(frames, inst->sequenceHead);
        const int32_t keys = frames->keyframeStore->count;
        if (keys > 0 && std::fabs((double)shown - (double)inst->image_index) > g_CompareEpsilon &&
            std::isfinite(inst->image_index)) {
            double k = std::fmod(std::trunc((double)inst->image_index), (double)keys);
            if (k < 0) k += keys;
            inst->sequenceHead = inst->sequenceHeadPrevious = frames->keyframeStore->keyframes[(int32_t)k]->frame;
        }
    }
    double step = q->playbackSpeed;
    if (q->playbackSpeedType == 0) {
        const double fps = FrameClock_GetFPS(&g_GameClock);
        step = fps != 0 ? step / fps : 0;
    }
    Instance_SetSequenceHead(inst, sprite,
                             inst->sequenceHead + (float)(inst->image_speed * inst->sequenceRate * step), false);
}

}  // namespace

void Instance_AnimationStep(CInstance* inst) {
    int32_t frames = Instance_GetImageNumber(inst);
    // Version-2 games play a sprite at its own speed: frames per game frame,
    // or frames per second at the game's rate; a sprite with its own
    // sequence plays that.
    CSprite* sprite = g_GameHeader.IsVersionTwo() ? Sprite_GetByIndex(inst->spriteIndex) : nullptr;
    if (sprite && sprite->sequence) {
        AnimateBySequence(inst, sprite);
        return;
    }
    if (!sprite) {
        inst->image_index += inst->image_speed;
    } else if (sprite->speedType == 1) {
        inst->image_index += inst->image_speed * sprite->playbackSpeed;
    } else {
        double fps = FrameClock_GetFPS(&g_GameClock);
        if (fps != 0) inst->image_index += (float)(sprite->playbackSpeed / fps * inst->image_speed);
    }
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

void Event_ProcessStep(int32_t subtype) {
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_HANDLE_STEP);
    Run_PerformOnObjects(EVENT_STEP, subtype);
}

void Event_DispatchAsync(int32_t number) {
    // 65 is never an asynchronous event.
    if (number < OTHER_ASYNC_FIRST || number > OTHER_ASYNC_SYSTEM || number == 65) return;
    ForEachWithEvent(EVENT_OTHER, number, [&](CInstance* inst) {
        try {
            PerformEventUnfiltered(inst, inst, inst->objectIndex, EVENT_OTHER, number);
        } catch (const QVKIVException& e) {
            Exception_HandleUncaught(&e.value);
        }
    });
}

void Run_Update() {
    CRoom* room = g_RunRoom;
    bool anyTimeline = false;
    // Instances created by Animation End below still get their first step.
    std::vector<CInstance*> stepped;
    for (CInstance* inst = room ? room->active.head : nullptr; inst; inst = inst->nextInRoom) {
        inst->xprevious = inst->x;
        inst->yprevious = inst->y;
        if (inst->pathState) inst->pathState->pathPositionPrevious = inst->pathState->pathPosition;
        if (inst->instanceFlags & INSTANCE_TIMELINE_RUNNING) anyTimeline = true;
        stepped.push_back(inst);
    }
    for (CInstance* inst : stepped)
        if (!(inst->instanceFlags & INSTANCE_MARKED)) Instance_AnimationStep(inst);
    Stage_RoomLayers();

    Sequence_PerformRoomEvent(g_RunRoom, EVENT_STEP, STEP_BEGIN);
    if (Stop()) return;
    Event_ProcessStep(STEP_BEGIN);
    if (Stop()) return;
    Network_Update();
    if (Stop()) return;
    if (anyTimeline) {
        Timeline_ProcessStep();
        if (Stop()) return;
    }
    TimeSource_ProcessStage(g_RunTiming.deltaTime);
    if (Stop()) return;
    ProcessAlarms();
    if (Stop()) return;
    RunLoop_KeyboardStage();
    if (Stop()) return;
    Stage_Joystick();
    if (Stop()) return;
    RunLoop_MouseStage();
    if (Stop()) return;
    g_EffectsManager.Step(nullptr);
    SequenceManager_Update(g_RunRoom);
    if (Stop()) return;
    Sequence_PerformRoomEvent(g_RunRoom, EVENT_STEP, STEP_NORMAL);
    if (Stop()) return;
    Event_ProcessStep(STEP_NORMAL);
    if (Stop()) return;
    Sprite_DispatchMessageEvents();
    SpriteMessageQueue_Clear();
    if (Stop()) return;

    const bool physics = StepPhysics();
    if (!physics) ProcessMotion();
    if (Stop()) return;
    ProcessOutsideEvents();
    if (Stop()) return;
    {
        // The requests' answers coming back.
        ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_ROUND_TRIP);
        Stage_Async();
    }
    if (Stop()) return;
    if (!physics) {
        ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_HANDLE_COLLISION);
        Stage_Collisions();
        if (Stop()) return;
    }
    Sequence_PerformRoomEvent(g_RunRoom, EVENT_STEP, STEP_END);
    if (Stop()) return;
    Event_ProcessStep(STEP_END);
    if (Stop()) return;
    Particle_UpdateAll();
}
