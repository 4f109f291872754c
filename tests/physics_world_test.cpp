// The physics world: units and sub-steps, categories and collision events,
// fixtures with offsets, joint values, debug drawing and liquid particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <tuple>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "room_collision_world.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/physics/PhysicsDebugRender.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Physics_Builtins.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/rooms/Physics_Assert.h"
#include "support/ErrorCapture.h"

namespace {

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_.Start();
        PhysicsJoint_ResetIds();
        Calls().clear();
        g_PhysicsPerformCollision = [](CInstance* self, CInstance* other) {
            Calls().push_back({self->id, other->id});
        };
    }
    void TearDown() override {
        for (CInstance* i : bound_) Physics_ReleaseInstance(i);
        delete world_;
        PhysicsFixture_DeleteAll();
        PhysicsDrawOps_Reset();
        Physics_RemoveAssertHandler();
        kit_.Stop();
    }
    static std::vector<std::pair<int32_t, int32_t>>& Calls() {
        static std::vector<std::pair<int32_t, int32_t>> c;
        return c;
    }
    PhysicsWorld* World(float scale = 0.1f, int32_t speed = 60) {
        world_ = new PhysicsWorld(scale, speed);
        return world_;
    }
    // An instance of object with a body from a circle or box definition (pixels).
    CInstance* Body(int32_t object, float x, float y, float density, float radius = 5, bool box = false) {
        CInstance* inst = kit_.Add(object, x, y);
        PhysicsFixture* f = PhysicsFixture_Create();
        if (box) PhysicsFixture_SetBoxShape(f, radius * world_->scale, radius * world_->scale);
        else PhysicsFixture_SetCircleShape(f, radius * world_->scale);
        f->density = density;
        world_->BindFixture(f, inst, 0, 0, false);
        bound_.push_back(inst);
        return inst;
    }
    void Frames(int32_t n, int32_t fps = 60) {
        for (int32_t i = 0; i < n; ++i) world_->Step(fps, false);
    }
    CollisionWorldKit kit_;
    ErrorCapture errors_;
    PhysicsWorld* world_ = nullptr;
    std::vector<CInstance*> bound_;
};

// ---- Units and sub-steps ----

TEST_F(PhysicsTest, FreeFallMatchesTheSemiImplicitSumForEachUpdateSpeed) {
    // g = 10 m/s², scale 0.1: n steps of h fall g h² n (n + 1) / 2 metres.
    struct Case {
        int32_t updateSpeed;
        double pixels;
    } cases[] = {{60, 50.8333}, {120, 50.4167}, {30, 50.8333 /* one step per frame: 1/60 s each */}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.updateSpeed);
        World(0.1f, c.updateSpeed);
        world_->SetGravity(0, 10);
        CInstance* inst = Body(CollisionWorldKit::AddObject(), 100, 0, 1);
        Frames(60);
        EXPECT_NEAR(inst->y, c.pixels, 0.01);
        EXPECT_NEAR(inst->x, 100, 1e-4);
        Physics_ReleaseInstance(inst);
        bound_.clear();
        delete world_;
        world_ = nullptr;
    }
}

TEST_F(PhysicsTest, FrameRateZeroAndPauseLeaveBodiesWhereTheyAre) {
    World();
    CInstance* inst = Body(CollisionWorldKit::AddObject(), 0, 0, 1);
    world_->Step(0, false);
    EXPECT_EQ(inst->y, 0);
    world_->paused = true;
    Frames(5);
    EXPECT_EQ(inst->y, 0);
}

TEST_F(PhysicsTest, GravityWakesSleepingBodiesUnlessItIsZero) {
    World();
    CInstance* inst = Body(CollisionWorldKit::AddObject(), 0, 0, 1);
    b2Body* b = Physics_ObjectOf(inst)->body;
    b->SetAwake(false);
    world_->SetGravity(0, 0);
    EXPECT_FALSE(b->IsAwake());
    world_->SetGravity(1, 0);
    EXPECT_TRUE(b->IsAwake());
}

TEST_F(PhysicsTest, CopyTakesSettingsAndGravityButNoBodies) {
    World(0.05f, 45);
    world_->iterations = 7;
    world_->SetGravity(2, 3);
    Body(CollisionWorldKit::AddObject(), 0, 0, 1);
    PhysicsWorld copy(*world_, 0);
    EXPECT_EQ(copy.scale, 0.05f);
    EXPECT_EQ(copy.updateSpeed, 45);
    EXPECT_EQ(copy.iterations, 7);
    EXPECT_EQ(copy.world->GetGravity(), b2Vec2(2, 3));
    EXPECT_EQ(copy.world->GetBodyCount(), 0);
}

// ---- Categories and collision events ----

TEST_F(PhysicsTest, TouchingPairGetsTwoEventsAThenB) {
    const int32_t a = CollisionWorldKit::AddObject(), b = CollisionWorldKit::AddObject();
    CollisionWorldKit::AddCollisionEvent(a, b);
    CollisionWorldKit::AddCollisionEvent(b, a);
    Object_Get(a)->usesPhysics = Object_Get(b)->usesPhysics = true;
    CreateColPairs();
    World();
    world_->SetGravity(0, 10);
    CInstance* ground = Body(b, 0, 20, 0, 10, true);
    CInstance* ball = Body(a, 0, 5, 1, 5);
    // Frames until they touch, then one more frame.
    for (int i = 0; i < 60 && Calls().empty(); ++i) Frames(1);
    ASSERT_FALSE(Calls().empty());
    Calls().clear();
    Frames(1);
    ASSERT_EQ(Calls().size(), 2u);
    // Fixture A of the library's contact is the first body's: the ground.
    EXPECT_EQ(Calls()[0], std::make_pair(ground->id, ball->id));
    EXPECT_EQ(Calls()[1], std::make_pair(ball->id, ground->id));
}

