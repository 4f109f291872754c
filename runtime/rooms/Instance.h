// CInstance: an instance of a game object.
//
// A managed object of object kind 1 whose members are the instance's own
// variables and whose fields hold the builtin instance state: position,
// motion, image, flags, alarms, path and timeline state, bounding box, depth,
// layer and its links into the runner's lists. Every instance shares one
// prototype, the "[[Instance]]" struct. The keep-alive container holds every
// instance from creation until it is destroyed.
//
// All motion arithmetic is single precision, as scripts observe it.
#pragma once

#include <cstdint>

#include "runtime/values/ObjectBase.h"

struct ObjectDefinition;
class IBuffer;

// Instance flags.
constexpr uint32_t INSTANCE_MARKED = 0x1;               // marked for removal
constexpr uint32_t INSTANCE_DEACTIVATE_REQUEST = 0x2;
constexpr uint32_t INSTANCE_CREATED = 0x4;              // creation finished
constexpr uint32_t INSTANCE_BBOX_DIRTY = 0x8;
constexpr uint32_t INSTANCE_VISIBLE = 0x10;
constexpr uint32_t INSTANCE_SOLID = 0x20;
constexpr uint32_t INSTANCE_PERSISTENT = 0x40;
constexpr uint32_t INSTANCE_CLEANED_UP = 0x80;
constexpr uint32_t INSTANCE_CARRIED = 0x100;            // carried over from the previous room
constexpr uint32_t INSTANCE_PRECISE = 0x200;
constexpr uint32_t INSTANCE_ON_LAYER = 0x400;
constexpr uint32_t INSTANCE_TIMELINE_RUNNING = 0x800;
constexpr uint32_t INSTANCE_TIMELINE_LOOP = 0x1000;
constexpr uint32_t INSTANCE_OUTSIDE = 0x2000;
constexpr uint32_t INSTANCE_SIMPLE_DRAW = 0x4000;
constexpr uint32_t INSTANCE_IN_TREE = 0x8000;
constexpr uint32_t INSTANCE_IN_SEQUENCE = 0x20000;
constexpr uint32_t INSTANCE_OBJECT_CHANGE = 0x40000;
constexpr uint32_t INSTANCE_DEACTIVATED = 0x80000;
constexpr uint32_t INSTANCE_DESTROY_DEFERRED = 0x100000;
constexpr uint32_t INSTANCE_MANAGED = 0x200000;
constexpr uint32_t INSTANCE_DEFERRED_DESTROY_EVENT = 0x400000;
constexpr uint32_t INSTANCE_DRAWN_BY_SEQUENCE = 0x1000000;

// Skipped by every stage.
constexpr uint32_t INSTANCE_SKIP_MASK = INSTANCE_MARKED | INSTANCE_DEACTIVATE_REQUEST | INSTANCE_DESTROY_DEFERRED;
// Not active for the all (-3) and object-index targets.
constexpr uint32_t INSTANCE_INACTIVE_MASK = 0x100003;
// Not alive for an instance-id target.
constexpr uint32_t INSTANCE_DEAD_MASK = 0x100001;

// Path and timeline state, made on the first write of any of its fields.
struct PathState {
    int32_t pathIndex = -1;
    float pathPosition = 0;          // 0..1
    float pathPositionPrevious = 0;  // 0..1
    float pathSpeed = 0;
    float pathScale = 0;
    float pathOrientation = 0;
    int32_t pathEndAction = 0;
    float pathOriginX = 0, pathOriginY = 0;
    int32_t timelineIndex = -1;
    float timelineStepPosition = 0;
    float timelinePosition = 0;
    float timelineSpeed = 1;
};

// A node of an intrusive list; unlinked, it points to itself and has no list.
struct InstanceListNode {
    InstanceListNode* next;
    InstanceListNode* previous;
    void* list;
};

class CInstance : public QVObjectBase {
public:
    int64_t creationStep = 0;       // the runner's event stamp when made
    ObjectDefinition* object = nullptr;
    void* physicsObject = nullptr;
    void* skeleton = nullptr;
    QVObjectBase* sequenceInstance = nullptr;
    uint32_t instanceFlags = INSTANCE_DRAWN_BY_SEQUENCE;
    int32_t id = 0;
    int32_t objectIndex = 0;
    int32_t spriteIndex = -1;
    float sequenceHead = 0, sequenceHeadPrevious = 0, sequenceRate = 1;
    float image_index = 0, image_speed = 1, image_xscale = 1, image_yscale = 1, image_angle = 0, image_alpha = 1;
    uint32_t image_blend = 0xFFFFFF;
    float x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
    float direction = 0, speed = 0, friction = 0, gravity_direction = 270, gravity = 0, hspeed = 0, vspeed = 0;
    float bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    int32_t alarms[12];
    int32_t destroyFrame = -1;
    PathState* pathState = nullptr;
    void* creationCode = nullptr;    // CCode*
    void* preCreateCode = nullptr;   // CCode*
    ObjectDefinition* previousObject = nullptr;
    int32_t layer = -1;
    int32_t maskIndex = -1;
    CInstance* nextInRoom = nullptr;
    CInstance* prevInRoom = nullptr;
    InstanceListNode candidateNode, refreshNode, withNode;
    float depth = 0;
    float sortDepth = 0;
    float skeletonFrameCount = -1;
    int32_t collisionPass = -1;
    int64_t rollbackId = -1;
    int16_t mouseOver = 2;         // hover word: starts outside; kept with the saved rollback state

    CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToLists);
    ~CInstance() override;
    bool MarkChildren(uint32_t* bitmap, int bits) override;
    // The collector frees an instance through these; both delete it.
    // Detach (main thread) takes it out of every runner list first, so the
    // deleting part touches no shared state.
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;
    void Detach() override;
    bool detached = false;  // Detach ran: the destructor leaves the runner's lists alone
};

inline bool Instance_Is(const QVObjectBase* o) { return o && o->objectKind == OBJECT_KIND_INSTANCE; }
inline CInstance* Instance_Cast(QVObjectBase* o) { return Instance_Is(o) ? static_cast<CInstance*>(o) : nullptr; }
// The self of a builtin that needs an instance: the instance, or null after
// raising "current self is not an instance" (a struct, a method or no self).
CInstance* Instance_SelfOrError(QVObjectBase* self);

// The shared "[[Instance]]" prototype.
QVObjectBase* Instance_GetSharedPrototype();
void Instance_ResetSharedPrototype();

// The position of the instance a camera follows (a target below 100000 is an
// object index: its first live instance; else a live instance's id); false
// when there is none.
bool Instance_FollowedPosition(int32_t target, float* x, float* y);
void Instance_SetObject(CInstance* inst, int32_t objectIndex, bool addToLists);
void Instance_ChangeObject(CInstance* inst, int32_t objectIndex);
void Instance_ApplyObjectChange(CInstance* inst);
void Instance_CopyFrom(CInstance* inst, CInstance* src, bool addToLists);
void Instance_Activate(CInstance* inst);
void Instance_Deactivate(CInstance* inst);
void Instance_SetDeactivated(CInstance* inst, bool deactivated);
void Instance_Unlink(CInstance* inst);

int32_t Instance_GetAlarm(const CInstance* inst, int32_t n);
void Instance_SetAlarm(CInstance* inst, int32_t n, int32_t value);
float Instance_GetDepth(const QVObjectBase* obj);
float Instance_GetImageIndex(CInstance* inst);
int32_t Instance_GetImageNumber(const CInstance* inst);

// The with-iteration list.
void WithList_Append(CInstance* inst);
bool WithList_AppendOnce(CInstance* inst);

// Motion, image and path state (all single precision).
void Instance_SetPosition(CInstance* inst, float x, float y);
void Instance_SetHSpeed(CInstance* inst, float v);
void Instance_SetVSpeed(CInstance* inst, float v);
void Instance_SetSpeed(CInstance* inst, float v);
void Instance_SetDirection(CInstance* inst, float v);
void Instance_SetImageAngle(CInstance* inst, float v);
void Instance_SetImageXScale(CInstance* inst, float v);
void Instance_SetImageYScale(CInstance* inst, float v);
void Instance_UpdateSimpleDrawFlag(CInstance* inst);
void Instance_SetMaskIndex(CInstance* inst, int32_t m);
void Instance_SetSpriteIndex(CInstance* inst, int32_t s);
void Instance_MotionAdd(CInstance* inst, float direction, float speed);
void Instance_ApplyFrictionAndGravity(CInstance* inst);
void Instance_RecomputeDirectionSpeed(CInstance* inst);
void Instance_RecomputeHVSpeed(CInstance* inst);

PathState* Instance_GetPathState(CInstance* inst);  // made when missing
void Instance_SetPathIndex(CInstance* inst, int32_t v);
void Instance_SetPathPosition(CInstance* inst, float v);
void Instance_SetPathPositionPrevious(CInstance* inst, float v);
void Instance_SetPathSpeed(CInstance* inst, float v);
void Instance_SetPathScale(CInstance* inst, float v);
void Instance_SetPathOrientation(CInstance* inst, float v);
void Instance_SetPathEndAction(CInstance* inst, int32_t v);
void Instance_SetPathOriginX(CInstance* inst, float v);
void Instance_SetPathOriginY(CInstance* inst, float v);
void Instance_SetTimelineIndex(CInstance* inst, int32_t v);
void Instance_SetTimelineStepPosition(CInstance* inst, float v);
void Instance_SetTimelinePosition(CInstance* inst, float v);
void Instance_SetTimelineSpeed(CInstance* inst, float v);
void Instance_StartPath(CInstance* inst, int32_t path, float speed, float scale, float orientation, bool relative,
                        int32_t endAction);
bool Instance_PathStep(CInstance* inst);
