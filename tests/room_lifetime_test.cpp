// Instances in a running room: depth order, destruction and the sweep,
// object changes, deactivation, leaving the room, and object targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Target.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room.h"
#include "support/LoopGameFixture.h"

namespace {

using namespace DataWriter;
using Trace = std::vector<std::string>;

class RoomLifetime : public LoopGameTest {
protected:
    bool StartWith(std::vector<Object> objects, std::vector<Instance> instances) {
        return StartOneRoom(std::move(objects), std::move(instances));
    }
    std::vector<int32_t> ActiveIds() {
        std::vector<int32_t> ids;
        for (CInstance* i = g_RunRoom->active.head; i; i = i->nextInRoom) ids.push_back(i->id);
        return ids;
    }
    static Object Named(const std::string& name, std::vector<Event> events = {}, int32_t depth = 0) {
        Object o;
        o.name = name;
        o.events = std::move(events);
        o.depth = depth;
        return o;
    }
};

}  // namespace

TEST_F(RoomLifetime, ActiveListRunsByDepthAndEqualDepthsKeepTheirPlacingOrder) {
    ASSERT_TRUE(StartWith({Named("o_back", {}, 10), Named("o_front", {}, -5), Named("o_mid")},
                          {InstanceAt(0, 100001), InstanceAt(1, 100002), InstanceAt(2, 100003), InstanceAt(0, 100004)}));
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100002, 100003, 100001, 100004}));
    CInstance* a = Instance_CreateDepth(2, 0, 0, 0, nullptr);
    CInstance* b = Instance_CreateDepth(2, 0, 0, 0, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100002, 100003, a->id, b->id, 100001, 100004}));
    // A depth written by a script takes effect after the stage.
    CInstance* front = static_cast<CInstance*>(Instance_FindById(100002));
    front->depth = 20;
    PendingList_AddOnce(g_DepthChangedList, front);
    Run_ProcessPendingInstances();
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{100003, a->id, b->id, 100001, 100004, 100002}));
}

TEST_F(RoomLifetime, AnInstanceDestroyedInItsOwnCreateStaysUntilTheSweep) {
    int32_t create = On("kiv_Object_o_a_Create_0", [&](CInstance* self, CInstance*) {
        Log("create", self);
        Instance_Destroy(self);
        Log("after destroy", self);
    });
    ASSERT_TRUE(StartWith({Named("o_a", {{EVENT_CREATE, 0, create},
                                         {EVENT_DESTROY, 0, Logs("kiv_Object_o_a_Destroy_0", "destroy")},
                                         {EVENT_STEP, 0, Logs("kiv_Object_o_a_Step_0", "step")}})},
                          {}));
    CInstance* inst = Instance_CreateDepth(0, 0, 0, 0, nullptr);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(trace, (Trace{"create o_a 100101", "destroy o_a 100101", "after destroy o_a 100101"}));
    EXPECT_TRUE(inst->instanceFlags & INSTANCE_MARKED);
    EXPECT_EQ(g_RunRoom->active.count, 1);
    RunFrames(1);  // skipped by the step, removed by the draw stage's sweep
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_EQ(g_RunRoom->active.count, 0);
    EXPECT_EQ(Instance_FindById(100101), nullptr);
}

TEST_F(RoomLifetime, ChangingObjectWithEventsRunsTheOldEndAndTheNewStart) {
    ASSERT_TRUE(StartWith({Named("o_old", {{EVENT_DESTROY, 0, Logs("kiv_Object_o_old_Destroy_0", "destroy")},
                                           {EVENT_CLEANUP, 0, Logs("kiv_Object_o_old_CleanUp_0", "cleanup")}}),
                           Named("o_new", {{EVENT_PRECREATE, 0, Logs("kiv_Object_o_new_PreCreate_0", "precreate")},
                                           {EVENT_CREATE, 0, Logs("kiv_Object_o_new_Create_0", "create")},
                                           {EVENT_STEP, 0, Logs("kiv_Object_o_new_Step_0", "step")}})},
                          {InstanceAt(0, 100001)}));
    CInstance* inst = static_cast<CInstance*>(Instance_FindById(100001));
    Instance_Change(inst, 1, true);
    EXPECT_EQ(trace, (Trace{"destroy o_old 100001", "cleanup o_old 100001", "precreate o_new 100001",
                            "create o_new 100001"}));
    // Until the stage ends the instance waits in the object-changed list;
    // object targets still find it there.
    std::vector<QVObjectBase*> found;
    Target_GatherInstances(1, found);
    EXPECT_EQ(found, (std::vector<QVObjectBase*>{inst}));
    Run_ProcessPendingInstances();
    EXPECT_EQ(Object_Get(1)->ownInstances.count, 1);
    EXPECT_EQ(Object_Get(0)->ownInstances.count, 0);
    trace.clear();
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"step o_new 100001"}));
    Instance_Change(inst, 7, true);
    EXPECT_EQ(errors().last(), "Asking to change into non-existing object: 7");
    Instance_Change(g_GlobalObject, 1, true);
    EXPECT_EQ(errors().last(), "not an instance");
}

