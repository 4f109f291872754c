// Instance and motion builtins on a running fixture game: creation with a
// struct and its failures, destruction and existence, finding, copying,
// changing object, activation and deactivation, and the motion builtins.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/values/Method.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Target.h"
#include "runtime/builtins/Function_Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace func_instance_builtins_test {

namespace {

using namespace DataWriter;

RValue* FuncInstanceMethodRoutine(QVObjectBase*, QVObjectBase*, RValue* result, int, RValue**) { return result; }

class FuncInstanceTest : public LoopGameTest {
protected:
    static Object Named(const std::string& name, std::vector<Event> events = {}, int32_t parent = -1) {
        Object o;
        o.name = name;
        o.events = std::move(events);
        o.parent = parent;
        return o;
    }
    bool StartWith(std::vector<Object> objects, std::vector<Instance> instances) {
        if (!StartOneRoom(std::move(objects), std::move(instances))) return false;
        FunctionInstance_RegisterBuiltins();
        FunctionInstance_RegisterMovedBuiltins();
        return true;
    }
    // Calls the latest registration of a name, so the builtins of this
    // family win over older ones of the same name.
    RValue Call(const char* name, std::vector<RValue> args, CInstance* self = nullptr, CInstance* other = nullptr) {
        BuiltinRoutine routine = nullptr;
        int32_t reads = 0;
        for (int32_t i = Function_Count() - 1; i >= 0 && !routine; --i) {
            const char* n = nullptr;
            BuiltinRoutine r = nullptr;
            Function_GetInfo(i, &n, &r, nullptr, &reads);
            if (std::string(n) == name) routine = r;
        }
        EXPECT_NE(routine, nullptr) << name;
        RValue result = RValue_Undefined();
        if (routine)
            Function_CallRoutine(routine, reads, &result, self, other ? other : self, (int)args.size(), args.data());
        return result;
    }
    static RValue N(double d) { return RValue_Real(d); }
    static CInstance* ById(int32_t id) { return static_cast<CInstance*>(Instance_FindById(id)); }
    static CInstance* FromRef(const RValue& r) { return r.kind == VALUE_REF ? ById(r.v32) : nullptr; }
    // Live instances of a target, counted through instance_find.
    static int32_t LiveCount(int32_t target) {
        int32_t n = 0;
        while (Instance_FindNth(nullptr, nullptr, target, n)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(FuncInstanceTest, CreateDepthReadsItsStructAndReportsFailures) {
    ASSERT_TRUE(StartWith({Named("o_a")}, {}));
    RValue vars = RValue_Undefined();
    Struct_Create(&vars);
    ObjectBase_SetMemberReal(vars.obj, "hp", 7);
    RValue bound = RValue_Undefined(), loose = RValue_Undefined();
    Method_Create(&bound, FuncInstanceMethodRoutine, vars.obj);
    Method_Create(&loose, FuncInstanceMethodRoutine, nullptr);
    ObjectBase_SetMemberValue(vars.obj, "own", &bound);
    ObjectBase_SetMemberValue(vars.obj, "free", &loose);

    RValue r = Call("instance_create_depth", {N(4), N(5), N(0), N(0), vars});
    CInstance* inst = FromRef(r);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->x, 4);
    EXPECT_TRUE(inst->instanceFlags & INSTANCE_CREATED);
    EXPECT_EQ(ObjectBase_GetMember(inst, "hp")->real, 7);
    // A method bound to the struct is bound to the new instance; another is shared.
    RValue* own = ObjectBase_GetMember(inst, "own");
    ASSERT_EQ(RValue_Kind(*own), VALUE_OBJECT);
    EXPECT_NE(own->obj, bound.obj);
    EXPECT_EQ(static_cast<CScriptRef*>(own->obj)->boundSelf.obj, inst);
    EXPECT_EQ(ObjectBase_GetMember(inst, "free")->obj, loose.obj);

    // A fifth argument of another kind is an error; the instance is made without it.
    r = Call("instance_create_depth", {N(0), N(0), N(0), N(0), N(5)});
    EXPECT_EQ(errors().last(), "argument 5 needs to be a struct");
    EXPECT_NE(FromRef(r), nullptr);
    // A missing object: the error, and a reference holding -1.
    r = Call("instance_create_depth", {N(0), N(0), N(0), N(42)});
    EXPECT_EQ(errors().last(), "Creating instance for non-existing object: 42");
    EXPECT_EQ(r.kind, VALUE_REF);
    EXPECT_EQ(r.v32, -1);
    RValue_Free(&bound);
    RValue_Free(&loose);
    RValue_Free(&vars);
}

TEST_F(FuncInstanceTest, CreateLayerFindsItsLayerByNameOrIdAndReportsMissingOnes) {
    int32_t create = Logs("kiv_Object_o_a_Create_0", "create");
    ASSERT_TRUE(StartWith({Named("o_a", {{EVENT_CREATE, 0, create}})}, {}));
    CLayer* layer = Layer_Create(g_RunRoom, 250, "Cards");
    ASSERT_NE(layer, nullptr);
    RValue name = RValue_Undefined();
    RValue_InitStringCopy(&name, "cards");
    CInstance* a = FromRef(Call("instance_create_layer", {N(3), N(4), name, N(0)}));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->depth, 250);
    EXPECT_EQ(trace, (std::vector<std::string>{"create o_a " + std::to_string(a->id)}));
    CInstance* b = FromRef(Call("instance_create_layer", {N(3), N(4), N(layer->id), N(0)}));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->layer, layer->id);

