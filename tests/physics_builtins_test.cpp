// The physics facility as scripts see it: the phy_* instance variables in
// room units, their refusals, the contact variables during a collision
// event, and the builtins' own checks and messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "room_collision_world.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Physics_Builtins.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/rooms/Room.h"
#include "support/ErrorCapture.h"

namespace {

constexpr double kUndefined = -1e300;  // marks an undefined result in the tables

class PhysicsScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_.Start();
        saved_ = g_RoomsUpcalls;
        savedPerform_ = g_PhysicsPerformCollision;
        Variable_InitBuiltins();
        Physics_RegisterBuiltins();
        Physics_InstallRoomHooks();
        PhysicsJoint_ResetIds();
        g_PhysicsGameSpeed = [] { return 60; };
        room_ = new CRoom();
        room_->speed = 60;
        room_->physics = new PhysicsWorld(0.1f, 60);
        room_->physics->room = room_;
        g_RunRoom = room_;
    }
    void TearDown() override {
        for (CInstance* i : bound_) Physics_ReleaseInstance(i);
        g_RunRoom = nullptr;
        delete room_;
        delete bare_;
        PhysicsFixture_DeleteAll();
        g_PhysicsGameSpeed = nullptr;
        g_PhysicsPerformCollision = savedPerform_;
        kit_.Stop();
        g_RoomsUpcalls = saved_;
    }
    PhysicsWorld* World() { return room_->physics; }
    // An instance with a body: a circle of radius 5 px (box: half extent 5 px).
    CInstance* Body(int32_t object, float x, float y, float density, bool box = false) {
        CInstance* inst = kit_.Add(object, x, y);
        PhysicsFixture* f = PhysicsFixture_Create();
        if (box) PhysicsFixture_SetBoxShape(f, 5 * World()->scale, 5 * World()->scale);
        else PhysicsFixture_SetCircleShape(f, 5 * World()->scale);
        f->density = density;
        World()->BindFixture(f, inst, 0, 0, false);
        bound_.push_back(inst);
        return inst;
    }
    // Makes the current room one without a world (null: no room at all).
    void RoomWithoutWorld(bool anyRoom = true) {
        if (!bare_) bare_ = new CRoom();
        g_RunRoom = anyRoom ? bare_ : nullptr;
    }
    static double Read(CInstance* inst, const char* name, int32_t index = 0) {
        RValue out = RValue_Undefined();
        const bool ok = Variable_GetBuiltin(inst, Variable_FindBuiltin(name), index, &out);
        EXPECT_TRUE(ok) << name;
        return RValue_Kind(out) == VALUE_UNDEFINED ? kUndefined : out.real;
    }
    static bool Write(CInstance* inst, const char* name, double value) {
        RValue v = RValue_Real(value);
        return Variable_SetBuiltin(inst, Variable_FindBuiltin(name), 0, &v);
    }
    static double Call(CInstance* self, const char* name, std::vector<double> args) {
        std::vector<RValue> values;
        for (double a : args) values.push_back(RValue_Real(a));
        std::vector<RValue*> pointers;
        for (RValue& v : values) pointers.push_back(&v);
        RValue result = RValue_Undefined();
        const int32_t index = Function_Find(name);
        EXPECT_GE(index, 0) << name;
        if (index >= 0)
            Function_CallBuiltin(self, self, &result, (int)pointers.size(), index,
                                 pointers.empty() ? nullptr : pointers.data());
        return RValue_Kind(result) == VALUE_UNDEFINED ? kUndefined : result.real;
    }
    CollisionWorldKit kit_;
    ErrorCapture errors_;
    RoomsUpcalls saved_;
    void (*savedPerform_)(CInstance*, CInstance*) = nullptr;
    CRoom* room_ = nullptr;
    CRoom* bare_ = nullptr;
    std::vector<CInstance*> bound_;
};

// ---- The phy_* variables ----

