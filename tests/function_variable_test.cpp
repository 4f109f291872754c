// Variable builtins on globals, structs and instances: existence, reads and
// writes by name, the pre/post writes, member lists and removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/RobinHoodMap.h"

#include "runtime/values/Struct.h"
#include "runtime/builtins/Function_Variable.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/BuiltinTable.h"
#include "support/ErrorCapture.h"
#include "support/RuntimeFixture.h"
#include "support/ValueCall.h"

namespace {

class VariableBuiltinTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Variable_InitBuiltins();
        Variable_RegisterBuiltins();
    }
    void TearDown() override {
        Instance_ResetSharedPrototype();
        RuntimeTest::TearDown();
    }
    static Val NewStruct() {
        Val s;
        Struct_Create(&s.v);
        return s;
    }
};

TEST_F(VariableBuiltinTest, Globals) {
    EXPECT_EQ(Call("variable_global_exists", {Val("lantern_oil")}).kind(), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(Call("variable_global_exists", {Val("lantern_oil")}).real(), 0);
    Call("variable_global_set", {Val("lantern_oil"), Val(7)});
    EXPECT_EQ(Call("variable_global_exists", {Val("lantern_oil")}).real(), 1);
    EXPECT_EQ(Call("variable_global_get", {Val("lantern_oil")}).real(), 7);
    EXPECT_EQ(Call("variable_global_get", {Val("x")}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(Call("variable_global_get", {Val("never_named")}).kind(), (uint32_t)VALUE_UNDEFINED);
    ErrorCapture errors;
    Call("variable_global_set", {Val("@@secret"), Val(1)});
    EXPECT_EQ(errors.last(), "illegal to use internal names (names that start with @@)");
}

TEST_F(VariableBuiltinTest, StructMembers) {
    Val s = NewStruct();
    EXPECT_EQ(Call("variable_struct_names_count", {s}).real(), 0);
    EXPECT_EQ(Call("variable_struct_get_names", {s}).length(), 0);
    Call("variable_struct_set", {s, Val("n"), Val(4)});
    EXPECT_EQ(Call("variable_struct_set_post", {s, Val("n"), Val(5)}).real(), 4);
    EXPECT_EQ(Call("variable_struct_get", {s, Val("n")}).real(), 5);
    EXPECT_EQ(Call("variable_struct_set_pre", {s, Val("n"), Val(6)}).real(), 6);
    for (const char* m : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
        Call("variable_struct_set", {s, Val(m), Val(m)});
    EXPECT_EQ(Call("variable_struct_names_count", {s}).real(), 10);
    Val names = Call("variable_struct_get_names", {s});
    EXPECT_EQ(names.length(), 10);

    Call("variable_struct_remove", {s, Val("a")});
    EXPECT_EQ(Call("variable_struct_exists", {s, Val("a")}).real(), 0);
    for (const char* m : {"b", "c", "d", "e", "f", "g", "h", "i"}) {
        EXPECT_EQ(Call("variable_struct_exists", {s, Val(m)}).real(), 1) << m;
        EXPECT_EQ(Call("variable_struct_get", {s, Val(m)}).str(), m);
    }
    EXPECT_EQ(Call("variable_struct_names_count", {s}).real(), 9);
    Call("variable_struct_remove", {s, Val("not_there")});

    // A number that names no instance: no holder.
    EXPECT_EQ(Call("variable_instance_names_count", {Val(123456)}).real(), -1);
    EXPECT_EQ(Call("variable_instance_get_names", {Val(123456)}).length(), 0);
    EXPECT_EQ(Call("variable_instance_get", {Val(123456), Val("n")}).kind(), (uint32_t)VALUE_UNDEFINED);
}

// Members set, written again and removed by name well past what a struct
// keeps in itself, and back: after every step the names come in the order
// of the runner's Robin-Hood map keyed by their ids, every member reads the
// text last written, and the count agrees.
TEST_F(VariableBuiltinTest, StructMembersPastTheStructsOwnRoomAndBack) {
    Val s = NewStruct();
    // The model holds the number of the text last written (its buckets are
    // plain memory).
    RobinHoodMap<int32_t, int, IntKeyHash> model;
    auto text = [](int n) { return "text " + std::to_string(n); };
    auto name = [](int i) { return "m" + std::to_string(i); };
    auto set = [&](int i, int n) {
        Call("variable_struct_set", {s, Val(name(i)), Val(text(n))});
        int32_t id = Variable_FindSlotIdForName(name(i).c_str());
        if (int* held = model.Lookup(id)) *held = n;
        else model.Insert(id, n);
    };
    auto remove = [&](int i) {
        Call("variable_struct_remove", {s, Val(name(i))});
        model.Remove(Variable_FindSlotIdForName(name(i).c_str()));
    };
    struct Step {
        const char* what;
        int from, to;  // members m<from> .. m<to>
    } steps[] = {
        {"set", 0, 3},  {"set", 4, 5},   {"remove", 5, 5}, {"set", 5, 30}, {"write", 0, 30},
        {"remove", 2, 28}, {"set", 10, 12}, {"remove", 0, 30}, {"set", 7, 9},
    };
    int written = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.what) + " " + std::to_string(step.from) + ".." + std::to_string(step.to));
        for (int i = step.from; i <= step.to; ++i) {
            if (std::string(step.what) == "remove") remove(i);
            else if (std::string(step.what) == "set" || model.Lookup(Variable_FindSlotIdForName(name(i).c_str())))
                set(i, ++written);
        }
        std::vector<std::string> want, got;
        model.ForEach([&](int32_t id, int) { want.push_back(Variable_GetName(-1, id)); });
        Val names = Call("variable_struct_get_names", {s});
        for (int32_t k = 0; k < names.length(); ++k) got.push_back(RValue_Text(&names.at(k)));
        EXPECT_EQ(got, want);
        EXPECT_EQ(Call("variable_struct_names_count", {s}).real(), model.Count());
        model.ForEach([&](int32_t id, int n) {
            EXPECT_EQ(Call("variable_struct_get", {s, Val(Variable_GetName(-1, id))}).str(), text(n));
        });
    }
}

TEST_F(VariableBuiltinTest, InstanceVariablesThroughSelf) {
    CInstance* inst = new CInstance(3, 4, 100001, -1, false);
    Val self = Val(-1);
    EXPECT_EQ(CallWith(inst, "variable_instance_get", {self, Val("x")}).real(), 3);
    CallWith(inst, "variable_instance_set", {self, Val("clue_count"), Val(2)});
    EXPECT_EQ(CallWith(inst, "variable_instance_exists", {self, Val("clue_count")}).real(), 1);
    EXPECT_EQ(CallWith(inst, "variable_instance_get", {self, Val("clue_count")}).real(), 2);
    CallWith(inst, "variable_instance_set", {self, Val("y"), Val(9)});
    EXPECT_EQ(inst->y, 9);
    inst->instanceFlags |= INSTANCE_DEACTIVATE_REQUEST;  // not live: not counted
    EXPECT_EQ(CallWith(inst, "variable_instance_exists", {self, Val("clue_count")}).real(), 0);
    delete inst;
}

}  // namespace
