// What the rooms module asks of the modules above it, in one record.
//
// Rooms hold the instances, layers, collisions and drawing of the current
// room; a few of their steps need systems that live above them or are not
// built yet (physics, skeletons, sequences, particles, the frame loop's
// globals and cursor) and a few test seams (the room's lists for the
// collision stage, the paths motion planning writes). The program fills
// this record once as it starts (Runner_InstallModules); tests fill the
// members they need. Every member starts null, which means "nothing of that
// kind": the callers check and fall back.
#pragma once

#include <cstdint>

#include "runtime/rooms/Collision.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/InstanceCollisionPhysics.h"

class CInstance;
class CRoom;
class CSprite;
struct CLayer;
struct CLayerSequenceElement;
struct CLayerSpriteElement;
struct RValue;

struct RoomsUpcalls {
    // Skeleton-animated instances (null: the instance collides by its sprite).
    // The posed box of an instance with a skeleton state; false to use its sprite.
    bool (*skeletonBoundingBox)(CInstance* inst, CollisionBox* out) = nullptr;
    // The skeleton's shape test (coords: x, y for a point; x1, y1, x2, y2 otherwise).
    bool (*skeletonCollideShape)(CInstance* inst, CollisionShape shape, const float coords[4]) = nullptr;
    // a's skeleton against b's skeleton (bSkeleton) or against b's sprite.
    bool (*skeletonCollideInstance)(CInstance* a, CInstance* b, bool bSkeleton) = nullptr;
    // Frees the instance's skeleton state (its sprite changed or it goes).
    void (*skeletonFree)(CInstance* inst) = nullptr;
    // A skeleton sprite's frame count: the whole frames of track 0 of the
    // instance's skeleton state (none, or no instance: a temporary one playing
    // the sprite's first animation); 1 without skeleton data.
    int32_t (*skeletonFrameCount)(const CInstance* inst, int32_t sprite) = nullptr;

    // The physics world (null: no body is made). The room's physics world
    // and its pixel-to-metre scale; false without one.
    bool (*physicsRoomWorld)(void* room, float* pixelToMetre) = nullptr;
    // Makes the instance's body from the fixture at an offset (metres).
    void (*physicsCreateBody)(void* room, CInstance* inst, const PhysicsFixtureDef& fixture, float offsetX,
                              float offsetY) = nullptr;
    // Destroys the instance's body (its physicsObject).
    void (*physicsDestroyBody)(void* room, CInstance* inst) = nullptr;
    // A room just filled from its definition: its world when it asks for one.
    void (*physicsRoomSetup)(CRoom* room) = nullptr;
    // A room that goes, after its instances: its world goes too.
    void (*physicsRoomFree)(CRoom* room) = nullptr;
    // The phy_* variables of an instance (writes reach here only for an
    // instance with a physics object): which is a PhysicsVariable, index the
    // contact point of the indexed ones (never negative here). False when
    // the read or write fails, after raising its error.
    bool (*physicsVariableGet)(CInstance* inst, int32_t which, int32_t index, RValue* out) = nullptr;
    bool (*physicsVariableSet)(CInstance* inst, int32_t which, const RValue* value) = nullptr;

    // The current room's lists for the collision stage (null: the instance-id
    // map stands for the active list, in id order).
    bool (*roomIsCurrent)() = nullptr;
    // The room's active instances in list order.
    void (*forEachActive)(CollisionInstanceFn fn, void* context) = nullptr;
    // The room's deactivated instances.
    void (*forEachDeactivated)(CollisionInstanceFn fn, void* context) = nullptr;

    // Sequence and particle elements: their systems plug in here (null: nothing).
    // Creates the element's sequence instance; false when none was made.
    bool (*sequenceSetup)(CRoom* room, CLayerSequenceElement* element) = nullptr;
    void (*sequenceTeardown)(CRoom* room, CLayerSequenceElement* element) = nullptr;
    // A sprite element whose sprite carries its own sequence, one frame on
    // at the game's rate: its head, direction and image index follow that
    // sequence and the messages passed are queued (null: it stands still).
    void (*spriteElementSequenceStep)(CLayerSpriteElement* element, CSprite* sprite, double fps) = nullptr;

    // Room drawing: systems that may not be present (null: nothing of that kind).
    // Particle systems that draw themselves with the room: the greatest depth
    // any of them draws at (-1e9 or less: none), the next depth below one
    // given (-1e9 or less: none), and drawing every system at a depth.
    float (*particleMaxDrawDepth)() = nullptr;
    float (*particleNextDrawDepth)(float depth) = nullptr;
    void (*particleDrawAtDepth)(float depth) = nullptr;
    // A particle system element: draws the system when it exists and draws
    // automatically.
    void (*particleSystemDraw)(int32_t systemIndex) = nullptr;
    // The particle systems across room changes: taken off the ending room's
    // layers (while they still exist), put on the new room's once its layers
    // are set up; and their queued depth changes, after every event stage.
    void (*particleRoomEnd)() = nullptr;
    void (*particleRoomStart)() = nullptr;
    void (*particlePendingChanges)() = nullptr;
    // A sequence element of a layer.
    void (*sequenceElementDraw)(CLayerSequenceElement* element, CLayer* layer) = nullptr;
    // The sprite drawn as the mouse cursor (cursor_sprite); -1 none.
    int32_t (*cursorSprite)() = nullptr;
    // The image of it drawn: the frames drawn so far; null: the first image.
    int64_t (*cursorFrame)() = nullptr;

    // Global runner state that the global group reads and writes; the frame
    // loop keeps it and answers here.
    bool (*globalGet)(const char* name, int32_t index, RValue* out) = nullptr;
    bool (*globalSet)(const char* name, int32_t index, const RValue* value) = nullptr;

    // The paths motion planning writes (null: no path is usable); every point
    // added has speed 100.
    bool (*pathExists)(int32_t path) = nullptr;
    void (*pathClear)(int32_t path) = nullptr;
    void (*pathSetKind)(int32_t path, int32_t kind) = nullptr;  // 0 straight
    void (*pathSetClosed)(int32_t path, bool closed) = nullptr;
    void (*pathAddPoint)(int32_t path, float x, float y, float speed) = nullptr;
    float (*pathLength)(int32_t path) = nullptr;
};
extern RoomsUpcalls g_RoomsUpcalls;
