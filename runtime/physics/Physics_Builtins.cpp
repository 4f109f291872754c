// The physics_* builtins: each checks its world, instance or definition,
// converts pixels and degrees, calls one operation and sets a real result.
#include <cmath>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/builtins/Function_Instance.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Physics_Builtins.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr const char* kNoWorld = "The current room does not have a physics world representation";
constexpr const char* kNoRoom = "No room is available to create a physics world for";
constexpr const char* kNoBody = "The instance does not have an associated physics representation";
constexpr const char* kNoFixture = "The physics fixture does not exist";
constexpr const char* kNoBindWorld = "Cannot bind a fixture if no physics world exists for the current room";
constexpr const char* kNoJoint = "A joint does not exist";

#define I(n) Arg_GetInt32(args, n)
#define U(n) Arg_GetUInt32(args, n)
#define F(n) Arg_GetFloat(args, n)
#define B(n) Arg_GetBool(args, n)

void Set(RValue* result, double v) { Builtin_SetReal(result, v); }

PhysicsWorld* WorldOr(const char* message) {
    PhysicsWorld* w = Physics_CurrentWorld();
    if (!w) Error_Raise("%s", message);
    return w;
}

// WR: a missing room and a room without a world have their own messages.
PhysicsWorld* WorldWithRoom() {
    if (!g_RunRoom) {
        Error_Raise("%s", kNoRoom);
        return nullptr;
    }
    return WorldOr(kNoWorld);
}

PhysicsObject* BodyOf(CInstance* self) {
    PhysicsObject* o = Physics_ObjectOf(self);
    if (!o || !o->body) Error_Raise("%s", kNoBody);
    return o && o->body ? o : nullptr;
}

PhysicsFixture* FixtureArg(RValue* args) {
    PhysicsFixture* f = PhysicsFixture_Find(I(0));
    if (!f) Error_Raise("%s", kNoFixture);
    return f;
}

bool Usable(const CInstance* inst) {
    return inst && !(inst->instanceFlags & (INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_DEACTIVATE_REQUEST));
}

// ---- World ----------------------------------------------------------------------

BUILTIN(F_physics_world_create) {
    if (!g_RunRoom) {
        Error_Raise("%s", kNoRoom);
        return;
    }
    const float scale = F(0);
    const int32_t speed = g_PhysicsGameSpeed ? g_PhysicsGameSpeed() : g_RunRoom->speed;
    if (PhysicsWorld* w = g_RunRoom->physics) {
        w->scale = scale;
        w->updateSpeed = speed;
        return;
    }
    g_RunRoom->physics = new PhysicsWorld(scale, speed);
    g_RunRoom->physics->room = g_RunRoom;
}
BUILTIN(F_physics_world_gravity) {
    if (PhysicsWorld* w = WorldWithRoom()) w->SetGravity(F(0), F(1));
}
BUILTIN(F_physics_world_update_speed) {
    if (PhysicsWorld* w = WorldWithRoom()) w->updateSpeed = I(0);
}
BUILTIN(F_physics_world_update_iterations) {
    if (PhysicsWorld* w = WorldWithRoom()) w->iterations = I(0);
}
BUILTIN(F_physics_world_draw_debug) {
    if (PhysicsWorld* w = WorldOr(kNoWorld)) w->DrawDebug(U(0));
}
BUILTIN(F_physics_pause_enable) {
    if (PhysicsWorld* w = WorldOr("physics_pause_enable() The current room does not have a physics world representation"))
        w->paused = B(0);
}

// ---- Fixture definitions ----------------------------------------------------------

BUILTIN(F_physics_fixture_create) { Set(result, PhysicsFixture_Create()->id); }
BUILTIN(F_physics_fixture_delete) { PhysicsFixture_Delete(I(0)); }
BUILTIN(F_physics_fixture_set_kinematic) {
    if (PhysicsFixture* f = FixtureArg(args)) f->kinematic = true;
}
#define KV_FIXTURE_SET(name, statement)             \
    BUILTIN(F_physics_fixture_set_##name) {         \
        if (PhysicsFixture* f = FixtureArg(args)) { \
            statement;                              \
        }                                           \
    }