TEST_F(PhysicsTest, ObjectsWithoutEventsBetweenThemPassThrough) {
    const int32_t a = CollisionWorldKit::AddObject(), b = CollisionWorldKit::AddObject(),
                  c = CollisionWorldKit::AddObject();
    CollisionWorldKit::AddCollisionEvent(a, b);
    for (int32_t o : {a, b, c}) Object_Get(o)->usesPhysics = true;
    CreateColPairs();
    World();
    const int32_t sa = world_->AssignCollisionCategory(a), sb = world_->AssignCollisionCategory(b);
    EXPECT_EQ(world_->AssignCollisionCategory(c), -1);
    ASSERT_GE(sa, 0);
    ASSERT_GE(sb, 0);
    EXPECT_EQ(world_->categories[sa].mask, world_->categories[sb].bit);
    EXPECT_EQ(world_->categories[sb].mask, world_->categories[sa].bit);
    EXPECT_TRUE(Physics_ShouldCollide(1, 2, 0, 2, 1, 0));
    EXPECT_FALSE(Physics_ShouldCollide(0, 0, 0, 2, 1, 0));
    EXPECT_TRUE(Physics_ShouldCollide(0, 0, 3, 0, 0, 3));    // a shared positive group
    EXPECT_FALSE(Physics_ShouldCollide(1, 2, -3, 2, 1, -3));  // a shared negative group
}

TEST_F(PhysicsTest, TheThirtyThirdCategoryIsRefused) {
    std::vector<int32_t> objects;
    for (int i = 0; i < 33; ++i) {
        objects.push_back(CollisionWorldKit::AddObject());
        CollisionWorldKit::AddCollisionEvent(objects.back(), objects.back());
        Object_Get(objects.back())->usesPhysics = true;
        Object_SetName(Object_Get(objects.back()), ("o_" + std::to_string(i)).c_str());
    }
    CreateColPairs();
    World();
    for (int i = 0; i < 32; ++i) EXPECT_EQ(world_->AssignCollisionCategory(objects[(size_t)i]), i);
    EXPECT_TRUE(errors_.messages().empty());
    EXPECT_EQ(world_->AssignCollisionCategory(objects[32]), -1);
    EXPECT_EQ(errors_.last(), "Unable to assign a collision category for object o_32.\nConsider using parenting to "
                              "reduce collision overheads where possible.");
}

// ---- Fixtures ----

TEST_F(PhysicsTest, OffsetBodyAtAngleNinetySitsBelowAndStepsBack) {
    World();
    world_->SetGravity(0, 0);
    CInstance* inst = kit_.Add(CollisionWorldKit::AddObject(), 50, 50);
    Instance_SetImageAngle(inst, 90);
    PhysicsFixture* f = PhysicsFixture_Create();
    PhysicsFixture_SetCircleShape(f, 0.5f);
    f->density = 1;
    EXPECT_EQ(world_->BindFixture(f, inst, 10, 0, true), 0);
    bound_.push_back(inst);
    const b2Vec2 p = Physics_ObjectOf(inst)->body->GetPosition();
    EXPECT_NEAR(p.x / 0.1f, 50, 1e-3);
    EXPECT_NEAR(p.y / 0.1f, 60, 1e-3);
    Frames(1);
    EXPECT_NEAR(inst->x, 50, 1e-3);
    EXPECT_NEAR(inst->y, 50, 1e-3);
    EXPECT_NEAR(inst->image_angle, 90, 1e-3);
}

TEST_F(PhysicsTest, PolygonPointsAreCheckedAndRefusedShapesNeverReachTheLibrary) {
    World();
    PhysicsFixture* f = PhysicsFixture_Create();
    PhysicsFixture_SetPolygonShape(f);
    EXPECT_TRUE(PhysicsFixture_AddPoint(f, 0, 0));
    EXPECT_TRUE(PhysicsFixture_AddPoint(f, 10, 0));
    EXPECT_TRUE(PhysicsFixture_AddPoint(f, 10, 10));
    PhysicsFixture_SetPolygonShape(f);
    EXPECT_TRUE(f->points.empty());
    PhysicsFixture_AddPoint(f, 0, 0);
    PhysicsFixture_AddPoint(f, 0, 10);
    EXPECT_FALSE(PhysicsFixture_AddPoint(f, 10, 10));
    EXPECT_EQ(f->points.size(), 3u);
    EXPECT_EQ(errors_.last(), "ERROR: The polygon shape for fixture " + std::to_string(f->id) +
                                  " is concave or ordered anti-clockwise");
    // Two points bind nothing; three collinear points have no area.
    PhysicsFixture_SetPolygonShape(f);
    PhysicsFixture_AddPoint(f, 0, 0);
    PhysicsFixture_AddPoint(f, 1, 0);
    CInstance* inst = kit_.Add(CollisionWorldKit::AddObject(), 0, 0);
    EXPECT_EQ(world_->BindFixture(f, inst, 0, 0, false), -1);
    EXPECT_EQ(inst->physicsObject, nullptr);
    b2PolygonShape hull;
    const b2Vec2 line[3] = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_FALSE(Physics_PolygonHull(line, 3, &hull));
    // Chains grow by half again.
    PhysicsFixture_SetChainShape(f, false);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(PhysicsFixture_AddPoint(f, (float)i, 0));
    EXPECT_EQ(f->points.capacity(), 12u);
}

