// Physics fixtures made from an object's physics shape and the instance's
// image scales.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/rooms/InstanceCollisionPhysics.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "room_collision_world.h"
#include "support/ErrorCapture.h"

namespace {

struct MadeBody {
    PhysicsFixtureDef fixture;
    float offsetX, offsetY;
};

class CollisionPhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_.Start();
        Bodies().clear();
        g_RoomsUpcalls.physicsRoomWorld = [](void*, float* k) {
            *k = 0.5f;
            return true;
        };
        g_RoomsUpcalls.physicsCreateBody = [](void*, CInstance*, const PhysicsFixtureDef& f, float ox, float oy) {
            Bodies().push_back({f, ox, oy});
        };
        CollisionWorldKit::BoxSprite(0, 16, 16);
        obj_ = CollisionWorldKit::AddObject(0);
        ObjectDefinition* d = Object_Get(obj_);
        Object_SetName(d, "o_crate");
        d->usesPhysics = true;
        d->density = 0.7f;
    }
    void TearDown() override {
        g_RoomsUpcalls = RoomsUpcalls();
        kit_.Stop();
    }
    static std::vector<MadeBody>& Bodies() {
        static std::vector<MadeBody> b;
        return b;
    }
    void Shape(int32_t shape, std::vector<PhysicsVertex> v) {
        ObjectDefinition* d = Object_Get(obj_);
        d->collisionShape = shape;
        d->vertices = v;
        d->vertexCount = (int32_t)v.size();
    }
    CollisionWorldKit kit_;
    int32_t obj_ = 0;
    int room_ = 1;
};

}  // namespace

TEST_F(CollisionPhysicsTest, PolygonsScaleAndKeepTheirWinding) {
    Shape(2, {{0, 0}, {10, 0}, {10, 4}});
    CInstance* i = kit_.Add(obj_, 0, 0);
    Instance_CreatePhysicsFixture(i, &room_);
    ASSERT_EQ(Bodies().size(), 1u);
    EXPECT_EQ(Bodies()[0].fixture.points, (std::vector<float>{0, 0, 5, 0, 5, 2}));
    EXPECT_EQ(Bodies()[0].fixture.density, 0.7f);
    Instance_SetImageXScale(i, -2);  // mirrored: reversed order
    Instance_CreatePhysicsFixture(i, &room_);
    ASSERT_EQ(Bodies().size(), 2u);
    EXPECT_EQ(Bodies()[1].fixture.points, (std::vector<float>{-10, 2, -10, 0, 0, 0}));
}

TEST_F(CollisionPhysicsTest, CirclesRefuseUnevenScalesAndCorruptShapes) {
    ErrorCapture errors;
    Shape(0, {{8, 8}, {6, 0}});
    CInstance* i = kit_.Add(obj_, 0, 0);
    Instance_SetImageXScale(i, 2);
    Instance_CreatePhysicsFixture(i, &room_);
    EXPECT_TRUE(Bodies().empty());
    EXPECT_EQ(errors.last(),
              "Image scale for physics object using circle collision should not vary across axes: o_crate\n");
    Instance_SetImageYScale(i, 2);
    Instance_CreatePhysicsFixture(i, &room_);
    ASSERT_EQ(Bodies().size(), 1u);
    EXPECT_EQ(Bodies()[0].fixture.radius, 0.5f * 6 * 2);
    EXPECT_EQ(Bodies()[0].offsetX, -16);
    Shape(0, {{8, 8}});
    Instance_CreatePhysicsFixture(i, &room_);
    EXPECT_EQ(errors.last(), "Corrupt shape data for o_crate\n");
    EXPECT_EQ(Bodies().size(), 1u);
    Shape(1, {});  // no vertices: nothing is made
    Instance_CreatePhysicsFixture(i, &room_);
    Instance_CreatePhysicsFixture(i, nullptr);  // no room
    EXPECT_EQ(Bodies().size(), 1u);
}