KV_FIXTURE_SET(awake, f->awake = B(1))
KV_FIXTURE_SET(density, f->density = F(1))
KV_FIXTURE_SET(restitution, f->restitution = F(1))
KV_FIXTURE_SET(friction, f->friction = std::max(F(1), 0.0f))
KV_FIXTURE_SET(collision_group, f->group = (int16_t)(uint16_t)(I(1) & 0xFFFF))
KV_FIXTURE_SET(sensor, f->sensor = B(1))
KV_FIXTURE_SET(linear_damping, f->linearDamping = F(1))
KV_FIXTURE_SET(angular_damping, f->angularDamping = F(1))
KV_FIXTURE_SET(polygon_shape, PhysicsFixture_SetPolygonShape(f))
KV_FIXTURE_SET(chain_shape, PhysicsFixture_SetChainShape(f, B(1)))
#undef KV_FIXTURE_SET

#define KV_FIXTURE_SCALED(name, statement)          \
    BUILTIN(F_physics_fixture_##name) {             \
        PhysicsFixture* f = FixtureArg(args);       \
        if (!f) return;                             \
        PhysicsWorld* w = WorldOr(kNoWorld);        \
        if (!w) return;                             \
        const float k = w->scale;                   \
        statement;                                  \
    }
KV_FIXTURE_SCALED(set_circle_shape, PhysicsFixture_SetCircleShape(f, F(1) * k))
KV_FIXTURE_SCALED(set_box_shape, PhysicsFixture_SetBoxShape(f, F(1) * k, F(2) * k))
KV_FIXTURE_SCALED(set_edge_shape, PhysicsFixture_SetEdgeShape(f, F(1) * k, F(2) * k, F(3) * k, F(4) * k))
KV_FIXTURE_SCALED(add_point, if (!PhysicsFixture_AddPoint(f, F(1) * k, F(2) * k)) Error_Raise(
                                 "The fixture must be a polygon shape, convex, ordered clockwise and have no more "
                                 "than 8 points"))
#undef KV_FIXTURE_SCALED

int32_t BindToTarget(CInstance* self, RValue* args, float xo, float yo) {
    PhysicsFixture* f = FixtureArg(args);
    if (!f) return -1;
    PhysicsWorld* w = WorldOr(kNoBindWorld);
    if (!w) return -1;
    std::vector<CInstance*> targets;
    Instance_GatherTarget(self, self, I(1), targets);
    int32_t id = -1;
    for (CInstance* inst : targets)
        if (Usable(inst)) id = w->BindFixture(f, inst, xo, yo, false);
    return id;
}
BUILTIN(F_physics_fixture_bind) { Set(result, BindToTarget(self, args, 0, 0)); }
BUILTIN(F_physics_fixture_bind_ext) { Set(result, BindToTarget(self, args, F(2), F(3))); }

// ---- The calling instance's body ------------------------------------------------------

#define KV_BODY_SCALED(name, statement)       \
    BUILTIN(F_physics_##name) {               \
        PhysicsObject* o = BodyOf(self);      \
        if (!o) return;                       \
        PhysicsWorld* w = WorldOr(kNoWorld);  \
        if (!w) return;                       \
        const float k = w->scale;             \
        (void)k;                              \
        statement;                            \
    }
