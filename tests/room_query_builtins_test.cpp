// The collision builtins: argument conversion, instance references, noone,
// list variants and the motion-planning path check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/MotionPlanning.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "room_collision_world.h"
#include "support/ErrorCapture.h"

namespace {

class QueryBuiltinTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_.Start();
        Collision_RegisterBuiltins();
        CollisionWorldKit::BoxSprite(0, 10, 10);
        obj_ = CollisionWorldKit::AddObject(0);
        Collision_RebuildTree(true);
    }
    void TearDown() override {
        g_MotionPathHooks = MotionPathHooks();
        kit_.Stop();
    }

    RValue Call(const char* name, CInstance* self, std::vector<RValue> args) {
        BuiltinRoutine routine = nullptr;
        int32_t index = Function_Find(name);
        EXPECT_GE(index, 0) << name;
        int32_t reads = 0;
        Function_GetInfo(index, nullptr, &routine, nullptr, &reads);
        RValue result = RValue_Undefined();
        Function_CallRoutine(routine, reads, &result, self, nullptr, (int)args.size(), args.data());
        return result;
    }
    static RValue N(double d) { return RValue_Real(d); }

    CollisionWorldKit kit_;
    int32_t obj_ = 0;
};

}  // namespace

TEST_F(QueryBuiltinTest, InstancesComeBackAsReferencesAndNoneAsNoone) {
    CInstance* a = kit_.Add(obj_, 0, 0);
    CInstance* b = kit_.Add(obj_, 5, 0);
    RValue r = Call("collision_rectangle", a, {N(-1), N(-1), N(3), N(3), N(obj_), N(0), N(0)});
    EXPECT_EQ(r.kind, VALUE_REF);
    EXPECT_EQ(r.v32, a->id);
    r = Call("collision_rectangle", a, {N(-1), N(-1), N(3), N(3), N(obj_), N(0), N(1)});  // not me
    EXPECT_EQ(r.kind, VALUE_REAL);
    EXPECT_EQ(r.real, -4);
    // Self (-1) as a target is the caller's id; a reference works as a target.
    r = Call("instance_place", a, {N(0), N(0), N(-1)});
    EXPECT_EQ(r.real, -4);
    r = Call("place_meeting", a, {N(0), N(0), RValue_Ref(b->id, 0x7FF8000000000000ull)});
    EXPECT_EQ(r.kind, VALUE_BOOL);
    EXPECT_EQ(r.real, 1);
    EXPECT_EQ(Call("instance_number", a, {N(obj_)}).real, 2);
    EXPECT_EQ(Call("place_empty", a, {N(100), N(100)}).real, 1);  // the older two-argument form
    EXPECT_EQ(Call("position_empty", a, {N(7), N(3)}).real, 0);
}

TEST_F(QueryBuiltinTest, ListVariantsSortByDistanceWhenOrdered) {
    CInstance* far = kit_.Add(obj_, 45, 0);
    CInstance* near = kit_.Add(obj_, 2, 0);
    CInstance* mid = kit_.Add(obj_, 20, 0);
    int32_t list = DsList_Create();
    RValue r = Call("collision_rectangle_list",
                    nullptr, {N(0), N(0), N(60), N(5), N(COLLISION_TARGET_ALL), N(0), N(0), N(list), N(1)});
    EXPECT_EQ(r.real, 3);
    CDS_List* l = DsList_Lookup(list);
    ASSERT_EQ(l->Size(), 3);
    // Ordered by distance from the rectangle's centre (30, 2.5).
    EXPECT_EQ(l->GetItem(0)->v32, mid->id);
    EXPECT_EQ(l->GetItem(1)->v32, far->id);
    EXPECT_EQ(l->GetItem(2)->v32, near->id);
    ErrorCapture errors;
    r = Call("collision_point_list", nullptr, {N(5), N(5), N(obj_), N(0), N(0), N(list + 99), N(0)});
    EXPECT_EQ(errors.last(), "Data structure with index does not exist.");
    DsList_DestroyAt(list);
}

TEST_F(QueryBuiltinTest, MotionPathsMustExist) {
    CInstance* a = kit_.Add(obj_, 0, 0);
    ErrorCapture errors;
    RValue r = Call("mp_linear_path", a, {N(3), N(10), N(10), N(2), N(0)});
    EXPECT_EQ(r.real, 0);
    EXPECT_EQ(errors.last(), "Trying to assign to a non-existing path.");
    Call("mp_potential_settings", a, {N(45), N(0), N(2), N(0)});
    EXPECT_EQ(MotionPotential_Get().rotationStep, 1);
    EXPECT_EQ(MotionPotential_Get().maxRotation, 45);
    MotionPotential_Reset();
    r = Call("mp_linear_step", a, {N(0), N(8), N(4), N(0)});
    EXPECT_EQ(r.real, 0);
    EXPECT_EQ(a->y, 4);
}
