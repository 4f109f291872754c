// Event dispatch: inherited events and event_inherited, user events, the
// nesting limit, and what runs while a room change is pending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Target.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace run_loop_dispatch_test {

namespace {

using namespace DataWriter;
using Trace = std::vector<std::string>;

class LoopDispatch : public LoopGameTest {
protected:
    // The event_object builtin variable as scripts read it.
    int EventObject(CInstance* self) {
        RValue out = RValue_Undefined();
        EXPECT_TRUE(Variable_GetBuiltin(self, Variable_FindBuiltin("event_object"), ARRAY_INDEX_WHOLE, &out));
        int v = (int)RValue_ToReal(&out);
        RValue_Free(&out);
        return v;
    }
    int32_t Tracer(const std::string& name, const std::string& what, bool inherit) {
        return On(name, [this, what, inherit](CInstance* self, CInstance*) {
            trace.push_back(what + " event_object=" + std::to_string(EventObject(self)));
            if (inherit) Call("event_inherited", {}, self);
        });
    }
    static Instance At(int32_t object, int32_t id) {
        Instance i;
        i.object = object;
        i.id = id;
        return i;
    }
};

}  // namespace

TEST_F(LoopDispatch, InheritedEventsReportTheirDefinerAndEventInheritedClimbsOneLevelEachTime) {
    DataFile f;
    Object parent, child, grand, heir;
    parent.name = "o_parent";
    parent.events = {{EVENT_STEP, 0, Tracer("kiv_Object_o_parent_Step_0", "parent", true)}};
    child.name = "o_child";
    child.parent = 0;
    child.events = {{EVENT_STEP, 0, Tracer("kiv_Object_o_child_Step_0", "child", true)}};
    grand.name = "o_grand";
    grand.parent = 1;
    grand.events = {{EVENT_STEP, 0, Tracer("kiv_Object_o_grand_Step_0", "grand", true)}};
    heir.name = "o_heir";
    heir.parent = 0;
    f.objects = {parent, child, grand, heir};
    Room r;
    r.name = "rm";
    r.instances = {At(2, 100001), At(3, 100002)};
    f.rooms = {r};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    RunFrames(1);
    // The parent's own event_inherited finds no grandparent: nothing more runs.
    EXPECT_EQ(trace, (Trace{"grand event_object=2", "child event_object=1", "parent event_object=0",
                            "parent event_object=0"}));
    EXPECT_EQ(g_CurrentEvent.object, -1);  // restored after the stage
}

TEST_F(LoopDispatch, UserEventsAreOtherTenAndUp) {
    DataFile f;
    Object a;
    a.name = "o_a";
    int32_t create = On("kiv_Object_o_a_Create_0", [this](CInstance* self, CInstance*) {
        Call("event_user", {RValue_Real(3)}, self);
        Call("event_perform", {RValue_Real(EVENT_OTHER), RValue_Real(OTHER_USER0)}, self);
    });
    a.events = {{EVENT_CREATE, 0, create},
                {EVENT_OTHER, OTHER_USER0 + 3, Logs("kiv_Object_o_a_Other_13", "user3")},
                {EVENT_OTHER, OTHER_USER0, Logs("kiv_Object_o_a_Other_10", "user0")}};
    f.objects = {a};
    Room r;
    r.name = "rm";
    r.instances = {At(0, 100001)};
    f.rooms = {r};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    EXPECT_EQ(trace, (Trace{"user3 o_a 100001", "user0 o_a 100001"}));
}

TEST_F(LoopDispatch, NestingBeyondThirtyTwoEventsIsRefusedWithItsMessage) {
    DataFile f;
    Object chain;
    chain.name = "o_chain";
    int creates = 0;
    int32_t create = On("kiv_Object_o_chain_Create_0", [&](CInstance* self, CInstance*) {
        ++creates;
        Call("instance_create_depth", {RValue_Real(0), RValue_Real(0), RValue_Real(0), RValue_Real(0)}, self);
    });
    chain.events = {{EVENT_CREATE, 0, create}};
    f.objects = {chain};
    Room r;
    r.name = "rm";
    r.instances = {At(0, 100001)};
    f.rooms = {r};
    f.header.roomOrder = {0};
    f.header.lastInstanceId = 100001;
    ASSERT_TRUE(Start(f));
    EXPECT_EQ(creates, EVENT_DEPTH_LIMIT);
    int refused = 0;
    for (const std::string& m : errors().messages())
        refused += m == "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting";
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(g_EventDepth, 0);
    EXPECT_EQ(g_RunRoom->active.count, EVENT_DEPTH_LIMIT + 1);
}

TEST_F(LoopDispatch, PendingRoomChangeLetsOnlyPersistentInstancesAndCleanUpThrough) {
    DataFile f;
    Object keep, local;
    keep.name = "o_keep";
    keep.persistent = true;
    keep.events = {{EVENT_ALARM, 0, Logs("kiv_Object_o_keep_Alarm_0", "alarm")},
                   {EVENT_STEP, 0, Logs("kiv_Object_o_keep_Step_0", "step")}};
    local.name = "o_local";
    local.events = {{EVENT_ALARM, 0, Logs("kiv_Object_o_local_Alarm_0", "alarm")},
                    {EVENT_CLEANUP, 0, Logs("kiv_Object_o_local_CleanUp_0", "cleanup")}};
    f.objects = {keep, local};
    Room r;
    r.name = "rm";
    r.instances = {At(0, 100001), At(1, 100002)};
    Room other;
    other.name = "rm_other";
    f.rooms = {r, other};
    f.header.roomOrder = {0, 1};
    ASSERT_TRUE(Start(f));
    CInstance* k = static_cast<CInstance*>(Instance_FindById(100001));
    CInstance* l = static_cast<CInstance*>(Instance_FindById(100002));
    ASSERT_TRUE(k && l);
    PendingRoom = 1;
    for (CInstance* i : {k, l}) {
        Event_Perform(i, i, EVENT_ALARM, 0);
        Event_Perform(i, i, EVENT_STEP, 0);  // not one of the kinds that pass
        Event_Perform(i, i, EVENT_CLEANUP, 0);
    }
    EXPECT_EQ(trace, (Trace{"alarm o_keep 100001", "cleanup o_local 100002"}));
    PendingRoom = PENDING_NONE;
}

TEST_F(LoopDispatch, DispatchOnSomethingThatIsNotAnInstanceIsAnError) {
    DataFile f;
    Object a;
    a.name = "o_a";
    f.objects = {a};
    Room r;
    r.name = "rm";
    f.rooms = {r};
    f.header.roomOrder = {0};
    ASSERT_TRUE(Start(f));
    PerformEvent(g_GlobalObject, g_GlobalObject, 0, EVENT_CREATE, 0);
    EXPECT_EQ(errors().last(), "Attempt to dispatch event on non-instance object");
    g_CurrentEvent.object = 57;  // no such object
    Event_Inherited(nullptr, nullptr);
    EXPECT_EQ(errors().last(), "Attempt to dispatch event on non-instance object");
    g_CurrentEvent = CurrentEvent();
}

}  // namespace run_loop_dispatch_test