KV_BODY_SCALED(apply_force, PhysicsObject_ApplyForce(o, F(0) * k, F(1) * k, F(2), F(3)))
KV_BODY_SCALED(apply_impulse, PhysicsObject_ApplyImpulse(o, F(0) * k, F(1) * k, F(2), F(3)))
KV_BODY_SCALED(apply_local_force, PhysicsObject_ApplyLocalForce(o, F(0) * k, F(1) * k, F(2), F(3)))
KV_BODY_SCALED(apply_local_impulse, PhysicsObject_ApplyLocalImpulse(o, F(0) * k, F(1) * k, F(2), F(3)))
KV_BODY_SCALED(apply_angular_impulse, PhysicsObject_ApplyAngularImpulse(o, F(0)))
KV_BODY_SCALED(mass_properties, PhysicsObject_SetMassProperties(o, F(0), F(1) * k, F(2) * k, F(3)))
#undef KV_BODY_SCALED
BUILTIN(F_physics_apply_torque) {
    if (PhysicsObject* o = BodyOf(self)) PhysicsObject_ApplyTorque(o, F(0));
}
BUILTIN(F_physics_draw_debug) {
    PhysicsWorld* w = WorldOr(kNoWorld);
    PhysicsObject* o = Physics_ObjectOf(self);
    if (w && o) PhysicsObject_DrawDebug(o, 1.0f / w->scale);
}
BUILTIN(F_physics_test_overlap) {
    Set(result, 0);
    if (!BodyOf(self)) return;
    int32_t target = I(3);
    if (target == -1 && self) target = self->id;
    PhysicsWorld* w = WorldOr(kNoWorld);
    if (!w) return;
    const float x = F(0) * w->scale, y = F(1) * w->scale, a = F(2) * kPi / 180.0f;
    std::vector<CInstance*> targets;
    Instance_GatherTarget(self, other, target, targets);
    for (CInstance* inst : targets) {
        if (Usable(inst) && PhysicsWorld_TestOverlap(self, inst, x, y, a)) {
            Set(result, 1);
            return;
        }
    }
}
BUILTIN(F_physics_remove_fixture) {
    Set(result, -1);
    if (!WorldOr(kNoBindWorld)) return;
    std::vector<CInstance*> targets;
    Instance_GatherTarget(self, other, I(0), targets);
    const int32_t id = I(1);
    for (CInstance* inst : targets) {
        PhysicsObject* o = Physics_ObjectOf(inst);
        if (Usable(inst) && o) Set(result, PhysicsObject_RemoveFixture(o, id) ? 1 : 0);
    }
}
#define KV_BODY_GET(name, fn)                               \
    BUILTIN(F_physics_get_##name) {                         \
        Set(result, -1);                                    \
        if (PhysicsObject* o = BodyOf(self)) Set(result, fn(o, I(0))); \
    }
KV_BODY_GET(friction, PhysicsObject_GetFriction)
KV_BODY_GET(density, PhysicsObject_GetDensity)
KV_BODY_GET(restitution, PhysicsObject_GetRestitution)
#undef KV_BODY_GET
#define KV_BODY_SET(name, fn, value)                        \
    BUILTIN(F_physics_set_##name) {                         \
        if (PhysicsObject* o = BodyOf(self)) {              \
            fn(o, I(0), value);                             \
            Set(result, 0);                                 \
        }                                                   \
    }
KV_BODY_SET(friction, PhysicsObject_SetFriction, std::max(F(1), 0.0f))
KV_BODY_SET(density, PhysicsObject_SetDensity, F(1))
KV_BODY_SET(restitution, PhysicsObject_SetRestitution, F(1))
#undef KV_BODY_SET

// ---- Joints ---------------------------------------------------------------------------------

CInstance* FindInstance(CInstance* self, CInstance* other, int32_t value) {
    if (value == -1) return self;
    if (value == -2) return other;
    if (value >= 100000) return InstanceMap_Find(value);
    ObjectDefinition* def = Object_Get(value);
    if (!def || !def->allInstances.head) return nullptr;
    return def->allInstances.head->element;
}

// The checks every creator makes; the two bodies, or false after reporting.
bool JointBodies(CInstance* self, CInstance* other, RValue* args, const char* name, PhysicsObject** a,
                 PhysicsObject** b) {
    CInstance* ia = FindInstance(self, other, I(0));
    if (!ia) {
        Error_Raise("Unable to find instance: %d", I(0));
        return false;
    }
    CInstance* ib = FindInstance(self, other, I(1));
    if (!ib) {
        Error_Raise("Unable to find instance: %d", I(1));
        return false;
    }
    *a = Physics_ObjectOf(ia);
    *b = Physics_ObjectOf(ib);
    if (!*a || !*b || !(*a)->body || !(*b)->body) {
        if (!Physics_CurrentWorld()) Error_Raise("%s", kNoWorld);
        else Error_Raise("%s: An instance does not have an associated physics representation", name);
        return false;
    }
    return true;
}

