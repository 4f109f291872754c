// Builtins that act on the calling instance, called with a struct as self
// or with no self: the error they raise, the result they give instead, and
// that neither the struct nor the room's instance changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Struct.h"
#include "runtime/values/Target.h"
#include "runtime/loop/Function_Event.h"
#include "runtime/builtins/Function_Instance.h"
#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/sprites/Sprite_Class.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace builtin_self_kind_test {

namespace {

using namespace DataWriter;

constexpr const char* kNotInstance = "current self is not an instance";

struct SelfCase {
    const char* name;
    std::vector<double> args;
    uint32_t resultKind;  // the result given instead
    double resultValue;
    bool errorWithoutSelf;  // false: no self is quietly nothing to do
};

const SelfCase kCases[] = {
    {"draw_self", {}, VALUE_UNDEFINED, 0, false},
    {"place_meeting", {10, 10, -3}, VALUE_BOOL, 0, true},
    {"move_snap", {8, 8}, VALUE_UNDEFINED, 0, true},
    {"mp_linear_step", {40, 40, 4, 0}, VALUE_BOOL, 0, true},
    {"instance_copy", {1}, VALUE_REAL, -1, true},
    {"alarm_get", {0}, VALUE_REAL, -1, false},
    {"alarm_set", {0, 5}, VALUE_UNDEFINED, 0, false},
};

class BuiltinSelfKindTest : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        DataFile f;
        Object o;
        o.name = "o_a";
        f.objects = {o};
        Instance i;
        i.object = 0;
        i.id = 100001;
        i.x = 10;
        i.y = 10;
        Room r;
        r.name = "rm";
        r.width = 100;
        r.height = 100;
        r.instances = {i};
        f.rooms = {r};
        f.header.roomOrder = {0};
        f.header.lastInstanceId = 100100;
        ASSERT_TRUE(Start(f));
        FunctionInstance_RegisterBuiltins();
        Collision_RegisterBuiltins();
        EventSpeed_RegisterBuiltins();
        Sprite_RegisterBuiltins();
        RoomDraw_RegisterBuiltins();
        inst_ = static_cast<CInstance*>(Instance_FindById(100001));
        ASSERT_NE(inst_, nullptr);
        Instance_SetAlarm(inst_, 0, 30);
        Struct_Create(&struct_);
        ObjectBase_SetMemberReal(struct_.obj, "hp", 7);
    }
    void TearDown() override {
        RValue_Free(&struct_);
        LoopGameTest::TearDown();
    }

    RValue Call(const SelfCase& c, CInstance* self) {
        BuiltinRoutine routine = nullptr;
        int32_t index = Function_Find(c.name);
        EXPECT_GE(index, 0) << c.name;
        int32_t reads = 0;
        Function_GetInfo(index, nullptr, &routine, nullptr, &reads);
        std::vector<RValue> args;
        for (double d : c.args) args.push_back(RValue_Real(d));
        RValue result = RValue_Undefined();
        if (routine) Function_CallRoutine(routine, reads, &result, self, inst_, (int)args.size(), args.data());
        return result;
    }
    CInstance* StructSelf() { return reinterpret_cast<CInstance*>(struct_.obj); }

    // The room's one instance and the struct are as SetUp left them.
    void ExpectUnchanged(const char* name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(g_RunRoom->active.count, 1);
        EXPECT_EQ(inst_->x, 10);
        EXPECT_EQ(inst_->y, 10);
        EXPECT_EQ(Instance_GetAlarm(inst_, 0), 30);
        EXPECT_EQ(struct_.obj->objectKind, OBJECT_KIND_STRUCT);
        ASSERT_NE(struct_.obj->members, nullptr);
        EXPECT_EQ(struct_.obj->members->Count(), 1);
        EXPECT_EQ(ObjectBase_GetMember(struct_.obj, "hp")->real, 7);
    }

    CInstance* inst_ = nullptr;
    RValue struct_ = RValue_Undefined();
};

}  // namespace

TEST_F(BuiltinSelfKindTest, AStructAsSelfIsAnErrorAndChangesNothing) {
    for (const SelfCase& c : kCases) {
        SCOPED_TRACE(c.name);
        size_t before = errors().messages().size();
        RValue r = Call(c, StructSelf());
        EXPECT_EQ(errors().messages().size(), before + 1);
        EXPECT_EQ(errors().last(), kNotInstance);
        EXPECT_EQ(r.kind, c.resultKind);
        if (c.resultKind != VALUE_UNDEFINED) {
            EXPECT_EQ(r.real, c.resultValue);
        }
        ExpectUnchanged(c.name);
    }
}

TEST_F(BuiltinSelfKindTest, NoSelfIsAnErrorOnlyWhereAnInstanceIsNeeded) {
    for (const SelfCase& c : kCases) {
        SCOPED_TRACE(c.name);
        size_t before = errors().messages().size();
        RValue r = Call(c, nullptr);
        if (c.errorWithoutSelf) {
            EXPECT_EQ(errors().messages().size(), before + 1);
            EXPECT_EQ(errors().last(), kNotInstance);
        } else {
            EXPECT_EQ(errors().messages().size(), before);
        }
        EXPECT_EQ(r.kind, c.resultKind);
        if (c.resultKind != VALUE_UNDEFINED) {
            EXPECT_EQ(r.real, c.resultValue);
        }
        ExpectUnchanged(c.name);
    }
}

}  // namespace builtin_self_kind_test
