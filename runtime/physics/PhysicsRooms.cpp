// Worlds and rooms: a room whose definition asks for physics gets a world
// as it is set up; the world goes with the room; an instance's body goes
// with the instance.
#include <map>
#include <memory>

#include "runtime/builtins/BuiltinsUpcalls.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/RoomsUpcalls.h"

int32_t (*g_PhysicsGameSpeed)() = nullptr;

PhysicsWorld* Physics_RoomWorld(const CRoom* room) { return room ? room->physics : nullptr; }
PhysicsWorld* Physics_CurrentWorld() { return Physics_RoomWorld(g_RunRoom); }

namespace {

int32_t GameSpeed(const CRoom* room) {
    if (g_PhysicsGameSpeed) return g_PhysicsGameSpeed();
    return room ? room->speed : 30;
}

bool RoomWorld(void* room, float* scale) {
    PhysicsWorld* w = Physics_RoomWorld((CRoom*)room);
    if (!w) return false;
    *scale = w->scale;
    return true;
}

void CreateBody(void* room, CInstance* inst, const PhysicsFixtureDef& f, float ox, float oy) {
    PhysicsWorld* w = Physics_RoomWorld((CRoom*)room);
    if (!w) return;
    PhysicsFixture* def = PhysicsFixture_Create();
    if (f.shape == 0) {
        PhysicsFixture_SetCircleShape(def, f.radius);
    } else if (f.shape == 1 || f.shape == 2) {
        PhysicsFixture_SetPolygonShape(def);
        for (size_t i = 0; i + 1 < f.points.size() && def->points.size() < 8; i += 2)
            def->points.push_back(b2Vec2(f.points[i], f.points[i + 1]));
    }
    def->density = f.density;
    def->restitution = f.restitution;
    def->group = (int16_t)f.group;
    def->linearDamping = f.linearDamping;
    def->angularDamping = f.angularDamping;
    def->friction = f.friction;
    def->awake = f.awake;
    def->kinematic = f.kinematic;
    def->sensor = f.sensor;
    w->BindFixture(def, inst, ox, oy, true);
    PhysicsFixture_Delete(def->id);
}

void DestroyBody(void*, CInstance* inst) { Physics_ReleaseInstance(inst); }

// Worlds of room definitions copied from a live room: each entry into the
// copy starts with a world of its own made from this one (its scale, update
// speed, iterations and gravity as they were when the room was copied).
std::map<int32_t, std::unique_ptr<PhysicsWorld>> g_CopiedWorlds;

void RoomCopied(int32_t source, int32_t copy) {
    const CRoom* live = Room_Live(source);
    if (live && live->physics) g_CopiedWorlds[copy] = std::make_unique<PhysicsWorld>(*live->physics, 0);
    else g_CopiedWorlds.erase(copy);
}

void RoomSetup(CRoom* room) {
    if (room->physics) return;
    if (auto copied = g_CopiedWorlds.find(room->index); copied != g_CopiedWorlds.end()) {
        room->physics = new PhysicsWorld(*copied->second, 0);
        room->physics->room = room;
        return;
    }
    if (!room->physicsWorld) return;
    room->physics = new PhysicsWorld(room->pixelsToMetres, GameSpeed(room));
    room->physics->room = room;
    room->physics->SetGravity((float)room->gravityX, (float)room->gravityY);
}

void RoomFree(CRoom* room) {
    delete room->physics;
    room->physics = nullptr;
}

}  // namespace

void Physics_ForgetCopiedWorlds() { g_CopiedWorlds.clear(); }

void Physics_InstallRoomHooks() {
    g_RoomsUpcalls.physicsRoomWorld = RoomWorld;
    g_RoomsUpcalls.physicsCreateBody = CreateBody;
    g_RoomsUpcalls.physicsDestroyBody = DestroyBody;
    g_RoomsUpcalls.physicsRoomSetup = RoomSetup;
    g_RoomsUpcalls.physicsRoomFree = RoomFree;
    g_BuiltinsUpcalls.roomCopied = RoomCopied;
    Physics_ForgetCopiedWorlds();
    Physics_InstallVariableHooks();
}