TEST_F(PhysicsTest, LockedWorldRefusalIsReportedInDebugMode) {
    Physics_InstallAssertHandler();
    EXPECT_FALSE(Physics_Check(false, "IsLocked() == false"));
    EXPECT_EQ(errors_.last(), "IsLocked() == false ");
    Physics_RemoveAssertHandler();
    errors_.clear();
    EXPECT_FALSE(Physics_Check(false, "IsLocked() == false"));
    EXPECT_TRUE(errors_.messages().empty());
}

// ---- Joints ----

TEST_F(PhysicsTest, JointValuesReadBackAsScriptsWroteThem) {
    World();
    const int32_t obj = CollisionWorldKit::AddObject();
    PhysicsObject* a = Physics_ObjectOf(Body(obj, 0, 0, 1));
    PhysicsObject* b = Physics_ObjectOf(Body(obj, 100, 0, 1));

    const int32_t distance = world_->CreateDistanceJoint(a, b, 0, 0, 100, 0, false);
    EXPECT_EQ(distance, 1);
    PhysicsJoint* d = PhysicsJoint_Find(distance);
    EXPECT_NEAR(PhysicsJoint_GetValue(d, 15), 100, 1e-3);
    PhysicsJoint_SetValue(d, 15, 100);  // metres, not pixels
    EXPECT_NEAR(PhysicsJoint_GetValue(d, 15), 1000, 1e-2);
    PhysicsJoint_SetValue(d, 18, 4);
    PhysicsJoint_SetValue(d, 17, 0.5f);
    EXPECT_EQ(PhysicsJoint_GetValue(d, 18), 4);
    EXPECT_EQ(PhysicsJoint_GetValue(d, 17), 0.5f);
    EXPECT_GT(((b2DistanceJoint*)d->joint)->GetStiffness(), 0);

    PhysicsJoint* weld = PhysicsJoint_Find(world_->CreateWeldJoint(a, b, 50, 0, 90, 2, 0.3f, false));
    ASSERT_NE(weld, nullptr);
    EXPECT_NEAR(PhysicsJoint_GetValue(weld, 8), -1.5708, 1e-4);
    EXPECT_EQ(PhysicsJoint_GetValue(weld, 18), 2);
    EXPECT_EQ(PhysicsJoint_GetValue(weld, 17), 0.3f);

    const float quarter = 3.1415927f / 4;
    PhysicsJoint* rev = PhysicsJoint_Find(world_->CreateRevoluteJoint(a, b, 50, 0, -quarter, quarter, true, 0, 0,
                                                                      false, false));
    ASSERT_NE(rev, nullptr);
    EXPECT_NEAR(((b2RevoluteJoint*)rev->joint)->GetLowerLimit(), -0.7853982, 1e-6);
    PhysicsJoint_SetValue(rev, 19, 30);
    EXPECT_NEAR(PhysicsJoint_GetValue(rev, 19), 30, 1e-4);
    EXPECT_NEAR(PhysicsJoint_GetValue(rev, 20), 45, 1e-4);
    struct Limit {
        float value;
        float on;
    } limits[] = {{0.5f, 0}, {0.51f, 1}};
    for (const Limit& l : limits) {
        PhysicsJoint_SetValue(rev, 21, l.value);
        EXPECT_EQ(PhysicsJoint_GetValue(rev, 21), l.on) << l.value;
    }
    // A lower limit above the upper is refused before the library sees it.
    PhysicsJoint_SetValue(rev, 19, 90);
    EXPECT_NEAR(PhysicsJoint_GetValue(rev, 19), 30, 1e-4);
    // Codes a kind does not list read 0 and write nothing.
    EXPECT_EQ(PhysicsJoint_GetValue(d, 19), 0);
    EXPECT_EQ(PhysicsJoint_GetValue(weld, 15), 0);

    PhysicsJoint* rope = PhysicsJoint_Find(world_->CreateRopeJoint(a, b, 0, 0, 100, 0, 150, false));
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->kind, JOINT_ROPE);
    EXPECT_NEAR(PhysicsJoint_GetValue(rope, 22), 150, 1e-3);

    EXPECT_EQ(world_->CreateGearJoint(a, b, rev, d, 1), -1);
    EXPECT_TRUE(world_->DeleteJoint(distance));
    EXPECT_FALSE(world_->DeleteJoint(distance));
    EXPECT_EQ(PhysicsJoint_Find(distance), nullptr);
}

// ---- Debug drawing ----

struct Captured {
    std::vector<std::string> calls;
    uint32_t colour = 0;
};
Captured& Capture() {
    static Captured c;
    return c;
}

void CaptureOps() {
    Capture() = Captured();
    g_PhysicsDrawOps.setColour = [](uint32_t c) { Capture().colour = c; };
    g_PhysicsDrawOps.line = [](float x1, float y1, float x2, float y2) {
        char text[96];
        std::snprintf(text, sizeof text, "line %g %g %g %g", x1, y1, x2, y2);
        Capture().calls.push_back(text);
    };
    g_PhysicsDrawOps.ellipse = [](float, float, float, float, bool outline) {
        Capture().calls.push_back(outline ? "ellipse" : "disc");
    };
    g_PhysicsDrawOps.triangle = [](float, float, float, float, float, float, bool) {
        Capture().calls.push_back("triangle");
    };
}

TEST_F(PhysicsTest, DebugDrawingGoesThroughTheDrawingPrimitives) {
    World();
    CaptureOps();
    Body(CollisionWorldKit::AddObject(), 100, 100, 1, 10, true);
    world_->DrawDebug(16 | 32);
    EXPECT_TRUE(Capture().calls.empty());
    world_->DrawDebug(1);
    EXPECT_EQ(Capture().calls, (std::vector<std::string>{"triangle", "triangle"}));
    Capture().calls.clear();
    world_->DrawDebug(8);
    EXPECT_EQ(Capture().calls.size(), 4u);  // the bounding box's four sides
    Capture().calls.clear();
    world_->world->DebugDraw();  // flags are back to 0
    EXPECT_TRUE(Capture().calls.empty());
    EXPECT_EQ(PhysicsDebug_Colour(b2Color(0.5f, 0.9f, 0.5f)), 128u | (230u << 8) | (128u << 16));
}