#define KV_JOINT_CREATE(name, label, call)                                   \
    BUILTIN(F_physics_joint_##name##_create) {                               \
        Set(result, -1);                                                     \
        PhysicsObject *a, *b;                                                \
        if (!JointBodies(self, other, args, label, &a, &b)) return;          \
        PhysicsWorld* w = WorldOr(kNoWorld);                                 \
        if (!w) return;                                                      \
        Set(result, w->call);                                                \
    }
KV_JOINT_CREATE(distance, "physics_joint_distance_create",
                CreateDistanceJoint(a, b, F(2), F(3), F(4), F(5), B(6)))
KV_JOINT_CREATE(rope, "physics_rope_distance_create",
                CreateRopeJoint(a, b, F(2), F(3), F(4), F(5), F(6), B(7)))
KV_JOINT_CREATE(revolute, "physics_joint_revolute_create",
                CreateRevoluteJoint(a, b, F(2), F(3), F(4) * kPi / 180.0f, F(5) * kPi / 180.0f, B(6), F(7), F(8),
                                    B(9), B(10)))
KV_JOINT_CREATE(prismatic, "physics_joint_prismatic_create",
                CreatePrismaticJoint(a, b, F(2), F(3), F(4), F(5), F(6), F(7), B(8), F(9), F(10), B(11), B(12)))
KV_JOINT_CREATE(pulley, "physics_joint_pulley_create",
                CreatePulleyJoint(a, b, F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9), F(10), B(11)))
KV_JOINT_CREATE(wheel, "physics_joint_wheel_create",
                CreateWheelJoint(a, b, F(2), F(3), F(4), F(5), B(6), F(7), F(8), F(9), F(10), B(11)))
KV_JOINT_CREATE(weld, "physics_joint_weld_create", CreateWeldJoint(a, b, F(2), F(3), F(4), F(5), F(6), B(7)))
KV_JOINT_CREATE(friction, "physics_joint_friction_create",
                CreateFrictionJoint(a, b, F(2), F(3), F(4), F(5), B(6)))
#undef KV_JOINT_CREATE

BUILTIN(F_physics_joint_gear_create) {
    Set(result, -1);
    PhysicsObject *a, *b;
    if (!JointBodies(self, other, args, "physics_joint_gear_create", &a, &b)) return;
    PhysicsJoint* j1 = PhysicsJoint_Find(I(2));
    PhysicsJoint* j2 = PhysicsJoint_Find(I(3));
    if (!j1 || !j2) {
        Error_Raise("%s", kNoJoint);
        return;
    }
    PhysicsWorld* w = WorldOr(kNoWorld);
    if (w) Set(result, w->CreateGearJoint(a, b, j1, j2, F(4)));
}

PhysicsJoint* JointArg(RValue* args) {
    PhysicsJoint* j = PhysicsJoint_Find(I(0));
    if (!j) Error_Raise("%s", kNoJoint);
    return j;
}
BUILTIN(F_physics_joint_enable_motor) {
    if (PhysicsJoint* j = JointArg(args)) PhysicsJoint_EnableMotor(j, B(1));
}
BUILTIN(F_physics_joint_get_value) {
    Set(result, 0);
    if (PhysicsJoint* j = JointArg(args)) Set(result, PhysicsJoint_GetValue(j, I(1)));
}
BUILTIN(F_physics_joint_set_value) {
    if (PhysicsJoint* j = JointArg(args)) PhysicsJoint_SetValue(j, I(1), F(2));
}
BUILTIN(F_physics_joint_delete) {
    if (PhysicsWorld* w = WorldOr(kNoWorld)) w->DeleteJoint(I(0));
}

// ---- Particles ---------------------------------------------------------------------------------

PhysicsWorld* ParticleWorld(const char* prefix) {
    PhysicsWorld* w = Physics_CurrentWorld();
    if (!w) Error_Raise("%s() %s", prefix, kNoWorld);
    return w;
}

#define KV_PARTICLE(name, prefix, preset, body) \
    BUILTIN(F_physics_particle_##name) {        \
        if (preset) Set(result, -1);            \
        PhysicsWorld* w = ParticleWorld(prefix); \
        if (!w) return;                         \
        body;                                   \
    }
KV_PARTICLE(create, "physics_particle_create", true,
            Set(result, PhysicsParticles_Create(w, U(0), F(1), F(2), F(3), F(4), (uint32_t)I(5), F(6), I(7))))