    RValue missing = RValue_Undefined();
    RValue_InitStringCopy(&missing, "100%s");
    RValue r = Call("instance_create_layer", {N(0), N(0), missing, N(0)});
    EXPECT_EQ(errors().last(), "instance_create_layer :: specified layer \"100%s\" does not exist");
    EXPECT_EQ(r.kind, VALUE_REF);
    EXPECT_EQ(r.v32, -4);
    testing::internal::CaptureStdout();
    r = Call("instance_create_layer", {N(0), N(0), N(layer->id + 999), N(0)});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Specified layer does not exist\n"), std::string::npos) << out;
    EXPECT_EQ(r.v32, -4);
    r = Call("instance_create_layer", {N(0), N(0), N(layer->id), N(7)});
    EXPECT_EQ(errors().last(), "Creating instance for non-existing object: 7");
    EXPECT_EQ(r.v32, -4);
    RValue_Free(&name);
    RValue_Free(&missing);
}

TEST_F(FuncInstanceTest, DestroyRunsTheRightEventsAndExistsSeesOnlyLiveInstances) {
    int32_t destroy = Logs("kiv_Object_o_a_Destroy_0", "destroy");
    int32_t cleanup = Logs("kiv_Object_o_a_CleanUp_0", "cleanup");
    ASSERT_TRUE(StartWith({Named("o_a", {{EVENT_DESTROY, 0, destroy}, {EVENT_CLEANUP, 0, cleanup}}), Named("o_b")},
                          {InstanceAt(0, 100001), InstanceAt(0, 100002), InstanceAt(1, 100003)}));
    CInstance* a = ById(100001);
    // Another instance by id, without the Destroy event: only Clean Up runs.
    Call("instance_destroy", {N(100002), N(0)}, a);
    EXPECT_EQ(trace, (std::vector<std::string>{"cleanup o_a 100002"}));
    EXPECT_EQ(Call("instance_exists", {N(100002)}, a).real, 0);
    EXPECT_EQ(Call("instance_exists", {N(0)}, a).real, 1);
    EXPECT_EQ(Call("instance_exists", {RValue_Ref(100003, INSTANCE_REF_TAG)}, a).real, 1);
    // Undefined is never an object index.
    EXPECT_EQ(Call("instance_exists", {RValue_Undefined()}, a).real, 0);
    EXPECT_EQ(Call("instance_exists", {N(-4)}, a).real, 0);
    // No argument: the caller, with its Destroy event.
    trace.clear();
    Call("instance_destroy", {}, a);
    EXPECT_EQ(trace, (std::vector<std::string>{"destroy o_a 100001", "cleanup o_a 100001"}));
    EXPECT_EQ(Call("instance_exists", {N(0)}, a).real, 0);
    EXPECT_EQ(Call("instance_exists", {N(-1)}, a).real, 0);
    EXPECT_TRUE(Direct_instance_exists(a, a, 1));
    EXPECT_FALSE(Direct_instance_exists_target(a, a, -1));
    // Destroying again runs nothing more.
    trace.clear();
    Call("instance_destroy", {N(0)}, a);
    EXPECT_TRUE(trace.empty());
}

TEST_F(FuncInstanceTest, FindCountsLiveInstancesOfTheObjectAndItsChildren) {
    ASSERT_TRUE(StartWith({Named("o_parent"), Named("o_child", {}, 0)},
                          {InstanceAt(0, 100001), InstanceAt(1, 100002), InstanceAt(0, 100003), InstanceAt(1, 100004)}));
    Instance_Destroy(ById(100001));
    Instance_Deactivate(ById(100002));
    RValue r = Call("instance_find", {N(0), N(0)});
    ASSERT_EQ(r.kind, VALUE_REF);
    int32_t first = r.v32;
    EXPECT_TRUE(first == 100003 || first == 100004) << first;
    r = Call("instance_find", {N(0), N(1)});
    ASSERT_EQ(r.kind, VALUE_REF);
    EXPECT_NE(r.v32, first);
    r = Call("instance_find", {N(0), N(2)});
    EXPECT_EQ(r.kind, VALUE_REAL);
    EXPECT_EQ(r.real, -4);
    EXPECT_EQ(Call("instance_find", {N(0), N(-1)}).real, -4);
    EXPECT_EQ(Call("instance_find", {N(-3), N(0)}).kind, VALUE_REF);
    // instance_id_get counts the active list whether live or not.
    EXPECT_EQ(Call("instance_id_get", {N(0)}).real, 100001);
    EXPECT_EQ(Call("instance_id_get", {N(4)}).real, -4);
    EXPECT_EQ(Call("instance_id_get", {N(-1)}).real, -4);
}

TEST_F(FuncInstanceTest, CopyTakesANewIdAndTheCallersState) {
    int32_t create = Logs("kiv_Object_o_a_Create_0", "create");
    ASSERT_TRUE(StartWith({Named("o_a", {{EVENT_CREATE, 0, create}})}, {InstanceAt(0, 100001, 30, 40)}));
    CInstance* a = ById(100001);
    ObjectBase_SetMemberReal(a, "hp", 3);
    a->hspeed = 2;
    trace.clear();
    RValue r = Call("instance_copy", {N(1)}, a);
    CInstance* copy = FromRef(r);
    ASSERT_NE(copy, nullptr);
    EXPECT_GT(copy->id, 100100);
    EXPECT_EQ(ById(100001), a);  // the caller keeps its id in the map
    EXPECT_EQ(copy->x, 30);
    EXPECT_EQ(copy->y, 40);
    EXPECT_EQ(copy->hspeed, 2);
    EXPECT_EQ(ObjectBase_GetMember(copy, "hp")->real, 3);
    EXPECT_EQ(trace, (std::vector<std::string>{"create o_a " + std::to_string(copy->id)}));
    EXPECT_EQ(LiveCount(0), 2);
    // Without events nothing runs.
    trace.clear();
    EXPECT_NE(FromRef(Call("instance_copy", {N(0)}, a)), nullptr);
    EXPECT_TRUE(trace.empty());
}

TEST_F(FuncInstanceTest, ChangeRunsTheOldEndAndTheNewStart) {
    int32_t destroyA = Logs("kiv_Object_o_a_Destroy_0", "destroy");
    int32_t createB = Logs("kiv_Object_o_b_Create_0", "create");
    ASSERT_TRUE(StartWith({Named("o_a", {{EVENT_DESTROY, 0, destroyA}}), Named("o_b", {{EVENT_CREATE, 0, createB}})},
                          {InstanceAt(0, 100001)}));
    CInstance* a = ById(100001);
    Call("instance_change", {N(1), N(1)}, a);
    EXPECT_EQ(trace, (std::vector<std::string>{"destroy o_a 100001", "create o_b 100001"}));
    EXPECT_EQ(a->objectIndex, 1);
    Call("instance_change", {N(9), N(1)}, a);
    EXPECT_EQ(errors().last(), "Asking to change into non-existing object: 9");
    EXPECT_EQ(a->objectIndex, 1);
}

TEST_F(FuncInstanceTest, RegionsDeactivateByBoxAndReactivateByPosition) {
    ASSERT_TRUE(StartWith({Named("o_a")}, {InstanceAt(0, 100001, 10, 10), InstanceAt(0, 100002, 50, 50), InstanceAt(0, 100003, 60, 60),
                                           InstanceAt(0, 100004, 90, 90)}));
    CInstance* caller = ById(100002);
    // Inside and not me: what touches the region goes, the caller stays.
    Call("instance_deactivate_region", {N(40), N(40), N(20), N(20), N(1), N(1)}, caller);
    EXPECT_TRUE(Instance_IsLive(caller));
    EXPECT_FALSE(Instance_IsLive(ById(100003)));  // on the region's corner
    EXPECT_TRUE(Instance_IsLive(ById(100001)));
    EXPECT_EQ(LiveCount(0), 3);
    Run_ProcessPendingInstances();
    // Outside: everything wholly outside the region goes.
    Call("instance_deactivate_region", {N(0), N(0), N(20), N(20), N(0), N(0)}, caller);
    EXPECT_FALSE(Instance_IsLive(caller));
    EXPECT_FALSE(Instance_IsLive(ById(100004)));
    EXPECT_TRUE(Instance_IsLive(ById(100001)));
    Run_ProcessPendingInstances();
    // Instances without a sprite come back by their position.
    Call("instance_activate_region", {N(55), N(55), N(40), N(40), N(1)});
    EXPECT_TRUE(Instance_IsLive(ById(100003)));
    EXPECT_TRUE(Instance_IsLive(ById(100004)));
    EXPECT_FALSE(Instance_IsLive(caller));
    Run_ProcessPendingInstances();
    EXPECT_EQ(Call("instance_exists", {N(100002)}).real, 0);
    Call("instance_activate_object", {N(100002)});
    EXPECT_EQ(Call("instance_exists", {N(100002)}).real, 1);
}

TEST_F(FuncInstanceTest, DeactivateAllKeepsTheCallerAndActivationFollowsTheObjectTree) {
    ASSERT_TRUE(StartWith({Named("o_parent"), Named("o_child", {}, 0), Named("o_other")},
                          {InstanceAt(0, 100001), InstanceAt(1, 100002), InstanceAt(2, 100003)}));
    CInstance* caller = ById(100003);
    Call("instance_deactivate_all", {N(1)}, caller);
    EXPECT_TRUE(Instance_IsLive(caller));
    EXPECT_EQ(LiveCount(-3), 1);
    Run_ProcessPendingInstances();
    EXPECT_EQ(g_RunRoom->deactivated.count, 2);
    // The parent's index re-activates the child too.
    Call("instance_activate_object", {N(0)});
    EXPECT_TRUE(Instance_IsLive(ById(100001)));
    EXPECT_TRUE(Instance_IsLive(ById(100002)));
    Run_ProcessPendingInstances();
    EXPECT_EQ(g_RunRoom->deactivated.count, 0);
    Call("instance_deactivate_object", {N(1)}, caller);
    EXPECT_FALSE(Instance_IsLive(ById(100002)));
    EXPECT_TRUE(Instance_IsLive(ById(100001)));
    Call("instance_activate_all", {});
    EXPECT_TRUE(Instance_IsLive(ById(100002)));
}

TEST_F(FuncInstanceTest, MotionBuiltinsChangeTheCallersMotionAndPlace) {
    ASSERT_TRUE(StartWith({Named("o_a")}, {InstanceAt(0, 100001, 50, 50)}));
    CInstance* a = ById(100001);
    Call("motion_add", {N(90), N(2)}, a);
    EXPECT_NEAR(a->vspeed, -2, 1e-5);
    EXPECT_NEAR(a->hspeed, 0, 1e-5);
    EXPECT_NEAR(a->speed, 2, 1e-5);
    Call("motion_set", {N(-90), N(3)}, a);
    EXPECT_NEAR(a->direction, 270, 1e-4);
    EXPECT_NEAR(a->vspeed, 3, 1e-5);

    // Wrapping in the 100-wide room.
    Instance_SetPosition(a, -1, 50);
    Call("move_wrap", {N(1), N(0), N(0)}, a);
    EXPECT_EQ(a->x, 99);
    Instance_SetPosition(a, 50, 105);
    Call("move_wrap", {N(1), N(1), N(10)}, a);
    EXPECT_EQ(a->y, 105);  // within the margin
    Call("move_wrap", {N(1), N(1), N(2)}, a);
    EXPECT_EQ(a->y, 1);

    for (int i = 0; i < 5; ++i) {
        Call("move_random", {N(32), N(32)}, a);
        EXPECT_EQ(std::fmod(a->x, 32.0f), 0.0f);
        EXPECT_EQ(std::fmod(a->y, 32.0f), 0.0f);
        EXPECT_GE(a->x, 0);
        EXPECT_LT(a->x, 100);
    }
    // A path that does not exist leaves the caller without one.
    Call("path_start", {N(3), N(2), N(0), N(1)}, a);
    EXPECT_EQ(Instance_GetPathState(a)->pathIndex, -1);
    Call("path_end", {}, a);
    EXPECT_EQ(Instance_GetPathState(a)->pathIndex, -1);
    // Without an instance nothing happens.
    Call("motion_set", {N(0), N(1)}, nullptr);
}

}  // namespace func_instance_builtins_test