TEST_F(PhysicsTest, InstanceViewDrawsCirclesAtTheBodyAndRevoluteCrosses) {
    World();
    CaptureOps();
    const int32_t obj = CollisionWorldKit::AddObject();
    CInstance* a = Body(obj, 100, 100, 1, 10);
    CInstance* b = Body(obj, 140, 100, 1, 10);
    world_->CreateRevoluteJoint(Physics_ObjectOf(a), Physics_ObjectOf(b), 120, 100, 0, 0, false, 0, 0, false, false);
    PhysicsObject_DrawDebug(Physics_ObjectOf(a), 1 / world_->scale);
    ASSERT_EQ(Capture().calls.size(), 3u);
    EXPECT_EQ(Capture().calls[0], "ellipse");
    EXPECT_EQ(Capture().calls[1], "line 118 98 122 102");
    EXPECT_EQ(Capture().calls[2], "line 118 102 122 98");
}

// ---- Particles ----

TEST_F(PhysicsTest, LoneParticleFallsLikeABody) {
    World();
    world_->SetGravity(0, 10);
    const int32_t p = PhysicsParticles_Create(world_, 0, 0, 0, 0, 0, 0xFF, 1, 0);
    CInstance* inst = Body(CollisionWorldKit::AddObject(), 500, 0, 1);
    Frames(60);
    EXPECT_NEAR(world_->particles.position[(size_t)p].y / world_->scale, inst->y, 0.01);
}

TEST_F(PhysicsTest, ParticlesStayOutOfAStaticBox) {
    World();
    world_->SetGravity(0, 10);
    CInstance* ground = Body(CollisionWorldKit::AddObject(), 0, 100, 0, 50, true);  // x -50 .. 50, y 50 .. 150
    world_->particles.radius = 2 * world_->scale;
    PhysicsParticles_BeginGroup(world_, 0, 0, 0, 20, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 3);
    PhysicsParticles_GroupBox(world_, 20, 10);
    const int32_t slot = PhysicsParticles_EndGroup(world_);
    ASSERT_EQ(slot, 0);
    const int32_t count = world_->particles.Count();
    ASSERT_GT(count, 10);
    Frames(120);
    EXPECT_EQ(world_->particles.Count(), count);
    // Some slide off the edges and fall past; none is ever inside.
    const b2Fixture* box = Physics_ObjectOf(ground)->body->GetFixtureList();
    int32_t resting = 0;
    for (int32_t i = 0; i < count; ++i) {
        const b2Vec2 p = world_->particles.position[(size_t)i];
        EXPECT_FALSE(box->TestPoint(p)) << i;
        if (std::fabs(p.x) < 5 && p.y < 5.0f && p.y > 4.0f) ++resting;
    }
    EXPECT_GT(resting, 0);
}

TEST_F(PhysicsTest, ParticlesPushDynamicBodiesAndKeepTheMomentum) {
    // No gravity: a column of particles flies at a resting box, a lighter
    // and a heavier one side by side.
    World();
    world_->SetGravity(0, 0);
    world_->particles.radius = 1 * world_->scale;
    CInstance* light = Body(CollisionWorldKit::AddObject(), 100, 0, 0.1f, 5, true);
    CInstance* heavy = Body(CollisionWorldKit::AddObject(), 100, 100, 10, 5, true);
    for (float y : {0.0f, 100.0f})
        for (int i = 0; i < 5; ++i) PhysicsParticles_Create(world_, 0, (float)(50 - 4 * i), y, 200, 0, 0, 1, 0);
    const float m = world_->particles.ParticleMass();
    b2Body* lightBody = Physics_ObjectOf(light)->body;
    b2Body* heavyBody = Physics_ObjectOf(heavy)->body;
    const float before = 5 * m * 20;  // each row: five particles at 20 m/s
    Frames(30);
    const auto rowMomentum = [&](b2Body* b, float y) {
        float sum = b->GetMass() * b->GetLinearVelocity().x;
        for (int32_t i = 0; i < world_->particles.Count(); ++i)
            if (std::fabs(world_->particles.position[(size_t)i].y - y * world_->scale) < 0.5f)
                sum += m * world_->particles.velocity[(size_t)i].x;
        return sum;
    };
    EXPECT_GT(lightBody->GetLinearVelocity().x, 0);
    EXPECT_GT(heavyBody->GetLinearVelocity().x, 0);
    EXPECT_GT(lightBody->GetLinearVelocity().x, 10 * heavyBody->GetLinearVelocity().x);
    EXPECT_NEAR(rowMomentum(lightBody, 0), before, 0.01f * before);
    EXPECT_NEAR(rowMomentum(heavyBody, 100), before, 0.01f * before);
    // None went through either box.
    for (int32_t i = 0; i < world_->particles.Count(); ++i) {
        const b2Vec2 p = world_->particles.position[(size_t)i];
        EXPECT_LT(p.x, (p.y < 5 ? lightBody : heavyBody)->GetPosition().x - 0.5f) << i;
    }
}