KV_PARTICLE(delete, "physics_particle_delete", false, PhysicsParticles_Delete(w, I(0)))
KV_PARTICLE(delete_region_circle, "physics_particle_delete_region_circle", false,
            PhysicsParticles_DeleteInCircle(w, F(0), F(1), F(2)))
KV_PARTICLE(delete_region_box, "physics_particle_delete_region_box", false,
            PhysicsParticles_DeleteInBox(w, F(0), F(1), F(2), F(3)))
KV_PARTICLE(set_flags, "physics_particle_set_flags", false, PhysicsParticles_SetFlags(w, I(0), U(1)))
KV_PARTICLE(set_category_flags, "physics_particle_set_category_flags", false,
            PhysicsParticles_SetCategoryFlags(w, I(0), U(1)))
KV_PARTICLE(count, "physics_particle_count", true, Set(result, w->particles.Count()))
KV_PARTICLE(group_begin, "physics_particle_group_begin", false,
            PhysicsParticles_BeginGroup(w, U(0), U(1), F(2), F(3), F(4), F(5), F(6), F(7), (uint32_t)I(8), F(9),
                                        F(10), I(11)))
KV_PARTICLE(group_circle, "physics_particle_group_circle", false, PhysicsParticles_GroupCircle(w, F(0)))
KV_PARTICLE(group_box, "physics_particle_group_box", false, PhysicsParticles_GroupBox(w, F(0), F(1)))
KV_PARTICLE(group_polygon, "physics_particle_group_polygon", false, PhysicsParticles_GroupPolygon(w))
KV_PARTICLE(group_add_point, "physics_particle_group_add_point", false,
            PhysicsParticles_GroupAddPoint(w, F(0), F(1)))
KV_PARTICLE(group_end, "physics_particle_group_end", true, Set(result, PhysicsParticles_EndGroup(w)))
KV_PARTICLE(group_join, "physics_particle_group_join", false, w->particles.JoinGroups(I(0), I(1)))
KV_PARTICLE(group_delete, "physics_particle_group_delete", false, w->particles.DestroyGroup(I(0)))
KV_PARTICLE(group_count, "physics_particle_group_count", true,
            Set(result, PhysicsParticles_GroupValue(w, I(0), PARTICLE_GROUP_COUNT)))
KV_PARTICLE(set_group_flags, "physics_particle_set_group_flags", false,
            if (PhysicsParticleGroup* g = w->particles.Group(I(0))) g->groupFlags = U(1))
KV_PARTICLE(get_group_flags, "physics_particle_get_group_flags", true,
            Set(result, PhysicsParticles_GroupValue(w, I(0), PARTICLE_GROUP_FLAGS)))
KV_PARTICLE(get_max_count, "physics_particle_max_count", true, Set(result, w->particles.maxCount))
KV_PARTICLE(get_radius, "physics_particle_radius", true, Set(result, w->particles.radius / w->scale))
KV_PARTICLE(get_density, "physics_particle_density", true, Set(result, w->particles.density))
KV_PARTICLE(get_damping, "physics_particle_damping", true, Set(result, w->particles.damping))
KV_PARTICLE(get_gravity_scale, "physics_particle_gravity_scale", true, Set(result, w->particles.gravityScale))
KV_PARTICLE(set_max_count, "physics_particle_set_max_count", false, w->particles.maxCount = std::max(I(0), 0))
KV_PARTICLE(set_radius, "physics_particle_set_radius", false,
            if (F(0) > 0) w->particles.radius = F(0) * w->scale)
KV_PARTICLE(set_density, "physics_particle_set_density", false, w->particles.density = F(0))
KV_PARTICLE(set_damping, "physics_particle_set_damping", false, w->particles.damping = F(0))
KV_PARTICLE(set_gravity_scale, "physics_particle_set_gravity_scale", false, w->particles.gravityScale = F(0))

#define KV_GROUP_VALUE(name, which)                                                          \
    KV_PARTICLE(group_get_##name, "physics_particle_group_get_" #name, true,                 \
                Set(result, PhysicsParticles_GroupValue(w, I(0), which)))
