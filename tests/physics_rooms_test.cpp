// Physics worlds across room changes: bodies stay behind with their room's
// world, a persistent room keeps its world for the next visit, and a
// persistent instance never carries a body into another room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Physics_Builtins.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/values/BuiltinVariable.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace physics_rooms_test {

namespace {

using namespace DataWriter;

class PhysicsRooms : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        saved_ = g_RoomsUpcalls;
        Physics_InstallRoomHooks();
        g_DataFileUpcalls.registerBuiltins = [] {
            Run_RegisterBuiltins();
            Physics_RegisterBuiltins();
        };
    }
    void TearDown() override {
        LoopGameTest::TearDown();
        g_RoomsUpcalls = saved_;
    }
    // Rooms 0 and 1, both with physics; an o_ball and a persistent o_keep in
    // room 0, each giving itself a circle body as it is created and setting
    // the world's gravity to (0, 3).
    bool StartGame(bool firstPersistent) {
        const int32_t create = On("kiv_Object_o_ball_Create_0", [this](CInstance* self, CInstance*) {
            const RValue f = Call("physics_fixture_create", {}, self);
            Call("physics_fixture_set_circle_shape", {f, RValue_Real(5)}, self);
            Call("physics_fixture_set_density", {f, RValue_Real(1)}, self);
            Call("physics_fixture_bind", {f, RValue_Real(-1)}, self);
            Call("physics_world_gravity", {RValue_Real(0), RValue_Real(3)}, self);
        });
        DataFile f;
        Object ball, keep;
        ball.name = "o_ball";
        keep.name = "o_keep";
        keep.persistent = true;
        ball.events = keep.events = {{EVENT_CREATE, 0, create}};
        f.objects = {ball, keep};
        Room a, b;
        a.name = "rm_a";
        b.name = "rm_b";
        a.persistent = firstPersistent;
        a.physicsWorld = b.physicsWorld = true;
        Instance i1, i2;
        i1.object = 0;
        i1.id = 100001;
        i2.object = 1;
        i2.id = 100002;
        i2.x = 50;
        a.instances = {i1, i2};
        f.rooms = {a, b};
        f.header.roomOrder = {0, 1};
        f.header.lastInstanceId = 100100;
        return Start(f);
    }
    void GoTo(int32_t room) {
        Call("room_goto", {RValue_Real(room)});
        RunFrames(1);
        ASSERT_EQ(g_RoomIndex, room);
    }
    static double Read(CInstance* inst, const char* name) {
        RValue out = RValue_Undefined();
        EXPECT_TRUE(Variable_GetBuiltin(inst, Variable_FindBuiltin(name), 0, &out));
        return RValue_Kind(out) == VALUE_UNDEFINED ? -1e300 : out.real;
    }
    RoomsUpcalls saved_;
};

}  // namespace

TEST_F(PhysicsRooms, APersistentInstanceLeavesItsBodyBehind) {
    ASSERT_TRUE(StartGame(false));
    CInstance* keep = InstanceMap_Find(100002);
    ASSERT_TRUE(keep && g_RunRoom->physics);
    ASSERT_NE(Physics_ObjectOf(keep), nullptr);
    EXPECT_NEAR(Read(keep, "phy_position_x"), 50, 1e-3);
    GoTo(1);
    // Room 0 and its world are gone; the instance came along without a body.
    EXPECT_EQ(Room_Live(0), nullptr);
    ASSERT_EQ(InstanceMap_Find(100002), keep);
    EXPECT_EQ(Physics_ObjectOf(keep), nullptr);
    EXPECT_EQ(Read(keep, "phy_position_x"), -1e300);
    EXPECT_EQ(g_RunRoom->physics->world->GetBodyCount(), 0);
    RunFrames(2);
    EXPECT_EQ(Physics_ObjectOf(keep), nullptr);
}

TEST_F(PhysicsRooms, APersistentRoomKeepsItsWorldButNotTheBodies) {
    ASSERT_TRUE(StartGame(true));
    PhysicsWorld* world = g_RunRoom->physics;
    ASSERT_TRUE(world);
    EXPECT_EQ(world->world->GetBodyCount(), 2);
    EXPECT_FLOAT_EQ(world->world->GetGravity().y, 3);
    CInstance* ball = InstanceMap_Find(100001);
    ASSERT_TRUE(ball);
    GoTo(1);
    // Room 0 waits with its world; the instance staying there lost its body.
    ASSERT_NE(Room_Live(0), nullptr);
    EXPECT_EQ(Room_Live(0)->physics, world);
    EXPECT_EQ(world->world->GetBodyCount(), 0);
    EXPECT_EQ(Physics_ObjectOf(ball), nullptr);
    // Room 1 has a world of its own, from its definition.
    ASSERT_TRUE(g_RunRoom->physics);
    EXPECT_NE(g_RunRoom->physics, world);
    EXPECT_FLOAT_EQ(g_RunRoom->physics->world->GetGravity().y, 10);

    GoTo(0);
    EXPECT_EQ(g_RunRoom, Room_Live(0));
    EXPECT_EQ(g_RunRoom->physics, world);
    EXPECT_EQ(world->room, g_RunRoom);
    EXPECT_FLOAT_EQ(world->world->GetGravity().y, 3);  // no Create event ran again
    EXPECT_EQ(InstanceMap_Find(100001), ball);
    EXPECT_EQ(Physics_ObjectOf(ball), nullptr);
    RunFrames(2);
    EXPECT_EQ(world->world->GetBodyCount(), 0);
}

}  // namespace physics_rooms_test