TEST_F(PhysicsTest, GroupTableGrowsAndReusesFreedSlots) {
    World();
    std::vector<int32_t> slots;
    for (int i = 0; i < 4; ++i) {
        PhysicsParticles_BeginGroup(world_, 0, 0, (float)i * 100, 0, 30, 0, 0, 0, 0, 1, 1, 0);
        PhysicsParticles_GroupCircle(world_, 10);
        slots.push_back(PhysicsParticles_EndGroup(world_));
    }
    EXPECT_EQ(slots, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(world_->particles.groupTable.size(), 6u);
    EXPECT_NEAR(PhysicsParticles_GroupValue(world_, 0, PARTICLE_GROUP_ANGLE), -30, 1e-4);
    const double inOne = PhysicsParticles_GroupValue(world_, 1, PARTICLE_GROUP_COUNT);
    world_->particles.JoinGroups(0, 2);
    EXPECT_EQ(PhysicsParticles_GroupValue(world_, 0, PARTICLE_GROUP_COUNT), 2 * inOne);
    EXPECT_EQ(PhysicsParticles_GroupValue(world_, 2, PARTICLE_GROUP_COUNT), 0);
    // Ranges stay contiguous and apart: group 1 now follows group 0.
    EXPECT_EQ(world_->particles.Group(1)->first, world_->particles.Group(0)->last);
    world_->particles.DestroyGroup(1);
    PhysicsParticles_BeginGroup(world_, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(PhysicsParticles_EndGroup(world_), 1);
    EXPECT_EQ(PhysicsParticles_GroupValue(world_, 9, PARTICLE_GROUP_MASS), 0);
}

TEST_F(PhysicsTest, ParticleDataLayoutForPositionAndColour) {
    World();
    PhysicsParticles_Create(world_, 0, 10, 20, 0, 0, 0x0000FF, 1, 0);
    PhysicsParticles_Create(world_, 0, 30, 40, 0, 0, 0x00FF00, 0.5f, 0);
    IBuffer buffer(64, BUFFER_FIXED, 1);
    buffer.position = 4;
    PhysicsParticles_WriteData(world_, &buffer, 2 + 8, 0, 2);
    EXPECT_EQ(buffer.position, 4);
    struct Record {
        float x, y;
        uint32_t colour;
    } r[2];
    std::memcpy(r, buffer.data + 4, sizeof r);
    static_assert(sizeof r == 24, "two records of 12 bytes");
    EXPECT_NEAR(r[0].x, 10, 1e-4);
    EXPECT_NEAR(r[1].y, 40, 1e-4);
    EXPECT_EQ(r[0].colour, 0xFFFF0000u);
    EXPECT_EQ(r[1].colour, 0x7F00FF00u);
    EXPECT_EQ(buffer.data[28], 0);  // nothing past the records
    // A first index at the count writes nothing.
    std::memset(buffer.data, 0, 64);
    PhysicsParticles_WriteData(world_, &buffer, 2, 2, 2);
    EXPECT_EQ(buffer.data[4], 0);
}

struct Drawn {
    std::vector<uint32_t> requests;
    std::vector<Vertex24> vertices;
};
Drawn& DrawnVertices() {
    static Drawn d;
    return d;
}

TEST_F(PhysicsTest, ThreeThousandParticlesAreEachDrawnOnceInBatchSizedChunks) {
    World(1.0f);
    for (int i = 0; i < 3000; ++i) PhysicsParticles_Create(world_, 0, (float)i, 0, 0, 0, 0x0000FF, 1, 0);
    PhysicsParticles_Create(world_, 4, -1, 0, 0, 0, 0, 1, 0);  // flags outside the mask
    DrawnVertices() = Drawn();
    auto* previous = g_PhysicsParticleVertices;
    g_PhysicsParticleVertices = [](GPUTexture*, uint32_t n) -> void* {
        Drawn& d = DrawnVertices();
        d.requests.push_back(n);
        d.vertices.resize(d.vertices.size() + n);
        return &d.vertices[d.vertices.size() - n];
    };
    PhysicsParticleFrame frame{-1, -1, 1, 1, 0, 0, 1, 1, nullptr};
    PhysicsParticles_DrawFrame(world_, 1, 0, frame);
    g_PhysicsParticleVertices = previous;
    const Drawn& d = DrawnVertices();
    ASSERT_EQ(d.vertices.size(), 18000u);
    for (uint32_t n : d.requests) {
        EXPECT_LE(n, VertexBatch_MaxVerts());
        EXPECT_EQ(n % 6, 0u);
    }
    std::map<int, int> seen;
    for (size_t q = 0; q < d.vertices.size(); q += 6) ++seen[(int)std::lround(d.vertices[q].x + 1)];
    ASSERT_EQ(seen.size(), 3000u);
    for (auto& [x, n] : seen) EXPECT_EQ(n, 1) << x;
    EXPECT_EQ(d.vertices[0].colour, 0xFF0000FFu);
}

// ---- Particle behaviours ----

// Each flag against plain water in the same scene, through one measure the
// flag is for: the flagged run measures below the line and the water run at
// or above it (or the other way round where the flag keeps things apart).
// Particles are 1 metre across (scale 0.1: 10 pixels), so groups are packed
// 0.75 metres apart.
class ParticleBehaviourTest : public PhysicsTest {
protected:
    PhysicsParticleSystem& Ps() { return world_->particles; }
    void Start(float gravity) {
        World(0.1f);
        world_->SetGravity(0, gravity);
        Ps().radius = 0.5f;
    }
    int32_t Box(uint32_t flags, uint32_t groupFlags, float x, float y, float hw, float hh, float vx = 0, float vy = 0,
                float angle = 0, float spin = 0, uint32_t colour = 0xFFFFFF, float strength = 1) {
        PhysicsParticles_BeginGroup(world_, flags, groupFlags, x, y, angle, vx, vy, spin, colour, 1, strength, 0);
        PhysicsParticles_GroupBox(world_, hw, hh);
        return PhysicsParticles_EndGroup(world_);
    }
    void Ground(float top) {
        b2BodyDef def;
        def.position.Set(0, top + 5);
        b2Body* body = world_->world->CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(50, 5);
        body->CreateFixture(&shape, 0);
    }
    // Pairs closer than a diameter now, with their distance.
    std::vector<std::tuple<int32_t, int32_t, float>> Neighbours(int32_t first, int32_t last) {
        std::vector<std::tuple<int32_t, int32_t, float>> out;
        for (int32_t i = first; i < last; ++i)
            for (int32_t j = i + 1; j < last; ++j) {
                const float d = (Ps().position[(size_t)j] - Ps().position[(size_t)i]).Length();
                if (d < Ps().Diameter()) out.emplace_back(i, j, d);
            }
        return out;
    }
    // The largest change of those distances, in packing distances.
    float PairDrift(const std::vector<std::tuple<int32_t, int32_t, float>>& pairs) {
        float worst = 0;
        for (const auto& [i, j, d] : pairs)
            worst = std::max(worst, std::fabs((Ps().position[(size_t)j] - Ps().position[(size_t)i]).Length() - d));
        return worst / 0.75f;
    }
    float RmsRadius(int32_t first, int32_t last) {
        b2Vec2 c(0, 0);
        for (int32_t i = first; i < last; ++i) c += Ps().position[(size_t)i];
        c *= 1.0f / (float)(last - first);
        float sum = 0;
        for (int32_t i = first; i < last; ++i) sum += (Ps().position[(size_t)i] - c).LengthSquared();
        return std::sqrt(sum / (float)(last - first));
    }
    float Width(int32_t first, int32_t last) {
        float lo = 1e9f, hi = -1e9f;
        for (int32_t i = first; i < last; ++i) {
            lo = std::min(lo, Ps().position[(size_t)i].x);
            hi = std::max(hi, Ps().position[(size_t)i].x);
        }
        return hi - lo;
    }
};

TEST_F(ParticleBehaviourTest, EachFlagShowsItsEffectAgainstPlainWater) {
    using Scene = std::function<float(uint32_t flags, uint32_t groupFlags)>;
    // Neighbours of a box at rest in free space, two seconds on: how far
    // their distances moved (water's pressure spreads the packing).
    const Scene pairs = [this](uint32_t f, uint32_t gf) {
        Start(0);
        Box(f, gf, 0, 0, 20, 20);
        const auto n = Neighbours(0, Ps().Count());
        Frames(120);
        return PairDrift(n);
    };
    // A drop in free space, three seconds on: its size against the start.
    const Scene drop = [this](uint32_t f, uint32_t gf) {
        Start(0);
        PhysicsParticles_BeginGroup(world_, f, gf, 0, 0, 0, 0, 0, 0, 0xFFFFFF, 1, 1, 0);
        PhysicsParticles_GroupCircle(world_, 30);
        PhysicsParticles_EndGroup(world_);
        const float before = RmsRadius(0, Ps().Count());
        Frames(180);
        return RmsRadius(0, Ps().Count()) / before;
    };
    // A block sheared for half a second, then let go for two: how far its
    // particles are from the block's shape, best fitted, in packing distances.
    const Scene shape = [this](uint32_t f, uint32_t gf) {
        Start(0);
        Box(f, gf, 0, 0, 20, 20);
        const int32_t n = Ps().Count();
        const std::vector<b2Vec2> made(Ps().position.begin(), Ps().position.end());
        for (int32_t i = 0; i < n; ++i) Ps().velocity[(size_t)i].x = 2.0f * Ps().position[(size_t)i].y;
        Frames(150);
        b2Vec2 c0(0, 0), c(0, 0);
        for (int32_t i = 0; i < n; ++i) c0 += made[(size_t)i], c += Ps().position[(size_t)i];
        c0 *= 1.0f / (float)n;
        c *= 1.0f / (float)n;
        float cross = 0, dot = 0;
        for (int32_t i = 0; i < n; ++i) {
            const b2Vec2 r = made[(size_t)i] - c0, q = Ps().position[(size_t)i] - c;
            cross += b2Cross(r, q), dot += b2Dot(r, q);
        }
        const b2Rot turn(std::atan2(cross, dot));
        float sum = 0;
        for (int32_t i = 0; i < n; ++i)
            sum += (c + b2Mul(turn, made[(size_t)i] - c0) - Ps().position[(size_t)i]).LengthSquared();
        return std::sqrt(sum / (float)n) / 0.75f;
    };
    // Two touching particles, one sliding past the other: the share of
    // their sliding speed left after a quarter of a second.
    const Scene sliding = [this](uint32_t f, uint32_t) {
        Start(0);
        PhysicsParticles_Create(world_, f, 0, 0, 0, 0, 0xFFFFFF, 1, 0);
        PhysicsParticles_Create(world_, f, 8, 0, 0, 20, 0xFFFFFF, 1, 0);
        Frames(15);
        return (Ps().velocity[1].y - Ps().velocity[0].y) / 2.0f;
    };
    // A heap dropped on the ground, four seconds on: its width against the start.
    const Scene heap = [this](uint32_t f, uint32_t gf) {
        Start(10);
        Ground(0);
        Box(f, gf, 0, -25, 20, 20);
        const float before = Width(0, Ps().Count());
        Frames(240);
        return Width(0, Ps().Count()) / before;
    };
    // A block under gravity for a second: the farthest any particle moved (metres).
    const Scene fall = [this](uint32_t f, uint32_t gf) {
        Start(10);
        Box(f, gf, 0, 0, 10, 10);
        const std::vector<b2Vec2> made(Ps().position.begin(), Ps().position.end());
        Frames(60);
        float far = 0;
        for (size_t i = 0; i < made.size(); ++i) far = std::max(far, (Ps().position[i] - made[i]).Length());
        return far;
    };
    // Two touching particles, red and blue, half a second on: the largest
    // channel difference between them, over 255.
    const Scene colours = [this](uint32_t f, uint32_t) {
        Start(0);
        PhysicsParticles_Create(world_, f, 0, 0, 0, 0, 0x0000FF, 1, 0);
        PhysicsParticles_Create(world_, f, 8, 0, 0, 0, 0xFF0000, 1, 0);
        Frames(30);
        int32_t worst = 0;
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs((int32_t)((Ps().colour[0] >> shift) & 0xFF) -
                                             (int32_t)((Ps().colour[1] >> shift) & 0xFF)));
        return (float)worst / 255.0f;
    };
    // A turning block thrown down onto the ground at an angle, three seconds
    // on: how far the distances between all its particles moved.
    const Scene thrown = [this](uint32_t f, uint32_t gf) {
        Start(10);
        Ground(0);
        Box(f, gf, 0, -40, 20, 10, 30, 60, 20, 90);
        const int32_t n = Ps().Count();
        std::vector<std::tuple<int32_t, int32_t, float>> all;
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = i + 1; j < n; ++j)
                all.emplace_back(i, j, (Ps().position[(size_t)j] - Ps().position[(size_t)i]).Length());
        Frames(180);
        return PairDrift(all);
    };
    // Two blocks thrown at each other: the closest any particle of one
    // came to one of the other, in diameters.
    const Scene meet = [this](uint32_t, uint32_t gf) {
        Start(0);
        Box(0, gf, -30, 0, 10, 10, 100, 0);
        const int32_t split = Ps().Count();
        Box(0, 0, 30, 0, 10, 10, -100, 0);
        float closest = 1e9f;
        for (int frame = 0; frame < 90; ++frame) {
            Frames(1);
            for (int32_t i = 0; i < split; ++i)
                for (int32_t j = split; j < Ps().Count(); ++j)
                    closest = std::min(closest, (Ps().position[(size_t)j] - Ps().position[(size_t)i]).Length());
        }
        return closest / Ps().Diameter();
    };

    struct Case {
        const char* what;
        uint32_t flags, groupFlags;
        const Scene* scene;
        float line;
        bool flaggedBelow;
    };
    const Case cases[] = {
        {"spring keeps pairs at their distance", PARTICLE_SPRING, 0, &pairs, 0.1f, true},
        {"tensile holds a drop together", PARTICLE_TENSILE, 0, &drop, 1.2f, true},
        {"elastic restores the shape", PARTICLE_ELASTIC, 0, &shape, 0.25f, true},
        {"viscous damps relative motion", PARTICLE_VISCOUS, 0, &sliding, 0.5f, true},
        {"powder does not flow", PARTICLE_POWDER, 0, &heap, 2.0f, true},
        {"wall particles do not move", PARTICLE_WALL, 0, &fall, 1e-6f, true},
        {"colour mixing blends touching colours", PARTICLE_COLOUR_MIXING, 0, &colours, 0.2f, true},
        {"a rigid group moves as one body", 0, PARTICLE_GROUP_RIGID, &thrown, 0.01f, true},
        {"a solid group keeps other groups out", 0, PARTICLE_GROUP_SOLID, &meet, 0.6f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float flagged = (*c.scene)(c.flags, c.groupFlags);
        delete world_;
        world_ = nullptr;
        const float water = (*c.scene)(0, 0);
        delete world_;
        world_ = nullptr;
        if (c.flaggedBelow) {
            EXPECT_LT(flagged, c.line) << "water " << water;
            EXPECT_GE(water, c.line) << "flagged " << flagged;
        } else {
            EXPECT_GE(flagged, c.line) << "water " << water;
            EXPECT_LT(water, c.line) << "flagged " << flagged;
        }
    }
}

// A rigid triangle thrown down at an angle comes to rest on the ground without
// sinking into it, and its readers follow it: its angle is the turn of its
// particles, its position where its particles put the point it was made at.
TEST_F(ParticleBehaviourTest, RigidGroupRestsOnTheGroundAndItsReadersFollowIt) {
    Start(10);
    Ground(0);
    // A triangle, so that the point it is made at is not its centre.
    PhysicsParticles_BeginGroup(world_, 0, PARTICLE_GROUP_RIGID, 0, -40, 20, 30, 60, 90, 0xFFFFFF, 1, 1, 0);
    PhysicsParticles_GroupPolygon(world_);
    PhysicsParticles_GroupAddPoint(world_, -20, -10);
    PhysicsParticles_GroupAddPoint(world_, 20, -10);
    PhysicsParticles_GroupAddPoint(world_, 20, 10);
    const int32_t slot = PhysicsParticles_EndGroup(world_);
    ASSERT_GT(Ps().Group(slot)->restCentre.Length(), 0.1f);
    const b2Vec2 corner0 = Ps().position[0], corner1 = Ps().position[1];
    Frames(240);
    // It slides on (nothing rubs), flat on the ground.
    float lowest = -1e9f, sinking = 0;
    for (int32_t i = 0; i < Ps().Count(); ++i) {
        lowest = std::max(lowest, Ps().position[(size_t)i].y);
        sinking = std::max(sinking, std::fabs(Ps().velocity[(size_t)i].y));
    }
    EXPECT_LE(lowest, 0.01f);  // the ground's top is y = 0
    EXPECT_GT(lowest, -0.1f);
    EXPECT_LT(sinking, 0.05f);
    EXPECT_NEAR(PhysicsParticles_GroupValue(world_, slot, PARTICLE_GROUP_ANGULAR_VELOCITY), 0, 2);  // degrees a second
    // The first two particles lie along the block's x axis as made.
    const b2Vec2 was = corner1 - corner0, now = Ps().position[1] - Ps().position[0];
    const float turned = std::atan2(b2Cross(was, now), b2Dot(was, now)) * 180 / 3.14159265f;
    EXPECT_NEAR(PhysicsParticles_GroupValue(world_, slot, PARTICLE_GROUP_ANGLE), -20 + turned, 0.01);
    const PhysicsParticleGroup* g = Ps().Group(slot);
    const b2Vec2 made = b2MulT(g->transform, Ps().position[0]);
    const b2Vec2 madeAt = b2MulT(b2Transform(b2Vec2(0, -4), b2Rot(-20 * 3.14159265f / 180)), corner0);
    EXPECT_NEAR(made.x, madeAt.x, 1e-3);
    EXPECT_NEAR(made.y, madeAt.y, 1e-3);
}

// Springs follow their particles when indices move: deleting a particle of
// the group drops its springs only, and joining two spring groups joins
// them where they touch.
// A group made rigid after it has spread keeps the shape it has then: no
// particle jumps back to where the group was made, and from then on the
// distances between them stay.
TEST_F(ParticleBehaviourTest, AGroupMadeRigidLaterKeepsItsShapeThen) {
    Start(0);
    const int32_t slot = Box(0, 0, 0, 0, 20, 20);
    Frames(30);
    Ps().Group(slot)->groupFlags = PARTICLE_GROUP_RIGID;
    const std::vector<b2Vec2> before(Ps().position.begin(), Ps().position.end());
    float fastest = 0;
    for (const b2Vec2& v : Ps().velocity) fastest = std::max(fastest, v.Length());
    const int32_t n = Ps().Count();
    std::vector<std::tuple<int32_t, int32_t, float>> all;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j) all.emplace_back(i, j, (before[(size_t)j] - before[(size_t)i]).Length());
    Frames(1);
    for (int32_t i = 0; i < n; ++i)
        EXPECT_LE((Ps().position[(size_t)i] - before[(size_t)i]).Length(), fastest / 60 + 1e-4f) << i;
    Frames(60);
    EXPECT_LT(PairDrift(all), 1e-3f);
}

