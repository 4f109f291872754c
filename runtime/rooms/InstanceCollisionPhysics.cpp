#include "runtime/rooms/InstanceCollisionPhysics.h"

#include <cmath>

#include "runtime/values/Error.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/core/Console.h"
#include "runtime/rooms/RoomsUpcalls.h"

namespace {

const char* ObjectName(const ObjectDefinition* def) { return def->name ? def->name : "<undefined>"; }

bool SpriteExists(int32_t sprite) {
    CollisionSpriteInfo info;
    return sprite >= 0 && g_CollisionMaskHooks.spriteInfo && g_CollisionMaskHooks.spriteInfo(sprite, &info);
}

}  // namespace

void Instance_CreatePhysicsFixture(CInstance* inst, void* room) {
    const ObjectDefinition* def = inst->object;
    if (!def || !def->usesPhysics || !SpriteExists(inst->spriteIndex) || !room) return;
    float k = 1;
    if (!g_RoomsUpcalls.physicsRoomWorld || !g_RoomsUpcalls.physicsRoomWorld(room, &k)) return;
    const size_t count = def->vertices.size();
    if (count < 1) {
        RunnerConsole.Output("Physics data with no vertices found, ignoring\n");
        return;
    }
    PhysicsFixtureDef f;
    float offsetX = 0, offsetY = 0;
    const float xs = inst->image_xscale, ys = inst->image_yscale;
    switch (def->collisionShape) {
    case 0:
        if (count < 2) {
            Error_Raise("Corrupt shape data for %s\n", ObjectName(def));
            return;
        }
        if (std::fabs(xs - ys) >= 0.0001f) {
            Error_Raise("Image scale for physics object using circle collision should not vary across axes: %s\n",
                        ObjectName(def));
            return;
        }
        f.shape = 0;
        f.radius = k * def->vertices[1].x * xs;
        offsetX = -def->vertices[0].x * xs;
        offsetY = -def->vertices[0].y * xs;
        break;
    case 1:
    case 2: {
        f.shape = def->collisionShape;
        const bool reversed = xs * ys < 0;
        for (size_t i = 0; i < count; ++i) {
            const PhysicsVertex& v = def->vertices[reversed ? count - 1 - i : i];
            f.points.push_back(k * v.x * xs);
            f.points.push_back(k * v.y * ys);
        }
        break;
    }
    default:
        break;
    }
    f.linearDamping = def->linearDamping;
    f.angularDamping = def->angularDamping;
    f.sensor = def->sensor;
    f.group = def->group;
    f.density = def->density;
    f.restitution = def->restitution;
    f.friction = def->friction;
    f.awake = def->awake;
    f.kinematic = def->kinematic;
    if (g_RoomsUpcalls.physicsCreateBody) g_RoomsUpcalls.physicsCreateBody(room, inst, f, offsetX, offsetY);
}

void Instance_ReleasePhysics(CInstance* inst, void* room) {
    if (!inst->physicsObject) return;
    if (g_RoomsUpcalls.physicsDestroyBody) g_RoomsUpcalls.physicsDestroyBody(room, inst);
    inst->physicsObject = nullptr;
}

void Instance_RecreatePhysics(CInstance* inst, void* room) {
    Instance_ReleasePhysics(inst, room);
    if (inst->object && inst->object->usesPhysics) Instance_CreatePhysicsFixture(inst, room);
}