KV_GROUP_VALUE(mass, PARTICLE_GROUP_MASS)
KV_GROUP_VALUE(inertia, PARTICLE_GROUP_INERTIA)
KV_GROUP_VALUE(centre_x, PARTICLE_GROUP_CENTRE_X)
KV_GROUP_VALUE(centre_y, PARTICLE_GROUP_CENTRE_Y)
KV_GROUP_VALUE(vel_x, PARTICLE_GROUP_VELOCITY_X)
KV_GROUP_VALUE(vel_y, PARTICLE_GROUP_VELOCITY_Y)
KV_GROUP_VALUE(ang_vel, PARTICLE_GROUP_ANGULAR_VELOCITY)
KV_GROUP_VALUE(x, PARTICLE_GROUP_X)
KV_GROUP_VALUE(y, PARTICLE_GROUP_Y)
KV_GROUP_VALUE(angle, PARTICLE_GROUP_ANGLE)
#undef KV_GROUP_VALUE
#undef KV_PARTICLE

BUILTIN(F_physics_particle_delete_region_poly) {
    PhysicsWorld* w = ParticleWorld("physics_particle_delete_region_poly");
    if (!w) return;
    CDS_List* list = DsList_Lookup(I(0));
    if (!list) {
        Error_Raise("Data structure with index does not exist.");
        return;
    }
    const int32_t n = list->Size();
    if (n <= 0) return;
    std::vector<float> points((size_t)n);
    for (int32_t i = 0; i < n / 2; ++i) {
        points[(size_t)i * 2] = (float)RValue_ToReal(list->GetItem(2 * i));
        points[(size_t)i * 2 + 1] = (float)RValue_ToReal(list->GetItem(2 * i + 1));
    }
    PhysicsParticles_DeleteInPolygon(w, points.data(), n / 2);
}

// The three data writers share their checks.
void ParticleData(RValue* result, const char* prefix, RValue* args, int32_t which) {
    Set(result, -1);
    PhysicsWorld* w = ParticleWorld(prefix);
    if (!w) return;
    const int32_t bufferArg = which == 0 ? 0 : 1;
    IBuffer* buffer = Buffer_GetByIndex(I(bufferArg));
    if (!buffer) {
        Error_Raise("Illegal Buffer Index");
        return;
    }
    const uint32_t flags = U(bufferArg + 1);
    if (which == 0) PhysicsParticles_WriteData(w, buffer, flags, 0, w->particles.Count());
    else if (which == 1) {
        if (PhysicsParticleGroup* g = w->particles.Group(I(0)))
            PhysicsParticles_WriteData(w, buffer, flags, g->first, g->last);
    } else {
        const int32_t i = I(0);
        PhysicsParticles_WriteData(w, buffer, flags, i, i + 1);
    }
}
BUILTIN(F_physics_particle_get_data) { ParticleData(result, "physics_particle_data", args, 0); }
BUILTIN(F_physics_particle_group_get_data) { ParticleData(result, "physics_particle_group_get_data", args, 1); }
BUILTIN(F_physics_particle_get_data_particle) {
    ParticleData(result, "physics_particle_get_data_particle", args, 2);
}

BUILTIN(F_physics_particle_draw) {
    PhysicsWorld* w = ParticleWorld("physics_particles_draw");
    if (!w) return;
    if (CSprite* s = Sprite_GetByIndex(I(2))) PhysicsParticles_Draw(w, U(0), I(1), s, I(3));
}
BUILTIN(F_physics_particle_draw_ext) {
    PhysicsWorld* w = ParticleWorld("physics_particles_draw");
    if (!w) return;
    if (CSprite* s = Sprite_GetByIndex(I(2)))
        PhysicsParticles_DrawExt(w, U(0), I(1), s, I(3), F(4), F(5), F(6) * kPi / 180.0f, (uint32_t)I(7), F(8));
}

#undef I
#undef U
#undef F
#undef B