TEST_F(RoomLifetime, DeactivatedInstancesLeaveTheStagesAndComeBack) {
    ASSERT_TRUE(StartWith({Named("o_a", {{EVENT_STEP, 0, Logs("kiv_Object_o_a_Step_0", "step")}})},
                          {InstanceAt(0, 100001), InstanceAt(0, 100002)}));
    CInstance* a = static_cast<CInstance*>(Instance_FindById(100001));
    Instance_Deactivate(a);
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"step o_a 100002"}));
    EXPECT_EQ(g_RunRoom->active.count, 1);
    EXPECT_EQ(g_RunRoom->deactivated.count, 1);
    EXPECT_TRUE(a->instanceFlags & INSTANCE_DEACTIVATED);
    trace.clear();
    Instance_Activate(a);
    Run_ProcessPendingInstances();
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"step o_a 100002", "step o_a 100001"}));  // re-joined behind its equal
    EXPECT_EQ(g_RunRoom->deactivated.count, 0);
}

TEST_F(RoomLifetime, OutsideRoomFiresOncePerExitAndBoundaryEveryStep) {
    int32_t step = On("kiv_Object_o_a_Step_0", [](CInstance* self, CInstance*) { self->x += 60; });
    ASSERT_TRUE(StartWith({Named("o_a", {{EVENT_STEP, 0, step},
                                         {EVENT_OTHER, OTHER_OUTSIDE_ROOM, Logs("kiv_Object_o_a_Other_0", "outside")},
                                         {EVENT_OTHER, OTHER_INTERSECT_BOUNDARY,
                                          Logs("kiv_Object_o_a_Other_1", "boundary")}})},
                          {InstanceAt(0, 100001, 50, 50)}));
    RunFrames(3);  // x: 110, 170, 230
    EXPECT_EQ(trace, (Trace{"outside o_a 100001", "boundary o_a 100001", "boundary o_a 100001",
                            "boundary o_a 100001"}));
    CInstance* a = static_cast<CInstance*>(Instance_FindById(100001));
    a->x = -100;  // back in, then out again on the next step
    trace.clear();
    RunFrames(2);  // x: -40 (outside still: no new event), 20 (inside)
    EXPECT_EQ(trace, (Trace{"boundary o_a 100001"}));
    RunFrames(1);  // x: 80, inside
    RunFrames(1);  // x: 140, out again
    EXPECT_EQ(trace, (Trace{"boundary o_a 100001", "outside o_a 100001", "boundary o_a 100001"}));
}

TEST_F(RoomLifetime, MotionAppliesFrictionGravityAndSpeedAfterTheStep) {
    int32_t create = On("kiv_Object_o_a_Create_0", [](CInstance* self, CInstance*) {
        Instance_SetHSpeed(self, 4);
        self->friction = 1;
    });
    ASSERT_TRUE(StartWith({Named("o_a", {{EVENT_CREATE, 0, create}})}, {InstanceAt(0, 100001, 10, 10)}));
    CInstance* a = static_cast<CInstance*>(Instance_FindById(100001));
    RunFrames(1);
    EXPECT_FLOAT_EQ(a->x, 13);  // speed 4 less friction 1
    EXPECT_FLOAT_EQ(a->xprevious, 10);
    RunFrames(5);
    EXPECT_FLOAT_EQ(a->x, 16);  // 13 + 2 + 1, then stopped
    EXPECT_EQ(a->speed, 0);
}
