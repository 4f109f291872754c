// The collision builtins: argument conversion, instance references, noone,
// list variants and the motion-planning path check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/MotionPlanning.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/rooms/RoomsUpcalls.h"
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
        g_RoomsUpcalls = RoomsUpcalls();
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

// ---- Distances, snapping and changes at a point ----

TEST_F(QueryBuiltinTest, DistancesAreMeasuredFromTheCallersBox) {
    CInstance* a = kit_.Add(obj_, 0, 0);  // box 0..10 (unrounded)
    int32_t other = CollisionWorldKit::AddObject(0);
    struct Case {
        double x, y, want;
    } points[] = {{5, 5, 0}, {10, 10, 0}, {12, 5, 2}, {13, 14, 5}, {-3, -4, 5}};
    for (const Case& c : points)
        EXPECT_DOUBLE_EQ(Call("distance_to_point", a, {N(c.x), N(c.y)}).real, c.want) << c.x << "," << c.y;
    // Nothing else of the target: the caller never counts.
    EXPECT_EQ(Call("distance_to_object", a, {N(obj_)}).real, 1000000);
    EXPECT_EQ(Call("distance_to_object", a, {N(other)}).real, 1000000);
    kit_.Add(other, 40, 0);
    kit_.Add(other, 20, 0);  // box 20..30: 10 from 10
    EXPECT_DOUBLE_EQ(Call("distance_to_object", a, {N(other)}).real, 10);
    kit_.Add(other, 5, 5);  // overlaps
    EXPECT_DOUBLE_EQ(Call("distance_to_object", a, {N(COLLISION_TARGET_ALL)}).real, 0);
}

TEST_F(QueryBuiltinTest, PlaceSnappedTestsOnlyTheAxesAsked) {
    CInstance* a = kit_.Add(obj_, 32.0005f, 7);
    EXPECT_EQ(Call("place_snapped", a, {N(16), N(0)}).real, 1);
    EXPECT_EQ(Call("place_snapped", a, {N(16), N(16)}).real, 0);
    EXPECT_EQ(Call("place_snapped", a, {N(0), N(7)}).real, 1);
    EXPECT_EQ(Call("place_snapped", a, {N(10), N(0)}).real, 0);
}

TEST_F(QueryBuiltinTest, PositionChangeAndDestroyReachOnlyTheInstancesAtThePoint) {
    CInstance* hit = kit_.Add(obj_, 0, 0);
    CInstance* alsoHit = kit_.Add(obj_, 5, 5);
    CInstance* miss = kit_.Add(obj_, 50, 50);
    int32_t other = CollisionWorldKit::AddObject(0);
    {
        ErrorCapture errors;
        Call("position_change", nullptr, {N(7), N(7), N(999), N(0)});
        ASSERT_EQ(errors.messages().size(), 1u);
        EXPECT_EQ(errors.last(), "Asking to change into non-existing object: 999");
    }
    EXPECT_EQ(hit->objectIndex, obj_);
    Call("position_change", nullptr, {N(7), N(7), N(other), N(0)});
    EXPECT_EQ(hit->objectIndex, other);
    EXPECT_EQ(alsoHit->objectIndex, other);
    EXPECT_EQ(miss->objectIndex, obj_);

    Call("position_destroy", nullptr, {N(2), N(2)});
    EXPECT_TRUE(hit->instanceFlags & INSTANCE_MARKED);
    EXPECT_FALSE(alsoHit->instanceFlags & INSTANCE_MARKED);
    EXPECT_FALSE(miss->instanceFlags & INSTANCE_MARKED);
}