#define E(name, n) {#name, F_##name, n}
const BuiltinEntry kPhysicsBuiltins[] = {
    E(physics_world_create, 1), E(physics_world_gravity, 2), E(physics_world_update_speed, 1),
    E(physics_world_update_iterations, 1), E(physics_world_draw_debug, 1), E(physics_pause_enable, 1),
    E(physics_fixture_create, 0), E(physics_fixture_set_kinematic, 1), E(physics_fixture_set_awake, 2),
    E(physics_fixture_set_density, 2), E(physics_fixture_set_restitution, 2), E(physics_fixture_set_friction, 2),
    E(physics_fixture_set_collision_group, 2), E(physics_fixture_set_sensor, 2),
    E(physics_fixture_set_linear_damping, 2), E(physics_fixture_set_angular_damping, 2),
    E(physics_fixture_set_circle_shape, 2), E(physics_fixture_set_box_shape, 3),
    E(physics_fixture_set_edge_shape, 5), E(physics_fixture_set_polygon_shape, 1),
    E(physics_fixture_set_chain_shape, 2), E(physics_fixture_add_point, 3), E(physics_fixture_bind, 2),
    E(physics_fixture_bind_ext, 4), E(physics_fixture_delete, 1), E(physics_apply_force, 4),
    E(physics_apply_impulse, 4), E(physics_apply_angular_impulse, 1), E(physics_apply_local_force, 4),
    E(physics_apply_local_impulse, 4), E(physics_apply_torque, 1), E(physics_mass_properties, 4),
    E(physics_draw_debug, 0), E(physics_test_overlap, 4), E(physics_remove_fixture, 2),
    E(physics_get_friction, 1), E(physics_get_density, 1), E(physics_get_restitution, 1),
    E(physics_set_friction, 2), E(physics_set_density, 2), E(physics_set_restitution, 2),
    E(physics_joint_distance_create, 7), E(physics_joint_rope_create, 8), E(physics_joint_revolute_create, 11),
    E(physics_joint_prismatic_create, 13), E(physics_joint_pulley_create, 12), E(physics_joint_wheel_create, 12),
    E(physics_joint_gear_create, 5), E(physics_joint_weld_create, 8), E(physics_joint_friction_create, 7),
    E(physics_joint_enable_motor, 2), E(physics_joint_get_value, 2), E(physics_joint_set_value, 3),
    E(physics_joint_delete, 1), E(physics_particle_create, 8), E(physics_particle_delete, 1),
    E(physics_particle_delete_region_circle, 3), E(physics_particle_delete_region_box, 4),
    E(physics_particle_delete_region_poly, 1), E(physics_particle_set_flags, 2),
    E(physics_particle_set_category_flags, 2), E(physics_particle_draw, 4), E(physics_particle_draw_ext, 9),
    E(physics_particle_count, 0), E(physics_particle_get_data, 2), E(physics_particle_get_data_particle, 3),
    E(physics_particle_group_begin, 12), E(physics_particle_group_circle, 2), E(physics_particle_group_box, 3),
    E(physics_particle_group_polygon, 1), E(physics_particle_group_add_point, 3), E(physics_particle_group_end, 0),
    E(physics_particle_group_join, 2), E(physics_particle_group_delete, 1), E(physics_particle_group_count, 1),
    E(physics_particle_group_get_data, 3), E(physics_particle_group_get_mass, 1),
    E(physics_particle_group_get_inertia, 1), E(physics_particle_group_get_centre_x, 1),
    E(physics_particle_group_get_centre_y, 1), E(physics_particle_group_get_vel_x, 1),
    E(physics_particle_group_get_vel_y, 1), E(physics_particle_group_get_ang_vel, 1),
    E(physics_particle_group_get_x, 1), E(physics_particle_group_get_y, 1), E(physics_particle_group_get_angle, 1),
    E(physics_particle_set_group_flags, 2), E(physics_particle_get_group_flags, 1),
    E(physics_particle_get_max_count, 0), E(physics_particle_get_radius, 0), E(physics_particle_get_density, 0),
    E(physics_particle_get_damping, 0), E(physics_particle_get_gravity_scale, 0),
    E(physics_particle_set_max_count, 1), E(physics_particle_set_radius, 1), E(physics_particle_set_density, 1),
    E(physics_particle_set_damping, 1), E(physics_particle_set_gravity_scale, 1),
};
#undef E

}  // namespace

void Physics_RegisterBuiltins() { Function_AddTable(kPhysicsBuiltins); }
