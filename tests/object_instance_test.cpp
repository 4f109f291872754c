// Instances: defaults, motion coupling, alarms, activation lists, copies, and
// the builtin-variable table read and written on them.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/SharedString.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/BuiltinTable.h"
#include "support/RuntimeFixture.h"

namespace {

class InstanceTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Variable_InitBuiltins();
        g_ActivationChangedList.clear();
        g_DepthChangedList.clear();
    }
    void TearDown() override {
        Instance_ResetSharedPrototype();
        RuntimeTest::TearDown();
    }
    CInstance* Make(float x = 10, float y = 20, int32_t id = 100001) {
        return new CInstance(x, y, id, -1, false);
    }
    double Get(CInstance* inst, const char* name, int32_t index = 0) {
        RValue out;
        EXPECT_TRUE(Variable_GetBuiltin(reinterpret_cast<CInstance*>(inst), Variable_FindBuiltin(name), index, &out))
            << name;
        double d = RValue_Kind(out) == VALUE_REAL ? out.real : NAN;
        RValue_Free(&out);
        return d;
    }
    bool Set(CInstance* inst, const char* name, double v, int32_t index = 0) {
        RValue r = RValue_Real(v);
        return Variable_SetBuiltin(reinterpret_cast<CInstance*>(inst), Variable_FindBuiltin(name), index, &r);
    }
};

}  // namespace

TEST_F(InstanceTest, NewInstanceDefaults) {
    CInstance* i = Make();
    EXPECT_EQ(i->objectKind, OBJECT_KIND_INSTANCE);
    EXPECT_EQ(i->objectIndex, 0);  // object -1 reads as 0, with no object
    EXPECT_EQ(i->object, nullptr);
    EXPECT_EQ(i->direction, 0);
    EXPECT_EQ(i->gravity_direction, 270);
    EXPECT_EQ(i->image_blend, 0xFFFFFFu);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_DRAWN_BY_SEQUENCE);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_SIMPLE_DRAW);
    for (int a = 0; a < 12; ++a) EXPECT_EQ(i->alarms[a], -1);
    EXPECT_EQ(i->xstart, 10);
    EXPECT_EQ(i->yprevious, 20);
    EXPECT_STREQ(i->prototype->className, "[[Instance]]");
    EXPECT_EQ(Instance_GetAlarm(i, 12), -1);
    Instance_SetAlarm(i, 12, 5);
    for (int a = 0; a < 12; ++a) EXPECT_EQ(i->alarms[a], -1);
}

TEST_F(InstanceTest, MotionCoupling) {
    CInstance* i = Make();
    Instance_SetHSpeed(i, 3);
    Instance_SetVSpeed(i, 4);
    EXPECT_FLOAT_EQ(i->speed, 5);
    EXPECT_NEAR(i->direction, 306.8699f, 1e-3);
    Instance_SetHSpeed(i, 0);
    Instance_SetVSpeed(i, -2);
    EXPECT_EQ(i->direction, 90);
    EXPECT_EQ(i->speed, 2);
    Instance_SetDirection(i, -90);
    EXPECT_EQ(i->direction, 270);
    EXPECT_EQ(i->hspeed, 0);  // snapped
    EXPECT_EQ(i->vspeed, 2);

    struct {
        float speed, friction, expected;
    } friction[] = {{0.5f, 1, 0}, {3, 1, 2}, {-3, 1, -2}};
    for (auto& c : friction) {
        i->speed = c.speed;
        i->friction = c.friction;
        i->gravity = 0;
        Instance_ApplyFrictionAndGravity(i);
        EXPECT_FLOAT_EQ(i->speed, c.expected);
    }
    i->friction = 0;
    i->hspeed = i->vspeed = i->speed = 0;
    i->gravity = 1;
    Instance_ApplyFrictionAndGravity(i);
    EXPECT_FLOAT_EQ(i->vspeed, 1);  // sin 270 degrees is -1
    Instance_ApplyFrictionAndGravity(i);
    EXPECT_FLOAT_EQ(i->vspeed, 2);
}

TEST_F(InstanceTest, DeactivatingTwiceListsOnce) {
    CInstance* i = Make();
    Instance_Deactivate(i);
    Instance_Deactivate(i);
    EXPECT_EQ(g_ActivationChangedList.size(), 1u);
    EXPECT_TRUE(i->instanceFlags & INSTANCE_DEACTIVATE_REQUEST);
    Instance_RemoveFromPendingLists(i);
    EXPECT_TRUE(g_ActivationChangedList.empty());
}

TEST_F(InstanceTest, CopiesOwnTheirMembers) {
    CInstance* src = Make();
    RValue s;
    RValue_InitStringCopy(&s, "torch");
    int32_t item = Id("item");
    Variable_SetOnObject(src, item, ARRAY_INDEX_WHOLE, &s);
    RValue_Free(&s);
    CInstance* copy = Make(0, 0, 100002);
    Instance_CopyFrom(copy, src, false);
    EXPECT_EQ(copy->id, src->id);
    RValue other;
    RValue_InitStringCopy(&other, "rope");
    Variable_SetOnObject(copy, item, ARRAY_INDEX_WHOLE, &other);
    RValue_Free(&other);
    RValue out;
    Variable_GetFromObject(src, item, ARRAY_INDEX_WHOLE, &out, false, false);
    EXPECT_STREQ(RValue_Text(&out), "torch");
    RValue_Free(&out);
}