// A group's strength scales how hard its springs and its elastic shape pull
// back: a block thrown apart keeps its packing better at strength 1 than 0.1.
TEST_F(ParticleBehaviourTest, StrengthScalesTheHoldOfSpringsAndShape) {
    for (uint32_t flags : {PARTICLE_SPRING, PARTICLE_ELASTIC}) {
        SCOPED_TRACE(flags);
        float drift[2];
        const float strengths[2] = {0.1f, 1};
        for (int k = 0; k < 2; ++k) {
            Start(0);
            Box(flags, 0, 0, 0, 20, 20, 0, 0, 0, 0, 0xFFFFFF, strengths[k]);
            const auto pairs = Neighbours(0, Ps().Count());
            for (int32_t i = 0; i < Ps().Count(); ++i) Ps().velocity[(size_t)i] = 3.0f * Ps().position[(size_t)i];
            Frames(10);
            drift[k] = PairDrift(pairs);
            delete world_;
            world_ = nullptr;
        }
        EXPECT_LT(drift[1], 0.5f * drift[0]) << drift[0];
    }
}

TEST_F(ParticleBehaviourTest, SpringsFollowDeletesAndJoins) {
    for (int intoFirst = 0; intoFirst < 2; ++intoFirst) {
        SCOPED_TRACE(intoFirst ? "the second block joins the first" : "the first block joins the second");
        Start(0);
        const int32_t a = Box(PARTICLE_SPRING, 0, 0, 0, 10, 10);
        ASSERT_GT(Ps().springs.size(), 0u);
        const int32_t b = Box(PARTICLE_SPRING, 0, 0, 15, 10, 5);
        const size_t both = Ps().springs.size();
        PhysicsParticles_Delete(world_, 0);  // a corner: two springs
        Frames(1);
        ASSERT_EQ(Ps().springs.size(), both - 2);
        for (const PhysicsParticlePair& s : Ps().springs) EXPECT_NEAR(s.length, 0.75f, 1e-3);
        const int32_t loner = PhysicsParticles_Create(world_, 0, 100, 100, 0, 0, 0, 1, 0);  // after the groups
        if (intoFirst) Ps().JoinGroups(a, b);
        else Ps().JoinGroups(b, a);
        EXPECT_GT(Ps().springs.size(), both - 2);  // the rows where the blocks touch
        std::set<std::pair<int32_t, int32_t>> seen;
        for (const PhysicsParticlePair& s : Ps().springs) {
            EXPECT_TRUE(seen.insert({std::min(s.a, s.b), std::max(s.a, s.b)}).second) << s.a << "-" << s.b << " twice";
            EXPECT_TRUE(s.a != loner && s.b != loner);
            EXPECT_NEAR((Ps().position[(size_t)s.b] - Ps().position[(size_t)s.a]).Length(), s.length, 1e-3);
        }
        // Pulled apart, the joined block comes back together.
        for (int32_t i = 0; i < loner; ++i) Ps().velocity[(size_t)i].y = Ps().position[(size_t)i].y > 1 ? 3.0f : -3.0f;
        Frames(120);
        for (const PhysicsParticlePair& s : Ps().springs)
            EXPECT_NEAR((Ps().position[(size_t)s.b] - Ps().position[(size_t)s.a]).Length(), s.length, 0.05f);
        delete world_;
        world_ = nullptr;
    }
}

}  // namespace
