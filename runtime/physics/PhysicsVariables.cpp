// The phy_* instance variables: the body of the instance's physics object
// seen in room units. Positions, velocities and centres need the current
// room's world for its scale; without it they read undefined and refuse
// writes. The contact variables answer for the collision being dispatched.
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/PhysicsVariable.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"

namespace {

constexpr float kPi = 3.1415927f;

bool Real(RValue* out, double d) {
    RValue_SetUndefined(out);
    *out = RValue_Real(d);
    return true;
}

float GameSpeed() {
    if (g_PhysicsGameSpeed) return (float)g_PhysicsGameSpeed();
    return g_RunRoom ? (float)g_RunRoom->speed : 0.0f;
}

bool GetContact(const CInstance* inst, int32_t which, int32_t index, RValue* out) {
    const PhysicsWorld* w = Physics_CurrentWorld();
    if (!w) return true;
    if (which == PHY_COLLISION_POINTS) return Real(out, w->GetContactPointCount(inst));
    float x = 0, y = 0;
    const bool point = which == PHY_COLLISION_X || which == PHY_COLLISION_Y;
    const bool found = point ? w->GetContactPoint(inst, index, &x, &y) : w->GetContactNormal(inst, index, &x, &y);
    if (!found) return true;
    return Real(out, which == PHY_COLLISION_X || which == PHY_COL_NORMAL_X ? x : y);
}

// The ones read in room units through the world's scale.
bool NeedsWorld(int32_t which) {
    switch (which) {
        case PHY_POSITION_X: case PHY_POSITION_Y: case PHY_POSITION_XPREVIOUS: case PHY_POSITION_YPREVIOUS:
        case PHY_LINEAR_VELOCITY_X: case PHY_LINEAR_VELOCITY_Y: case PHY_SPEED_X: case PHY_SPEED_Y:
        case PHY_SPEED: case PHY_COM_X: case PHY_COM_Y:
            return true;
        default:
            return false;
    }
}

bool Get(CInstance* inst, int32_t which, int32_t index, RValue* out) {
    RValue_SetUndefined(out);
    if (which >= PHY_COLLISION_POINTS) return GetContact(inst, which, index, out);
    const PhysicsObject* o = Physics_ObjectOf(inst);
    if (!o || !o->body) return true;
    const b2Body* b = o->body;
    float k = 1;
    if (NeedsWorld(which)) {
        const PhysicsWorld* w = Physics_CurrentWorld();
        if (!w) return true;
        k = w->scale;
    }
    const b2Vec2 v = b->GetLinearVelocity();
    switch (which) {
        case PHY_ROTATION: return Real(out, b->GetAngle() * 180.0f / kPi);
        case PHY_POSITION_X: return Real(out, b->GetPosition().x / k);
        case PHY_POSITION_Y: return Real(out, b->GetPosition().y / k);
        case PHY_ANGULAR_VELOCITY: return Real(out, b->GetAngularVelocity() * 180.0f / kPi);
        case PHY_LINEAR_VELOCITY_X: return Real(out, v.x / k);
        case PHY_LINEAR_VELOCITY_Y: return Real(out, v.y / k);
        case PHY_SPEED_X: return Real(out, v.x / k / GameSpeed());
        case PHY_SPEED_Y: return Real(out, v.y / k / GameSpeed());
        case PHY_ANGULAR_DAMPING: return Real(out, b->GetAngularDamping());
        case PHY_LINEAR_DAMPING: return Real(out, b->GetLinearDamping());
        case PHY_BULLET: return Real(out, b->IsBullet() ? 1 : 0);
        case PHY_FIXED_ROTATION: return Real(out, b->IsFixedRotation() ? 1 : 0);
        case PHY_ACTIVE: return Real(out, b->IsEnabled() ? 1 : 0);
        case PHY_MASS: return Real(out, b->GetMass());
        case PHY_INERTIA: return Real(out, b->GetInertia());
        case PHY_COM_X: return Real(out, b->GetWorldCenter().x / k);
        case PHY_COM_Y: return Real(out, b->GetWorldCenter().y / k);
        case PHY_SPEED: {
            const float speed = GameSpeed();
            return Real(out, b2Vec2(v.x / k / speed, v.y / k / speed).Length());
        }
        case PHY_DYNAMIC: return Real(out, b->GetType() == b2_dynamicBody ? 1 : 0);
        case PHY_KINEMATIC: return Real(out, b->GetType() == b2_kinematicBody ? 1 : 0);
        case PHY_SLEEPING: return Real(out, b->IsAwake() ? 0 : 1);
        case PHY_POSITION_XPREVIOUS: return Real(out, o->previousX / k);
        case PHY_POSITION_YPREVIOUS: return Real(out, o->previousY / k);
        default: return true;
    }
}

bool Set(CInstance* inst, int32_t which, const RValue* value) {
    PhysicsObject* o = Physics_ObjectOf(inst);
    if (!o || !o->body) return true;
    b2Body* b = o->body;
    const float f = (float)RValue_ToReal(value);
    float k = 1;
    if (NeedsWorld(which)) {
        if (!g_RunRoom) return true;
        const PhysicsWorld* w = Physics_CurrentWorld();
        if (!w) {
            Error_Raise("Can not set any physics properties as physics has not been in this room.");
            return false;
        }
        k = w->scale;
    }
    const b2Vec2 p = b->GetPosition();
    const b2Vec2 v = b->GetLinearVelocity();
    switch (which) {
        case PHY_ROTATION: PhysicsObject_SetRotation(o, f); break;
        case PHY_POSITION_X: PhysicsObject_SetPosition(o, f * k, p.y); break;
        case PHY_POSITION_Y: PhysicsObject_SetPosition(o, p.x, f * k); break;
        case PHY_ANGULAR_VELOCITY: PhysicsObject_SetAngularVelocity(o, f); break;
        case PHY_LINEAR_VELOCITY_X: PhysicsObject_SetLinearVelocity(o, f * k, v.y); break;
        case PHY_LINEAR_VELOCITY_Y: PhysicsObject_SetLinearVelocity(o, v.x, f * k); break;
        case PHY_SPEED_X: PhysicsObject_SetLinearVelocity(o, f * k * GameSpeed(), v.y); break;
        case PHY_SPEED_Y: PhysicsObject_SetLinearVelocity(o, v.x, f * k * GameSpeed()); break;
        case PHY_ANGULAR_DAMPING: b->SetAngularDamping(f); break;
        case PHY_LINEAR_DAMPING: b->SetLinearDamping(f); break;
        case PHY_BULLET: b->SetBullet(f > 0.5f); break;
        case PHY_FIXED_ROTATION: b->SetFixedRotation(f > 0.5f); break;
        case PHY_ACTIVE:
            // The library asserts on a locked world; enabling also touches the broad phase.
            if (Physics_Check(!b->GetWorld()->IsLocked(), "IsLocked() == false")) b->SetEnabled(f > 0.5f);
            break;
        default: break;  // read-only: never registered with a setter
    }
    return true;
}

}  // namespace

void Physics_InstallVariableHooks() {
    g_RoomsUpcalls.physicsVariableGet = Get;
    g_RoomsUpcalls.physicsVariableSet = Set;
}