TEST_F(PhysicsScriptTest, VariablesReadAndWriteTheBodyInRoomUnits) {
    CInstance* inst = Body(CollisionWorldKit::AddObject(), 100, 50, 1);
    b2Body* b = Physics_ObjectOf(inst)->body;
    struct Case {
        const char* name;
        double value;       // written
        double readBack;    // read afterwards
        float bodyValue;    // what the library holds
        float (*fromBody)(const b2Body*);
    };
    const Case cases[] = {
        {"phy_position_x", 200, 200, 20, [](const b2Body* b) { return b->GetPosition().x; }},
        {"phy_position_y", 30, 30, 3, [](const b2Body* b) { return b->GetPosition().y; }},
        {"phy_rotation", 90, 90, 3.1415927f / 2, [](const b2Body* b) { return b->GetAngle(); }},
        {"phy_angular_velocity", 180, 180, 3.1415927f, [](const b2Body* b) { return b->GetAngularVelocity(); }},
        {"phy_linear_velocity_x", 30, 30, 3, [](const b2Body* b) { return b->GetLinearVelocity().x; }},
        // Speeds are per frame: × scale × 60 frames per second.
        {"phy_speed_y", 2, 2, 12, [](const b2Body* b) { return b->GetLinearVelocity().y; }},
        {"phy_linear_damping", 0.5, 0.5, 0.5f, [](const b2Body* b) { return b->GetLinearDamping(); }},
        {"phy_angular_damping", 0.25, 0.25, 0.25f, [](const b2Body* b) { return b->GetAngularDamping(); }},
        {"phy_bullet", 0.6, 1, 1, [](const b2Body* b) { return b->IsBullet() ? 1.0f : 0.0f; }},
        {"phy_fixed_rotation", 1, 1, 1, [](const b2Body* b) { return b->IsFixedRotation() ? 1.0f : 0.0f; }},
        {"phy_active", 0.4, 0, 0, [](const b2Body* b) { return b->IsEnabled() ? 1.0f : 0.0f; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Write(inst, c.name, c.value)) << c.name;
        EXPECT_NEAR(Read(inst, c.name), c.readBack, 1e-4) << c.name;
        EXPECT_NEAR(c.fromBody(b), c.bodyValue, 1e-5) << c.name;
    }
    EXPECT_TRUE(errors_.messages().empty());
    // Each write kept the other component and the angle.
    EXPECT_NEAR(Read(inst, "phy_position_x"), 200, 1e-4);
    EXPECT_NEAR(Read(inst, "phy_linear_velocity_x"), 30, 1e-4);
    EXPECT_NEAR(Read(inst, "phy_speed_x"), 0.5, 1e-5);
    EXPECT_NEAR(Read(inst, "phy_linear_velocity_y"), 120, 1e-3);
    EXPECT_NEAR(Read(inst, "phy_speed"), std::sqrt(0.25 + 4), 1e-5);
    EXPECT_NEAR(Read(inst, "phy_com_x"), 200, 1e-3);
    EXPECT_NEAR(Read(inst, "phy_com_y"), 30, 1e-3);
    EXPECT_NEAR(Read(inst, "phy_mass"), b->GetMass(), 1e-6);
    EXPECT_NEAR(Read(inst, "phy_inertia"), b->GetInertia(), 1e-9);
    EXPECT_EQ(Read(inst, "phy_dynamic"), 1);
    EXPECT_EQ(Read(inst, "phy_kinematic"), 0);
    EXPECT_EQ(Read(inst, "phy_sleeping"), 0);
    // Read-only entries have no setter.
    for (const char* n : {"phy_mass", "phy_speed", "phy_collision_points", "phy_col_normal_x"})
        EXPECT_FALSE(Variable_BuiltinEntry(Variable_FindBuiltin(n))->setter) << n;
}

TEST_F(PhysicsScriptTest, PreviousPositionIsWhereTheLastStepBegan) {
    World()->SetGravity(0, 10);
    CInstance* inst = Body(CollisionWorldKit::AddObject(), 40, 0, 1);
    World()->Step(60, false);
    const double before = Read(inst, "phy_position_y");
    World()->Step(60, false);
    EXPECT_NEAR(Read(inst, "phy_position_yprevious"), before, 1e-4);
    EXPECT_NEAR(Read(inst, "phy_position_xprevious"), 40, 1e-4);
    EXPECT_GT(Read(inst, "phy_position_y"), before);
}

TEST_F(PhysicsScriptTest, WritesAreRefusedWithoutAPhysicsObjectOrAWorld) {
    const int32_t plainObject = CollisionWorldKit::AddObject();
    CInstance* plain = kit_.Add(plainObject, 0, 0);
    EXPECT_FALSE(Write(plain, "phy_rotation", 10));
    const char* name = Object_Get(plainObject)->name ? Object_Get(plainObject)->name : "";
    EXPECT_EQ(errors_.last(), std::string("Can not set the physics property for object \"") + name +
                                  "\", as physics have not been enabled for this object.");
    EXPECT_EQ(Read(plain, "phy_rotation"), kUndefined);
    EXPECT_EQ(Read(plain, "phy_mass"), kUndefined);

    CInstance* inst = Body(CollisionWorldKit::AddObject(), 100, 50, 1);
    RoomWithoutWorld();
    errors_.clear();
    for (const char* n : {"phy_position_x", "phy_position_y", "phy_linear_velocity_x", "phy_linear_velocity_y",
                          "phy_speed_x", "phy_speed_y"}) {
        EXPECT_FALSE(Write(inst, n, 1)) << n;
        EXPECT_EQ(errors_.last(), "Can not set any physics properties as physics has not been in this room.") << n;
        EXPECT_EQ(Read(inst, n), kUndefined) << n;
    }
    // What needs no scale still works.
    errors_.clear();
    EXPECT_TRUE(Write(inst, "phy_rotation", 45));
    EXPECT_NEAR(Read(inst, "phy_rotation"), 45, 1e-4);
    EXPECT_EQ(Read(inst, "phy_collision_points"), kUndefined);
    // Without any room the scaled writes do nothing and say nothing.
    RoomWithoutWorld(false);
    EXPECT_TRUE(Write(inst, "phy_position_x", 999));
    EXPECT_TRUE(errors_.messages().empty());
    EXPECT_NEAR(Physics_ObjectOf(inst)->body->GetPosition().x, 10, 1e-5);
}

TEST_F(PhysicsScriptTest, NegativeContactIndexNamesItsVariable) {
    CInstance* inst = Body(CollisionWorldKit::AddObject(), 0, 0, 1);
    for (const char* n : {"phy_collision_x", "phy_collision_y", "phy_col_normal_x", "phy_col_normal_y"}) {
        RValue out = RValue_Undefined();
        EXPECT_FALSE(Variable_GetBuiltin(inst, Variable_FindBuiltin(n), -2, &out)) << n;
        EXPECT_EQ(errors_.last(), std::string("Invalid index passed to ") + n + " -2");
    }
}

TEST_F(PhysicsScriptTest, ContactVariablesAnswerDuringTheCollisionEventOnly) {
    const int32_t a = CollisionWorldKit::AddObject(), b = CollisionWorldKit::AddObject();
    CollisionWorldKit::AddCollisionEvent(a, b);
    CollisionWorldKit::AddCollisionEvent(b, a);
    Object_Get(a)->usesPhysics = Object_Get(b)->usesPhysics = true;
    CreateColPairs();
    World()->SetGravity(0, 10);
    Body(b, 0, 20, 0, true);  // ground: top at y 15
    CInstance* ball = Body(a, 0, 5, 1);
    struct Seen {
        double points, x, y, nx, ny, beyond;
    };
    static std::vector<Seen> seen;
    seen.clear();
    g_PhysicsPerformCollision = [](CInstance* self, CInstance*) {
        seen.push_back({Read(self, "phy_collision_points"), Read(self, "phy_collision_x"),
                        Read(self, "phy_collision_y"), Read(self, "phy_col_normal_x"), Read(self, "phy_col_normal_y"),
                        Read(self, "phy_collision_x", 5)});
    };
    for (int i = 0; i < 60 && seen.empty(); ++i) World()->Step(60, false);
    ASSERT_FALSE(seen.empty());
    const Seen& s = seen.back();
    EXPECT_GE(s.points, 1);
    EXPECT_NEAR(s.x, 0, 1.0);
    EXPECT_NEAR(s.y, 15, 1.0);  // room units: where ball meets ground
    EXPECT_NEAR(s.nx * s.nx + s.ny * s.ny, 1, 1e-4);
    EXPECT_NEAR(std::fabs(s.ny), 1, 1e-3);
    EXPECT_EQ(s.beyond, kUndefined);  // no such point: nothing set
    // Between events there is no current collision.
    EXPECT_EQ(Read(ball, "phy_collision_points"), 0);
    EXPECT_EQ(Read(ball, "phy_col_normal_x"), kUndefined);
}

// ---- The builtins' checks ----

// Where a builtin runs: no room, a room without a world, a world.
enum Where { NO_ROOM, NO_WORLD, WORLD };
// Argument placeholders filled in by the test.
constexpr double kCircle = -1001;  // a circle fixture definition
constexpr double kMissing = 999;   // an id that names nothing

TEST_F(PhysicsScriptTest, BuiltinsRefuseWithTheirOwnMessages) {
    const char* const noWorld = "The current room does not have a physics world representation";
    const char* const noBody = "The instance does not have an associated physics representation";
    const char* const noFixture = "The physics fixture does not exist";
    const char* const noBind = "Cannot bind a fixture if no physics world exists for the current room";
    struct Case {
        Where where;
        bool selfBody;  // the calling instance has a body
        const char* builtin;
        std::vector<double> args;
        std::string message;  // empty: none
        double result;
    };
    const std::vector<Case> cases = {
        {NO_ROOM, false, "physics_world_create", {0.1}, "No room is available to create a physics world for", kUndefined},
        {NO_ROOM, false, "physics_world_gravity", {0, 10}, "No room is available to create a physics world for", kUndefined},
        {NO_WORLD, false, "physics_world_gravity", {0, 10}, noWorld, kUndefined},
        {NO_WORLD, false, "physics_world_update_speed", {30}, noWorld, kUndefined},
        {NO_WORLD, false, "physics_world_update_iterations", {8}, noWorld, kUndefined},
        {NO_WORLD, false, "physics_world_draw_debug", {1}, noWorld, kUndefined},
        {NO_WORLD, false, "physics_pause_enable", {1}, std::string("physics_pause_enable() ") + noWorld, kUndefined},
        {WORLD, false, "physics_fixture_set_density", {kMissing, 1}, noFixture, kUndefined},
        {WORLD, false, "physics_fixture_set_kinematic", {kMissing}, noFixture, kUndefined},
        {NO_WORLD, false, "physics_fixture_set_box_shape", {kCircle, 5, 5}, noWorld, kUndefined},
        {WORLD, false, "physics_fixture_add_point", {kCircle, 1, 1},
         "The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points", kUndefined},
        {WORLD, false, "physics_fixture_delete", {kMissing}, "", kUndefined},
        {WORLD, false, "physics_fixture_bind", {kMissing, -1}, noFixture, -1},
        {NO_WORLD, false, "physics_fixture_bind", {kCircle, -1}, noBind, -1},
        {NO_WORLD, false, "physics_remove_fixture", {-3, 0}, noBind, -1},
        {WORLD, false, "physics_apply_force", {0, 0, 1, 1}, noBody, kUndefined},
        {WORLD, false, "physics_apply_torque", {1}, noBody, kUndefined},
        {NO_WORLD, true, "physics_apply_impulse", {0, 0, 1, 1}, noWorld, kUndefined},
        {NO_WORLD, true, "physics_apply_torque", {1}, "", kUndefined},
        {WORLD, false, "physics_get_density", {0}, noBody, -1},
        {WORLD, true, "physics_get_density", {7}, "", 0},
        {WORLD, false, "physics_set_friction", {0, 1}, noBody, kUndefined},
        {WORLD, false, "physics_test_overlap", {0, 0, 0, -1}, noBody, 0},
        {NO_WORLD, false, "physics_draw_debug", {}, noWorld, kUndefined},
        {WORLD, false, "physics_draw_debug", {}, "", kUndefined},
        {WORLD, false, "physics_joint_distance_create", {-4, -1, 0, 0, 0, 0, 0}, "Unable to find instance: -4", -1},
        {WORLD, true, "physics_joint_weld_create", {-1, -3, 0, 0, 0, 0, 0, 0}, "Unable to find instance: -3", -1},
        {WORLD, false, "physics_joint_weld_create", {-1, -1, 0, 0, 0, 0, 0, 0},
         "physics_joint_weld_create: An instance does not have an associated physics representation", -1},
        {WORLD, false, "physics_joint_rope_create", {-1, -1, 0, 0, 0, 0, 10, 0},
         "physics_rope_distance_create: An instance does not have an associated physics representation", -1},
        {NO_WORLD, false, "physics_joint_weld_create", {-1, -1, 0, 0, 0, 0, 0, 0}, noWorld, -1},
        {NO_WORLD, true, "physics_joint_gear_create", {-1, -1, kMissing, kMissing, 1}, "A joint does not exist", -1},
        {NO_WORLD, true, "physics_joint_distance_create", {-1, -1, 0, 0, 0, 0, 0}, noWorld, -1},
        {WORLD, false, "physics_joint_get_value", {kMissing, 0}, "A joint does not exist", 0},
        {WORLD, false, "physics_joint_set_value", {kMissing, 0, 1}, "A joint does not exist", kUndefined},
        {WORLD, false, "physics_joint_enable_motor", {kMissing, 1}, "A joint does not exist", kUndefined},
        {NO_WORLD, false, "physics_joint_delete", {1}, noWorld, kUndefined},
        {WORLD, false, "physics_joint_delete", {kMissing}, "", kUndefined},
        {NO_WORLD, false, "physics_particle_count", {}, std::string("physics_particle_count() ") + noWorld, -1},
        {NO_ROOM, false, "physics_particle_create", {0, 0, 0, 0, 0, 255, 1, 0},
         std::string("physics_particle_create() ") + noWorld, -1},
        {NO_WORLD, false, "physics_particle_get_radius", {}, std::string("physics_particle_radius() ") + noWorld, -1},
        {NO_WORLD, false, "physics_particle_get_max_count", {},
         std::string("physics_particle_max_count() ") + noWorld, -1},
        {NO_WORLD, false, "physics_particle_get_gravity_scale", {},
         std::string("physics_particle_gravity_scale() ") + noWorld, -1},
        {NO_WORLD, false, "physics_particle_draw_ext", {0, 0, 0, 0, 1, 1, 0, 0, 1},
         std::string("physics_particles_draw() ") + noWorld, kUndefined},
        {NO_WORLD, false, "physics_particle_get_data", {0, 2}, std::string("physics_particle_data() ") + noWorld, -1},
        {NO_WORLD, false, "physics_particle_group_get_data", {0, 0, 2},
         std::string("physics_particle_group_get_data() ") + noWorld, -1},
        {NO_WORLD, false, "physics_particle_group_get_mass", {0},
         std::string("physics_particle_group_get_mass() ") + noWorld, -1},
        {NO_WORLD, false, "physics_particle_delete_region_poly", {0},
         std::string("physics_particle_delete_region_poly() ") + noWorld, kUndefined},
        {WORLD, false, "physics_particle_get_data", {kMissing, 2}, "Illegal Buffer Index", -1},
        {WORLD, false, "physics_particle_get_data_particle", {0, kMissing, 2}, "Illegal Buffer Index", -1},
        {WORLD, false, "physics_particle_delete_region_poly", {kMissing}, "Data structure with index does not exist.",
         kUndefined},
        {WORLD, false, "physics_particle_group_get_mass", {5}, "", 0},
        {WORLD, false, "physics_particle_draw", {0, 0, kMissing, 0}, "", kUndefined},
    };
    const int32_t object = CollisionWorldKit::AddObject();
    CInstance* withBody = Body(object, 0, 0, 1);
    CInstance* without = kit_.Add(object, 100, 0);
    const double circle = Call(nullptr, "physics_fixture_create", {});
    PhysicsFixture_SetCircleShape(PhysicsFixture_Find((int32_t)circle), 1);
    for (const Case& c : cases) {
        g_RunRoom = room_;
        if (c.where != WORLD) RoomWithoutWorld(c.where == NO_WORLD);
        std::vector<double> args = c.args;
        for (double& a : args)
            if (a == kCircle) a = circle;
        errors_.clear();
        const double result = Call(c.selfBody ? withBody : without, c.builtin, args);
        const std::string label = std::string(c.builtin) + " where " + std::to_string((int)c.where);
        if (c.message.empty()) EXPECT_TRUE(errors_.messages().empty()) << label << ": " << errors_.last();
        else EXPECT_EQ(errors_.messages(), std::vector<std::string>{c.message}) << label;
        EXPECT_EQ(result, c.result) << label;
    }
    g_RunRoom = room_;
    // Nothing refused reached the world.
    EXPECT_EQ(World()->world->GetJointCount(), 0);
    EXPECT_EQ(World()->world->GetBodyCount(), 1);
    EXPECT_TRUE(Physics_ObjectOf(without) == nullptr);
}

}  // namespace