TEST_F(InstanceTest, BuiltinTableShape) {
    EXPECT_EQ(Variable_BuiltinCount(), BUILTIN_TABLE_COUNT);
    EXPECT_EQ(g_BuiltinInstanceBoundary, BUILTIN_INSTANCE_COUNT);
    struct {
        const char* name;
        int32_t index;
    } fixed[] = {{"x", 0}, {"alarm", 16}, {"drawn_by_sequence", 90}, {"argument_relative", 91},
                 {"argument0", 93}, {"room", 116}, {"audio_bus_main", 209}, {"os_type", 210},
                 {"rollback_api_server", 221}};
    for (auto& f : fixed) EXPECT_EQ(Variable_FindBuiltin(f.name), f.index) << f.name;
    int readOnly = 0;
    for (int32_t i = 0; i < Variable_BuiltinCount(); ++i)
        if (!Variable_BuiltinEntry(i)->settable) ++readOnly;
    EXPECT_EQ(readOnly, 89);
}

TEST_F(InstanceTest, InstanceVariablesThroughTheTable) {
    CInstance* i = Make();
    EXPECT_TRUE(Set(i, "direction", -90));
    EXPECT_EQ(Get(i, "direction"), 270);
    EXPECT_TRUE(Set(i, "alarm", 7, 12));  // an index outside 0..11 is alarm 0
    EXPECT_EQ(i->alarms[0], 7);
    EXPECT_EQ(Get(i, "alarm", 12), 7);
    EXPECT_TRUE(Set(i, "visible", 0.4));
    EXPECT_EQ(Get(i, "visible"), 0);
    EXPECT_TRUE(Set(i, "visible", -1));
    EXPECT_EQ(Get(i, "visible"), 1);
    EXPECT_TRUE(Set(i, "timeline_running", -1));
    EXPECT_EQ(Get(i, "timeline_running"), 0);
    EXPECT_EQ(Get(i, "timeline_speed"), -1);  // no path or timeline record yet
    EXPECT_EQ(Get(i, "path_scale"), 0);
    EXPECT_TRUE(Set(i, "image_single", -1));
    EXPECT_EQ(i->image_speed, 1);
    EXPECT_FALSE(Set(i, "object_index", 3));  // read-only
    EXPECT_TRUE(Set(i, "depth", 5));
    EXPECT_TRUE(Set(i, "depth", 6));
    EXPECT_EQ(g_DepthChangedList.size(), 1u);
    EXPECT_TRUE(Set(i, "layer", 12345));
    EXPECT_EQ(Get(i, "layer"), -1);

    RValue id;
    Variable_GetBuiltin(reinterpret_cast<CInstance*>(i), Variable_FindBuiltin("id"), 0, &id);
    EXPECT_EQ(RValue_Kind(id), (uint32_t)VALUE_REF);
    EXPECT_EQ(id.v32, 100001);

    // On a struct, x is an ordinary member.
    QVObjectBase* s = Struct_New();
    RValue three = RValue_Real(3);
    EXPECT_TRUE(Variable_SetOnObject(s, Variable_FindBuiltin("x"), ARRAY_INDEX_WHOLE, &three));
    EXPECT_EQ(ObjectBase_FindSlot(s, Variable_FindBuiltin("x"))->real, 3);
}

TEST_F(InstanceTest, ArgumentVariables) {
    RValue a = RValue_Real(1), b = RValue_Real(2);
    RValue* args[2] = {&a, &b};
    ScriptArgumentsScope scope(args, 2);
    RValue out;
    EXPECT_TRUE(Variable_GetBuiltin(nullptr, Variable_FindBuiltin("argument3"), ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(RValue_Kind(out), (uint32_t)VALUE_UNDEFINED);
    EXPECT_TRUE(Variable_GetBuiltin(nullptr, Variable_FindBuiltin("argument1"), ARRAY_INDEX_WHOLE, &out));
    EXPECT_EQ(out.real, 2);
    EXPECT_THROW(Variable_GetBuiltin(nullptr, Variable_FindBuiltin("argument"), 3, &out), QVKIVException);
    RValue nine = RValue_Real(9);
    EXPECT_TRUE(Variable_SetBuiltin(nullptr, Variable_FindBuiltin("argument"), 20, &nine));
    EXPECT_EQ(a.real, 9);  // index above 15 writes argument 0
    EXPECT_TRUE(Variable_GetBuiltin(nullptr, Variable_FindBuiltin("argument_count"), 0, &out));
    EXPECT_EQ(out.real, 2);

    // Globals that no module answers yet keep what was written.
    RValue colour = RValue_Real(0x123456);
    Variable_SetBuiltin(nullptr, Variable_FindBuiltin("score"), 0, &colour);
    Variable_GetBuiltin(nullptr, Variable_FindBuiltin("score"), 0, &out);
    EXPECT_EQ(out.real, 0x123456);
}
