// The bytecode interpreter: programs built with the assembler and run on
// code entries, compared with the value core's own operators.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Compare.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Target.h"
#include "runtime/datawriter/DataWriter_Code.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/interpreter/VM.h"
#include "runtime/interpreter/VMInternal.h"
#include "runtime/values/ValuesUpcalls.h"
#include "support/RuntimeFixture.h"

namespace {

std::vector<QVObjectBase*> g_VmVisited;
std::vector<QVObjectBase*> g_VmRoom;

void F_VmRecordSelf(RValue* result, CInstance* self, CInstance*, int, RValue*) {
    g_VmVisited.push_back((QVObjectBase*)self);
    *result = RValue_Real((double)g_VmVisited.size());
}

void F_VmSum(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    double s = 0;
    for (int i = 0; i < argc; ++i) s += RValue_ToReal(&args[i]);
    *result = RValue_Real(s);
}

// argc * 100, plus 10 and 1 for arguments 1 and 2 seen undefined.
void F_VmKinds(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    *result = RValue_Real(argc * 100 + (RValue_Kind(args[1]) == VALUE_UNDEFINED ? 10 : 0) +
                          (RValue_Kind(args[2]) == VALUE_UNDEFINED ? 1 : 0));
}

// Raises a script error, as a builtin given a bad argument does.
void F_VmRaise(RValue*, CInstance*, CInstance*, int, RValue*) { Error_Raise("vm_raise failed"); }

bool VmRoomInstances(std::vector<QVObjectBase*>& out) {
    out = g_VmRoom;
    return true;
}

std::string MessageOf(const QVKIVException& e) {
    RValue* m = e.value.obj ? ObjectBase_FindMember(e.value.obj, "message") : nullptr;
    return m ? RValue_Text(m) : std::string();
}

class VmTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Function_Add("vm_record_self", F_VmRecordSelf, -1, 0);
        Function_Add("vm_sum", F_VmSum, -1, 0);
        Function_Add("vm_raise", F_VmRaise, -1, 0);
        VM_Init();
        g_VmVisited.clear();
        g_VmRoom.clear();
        savedHooks_ = g_ValuesUpcalls;
        g_ValuesUpcalls.roomInstances = VmRoomInstances;
        g_VMMaxDepth = 10000;
        g_VMMaxNestedRuns = 200;
    }
    void TearDown() override {
        g_ValuesUpcalls = savedHooks_;
        g_VMStrings = nullptr;
        g_VMStringCount = 0;
        for (auto& p : programs_) VMBuffer_Release(&p->buffer);
        programs_.clear();
        RuntimeTest::TearDown();
    }

    struct Program {
        DataWriter::AssembledCode code;
        std::vector<uint8_t> bytes;
        VMBuffer buffer;
        std::unique_ptr<CCode> entry;
        std::vector<const char*> strings;
    };

    DataWriter::AssemblerNames Names() {
        DataWriter::AssemblerNames n;
        n.variable = [](const std::string& name) {
            if (name == "doom" || name == "funds" || name == "deck") return Variable_AddGlobalName(name.c_str());
            return Variable_SlotIdForName(name.c_str());
        };
        n.function = [](const std::string& name) {
            if (name.rfind("script:", 0) == 0) return 100000 + Script_FindIndexByName(("kiv_Script_" + name.substr(7)).c_str());
            return Function_Find(name.c_str());
        };
        return n;
    }

    // Assembles a program into a code entry; scripts are added to the table.
    CCode* Build(const std::string& name, const std::string& src, int declaredArgs = 0, bool script = false) {
        auto p = std::make_unique<Program>();
        p->code = DataWriter::Assemble(src, Names());
        EXPECT_EQ(p->code.error, "") << src;
        p->bytes = p->code.Bytes();
        p->buffer.code = p->bytes.data();
        p->buffer.length = (int32_t)p->bytes.size();
        p->entry = std::make_unique<CCode>(-1, 0);
        p->entry->bytecode = &p->buffer;
        p->entry->argumentCount = declaredArgs;
        p->entry->name = names_.emplace_back(std::make_unique<std::string>(name))->c_str();
        for (const std::string& s : p->code.strings) p->strings.push_back(s.c_str());
        if (!p->strings.empty()) {
            g_VMStrings = p->strings.data();
            g_VMStringCount = (int32_t)p->strings.size();
        }
        CCode* c = p->entry.get();
        if (script) Script_Add(("kiv_Script_" + name).c_str(), c, -1);
        programs_.push_back(std::move(p));
        return c;
    }

    // Builds a script that calls itself by name, its calls pointed at its own index.
    CCode* BuildRecursive(const std::string& name, const std::string& src, int declaredArgs);

    RValue Run(const std::string& src, QVObjectBase* self = nullptr, int argc = 0, RValue* args = nullptr,
               int declared = 0) {
        CCode* c = Build("test_code", src, declared);
        RValue r = RValue_Undefined();
        VM_Execute(c, self, nullptr, &r, nullptr, argc, args);
        return r;
    }

    // Runs (argc arguments, as many declared) and answers the result as "s
    // TEXT" for a string, else its kind and number, or "error MESSAGE".
    std::string Outcome(const std::string& src, RValue* args = nullptr, int argc = 0) {
        try {
            RValue r = Run(src, nullptr, argc, args, argc);
            std::string text = RValue_Kind(r) == VALUE_STRING ? std::string("s ") + RValue_Text(&r)
                                                              : std::to_string(RValue_Kind(r)) + " " +
                                                                    std::to_string(RValue_ToReal(&r));
            RValue_Free(&r);
            return text;
        } catch (const QVKIVException& e) {
            return "error " + MessageOf(e);
        }
    }

    // Runs and answers the message of the script error it raised ("" for none).
    std::string ErrorOf(const std::string& src, QVObjectBase* self = nullptr) {
        try {
            RValue r = Run(src, self);
            RValue_Free(&r);
        } catch (const QVKIVException& e) {
            return MessageOf(e);
        }
        return "";
    }

    std::vector<std::unique_ptr<Program>> programs_;
    std::vector<std::unique_ptr<std::string>> names_;
    ValuesUpcalls savedHooks_;
};

// ---- Arithmetic against the value core ---------------------------------------------

std::string PushV(double d) {
    char text[64];
    std::snprintf(text, sizeof text, "push.d %.17g\nconv.d.v\n", d);
    return text;
}

TEST_F(VmTest, ValueArithmeticMatchesTheValueCoreOperators) {
    struct Row {
        const char* op;
        double left, right;
        RValue* (*core)(RValue*, const RValue*);
    } rows[] = {
        {"add", 2.5, 4.25, RValue_AddAssign}, {"add", -1e300, 1e300, RValue_AddAssign},
        {"sub", 10, 0.5, RValue_SubAssign},   {"mul", -3, 7.5, RValue_MulAssign},
        {"div", 1, 8, RValue_DivAssign},      {"div", 7, -2, RValue_DivAssign},
    };
    for (const Row& row : rows) {
        std::string src = PushV(row.left) + PushV(row.right) + std::string(row.op) + ".v.v\nret.v\n";
        RValue got = Run(src);
        RValue expect = RValue_Real(row.left), rhs = RValue_Real(row.right);
        row.core(&expect, &rhs);
        ASSERT_EQ(RValue_Kind(got), VALUE_REAL) << row.op;
        EXPECT_DOUBLE_EQ(got.real, expect.real) << row.op << " " << row.left << " " << row.right;
    }
}

TEST_F(VmTest, TypedArithmeticFollowsTheOperandTypes) {
    struct Row {
        std::string src;
        double expect;
    } rows[] = {
        // int32 addition wraps and stays a 4-byte item
        {"push.i 2147483647\npush.i 1\nadd.i.i\nconv.i.v\nret.v", -2147483648.0},
        // a real and a text: the text is truncated to an integer first
        {"push.d 2.5\npush.s \"3.9\"\nadd.s.d\nconv.d.v\nret.v", 5.5},
        // rem divides the truncated operands
        {"push.d 7.9\npush.d 2.2\nrem.d.d\nconv.d.v\nret.v", 3},
        {"push.d -7\npush.d 3\nmod.d.d\nconv.d.v\nret.v", -1},
        {"push.i 7\npush.i 2\ndiv.i.i\nconv.i.v\nret.v", 3},
        {"push.l 5000000000\npush.i 3\nmul.i.l\nconv.l.d\nconv.d.v\nret.v", 15000000000.0},
        {"push.i 12\npush.i 10\nand.i.i\nconv.i.v\nret.v", 8},
        {"push.i 12\npush.i 3\nxor.i.i\nconv.i.v\nret.v", 15},
        {"push.i 1\npush.i 4\nshl.i.i\nconv.i.v\nret.v", 16},
        // shl.v.v in the script form (mode 1) with a negative count: its low
        // five bits, 31
        {PushV(1) + PushV(-1) + ".word 0x13550100\nret.v", -2147483648.0},
        // shr.i.i with bit 15 of the word set: the sign bit is cleared
        {"push.i -8\npush.i 1\n.word 0x14228000\nconv.i.v\nret.v", 2147483644.0},
        {"push.d 1.5\nneg.d\nconv.d.v\nret.v", -1.5},
        {"push.i 5\nnot.i\nconv.i.v\nret.v", -6},
    };
    for (Row& row : rows) {
        RValue got = Run(row.src);
        EXPECT_DOUBLE_EQ(RValue_ToReal(&got), row.expect) << row.src;
        RValue_Free(&got);
    }
}

TEST_F(VmTest, StringOperatorsBuildNewStrings) {
    int64_t live = SharedString_LiveCount();
    {
        RValue r = Run("push.s \"ab\"\nconv.s.v\npush.s \"cd\"\nconv.s.v\nadd.v.v\nret.v");
        EXPECT_STREQ(RValue_Text(&r), "abcd");
        RValue_Free(&r);
    }
    {
        RValue r = Run(PushV(3) + "push.s \"ab\"\nconv.s.v\nmul.v.v\nret.v");
        EXPECT_STREQ(RValue_Text(&r), "ababab");
        RValue_Free(&r);
    }
    {
        RValue r = Run(PushV(0) + "push.s \"ab\"\nconv.s.v\nmul.v.v\nret.v");
        EXPECT_STREQ(RValue_Text(&r), "");
        RValue_Free(&r);
    }
    EXPECT_EQ(SharedString_LiveCount(), live);
}

TEST_F(VmTest, DivisionByZeroAndBadOperandsAreScriptErrors) {
    EXPECT_EQ(ErrorOf("push.d 1\npush.d 0.5\nrem.d.d\nconv.d.v\nret.v"), "DoRem :: Divide by zero");
    EXPECT_EQ(ErrorOf("push.d 1\npush.d 1e-11\nmod.d.d\nconv.d.v\nret.v"), "DoMod :: Divide by zero");
    EXPECT_EQ(ErrorOf("push.i 1\npush.i 0\nmod.i.i\nconv.i.v\nret.v"), "DoMod :: Divide by zero");
    EXPECT_EQ(ErrorOf("push.i 1\npush.i 0\ndiv.i.i\nconv.i.v\nret.v"), "DoDiv :: Divide by zero");
    std::string m1 = ErrorOf(PushV(1) + "push.v self $nothing\nadd.v.v\nret.v", Struct_New());
    EXPECT_EQ(m1.rfind("Push :: Execution Error - Variable Get 0.nothing(", 0), 0u) << m1;
    EXPECT_EQ(ErrorOf("call.i @@Null@@ 0\n" + PushV(1) + "add.v.v\nret.v"), "DoAdd :2: Malformed variable");
}

// ---- Comparisons against RValue_Compare -----------------------------------------------

TEST_F(VmTest, ValueComparisonsMatchTheValueCore) {
    const char* kinds[] = {"", "lt", "le", "eq", "ne", "ge", "gt"};
    double pairs[][2] = {{1.0, 1.000001}, {1.0, 2.0}, {3.0, -3.0}, {0.0, 0.0}, {-5, -5.00002}};
    for (auto& pr : pairs) {
        RValue a = RValue_Real(pr[0]), b = RValue_Real(pr[1]);
        int c = RValue_Compare(&a, &b, g_CompareEpsilon, false);
        bool expect[7] = {false,
                          Compare_IsLess(c),
                          Compare_IsLessEqual(c),
                          Compare_IsEqual(c),
                          Compare_IsNotEqual(c),
                          Compare_IsGreaterEqual(c),
                          Compare_IsGreater(c)};
        for (int k = 1; k <= 6; ++k) {
            RValue got = Run(PushV(pr[0]) + PushV(pr[1]) + "set.v.v " + kinds[k] + "\nconv.b.v\nret.v");
            EXPECT_EQ(RValue_ToBool(&got), expect[k]) << pr[0] << " " << kinds[k] << " " << pr[1];
        }
    }
}

// Operands of every kind meeting numbers: the typed arithmetic and the
// comparisons give these kinds, values and errors whichever way the
// interpreter takes (numbers have a short way of their own).
void F_VmUndefined(RValue* result, CInstance*, CInstance*, int, RValue*) { *result = RValue_Undefined(); }
void F_VmArray(RValue* result, CInstance*, CInstance*, int, RValue*) { RValue_SetNewArray(result, 2); }

TEST_F(VmTest, MixedKindsMeetingNumbers) {
    Function_Add("vm_undefined", F_VmUndefined, 0);
    Function_Add("vm_array", F_VmArray, 0);
    const std::string real = "push.d 2.5\nconv.d.v\n", one = "push.d 1\nconv.d.v\n";
    const std::string boolean = "push.b 1\nconv.b.v\n", int64 = "push.l 7\nconv.l.v\n";
    const std::string nan = "push.d 0\npush.d 0\ndiv.d.d\nconv.d.v\n", inf = "push.d 1\npush.d 0\ndiv.d.d\nconv.d.v\n";
    struct Row {
        std::string src;
        std::string expect;  // "kind value", "true"/"false" for comparisons, or the error
    } rows[] = {
        {real + "push.i 3\nadd.i.v\n", "0 5.5"},
        {real + real + "mul.v.v\n", "0 6.25"},
        {real + one + "sub.v.v\n", "0 1.5"},
        {one + real + "add.v.v\n", "0 3.5"},
        {"push.i 3\nconv.i.v\n" + real + "add.v.v\n", "0 5.5"},
        {real + "push.i 2\nconv.i.v\nsub.v.v\n", "0 0.5"},
        {"push.i 2147483647\nconv.i.v\npush.i 1\nconv.i.v\nadd.v.v\n", "0 2147483648"},
        {int64 + real + "mul.v.v\n", "0 17.5"},
        {real + boolean + "sub.v.v\n", "0 1.5"},
        {real + "call.i vm_undefined 0\nsub.v.v\n", "DoSub :1: undefined value"},
        {"push.i 3\n" + real + "sub.v.i\n", "0 0.5"},
        {"push.i 2147483647\npush.i 1\nadd.i.i\nconv.i.v\n", "0 -2147483648"},
        {boolean + real + "add.v.v\n", "0 3.5"},
        {int64 + "push.d 0.5\nconv.d.v\nadd.v.v\n", "0 7.5"},
        {int64 + "push.i 2\nsub.i.v\n", "10 5"},
        {"push.s \"x\"\nconv.s.v\n" + one + "sub.v.v\n", "unable to convert string \"x\" to float"},
        {one + "push.s \"x\"\nconv.s.v\nadd.v.v\n", "unable to convert string \"x\" to float"},
        {"push.s \"a\"\nconv.s.v\npush.s \"b\"\nconv.s.v\nadd.v.v\n", "1 ab"},
        {one + "call.i vm_undefined 0\nadd.v.v\n", "DoAdd :1: undefined value"},
        {"call.i vm_undefined 0\n" + one + "mul.v.v\n", "undefined value"},
        {one + "call.i vm_array 0\nsub.v.v\n", "DoSub :1: illegal array use"},
        {inf + one + "add.v.v\n", "0 inf"},
        {int64 + "push.d 7.5\nconv.d.v\nset.v.v lt\n", "true"},
        {real + "push.i 2\nset.i.v gt\n", "true"},
        {"push.i 2\npush.i 3\nset.i.i ge\n", "false"},
        {boolean + one + "set.v.v eq\n", "true"},
        {"push.s \"5\"\nconv.s.v\npush.d 5\nconv.d.v\nset.v.v eq\n", "true"},
        {nan + nan + "set.v.v eq\n", "false"},
        {nan + nan + "set.v.v ne\n", "true"},
        {nan + one + "set.v.v lt\n", "false"},
        {inf + inf + "set.v.v eq\n", "true"},
        {inf + one + "set.v.v gt\n", "true"},
        {one + "push.d 1.000001\nconv.d.v\nset.v.v eq\n", "true"},
        {one + "push.d 1.000001\nconv.d.v\nset.v.v lt\n", "false"},
        {one + "push.d 1.1\nconv.d.v\nset.v.v lt\n", "true"},
        {real + one + "set.v.v ge\n", "true"},
        {real + one + "set.v.v le\n", "false"},
        {real + one + "set.v.v ne\n", "true"},
        {"push.i 3\nconv.i.v\n" + real + "set.v.v gt\n", "true"},
        {inf + inf + "set.v.v lt\n", "false"},
        {"push.s \"x\"\nconv.s.v\n" + one + "set.v.v lt\n", "unable to convert string \"x\" to float"},
        {"call.i vm_undefined 0\n" + one + "set.v.v eq\n", "false"},
        {"call.i vm_array 0\n" + one + "set.v.v lt\n", "illegal array use"},
    };
    for (const Row& row : rows) {
        bool comparison = row.src.find("set.") != std::string::npos;
        std::string got;
        try {
            RValue r = Run(row.src + (comparison ? "conv.b.v\nret.v" : "ret.v"));
            if (comparison) {
                got = RValue_ToBool(&r) ? "true" : "false";
            } else if (RValue_Kind(r) == VALUE_STRING) {
                got = "1 " + std::string(RValue_Text(&r));
            } else {
                char text[64];
                std::snprintf(text, sizeof text, "%u %.17g", RValue_Kind(r), RValue_ToReal(&r));
                got = text;
            }
            RValue_Free(&r);
        } catch (const QVKIVException& e) {
            got = MessageOf(e);
        }
        EXPECT_EQ(got, row.expect) << row.src;
    }
}

// An operand the operator refuses ends the run with its script error, and
// the reference the other operand held is given back all the same.
TEST_F(VmTest, ARefusedRightOperandStillReleasesTheLeftOne) {
    Function_Add("vm_undefined", F_VmUndefined, 0);
    Function_Add("vm_array", F_VmArray, 0);
    const struct {
        const char* right;
        const char* error;
    } rows[] = {
        {"call.i vm_undefined 0\nsub.v.v\n", "DoSub :1: undefined value"},
        {"call.i vm_array 0\nadd.v.v\n", "DoAdd :1: illegal array use"},
        {"call.i @@Null@@ 0\nset.v.v eq\n", "DoSet :1: Malformed variable"},
    };
    RValue text = RValue_Undefined();
    RValue_InitStringCopy(&text, "x");
    for (const auto& row : rows) {
        RValue arg = text;
        std::string error;
        try {
            RValue r = Run(std::string("push.v argument $#0\n") + row.right + "ret.v", nullptr, 1, &arg, 1);
            RValue_Free(&r);
        } catch (const QVKIVException& e) {
            error = MessageOf(e);
        }
        EXPECT_EQ(error, row.error) << row.right;
        EXPECT_EQ(text.str->refcount, 1) << row.right;
    }
    RValue_Free(&text);
}

// A comparison of two locals, arguments or constants followed by a branch,
// a local stepped by a constant, and a result popped into a local, are read
// by the loop as one run each.
// Whatever the operands hold, the runs decide and store what the same
// instructions decide and store one at a time (the step-by-step forms below
// push and drop an item inside the run, which keeps it from being read as
// one).
// A builtin's new string of its argument's text, held by nothing else.
void F_VmText(RValue* result, CInstance*, CInstance*, int, RValue* args) {
    RValue_InitStringCopy(result, RValue_ToText(&args[0]).c_str());
}

// A string joined on, whether the run's own records read "push.s, conv.s.v,
// add.v.v" as one step or each step runs alone (a break between them): the
// same text, the same error for a left operand that is no string, no string
// record left over, and every other holder of the left string keeps its text.
TEST_F(VmTest, JoiningAStringOnGivesTheSameTextAsEachStepAlone) {
    Function_Add("vm_undefined", F_VmUndefined, 0);
    Function_Add("vm_text", F_VmText, 1);
    const std::string kBreak = "pushi.e 0\npopz.i\n";
    struct Left {
        std::string code;  // leaves the left operand on the stack
        const char* text;  // what a join with "," gives
    };
    // Owned and alone (joined in place), shared with a local, empty, filling
    // its block to the last byte, and one that grows past its block.
    const Left lefts[] = {
        {"push.s \"ab\"\nconv.s.v\n", "ab,"},
        {"push.s \"ab\"\nconv.s.v\npop.v.v local $keep\npushl $keep\n", "ab,"},
        {"push.s \"\"\nconv.s.v\n", ","},
        {"push.s \"abcdefghijklmn\"\nconv.s.v\n", "abcdefghijklmn,"},
        {"push.s \"abcdefghijklmno\"\nconv.s.v\n", "abcdefghijklmno,"},
        {PushV(12) + "call.i vm_text 1\n", "12,"},
    };
    auto outcome = [&](const std::string& src) { return Outcome(src); };
    int64_t live = SharedString_LiveCount();
    for (const Left& l : lefts) {
        SCOPED_TRACE(l.code);
        const std::string joined = "push.s \",\"\nconv.s.v\nadd.v.v\n";
        const std::string stepwise = "push.s \",\"\n" + kBreak + "conv.s.v\n" + kBreak + "add.v.v\n";
        EXPECT_EQ(outcome(l.code + joined + "ret.v"), std::string("s ") + l.text);
        EXPECT_EQ(outcome(l.code + stepwise + "ret.v"), std::string("s ") + l.text);
        // Joined twice over, and the local (when there is one) read after.
        std::string twice = l.code + joined + "pop.v.v local $j\npushl $j\n" + joined + "pop.v.v local $j\n";
        bool kept = l.code.find("$keep") != std::string::npos;
        std::string keep = kept ? "pushl $keep\n" : "push.s \"\"\nconv.s.v\n";
        std::string expected = std::string("s ") + (kept ? "ab" : "") + l.text + ",";
        EXPECT_EQ(outcome(twice + keep + "pushl $j\nadd.v.v\nret.v"), expected);
        EXPECT_EQ(outcome(twice + keep + kBreak + "pushl $j\n" + kBreak + "add.v.v\nret.v"), expected);
    }
    // A string joined to itself, from one local.
    EXPECT_EQ(outcome("push.s \"ab\"\nconv.s.v\npop.v.v local $a\npushl $a\npushl $a\nadd.v.v\nret.v"), "s abab");
    // A left operand that is no string takes the operator's own path.
    for (const std::string& left : {PushV(3), std::string("call.i vm_undefined 0\n")}) {
        SCOPED_TRACE(left);
        EXPECT_EQ(outcome(left + "push.s \",\"\nconv.s.v\nadd.v.v\nret.v"),
                  outcome(left + "push.s \",\"\n" + kBreak + "conv.s.v\n" + kBreak + "add.v.v\nret.v"));
    }
    // The runs' locals objects go with a collection, and their strings with them.
    GC_CollectAll();
    EXPECT_EQ(SharedString_LiveCount(), live);
}

TEST_F(VmTest, RunsOfInstructionsAgreeWithTheirSteps) {
    Function_Add("vm_undefined", F_VmUndefined, 0);
    Function_Add("vm_array", F_VmArray, 0);
    const std::string kBreak = "pushi.e 0\npopz.i\n";
    const std::string operands[] = {
        "push.d 2.5\nconv.d.v\n", "push.d 1\nconv.d.v\n",   "push.d 1.000001\nconv.d.v\n",
        "push.d 0\npush.d 0\ndiv.d.d\nconv.d.v\n",          "push.b 1\nconv.b.v\n",
        "push.l 7\nconv.l.v\n",   "push.s \"5\"\nconv.s.v\n", "push.s \"x\"\nconv.s.v\n",
        "call.i vm_undefined 0\n", "call.i vm_array 0\n",
        // Against each other, differences of exactly the epsilon either way.
        "push.d 0.00001\nconv.d.v\n", "push.d 0\nconv.d.v\n",
    };
    auto outcome = [&](const std::string& src, RValue* args = nullptr, int argc = 0) { return Outcome(src, args, argc); };
    for (const char* kind : {"lt", "le", "eq", "ne", "ge", "gt"}) {
        for (const std::string& a : operands) {
            for (const std::string& b : operands) {
                SCOPED_TRACE(a + kind + "\n" + b);
                std::string locals = a + "pop.v.v local $a\n" + b + "pop.v.v local $b\n";
                std::string compare = std::string("set.v.v ") + kind + "\n";
                std::string branch = "bf no\npush.d 1\nconv.d.v\nret.v\nno:\npush.d 0\nconv.d.v\nret.v";
                std::string stepwise = outcome(locals + "pushl $a\n" + kBreak + "pushl $b\n" + compare + branch);
                EXPECT_EQ(outcome(locals + "pushl $a\npushl $b\n" + compare + branch), stepwise);
                // The same with the left operand an argument and the right a constant.
                if (b == operands[1]) {
                    RValue arg = Run(a + "ret.v");
                    RValue copy = arg;
                    std::string fused = outcome("push.v argument $#0\npush.d 1\n" +
                                                    std::string("set.d.v ") + kind + "\n" + branch,
                                                &copy, 1);
                    RValue again = arg;
                    std::string alone = outcome("push.v argument $#0\n" + kBreak + "push.d 1\n" +
                                                    std::string("set.d.v ") + kind + "\n" + branch,
                                                &again, 1);
                    EXPECT_EQ(fused, alone);
                    RValue_Free(&arg);
                }
            }
        }
    }
    // And the runs' own answers where both operands are reals.
    struct Decided {
        int a, b;  // operands[]
        const char* kind;
        const char* expect;
    } decided[] = {
        {0, 1, "gt", "0 1.000000"}, {0, 1, "lt", "0 0.000000"}, {1, 2, "eq", "0 1.000000"},
        {1, 2, "lt", "0 0.000000"}, {3, 3, "ne", "0 1.000000"}, {3, 1, "lt", "0 0.000000"},
    };
    for (const Decided& d : decided) {
        SCOPED_TRACE(operands[d.a] + d.kind + "\n" + operands[d.b]);
        std::string locals = operands[d.a] + "pop.v.v local $a\n" + operands[d.b] + "pop.v.v local $b\n";
        EXPECT_EQ(outcome(locals + "pushl $a\npushl $b\nset.v.v " + d.kind +
                          "\nbf no\npush.d 1\nconv.d.v\nret.v\nno:\npush.d 0\nconv.d.v\nret.v"),
                  d.expect);
    }
    EXPECT_EQ(outcome(operands[0] + "pop.v.v local $x\npushl $x\npush.d 1.5\nadd.d.v\npop.v.v local $x\n" +
                      "pushl $x\nret.v"),
              "0 4.000000");
    EXPECT_EQ(outcome(operands[0] + operands[0] + "mul.v.v\npop.v.v local $r\npushl $r\nret.v"), "0 6.250000");
    for (const std::string& x : operands) {
        for (const char* step : {"push.d 1.5\nadd.d.v\n", "pushi.e 2\nsub.i.v\n"}) {
            SCOPED_TRACE(x + step);
            std::string set = x + "pop.v.v local $x\n";
            std::string fused = outcome(set + "pushl $x\n" + step + "pop.v.v local $x\npushl $x\nret.v");
            std::string stepThen = std::string(step).insert(std::string(step).find('\n') + 1, kBreak) + kBreak;
            std::string alone = outcome(set + "pushl $x\n" + stepThen + "pop.v.v local $x\npushl $x\nret.v");
            EXPECT_EQ(fused, alone);
        }
        // A local or an argument with a constant, the result left on the stack.
        for (const char* step : {"push.d 1.5\nadd.d.v\n", "pushi.e 2\nsub.i.v\n", "push.d 0.5\nmul.d.v\n"}) {
            SCOPED_TRACE(x + step);
            std::string set = x + "pop.v.v local $x\n";
            std::string stepThen = std::string(step).insert(std::string(step).find('\n') + 1, kBreak);
            EXPECT_EQ(outcome(set + "pushl $x\n" + step + "ret.v"), outcome(set + "pushl $x\n" + stepThen + "ret.v"));
            RValue arg = Run(x + "ret.v");
            RValue copy = arg, again = arg;
            EXPECT_EQ(outcome("push.v argument $#0\n" + std::string(step) + "ret.v", &copy, 1),
                      outcome("push.v argument $#0\n" + stepThen + "ret.v", &again, 1));
            RValue_Free(&arg);
        }
        // A local taking in a local or an argument with a constant.
        // A script error raised inside an expression leaves the items below
        // its operands on the stack unreleased (the stack's items carry no
        // kinds), so a caught error there would leak a text or an array
        // pushed first: such left operands are not paired with a right one
        // whose own step fails. The failing steps are compared with every
        // other left operand.
        auto ownsMemory = [&](const std::string& o) {
            return o == operands[6] || o == operands[7] || o == operands[9];
        };
        auto stepFails = [&](const std::string& o) { return ownsMemory(o) || o == operands[8]; };
        for (const std::string& y : operands) {
            if (ownsMemory(x) && stepFails(y)) continue;
            for (const char* step : {"push.d 0.5\nmul.d.v\nadd.v.v\n", "pushi.e 2\nsub.i.v\nsub.v.v\n"}) {
                SCOPED_TRACE(x + y + step);
                std::string set = x + "pop.v.v local $x\n";
                std::string stepThen = std::string(step).insert(std::string(step).find('\n') + 1, kBreak);
                const std::string tail = "pop.v.v local $x\npushl $x\nret.v";
                std::string locals = set + y + "pop.v.v local $y\npushl $x\npushl $y\n";
                EXPECT_EQ(outcome(locals + step + tail), outcome(locals + stepThen + tail));
                RValue arg = Run(y + "ret.v");
                RValue copy = arg, again = arg;
                std::string withArg = set + "pushl $x\npush.v argument $#0\n";
                EXPECT_EQ(outcome(withArg + step + tail, &copy, 1), outcome(withArg + stepThen + tail, &again, 1));
                RValue_Free(&arg);
            }
        }
        // A result stored straight into a local.
        for (const std::string& y : operands) {
            for (const char* op : {"add.v.v\n", "sub.v.v\n", "mul.v.v\n"}) {
                SCOPED_TRACE(x + y + op);
                std::string fused = outcome(x + y + op + "pop.v.v local $r\npushl $r\nret.v");
                std::string alone = outcome(x + y + op + kBreak + "pop.v.v local $r\npushl $r\nret.v");
                EXPECT_EQ(fused, alone);
            }
        }
    }
}

TEST_F(VmTest, ComparisonEdgeCases) {
    auto truth = [&](const std::string& src) {
        RValue r = Run(src + "\nconv.b.v\nret.v");
        return RValue_ToBool(&r);
    };
    EXPECT_FALSE(truth("push.d 1.0\npush.d 1.000001\nset.d.d 14"));  // strict equality
    EXPECT_TRUE(truth("push.d 1.0\npush.s \"abc\"\nset.s.d ne"));
    EXPECT_EQ(ErrorOf("push.d 1.0\npush.s \"abc\"\nset.s.d lt\nconv.b.v\nret.v"),
              "unable to convert string \"abc\" to float");
    EXPECT_FALSE(truth("push.d nan\npush.d nan\nset.d.d eq"));
    EXPECT_TRUE(truth("push.d nan\npush.d nan\nset.d.d gt"));
    EXPECT_TRUE(truth("push.d inf\npush.d inf\nset.d.d eq"));
    EXPECT_TRUE(truth("push.s \"a\"\npush.s \"b\"\nset.s.s lt"));
}

TEST_F(VmTest, ConversionsBetweenTypes) {
    RValue r = Run("push.b true\nconv.b.s\nconv.s.v\nret.v");
    EXPECT_STREQ(RValue_Text(&r), "true");
    RValue_Free(&r);
    r = Run("push.d 0.1\nconv.d.s\nconv.s.v\nret.v");
    EXPECT_STREQ(RValue_Text(&r), "0.1");
    RValue_Free(&r);
    r = Run("call.i @@Null@@ 0\npopz.v\npushi.e 0\nconv.i.v\npopz.v\ncall.i @@NullObject@@ 0\npopz.v\n"
            "push.d 1\nconv.d.v\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 1.0);
    EXPECT_EQ(ErrorOf("call.i @@Null@@ 0\nconv.v.d\nconv.d.v\nret.v"), "DoConv :1: illegal undefined/null use");
    RValue b = Run("call.i @@Null@@ 0\nconv.v.b\nconv.b.v\nret.v");
    EXPECT_FALSE(RValue_ToBool(&b));
}

// ---- Stack operations -------------------------------------------------------------------

TEST_F(VmTest, DupAndSwapKeepTheStackOrder) {
    // dup.v 1 duplicates the top pair: a b a b from the top.
    RValue r = Run(PushV(1) + PushV(2) + "dup.v 1\nsub.v.v\npopz.v\nsub.v.v\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), -1.0);  // 1 - 2
    // dup.i swap 1 2: x y z (from the top) become y z x.
    r = Run("push.i 100\npush.i 20\npush.i 3\ndup.i swap 1 2\nconv.i.v\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 20.0);
}

TEST_F(VmTest, VariablesOfSelfGlobalAndLocals) {
    QVObjectBase* self = Struct_New();
    RValue r = Run(PushV(5) + "pop.v.v self $hp\n" + PushV(7) + "pop.v.v global $doom\n" + PushV(1) +
                       "pop.v.v local $tmp\npush.v self $hp\npush.v global $doom\nadd.v.v\npushl $tmp\nadd.v.v\nret.v",
                   self);
    EXPECT_EQ(RValue_ToReal(&r), 13.0);
    RValue* hp = ObjectBase_FindSlot(self, Variable_SlotIdForName("hp"));
    ASSERT_TRUE(hp);
    EXPECT_EQ(RValue_ToReal(hp), 5.0);
}

TEST_F(VmTest, ArrayElementsThroughIndexedReferences) {
    QVObjectBase* self = Struct_New();
    RValue r = Run(PushV(9) + "pushi.e 3\npop.v.v self $arr idx\n"
                              "pushi.e 3\npush.v self $arr idx\nret.v",
                   self);
    EXPECT_EQ(RValue_ToReal(&r), 9.0);
    RValue* arr = ObjectBase_FindSlot(self, Variable_SlotIdForName("arr"));
    ASSERT_TRUE(arr);
    ASSERT_EQ(RValue_Kind(*arr), VALUE_ARRAY);
    EXPECT_EQ(Array_Length(arr->arr), 4);
    EXPECT_EQ(ErrorOf("pushi.e -1\nchkindex\npopz.i\n"), "Array index must be positive");
    EXPECT_EQ(ErrorOf("push.i 32000\nchkindex\npopz.i\n"), "Array index must be < 32000");
    EXPECT_EQ(ErrorOf("push.i 31999\nchkindex\npopz.i\n"), "");
}

TEST_F(VmTest, PushacGrowsAnArrayAndPopafStoresThroughIt) {
    QVObjectBase* self = Struct_New();
    RValue arr = RValue_Undefined();
    RValue_SetNewArray(&arr, 2);
    Variable_SetOnObject(self, Variable_SlotIdForName("grid"), ARRAY_INDEX_WHOLE, &arr);
    RValue_Free(&arr);
    // grid[5][1] = 4
    RValue r = Run(PushV(4) + "push.v self $grid\npushi.e 5\npushac\npushi.e 1\npopaf\n"
                              "push.v self $grid\npushi.e 5\npushaf\npushi.e 1\npushaf\nret.v",
                   self);
    EXPECT_EQ(RValue_ToReal(&r), 4.0);
    RValue* grid = ObjectBase_FindSlot(self, Variable_SlotIdForName("grid"));
    ASSERT_EQ(RValue_Kind(*grid), VALUE_ARRAY);
    ASSERT_EQ(Array_Length(grid->arr), 6);
    EXPECT_EQ(RValue_Kind(grid->arr->elements[3]), VALUE_REAL);
    EXPECT_EQ(grid->arr->elements[3].real, 0.0);
}

// ---- Calls and returns -------------------------------------------------------------------

TEST_F(VmTest, ScriptsReceivePaddedArgumentsAndReturnIntoTheCallSlot) {
    // Two declared arguments, called with none: both undefined.
    Build("both_undefined",
          "push.v argument $#0\ncall.i @@typeof@@ 1\npush.v argument $#1\ncall.i @@typeof@@ 1\nadd.v.v\nret.v", 2,
          true);
    RValue r = Run("call.i script:both_undefined 0\nret.v");
    EXPECT_STREQ(RValue_Text(&r), "undefinedundefined");
    RValue_Free(&r);
}

TEST_F(VmTest, CallsOfBuiltinsScriptsAndScriptsByIndex) {
  try {
    Build("triple", "push.v argument $#0\n" + PushV(3) + "mul.v.v\nret.v", 1, true);
    RValue r = Run(PushV(4) + "call.i script:triple 1\n" + PushV(2) + PushV(1) + "call.i vm_sum 3\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 15.0);  // 12 + 2 + 1
    // 499999: the script given by the first argument.
    int32_t id = 100000 + Script_FindIndexByName("kiv_Script_triple");
    r = Run(PushV(5) + PushV(id) + "call.i 499999 2\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 15.0);
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}

TEST_F(VmTest, ABuiltinCalledWithFewerArgumentsThanItReadsSeesUndefined) {
  try {
    Function_Add("vm_kinds", F_VmKinds, 1, 3);
    // The values pushed before the argument sit right above it on the stack.
    RValue r = Run(PushV(7) + PushV(8) + PushV(1) + "call.i vm_kinds 1\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 111.0);
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}

TEST_F(VmTest, AScriptWithoutRetReturnsZero) {
    Build("no_ret", PushV(1) + "popz.v\n", 0, true);
    RValue r = Run("call.i script:no_ret 0\nret.v");
    EXPECT_EQ(RValue_Kind(r), VALUE_REAL);
    EXPECT_EQ(r.real, 0.0);
}

// A return of an argument or of a sum reaches the caller whatever the
// operands hold: reals, strings and undefined, from a called script and
// from the run's own code.
TEST_F(VmTest, ReturnsOfAnArgumentOrASumHandBackEveryKind) {
  try {
    Build("echo", "push.v argument $#0\nret.v\n", 1, true);
    Build("sum2", "push.v argument $#0\npush.v argument $#1\nadd.v.v\nret.v\n", 2, true);
    const std::string ab = "push.s \"ab\"\nconv.s.v\n", cd = "push.s \"cd\"\nconv.s.v\n";
    struct Case {
        std::string code;
        const char* text;
    };
    const Case cases[] = {
        {PushV(2.5) + "call.i script:echo 1\nret.v", "2.50"},
        {ab + "call.i script:echo 1\nret.v", "ab"},
        {"call.i script:echo 0\nret.v", "undefined"},
        {PushV(1.25) + PushV(2) + "call.i script:sum2 2\nret.v", "3.25"},
        {PushV(-4) + "call.i script:echo 1\n" + PushV(0.5) + "call.i script:sum2 2\nret.v", "-3.50"},
        {cd + ab + "call.i script:sum2 2\nret.v", "abcd"},
        {cd + ab + "call.i script:echo 1\ncall.i script:sum2 2\nret.v", "abcd"},
    };
    for (const Case& c : cases) {
        RValue r = Run(c.code);
        EXPECT_EQ(RValue_ToText(&r), c.text) << c.code;
        RValue_Free(&r);
    }
    // A sum that is no sum raises the operator's error from the callee.
    EXPECT_EQ(ErrorOf(ab + PushV(3) + "call.i script:sum2 2\nret.v"), "unable to convert string \"ab\" to float");
    // The run's own code returns its argument (no caller's record to go to).
    RValue args[1] = {RValue_Undefined()};
    RValue_SetStringCopy(&args[0], "own");
    RValue r = Run("push.v argument $#0\nret.v", nullptr, 1, args, 1);
    EXPECT_STREQ(RValue_Text(&r), "own");
    RValue_Free(&r);
    RValue_Free(&args[0]);
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}

// A script returning the sum, difference or product of its two arguments
// hands back what the operation gives computed alone, for every pair of
// kinds: reals (the loop's own return), and int64, bool, string, undefined
// and arrays (the operator's path, its errors included).
TEST_F(VmTest, AReturnedOperationOfTwoArgumentsMatchesTheOperationAlone) {
    Function_Add("vm_undefined", F_VmUndefined, 0);
    Function_Add("vm_array", F_VmArray, 0);
    const std::string operands[] = {
        PushV(2.5),          PushV(-4),          "push.l 7\nconv.l.v\n", "push.b 1\nconv.b.v\n",
        "push.s \"5\"\nconv.s.v\n", "call.i vm_undefined 0\n", "call.i vm_array 0\n",
    };
    auto outcome = [&](const std::string& src) {
        try {
            RValue r = Run(src);
            std::string text = std::to_string(RValue_Kind(r)) + " " + RValue_ToText(&r);
            RValue_Free(&r);
            return text;
        } catch (const QVKIVException& e) {
            return "error " + MessageOf(e);
        }
    };
    for (const char* op : {"add", "sub", "mul"}) {
        std::string name = std::string(op) + "2";
        Build(name, std::string("push.v argument $#0\npush.v argument $#1\n") + op + ".v.v\nret.v\n", 2, true);
        for (const std::string& a : operands) {
            for (const std::string& b : operands) {
                SCOPED_TRACE(a + op + "\n" + b);
                EXPECT_EQ(outcome(b + a + "call.i script:" + name + " 2\nret.v"),
                          outcome(a + b + op + ".v.v\nret.v"));
            }
        }
    }
}

// A call whose one argument is an argument or a local with a constant
// (f(n - 1), f(x * 0.5)) gets the same value, or the same error, as the
// expression computed on its own.
TEST_F(VmTest, ACallOfAnOperandWithAConstantPassesTheSameValue) {
  try {
    Build("echo", "push.v argument $#0\nret.v\n", 1, true);
    Build("next_of", "push.v argument $#0\npushi.e 1\nadd.i.v\ncall.i script:echo 1\nret.v\n", 1, true);
    Build("half_of", "push.v argument $#0\npop.v.v local $x\npushl $x\npush.d 0.5\nmul.d.v\ncall.i script:echo 1\nret.v\n",
          1, true);
    struct Case {
        std::string code;
        double value;
    };
    const Case cases[] = {
        {PushV(2) + "call.i script:next_of 1\nret.v", 3},
        {PushV(-0.5) + "call.i script:next_of 1\nret.v", 0.5},
        {PushV(7) + "call.i script:half_of 1\nret.v", 3.5},
    };
    for (const Case& c : cases) {
        RValue r = Run(c.code);
        EXPECT_EQ(RValue_Kind(r), VALUE_REAL) << c.code;
        EXPECT_EQ(r.real, c.value) << c.code;
        RValue_Free(&r);
    }
    const std::string ab = "push.s \"ab\"\nconv.s.v\n";
    std::string alone = ErrorOf(ab + "pushi.e 1\nadd.i.v\nret.v");
    EXPECT_NE(alone, "");
    EXPECT_EQ(ErrorOf(ab + "call.i script:next_of 1\nret.v"), alone);
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}

// A call site keeps the callee it found while the script table stays as it
// was: each change to what its index leads to (the slot given another
// script, emptied, the table emptied and filled again, the callee's tables
// freed, code edited in place) is seen at the next call, by both forms of
// call the loop makes itself, exactly as by a call site that never ran.
TEST_F(VmTest, ACallSiteSeesEveryChangeToTheScriptItCalls) {
    enum Change { kReplaced, kEmptied, kTableEmptied, kTablesFreed, kEditedInPlace };
    const struct Row {
        const char* what;
        Change change;
    } rows[] = {
        {"the slot given another script", kReplaced},
        {"the slot emptied", kEmptied},
        {"the table emptied", kTableEmptied},
        {"the callee's tables freed and its code pointed elsewhere", kTablesFreed},
        {"the callee's code edited in place", kEditedInPlace},
    };
    const char* const callers[] = {
        // An operand with a constant, called at once.
        "push.v argument $#0\npushi.e 1\nadd.i.v\ncall.i script:target 1\nret.v\n",
        // A value on the stack, called.
        "push.v argument $#0\ncall.i script:target 1\nret.v\n",
    };
    auto outcome = [&](CCode* caller) {
        RValue args[1] = {RValue_Real(10)};
        RValue r = RValue_Undefined();
        try {
            VM_Execute(caller, nullptr, nullptr, &r, nullptr, 1, args);
        } catch (const QVKIVException& e) {
            return "error " + MessageOf(e);
        }
        std::string text = std::to_string(RValue_Kind(r)) + " " + std::to_string(RValue_ToReal(&r));
        RValue_Free(&r);
        return text;
    };
    for (const char* callerCode : callers) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + " / " + callerCode);
            Script_Reset();
            CCode* first = Build("target", PushV(100) + "ret.v\n", 1, true);
            CCode* second = Build("other", PushV(200) + "ret.v\n", 1);
            // Prepared, so that the caller's loop may enter either itself.
            VMBuffer_Prepare((VMBuffer*)first->bytecode);
            VMBuffer_Prepare((VMBuffer*)second->bytecode);
            int32_t index = Script_FindIndexByName("kiv_Script_target");
            ASSERT_GE(index, 0);
            CCode* caller = Build("caller", callerCode, 1);
            CCode* fresh = Build("fresh_caller", callerCode, 1);  // runs only after the change
            std::string before = outcome(caller);
            ASSERT_EQ(before, outcome(caller));  // a second run through what the call site kept
            EXPECT_EQ(before, std::to_string(VALUE_REAL) + " 100.000000");
            switch (row.change) {
                case kReplaced: {
                    auto s = std::make_unique<CScript>();
                    s->code = second;
                    s->codeIndex = -1;
                    Script_PutSlot(index, std::move(s), "kiv_Script_target");
                    break;
                }
                case kEmptied: Script_PutSlot(index, nullptr, ""); break;
                case kTableEmptied: Script_Reset(); break;
                case kTablesFreed:
                    VMBuffer_Release((VMBuffer*)first->bytecode);
                    first->bytecode = second->bytecode;
                    break;
                case kEditedInPlace:
                    first->bytecode = second->bytecode;
                    Script_NoteChanged();
                    break;
            }
            std::string after = outcome(caller);
            EXPECT_EQ(after, outcome(fresh));
            EXPECT_NE(after, before);
        }
    }
    Script_Reset();
}

// A callee that writes a value holding a reference into an argument it was
// passed as a plain number gives that value back when it returns, by the
// loop's return and by the general one.
TEST_F(VmTest, AnArgumentWrittenByTheCalleeIsGivenBackOnItsReturn) {
    const struct Row {
        const char* what;
        const char* callee;
    } rows[] = {
        {"the loop's return", "push.v global $funds\npop.v.v argument $#0\npush.d 0\nconv.d.v\nret.v\n"},
        {"the general return", "push.v global $funds\npop.v.v argument $#0\nexit.i\n"},
        {"a return of the argument", "push.v global $funds\npop.v.v argument $#0\npush.v argument $#0\nret.v\n"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string callee = "keeper" + std::to_string(n++);
        Build(callee, row.callee, 1, true);
        VMBuffer_Prepare(&programs_.back()->buffer);  // so that the caller's loop enters it itself
        CCode* caller = Build("caller",
                              "push.v argument $#0\npop.v.v global $funds\npush.v argument $#1\npushi.e 1\n"
                              "add.i.v\ncall.i script:" + callee +
                                  " 1\npopz.v\n" + PushV(0) + "pop.v.v global $funds\n" + PushV(0) + "ret.v\n",
                              2);
        RValue args[2] = {RValue_Undefined(), RValue_Real(1)};
        RValue_InitStringCopy(&args[0], "held");
        RValue r = RValue_Undefined();
        try {
            VM_Execute(caller, nullptr, nullptr, &r, nullptr, 2, args);
        } catch (const QVKIVException& e) {
            ADD_FAILURE() << MessageOf(e);
        }
        EXPECT_EQ(args[0].str->refcount, 1);
        RValue_Free(&r);
        RValue_Free(&args[0]);
    }
}

// An error that no try catches leaves the run with calls still open: each
// gives back the arguments it was passed, one call deep or two, and the
// run's own argument (borrowed) is left as it was.
TEST_F(VmTest, AnErrorLeavingTheRunGivesBackTheArgumentsOfTheCallsStillOpen) {
    Build("fails_on_text", PushV(1) + "push.v argument $#0\nadd.v.v\nret.v\n", 1, true);
    Build("passes_on", "push.v argument $#0\ncall.i script:fails_on_text 1\nret.v\n", 1, true);
    const char* const cases[] = {
        "push.v argument $#0\ncall.i script:fails_on_text 1\nret.v",
        "push.v argument $#0\ncall.i script:passes_on 1\nret.v",
    };
    for (const char* code : cases) {
        RValue args[1] = {RValue_Undefined()};
        RValue_InitStringCopy(&args[0], "held");
        CCode* c = Build("test_code", code, 1);
        RValue r = RValue_Undefined();
        std::string message;
        try {
            VM_Execute(c, nullptr, nullptr, &r, nullptr, 1, args);
        } catch (const QVKIVException& e) {
            message = MessageOf(e);
        }
        EXPECT_EQ(message, "unable to convert string \"held\" to float") << code;
        EXPECT_EQ(RValue_Kind(args[0]), VALUE_STRING) << code;
        EXPECT_EQ(args[0].str->refcount, 1) << code;
        RValue_Free(&r);
        RValue_Free(&args[0]);
    }
}

TEST_F(VmTest, ArgumentsAreHandedBackAsTheCodeLeftThem) {
    RValue args[1] = {RValue_Real(1)};
    Build("setter", PushV(42) + "pop.v.v argument $#0\nexit.i\n", 3);
    RValue r = RValue_Undefined();
    VM_Execute(programs_.back()->entry.get(), nullptr, nullptr, &r, nullptr, 1, args);
    EXPECT_EQ(args[0].real, 42.0);
}

// Calls with fewer or more arguments than the callee has parameters, each
// made three times over the same stack cells: an argument read past the
// count is undefined, the argument asked for comes back, and every string
// passed is given back (none is left over nor released twice).
TEST_F(VmTest, CallsWithFewerOrMoreArgumentsThanParametersGiveEveryArgumentBack) {
    Build("first_of", "push.v argument $#0\nret.v\n", 1, true);
    Build("second_of", "push.v argument $#1\nret.v\n", 2, true);
    auto text = [](const char* t) { return std::string("push.s \"") + t + "\"\nconv.s.v\n"; };
    struct Case {
        std::string arguments;  // pushed last to first: argument 0 is pushed last
        const char* call;
        const char* result;
    };
    const Case cases[] = {
        {"", "call.i script:first_of 0\n", "undefined"},
        {text("a"), "call.i script:first_of 1\n", "a"},
        {text("c") + text("b") + text("a"), "call.i script:first_of 3\n", "a"},
        {text("a"), "call.i script:second_of 1\n", "undefined"},
        {text("c") + text("b") + text("a"), "call.i script:second_of 3\n", "b"},
        {PushV(2) + text("a"), "call.i script:second_of 2\n", "2"},
    };
    int64_t live = SharedString_LiveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments + c.call);
        std::string once = c.arguments + c.call;
        RValue r = Run(once + "popz.v\n" + once + "popz.v\n" + once + "ret.v");
        EXPECT_EQ(RValue_ToText(&r), c.result);
        RValue_Free(&r);
    }
    EXPECT_EQ(SharedString_LiveCount(), live);
}

const char* kFib =
    "push.v argument $#0\n" "push.d 2\nconv.d.v\n" "set.v.v lt\n" "bf recurse\n"
    "push.v argument $#0\nret.v\n"
    "recurse:\n"
    "push.v argument $#0\npush.d 1\nconv.d.v\nsub.v.v\ncall.i script:fib 1\n"
    "push.v argument $#0\npush.d 2\nconv.d.v\nsub.v.v\ncall.i script:fib 1\n"
    "add.v.v\nret.v\n";

// Points the script's calls of itself at its own index (unknown while it was assembled).
void SelfCalls(DataWriter::AssembledCode& code, std::vector<uint8_t>& bytes, const std::string& name) {
    int32_t id = 100000 + Script_FindIndexByName(("kiv_Script_" + name).c_str());
    for (int32_t w : code.functionSites["script:" + name]) {
        code.words[(size_t)w] = (uint32_t)id;
        std::memcpy(bytes.data() + (size_t)w * 4, &id, 4);
    }
}

CCode* VmTest::BuildRecursive(const std::string& name, const std::string& src, int declaredArgs) {
    CCode* c = Build(name, src, declaredArgs, true);
    SelfCalls(programs_.back()->code, programs_.back()->bytes, name);
    return c;
}

// Locals belong to one call: a callee's writes never show in its caller,
// whether the caller had written a local before the call or not, and also
// when the callee leaves by a throw that the caller catches.
TEST_F(VmTest, EachCallKeepsItsOwnLocals) {
    Build("writes_tmp", PushV(5) + "pop.v.v local $tmp\npushl $tmp\nret.v\n", 0, true);
    Build("writes_then_throws", PushV(6) + "pop.v.v local $tmp\npushl $tmp\ncall.i @@throw@@ 1\npopz.v\n", 0,
          true);
    const std::string tryThrower =
        "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n"
        "call.i script:writes_then_throws 0\npopz.v\ncall.i @@try_unhook@@ 0\npopz.v\n"
        "catch:\ncall.i @@finish_catch@@ 0\npopz.v\npopz.v\n";
    struct Row {
        const char* what;
        std::string src;
        double result;
        const char* error;  // prefix of the error, or null
    } rows[] = {
        {"read after a callee wrote, none written here", "call.i script:writes_tmp 0\npopz.v\npushl $tmp\nret.v",
         0, "local variable tmp("},
        {"written here before the call", PushV(1) + "pop.v.v local $tmp\ncall.i script:writes_tmp 0\npopz.v\n"
                                                    "pushl $tmp\nret.v", 1, nullptr},
        {"first written after the call", "call.i script:writes_tmp 0\n" + PushV(2) +
                                             "pop.v.v local $tmp\npushl $tmp\nadd.v.v\nret.v", 7, nullptr},
        {"read after a caught throw", tryThrower + "pushl $tmp\nret.v", 0, "local variable tmp("},
        {"written after a caught throw", tryThrower + PushV(3) + "pop.v.v local $tmp\ncall.i script:writes_tmp 0\n"
                                                                 "popz.v\npushl $tmp\nret.v", 3, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        try {
            RValue r = Run(row.src);
            EXPECT_EQ(row.error, nullptr);
            EXPECT_EQ(RValue_ToReal(&r), row.result);
        } catch (const QVKIVException& e) {
            ASSERT_NE(row.error, nullptr) << MessageOf(e);
            EXPECT_EQ(MessageOf(e).rfind(row.error, 0), 0u) << MessageOf(e);
        }
    }
}

TEST_F(VmTest, RecursionGrowsTheStackPastItsFirstBlock) {
  try {
    BuildRecursive("fib", kFib, 1);
    RValue r = Run(PushV(15) + "call.i script:fib 1\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 610.0);
    // A deep chain of calls: 1500 frames need far more than 32 KB.
    BuildRecursive("down",
          "push.v argument $#0\npush.d 0\nconv.d.v\nset.v.v le\nbf more\npush.d 0\nconv.d.v\nret.v\nmore:\n"
          "push.v argument $#0\npush.d 1\nconv.d.v\nsub.v.v\ncall.i script:down 1\npush.d 1\nconv.d.v\nadd.v.v\n"
          "ret.v\n",
          1);
    r = Run(PushV(1500) + "call.i script:down 1\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 1500.0);
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}

TEST_F(VmTest, RunawayRecursionIsStoppedByTheGuard) {
    BuildRecursive("forever", "call.i script:forever 0\nret.v\n", 0);
    g_VMMaxDepth = 3000;
    testing::internal::CaptureStderr();
    std::string message = ErrorOf("call.i script:forever 0\nret.v");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "Stack overflow detected - forever");
    EXPECT_NE(err.find("Stack Overflow detected!!! exiting..."), std::string::npos);
    // The interpreter is usable again afterwards.
    RValue r = Run(PushV(2) + "ret.v");
    EXPECT_EQ(RValue_ToReal(&r), 2.0);
}

// down(n): writes its local k = n, calls down(n - 1) and adds k, read again
// after the call, to what it returns; at n <= 0 it ends the chain with
// `bottom`, which leaves a value on the stack or raises.
std::string CountDown(const std::string& name, const std::string& bottom) {
    return "push.v argument $#0\npop.v.v local $k\npush.v argument $#0\n" + PushV(0) +
           "set.v.v le\nbf more\n" + bottom + "ret.v\nmore:\n"
           "push.v argument $#0\n" + PushV(1) + "sub.v.v\ncall.i script:" + name + " 1\n"
           "pushl $k\nadd.v.v\nret.v\n";
}

// Every frame of a deep chain of calls keeps its own locals, and an error
// or a throw at the bottom that the outermost code catches in the middle of
// an expression (two values wait on its stack for the chain's result) leaves
// that code's locals and stack as they were: the catch block computes on it.
TEST_F(VmTest, LocalsOfEveryFrameSurviveADeepChainAndACatchMidExpression) {
    struct Row {
        const char* what;
        std::string bottom;
        double result;
    } rows[] = {
        {"the chain returns", PushV(0), 5 + 7 + 300 * 301 / 2},
        {"a builtin raises an error", "call.i vm_raise 0\n", 7 + 1},
        {"the code throws", PushV(9) + "call.i @@throw@@ 1\n", 7 + 1},
    };
    int k = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string name = "down" + std::to_string(k++);
        BuildRecursive(name, CountDown(name, row.bottom), 1);
        const std::string src =
            PushV(7) + "pop.v.v local $a\n"
            "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n" +
            PushV(5) + "pushl $a\n" + PushV(300) + "call.i script:" + name + " 1\n"
            "call.i vm_sum 3\ncall.i @@try_unhook@@ 0\npopz.v\nret.v\n"
            "catch:\ncall.i @@finish_catch@@ 0\npopz.v\npopz.v\npushl $a\n" + PushV(1) + "add.v.v\nret.v\n";
        for (int run = 0; run < 2; ++run) {
            try {
                RValue r = Run(src);
                EXPECT_EQ(RValue_ToReal(&r), row.result);
            } catch (const QVKIVException& e) {
                ADD_FAILURE() << MessageOf(e);
            }
        }
    }
}

// What vm_frames saw: per frame record of the running context, innermost
// first, the code it returns to and that code's local k (-1 for none).
std::vector<std::string> g_VmFrameCode;
std::vector<double> g_VmFrameK;

// Walks the frame records as the debugger's list of callers does.
void F_VmFrames(RValue* result, CInstance*, CInstance*, int, RValue*) {
    InterpreterContext* c = VM_CurrentContext();
    for (vm::InterpreterFrame* f = c->frame; f && f->check == vm::FRAME_CHECK && f->callerBuffer;
         f = f->callerFrame) {
        g_VmFrameCode.push_back(f->callerCode && f->callerCode->name ? f->callerCode->name : "?");
        QVObjectBase* locals = f->callerLocalsPending ? nullptr : f->callerLocals;
        RValue* k = locals ? vm::Locals_Cell(locals, Variable_SlotIdForName("k"), false) : nullptr;
        g_VmFrameK.push_back(k && RValue_Kind(*k) == VALUE_REAL ? k->real : -1);
    }
    *result = RValue_Real(0);
}

// The records that calls write leave each caller readable from the bottom
// of a chain: the code to return to and its locals, frame by frame.
TEST_F(VmTest, EachCallersCodeAndLocalsAreReadableFromItsFrameRecord) {
    Function_Add("vm_frames", F_VmFrames, 0);
    g_VmFrameCode.clear();
    g_VmFrameK.clear();
    BuildRecursive("chain", CountDown("chain", "call.i vm_frames 0\n"), 1);
    RValue r = Run(PushV(3) + "call.i script:chain 1\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 6.0);
    EXPECT_EQ(g_VmFrameCode, (std::vector<std::string>{"chain", "chain", "chain", "test_code"}));
    EXPECT_EQ(g_VmFrameK, (std::vector<double>{1, 2, 3, -1}));
}

// The same records read at the bottom of a chain long enough that the stack
// block grew (and moved) while the chain was being called: each record still
// leads to its caller and that caller's locals.
TEST_F(VmTest, EachCallersRecordIsReadableAfterTheStackGrewMidChain) {
    Function_Add("vm_frames", F_VmFrames, 0);
    g_VmFrameCode.clear();
    g_VmFrameK.clear();
    constexpr int kDepth = 1200;  // about 150 KB of records, arguments and values
    BuildRecursive("long_chain", CountDown("long_chain", "call.i vm_frames 0\n"), 1);
    RValue r = Run(PushV(kDepth) + "call.i script:long_chain 1\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), kDepth * (kDepth + 1) / 2.0);
    std::vector<std::string> code(kDepth, "long_chain");
    code.push_back("test_code");
    std::vector<double> k;
    for (int i = 1; i <= kDepth; ++i) k.push_back(i);
    k.push_back(-1);
    EXPECT_EQ(g_VmFrameCode, code);
    EXPECT_EQ(g_VmFrameK, k);
}

// The self instance's prototype as a builtin called inside a script sees it.
QVObjectBase* g_VmSeenPrototype = nullptr;
void F_VmSeePrototype(RValue* result, CInstance* self, CInstance*, int, RValue*) {
    g_VmSeenPrototype = self ? ((QVObjectBase*)self)->prototype : nullptr;
    *result = RValue_Real(1);
}

// A script that sets its static prototype gives it to the self instance for
// the length of its call, also when a plain script the loop entered by
// itself calls it; its return, or a throw out of it that the outermost code
// catches, puts the instance's own prototype back.
TEST_F(VmTest, AStaticPrototypeLastsForItsCallAndIsPutBackHoweverItEnds) {
    Function_Add("vm_see_prototype", F_VmSeePrototype, 0);
    struct Row {
        const char* what;
        const char* tail;  // after the builtin saw the prototype
        double result;
    } rows[] = {
        {"the callee returns", "ret.v\n", 1 + 2},
        {"the callee throws", "call.i @@throw@@ 1\n", 7},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string callee = "with_static" + std::to_string(n), middle = "plain_middle" + std::to_string(n++);
        CCode* c = Build(callee, std::string("call.i vm_see_prototype 0\n") + row.tail, 0, true);
        c->argumentFlags |= (int32_t)0x80000000;
        Build(middle, "call.i script:" + callee + " 0\n" + PushV(2) + "add.v.v\nret.v\n", 0, true);
        QVObjectBase* self = Struct_New();
        QVObjectBase* own = Struct_New();
        self->prototype = own;
        g_VmSeenPrototype = nullptr;
        const std::string src =
            "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n"
            "call.i script:" + middle + " 0\ncall.i @@try_unhook@@ 0\npopz.v\nret.v\n"
            "catch:\ncall.i @@finish_catch@@ 0\npopz.v\n" + PushV(7) + "ret.v\n";
        try {
            RValue r = Run(src, self);
            EXPECT_EQ(RValue_ToReal(&r), row.result);
        } catch (const QVKIVException& e) {
            ADD_FAILURE() << MessageOf(e);
        }
        EXPECT_EQ(g_VmSeenPrototype, Code_GetStatic(c));
        EXPECT_EQ(self->prototype, own);
    }
}

// A script the running code calls is entered where its start says, however
// its buffer came to be prepared: a start at the end runs nothing, a start
// inside an operand is malformed code, and a buffer whose tables were
// released is prepared again by the next call.
TEST_F(VmTest, ACalledScriptIsEnteredAtItsStartAfterItsBufferWasPreparedAgain) {
    struct Row {
        const char* what;
        int32_t start;  // -1: the code's own start
        bool release;   // the callee's tables are released after a first call
        const char* error;
    } rows[] = {
        {"its own start", -1, false, nullptr},
        {"prepared again", -1, true, nullptr},
        {"a start at the end", 20, false, nullptr},
        {"a start inside an operand", 4, false, "Malformed bytecode in entered"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string callee = "entered" + std::to_string(n++);
        Build(callee, PushV(4) + "ret.v\n", 0, true);  // push.d and its operand (12 bytes), conv, ret
        programs_.back()->entry->name = "entered";
        VMBuffer* buffer = &programs_.back()->buffer;
        ASSERT_EQ(buffer->length, 20);
        if (row.start >= 0) buffer->start = row.start;
        const std::string src = PushV(1) + "call.i script:" + callee + " 0\nadd.v.v\nret.v\n";
        try {
            if (row.release) {
                RValue first = Run(src);
                EXPECT_EQ(RValue_ToReal(&first), 5.0);
                VMBuffer_Release(buffer);
                EXPECT_EQ(buffer->insns, nullptr);
            }
            RValue r = Run(src);
            EXPECT_EQ(row.error, nullptr);
            EXPECT_EQ(RValue_ToReal(&r), row.start == 20 ? 1.0 : 5.0);
        } catch (const QVKIVException& e) {
            ASSERT_NE(row.error, nullptr) << MessageOf(e);
            EXPECT_EQ(MessageOf(e).rfind(row.error, 0), 0u) << MessageOf(e);
        }
    }
}

// The summing loop on locals whose slots lie inside the loop's own window
// of locals, past the slots a locals object is made with (64), and past the
// window itself: each takes its own path and all agree.
TEST_F(VmTest, LocalsInAndPastTheLoopsWindowGiveTheSameResults) {
    auto nameAtSlot = [](int32_t slot) {
        static int counter = 0;
        std::string name;
        do name = "slot_probe_" + std::to_string(counter++);
        while (Variable_SlotIdForName(name.c_str()) - VARIABLE_ID_BASE < slot);
        return name;
    };
    for (int32_t slot : {0, 100, 300}) {
        SCOPED_TRACE(slot);
        std::string s = slot ? nameAtSlot(slot) : "s", i = slot ? nameAtSlot(slot + 1) : "i";
        const std::string src =
            "pushi.e 0\npop.v.i local $" + s + "\npushi.e 0\npop.v.i local $" + i + "\n"
            "loop:\npushl $" + i + "\npush.d 1000\nconv.d.v\nset.v.v lt\nbf done\n"
            "pushl $" + s + "\npushl $" + i + "\npush.d 0.5\nmul.d.v\nadd.v.v\npop.v.v local $" + s + "\n"
            "pushl $" + i + "\npushi.e 1\nadd.i.v\npop.v.v local $" + i + "\nb loop\n"
            "done:\npushl $" + s + "\nret.v\n";
        try {
            RValue r = Run(src);
            EXPECT_EQ(RValue_ToReal(&r), 0.5 * 999 * 1000 / 2);
        } catch (const QVKIVException& e) {
            ADD_FAILURE() << MessageOf(e);
        }
    }
}

// A run begins at an instruction or at the end of the code: a start inside
// an operand, before the code or past it is malformed code.
TEST_F(VmTest, AStartOffTheInstructionsIsMalformedCode) {
    for (int32_t start : {4, -4, 20, 2}) {
        SCOPED_TRACE(start);
        int32_t reported = start < 0 ? 0 : start;
        CCode* c = Build("test_code", "push.d 1\nret.v\n");
        programs_.back()->buffer.start = start;
        RValue r = RValue_Undefined();
        std::string message;
        try {
            VM_Execute(c, nullptr, nullptr, &r, nullptr, 0, nullptr);
        } catch (const QVKIVException& e) {
            message = MessageOf(e);
        }
        EXPECT_EQ(message, "Malformed bytecode in test_code at offset " + std::to_string(reported));
    }
    CCode* end = Build("test_code", "push.d 1\nret.v\n");
    programs_.back()->buffer.start = 16;
    RValue r = RValue_Real(3);
    VM_Execute(end, nullptr, nullptr, &r, nullptr, 0, nullptr);
    EXPECT_EQ(r.real, 3.0);  // nothing ran
}

int g_VmPumps = 0;
void VmCountPump() { ++g_VmPumps; }

// Every 4096th branch runs the message pump, taken or not: 8192 branches
// in a row run it exactly twice, wherever the count stood before. Loops
// tested at the bottom, and tested at the top with the counter's step and
// the jump back read as one (4095 passes, the last test and one jump out
// make 8192 branches there).
TEST_F(VmTest, LongLoopsRunTheMessagePump) {
    struct Case {
        const char* code;
        double result;
    };
    const Case cases[] = {
        {"pushi.e 0\npop.v.i local $i\nloop:\npushl $i\npushi.e 1\nadd.i.v\npop.v.v local $i\n"
         "pushl $i\npush.i 8192\nset.i.v lt\nbt loop\npushl $i\nret.v",
         8192.0},
        {"pushi.e 0\npop.v.i local $i\nloop:\npushl $i\npush.i 4095\nset.i.v lt\nbf done\n"
         "pushl $i\npushi.e 1\nadd.i.v\npop.v.v local $i\nb loop\ndone:\nb out\nout:\npushl $i\nret.v",
         4095.0},
    };
    for (const Case& c : cases) {
        g_VMProcessMessages = VmCountPump;
        g_VmPumps = 0;
        RValue r = Run(c.code);
        g_VMProcessMessages = nullptr;
        EXPECT_EQ(RValue_ToReal(&r), c.result) << c.code;
        EXPECT_EQ(g_VmPumps, 2) << c.code;
    }
}

// ---- With blocks ---------------------------------------------------------------------------

TEST_F(VmTest, WithAllRunsTwoInOrderAndThreeBackwards) {
    const char* body =
        "pushi.e -3\npushenv end\nbody:\ncall.i vm_record_self 0\npopz.v\nend:\npopenv body\n"
        "call.i vm_record_self 0\nret.v\n";
    QVObjectBase* a = Struct_New();
    QVObjectBase* b = Struct_New();
    QVObjectBase* c = Struct_New();
    QVObjectBase* outer = Struct_New();
    g_VmRoom = {a, b};
    RValue r = Run(body, outer);
    EXPECT_EQ(g_VmVisited, (std::vector<QVObjectBase*>{a, b, outer}));
    g_VmVisited.clear();
    g_VmRoom = {a, b, c};
    r = Run(body, outer);
    EXPECT_EQ(g_VmVisited, (std::vector<QVObjectBase*>{c, b, a, outer}));
    g_VmVisited.clear();
    g_VmRoom = {};
    r = Run(body, outer);
    EXPECT_EQ(g_VmVisited, (std::vector<QVObjectBase*>{outer}));
    EXPECT_EQ(RValue_ToReal(&r), 1.0);
}

TEST_F(VmTest, BreakingOutOfAWithRestoresSelf) {
  try {
    QVObjectBase* outer = Struct_New();
    g_VmRoom = {Struct_New(), Struct_New(), Struct_New()};
    RValue r = Run("pushi.e -3\npushenv end\nbody:\ncall.i vm_record_self 0\npopz.v\npopenv.break done\nb done\nend:\n"
                   "popenv body\ndone:\ncall.i vm_record_self 0\nret.v\n",
                   outer);
    ASSERT_EQ(g_VmVisited.size(), 2u);
    EXPECT_EQ(g_VmVisited[0], g_VmRoom[2]);  // three or more run from the last
    EXPECT_EQ(g_VmVisited[1], outer);
    EXPECT_EQ(RValue_ToReal(&r), 2.0);
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}

// A called script that changes its self (with-blocks, a return from inside
// one, a throw from inside one caught by its caller) leaves each caller's
// self as it was at its call, however the call ends.
TEST_F(VmTest, ACalledScriptsWithBlocksLeaveEachCallersSelfAsItWas) {
    const std::string withAll = "pushi.e -3\npushenv end\nbody:\n";
    const std::string record = "call.i vm_record_self 0\n";
    const std::string returnInside = withAll + record + "ret.v\nend:\npopenv body\n" + PushV(0) + "ret.v\n";
    // Over three or more instances the block's record holds an instance
    // array that only its popenv frees, so a return from inside it leaves
    // the block as compiled code does: by the break-out form first.
    const std::string returnInsideBreaking = withAll + record + "popz.v\npopenv.break end\n" + PushV(0) +
                                             "ret.v\nend:\npopenv body\n" + PushV(0) + "ret.v\n";
    const std::string callInner = "call.i script:innerN 0\npopz.v\n";
    struct Case {
        const char* name;
        int room;                        // instances the with-blocks run over
        std::string inner, middle, main;  // called scripts (middle may be none) and the running code
        std::vector<int> visited;         // the selves seen, as indexes into room; -1 for the running code's
    };
    const Case cases[] = {
        {"a return from inside a with of one", 1, returnInside, "", callInner + record + "ret.v\n", {0, -1}},
        {"a return from inside a with of three", 3, returnInsideBreaking, "", callInner + record + "ret.v\n", {2, -1}},
        {"a whole with, then a return", 2, withAll + record + "popz.v\nend:\npopenv body\n" + PushV(0) + "ret.v\n",
         "", callInner + record + "ret.v\n", {0, 1, -1}},
        {"a throw from inside a with, caught by the caller", 1,
         withAll + PushV(5) + "call.i @@throw@@ 1\npopz.v\nend:\npopenv body\n" + PushV(0) + "ret.v\n", "",
         "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n" + callInner +
             "call.i @@try_unhook@@ 0\npopz.v\n" + PushV(0) + "ret.v\ncatch:\ncall.i @@finish_catch@@ 0\npopz.v\n" +
             record + "ret.v\n",
         {-1}},
        // middle: with (all) { inner(); record self } then a return from
        // inside the with: inner, each time, returns from inside a with of
        // its own that begins at the first instance.
        {"two calls deep, each returning from inside a with", 2, returnInside,
         withAll + callInner + record + "popz.v\nend:\npopenv body\n" + PushV(0) + "ret.v\n",
         "call.i script:middleN 0\npopz.v\n" + record + "ret.v\n", {0, 0, 0, 1, -1}},
    };
    int n = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::string suffix = std::to_string(n++);
        auto named = [&](std::string src) {
            for (const char* name : {"script:innerN", "script:middleN"}) {
                std::string from = name, to = from.substr(0, from.size() - 1) + suffix;
                for (size_t at; (at = src.find(from)) != std::string::npos;) src.replace(at, from.size(), to);
            }
            return src;
        };
        QVObjectBase* outer = Struct_New();
        g_VmRoom.clear();
        for (int i = 0; i < row.room; ++i) g_VmRoom.push_back(Struct_New());
        Build("inner" + suffix, named(row.inner), 0, true);
        if (!row.middle.empty()) Build("middle" + suffix, named(row.middle), 0, true);
        // The first run calls each script before its buffer is prepared (the
        // general call path); the second finds them prepared, and the loop
        // makes the calls itself.
        for (const char* path : {"general calls", "the loop's calls"}) {
            SCOPED_TRACE(path);
            g_VmVisited.clear();
            try {
                RValue r = Run(named(row.main), outer);
                RValue_Free(&r);
            } catch (const QVKIVException& e) {
                ADD_FAILURE() << MessageOf(e);
            }
            std::vector<QVObjectBase*> expected;
            for (int i : row.visited) expected.push_back(i < 0 ? outer : g_VmRoom[(size_t)i]);
            EXPECT_EQ(g_VmVisited, expected);
        }
    }
}

// A with-block over three or more instances holds an instance array while it
// is open. However the block is left, the array goes with it: its popenv, a
// return from inside it (a called script's, or the run's own), an exception
// caught outside it (in the same script or by a caller), a script error that
// leaves the run, and an engine error that stops it.
// The with-block arrays held when the running code calls vm_held.
int64_t g_VmHeldSeen = -1;
void F_VmHeld(RValue*, CInstance*, CInstance*, int, RValue*) { g_VmHeldSeen = VM_WithArraysHeld(); }

TEST_F(VmTest, EveryWayOutOfAWithOverThreeInstancesFreesItsArray) {
    Function_Add("vm_held", F_VmHeld, -1, 0);
    // Looked at again once the block was left, where the run goes on: its
    // array goes then, not at the run's end.
    const std::string held = "call.i vm_held 0\npopz.v\n";
    const std::string withAll = "pushi.e -3\npushenv end\nbody:\n";
    const std::string close = "end:\npopenv body\n";
    const std::string throwFive = PushV(5) + "call.i @@throw@@ 1\npopz.v\n";
    const std::string tryOpen = "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n";
    const std::string tryClose = "call.i @@try_unhook@@ 0\npopz.v\n" + PushV(0) +
                                 "ret.v\ncatch:\ncall.i @@finish_catch@@ 0\npopz.v\n" + held + PushV(1) + "ret.v\n";
    const std::string callInner = "call.i script:innerN 0\npopz.v\n";
    struct Case {
        const char* name;
        std::string inner, main;  // a called script (may be none) and the running code
        const char* error;        // the message that leaves the run; null for none
    };
    const Case cases[] = {
        {"the block's own end", "", withAll + "call.i vm_record_self 0\npopz.v\n" + close + PushV(0) + "ret.v\n",
         nullptr},
        {"a return from inside, ending the run", "", withAll + PushV(2) + "ret.v\n" + close + PushV(0) + "ret.v\n",
         nullptr},
        {"a return from inside a called script", withAll + PushV(2) + "ret.v\n" + close + PushV(0) + "ret.v\n",
         callInner + held + PushV(0) + "ret.v\n", nullptr},
        {"a throw from inside, caught in the same script", "", tryOpen + withAll + throwFive + close + tryClose,
         nullptr},
        {"a throw from inside a called script, caught by the caller", withAll + throwFive + close + PushV(0) + "ret.v\n",
         tryOpen + callInner + tryClose, nullptr},
        {"a script error from inside a called script", withAll + "call.i vm_raise 0\npopz.v\n" + close +
                                                           PushV(0) + "ret.v\n",
         callInner + PushV(0) + "ret.v\n", "vm_raise failed"},
        {"an engine error from inside", "", withAll + "pushi.e -7\npushenv end\n" + close + PushV(0) + "ret.v\n",
         "Cannot use local in with statement"},
    };
    int n = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::string suffix = "w" + std::to_string(n++);
        auto named = [&](std::string src) {
            const std::string from = "script:innerN", to = "script:inner" + suffix;
            for (size_t at; (at = src.find(from)) != std::string::npos;) src.replace(at, from.size(), to);
            return src;
        };
        g_VmRoom = {Struct_New(), Struct_New(), Struct_New()};
        if (!row.inner.empty()) Build("inner" + suffix, named(row.inner), 0, true);
        const int64_t before = VM_WithArraysHeld();
        g_VmHeldSeen = -1;
        std::string message;
        try {
            RValue r = Run(named(row.main), Struct_New());
            RValue_Free(&r);
        } catch (const QVKIVException& e) {
            message = MessageOf(e);
        }
        if (row.error) {
            EXPECT_NE(message.find(row.error), std::string::npos) << message;
        } else {
            EXPECT_EQ(message, "");
        }
        EXPECT_EQ(VM_WithArraysHeld(), before);
        if (named(row.main).find(held) != std::string::npos) {
            EXPECT_EQ(g_VmHeldSeen, before);
        }
    }
}

// ---- Exceptions -----------------------------------------------------------------------------

TEST_F(VmTest, ThrowInACalledScriptResumesAtTheCallersCatch) {
    Build("thrower", PushV(77) + "call.i @@throw@@ 1\npopz.v\n" + PushV(1) + "ret.v\n", 0, true);
    // try { r = thrower() } catch (e) { r = e + 1 }
    const std::string outer =
        "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\n"
        "call.i @@try_hook@@ 2\npopz.v\n"
        "call.i script:thrower 0\n"
        "call.i @@try_unhook@@ 0\npopz.v\nret.v\n"
        "catch:\n"
        "call.i @@finish_catch@@ 0\npopz.v\n" +
        PushV(1) + "add.v.v\nret.v\n";
    std::string src = outer;
    RValue r = Run(src);
    EXPECT_EQ(RValue_ToReal(&r), 78.0);
}

namespace {
void F_VmCollect(RValue*, CInstance*, CInstance*, int, RValue*) { GC_CollectAll(); }
}  // namespace

// try { throw {} } catch (e) {}; a whole collection; then finish_finally,
// which hands out the last exception: the struct thrown is still alive,
// though nothing but the runtime's record of the exception refers to it.
TEST_F(VmTest, TheLastExceptionOutlivesACollectionAfterItsCatch) {
    Function_Add("vm_collect", F_VmCollect, 0);
    const std::string src =
        "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n"
        "call.i @@NewKIVObject@@ 0\ncall.i @@throw@@ 1\npopz.v\ncall.i @@try_unhook@@ 0\npopz.v\n"
        "catch:\ncall.i @@finish_catch@@ 0\npopz.v\npopz.v\n"
        "call.i vm_collect 0\npopz.v\ncall.i @@finish_finally@@ 0\nret.v\n";
    RValue r = Run(src);
    ASSERT_EQ(RValue_Kind(r), (uint32_t)VALUE_OBJECT);
    ASSERT_NE(r.obj, nullptr);
    EXPECT_GE(r.obj->registrySlot, 0);  // a freed object has left the registry
}

TEST_F(VmTest, AnErrorCaughtInTheSameCodeGivesBackTheCallersBuiltinState) {
    // try { vm_raise() } catch (e) { return 1 }: the builtin's error leaves
    // it by an exception, and afterwards the name of the builtin that runs
    // this code and the array owner must be the caller's again.
    const std::string src =
        "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\n"
        "call.i @@try_hook@@ 2\npopz.v\n"
        "call.i vm_raise 0\npopz.v\n"
        "call.i @@try_unhook@@ 0\npopz.v\n" + PushV(0) + "ret.v\n"
        "catch:\n"
        "call.i @@finish_catch@@ 0\npopz.v\npopz.v\n" +
        PushV(1) + "ret.v\n";
    const char* saved = g_CurrentBuiltinName;
    const intptr_t savedOwner = g_CurrentArrayOwner;
    g_CurrentBuiltinName = "script_execute";
    RValue r = Run(src);
    EXPECT_EQ(RValue_ToReal(&r), 1.0);
    EXPECT_STREQ(g_CurrentBuiltinName, "script_execute");
    EXPECT_EQ(g_CurrentArrayOwner, savedOwner);
    g_CurrentBuiltinName = saved;
}

TEST_F(VmTest, AnUncaughtThrowLeavesTheInterpreterAsAScriptError) {
    std::string message = ErrorOf(PushV(5) + "call.i @@throw@@ 1\npopz.v\n");
    EXPECT_EQ(message.rfind("Unable to find a handler for exception 5", 0), 0u) << message;
}

// ---- Malformed code ---------------------------------------------------------------------------

TEST_F(VmTest, MalformedBytecodeIsAScriptErrorNotACrash) {
    struct Row {
        std::string src;
        std::string message;
    } rows[] = {
        {".word 0x01000000\n", "Malformed bytecode in test_code at offset 0"},           // unknown opcode byte
        {"push.i 1\n.word 0xB60000FF\n", "Malformed bytecode in test_code at offset 8"},  // branch past the end
        {"b mid\npush.d 1\nmid:\nexit.i\n", ""},                                         // fine: lands on exit
        {".word 0xC0000000\n", "Malformed bytecode in test_code at offset 0"},           // push.d without operand
        {"popz.v\n", "Stack underflow in test_code at offset 0"},
        {"push.i 1\nadd.v.i\n", "Stack underflow in test_code at offset 8"},
        {"call.i vm_sum 4\nret.v\n", "Stack underflow in test_code at offset 0"},
        {".word 0xD9020000\n.word 77777\n", "call to non-existent function 77777"},
        {".word 0xD9020000\n.word 499998\n", "call to non-existent script\n"},
        {".word 0xFFFFFFF0\n", "Unhandled break instruction 0000fff0"},
        {".word 0xFF00FFF0\n", "Malformed bytecode in test_code at offset 0"},  // break word with an operand type
        {"push.s 5\n", "Bad string reference 5 in test_code"},
        {".word 0xC3050000\n.word 400\n", "DoPushBuiltin :: variable index is out of range 400 max is 0"},
        // An operand flag on a type with no operand bytes (a short push), last
        // in the code: it runs as the push, and nothing is read past the end.
        {".word 0xC00F0000\n", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(ErrorOf(row.src), row.message) << row.src;
    EXPECT_NE(ErrorOf("pushl $never\nret.v\n").find("local variable never("), std::string::npos);
}

TEST_F(VmTest, ZeroLengthCodeWritesNoResult) {
    RValue r = RValue_Real(3);
    CCode* c = Build("empty", "");
    VM_Execute(c, nullptr, nullptr, &r, nullptr, 0, nullptr);
    EXPECT_EQ(r.real, 3.0);
}

TEST_F(VmTest, BuffersOnTheSameBytesShareTheirTables) {
    CCode* c = Build("shared", PushV(1) + "ret.v");
    VMBuffer twin;
    twin.code = ((VMBuffer*)c->bytecode)->code;
    twin.length = ((VMBuffer*)c->bytecode)->length;
    VMBuffer_Prepare((VMBuffer*)c->bytecode);
    VMBuffer_Prepare(&twin);
    EXPECT_EQ(twin.handlers, ((VMBuffer*)c->bytecode)->handlers);
    VMBuffer_Release(&twin);
}

// ---- Breakpoints, consoles, names ------------------------------------------------------------

TEST_F(VmTest, BreakpointTableHoldsAtMost255) {
    std::vector<uint32_t> code(300, 0x9E000000u);  // popz.d words
    for (int i = 0; i < 255; ++i) EXPECT_TRUE(VM_AddBreakpoint((uint8_t*)&code[(size_t)i], 0, nullptr));
    EXPECT_FALSE(VM_AddBreakpoint((uint8_t*)&code[255], 0, nullptr));
    VM_InsertBreakpoints();
    EXPECT_EQ(code[0], VM_BREAK_WORD);
    VM_RemoveBreakpoints();
    EXPECT_EQ(code[0], 0x9E000000u);
    Breakpoints_Clear();
    EXPECT_EQ(VM_BreakpointCount(), 0);
}

TEST_F(VmTest, ABreakpointRunsTheInstructionItReplaced) {
    CCode* c = Build("bp", PushV(6) + "ret.v");
    auto* buffer = (VMBuffer*)c->bytecode;
    uint8_t* at = programs_.back()->bytes.data() + 12;  // conv.d.v
    ASSERT_TRUE(VM_AddBreakpoint(at, 0, nullptr));
    VM_InsertBreakpoints();
    RValue r = RValue_Undefined();
    VM_Execute(c, nullptr, nullptr, &r, nullptr, 0, nullptr);
    EXPECT_EQ(RValue_ToReal(&r), 6.0);
    (void)buffer;
    VM_RemoveBreakpoints();
    Breakpoints_Clear();
}

TEST_F(VmTest, DebuggerNameLookupPrefersBuiltinVariables) {
    int32_t id = Variable_SlotIdForName("score_thing");
    EXPECT_EQ(Debug_FindVariableId("score_thing", 0), id);
    EXPECT_EQ(Debug_FindVariableId("score_thing", 3), -1);
    EXPECT_EQ(Debug_FindVariableId("never_named_anywhere", 1), -1);
}

}  // namespace

// ---- Links of frame records across the stack's growth ---------------------------------

namespace {
CCode* g_VmNestedCode = nullptr;
double g_VmNestedArg = 0;
// Runs g_VmNestedCode in a run of its own (a second context) with one argument.
void F_VmNestedRun(RValue* result, CInstance* self, CInstance* other, int, RValue*) {
    RValue a[1] = {RValue_Real(g_VmNestedArg)};
    VM_Execute(g_VmNestedCode, (QVObjectBase*)self, (QVObjectBase*)other, result, nullptr, 1, a);
}
}  // namespace

// A throw at the bottom of a chain that grew the stack, caught midway up by
// a frame that hooked its try before the growth: the catch reads its own
// argument, and the frames above it return through their records, each
// adding its local k.
TEST_F(VmTest, CatchMidChainAfterGrowthReturnsThroughEveryRecord) {
  try {
    BuildRecursive("grow_tc", CountDown("grow_tc", PushV(9) + "call.i @@throw@@ 1\n"), 1);
    BuildRecursive("grow_deep", CountDown("grow_deep", PushV(0)), 1);
    // mid(n): try { return grow_tc(n) } catch (e) { return e + n + grow_deep(2500) }
    Build("grow_mid",
          "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n"
          "push.v argument $#0\ncall.i script:grow_tc 1\ncall.i @@try_unhook@@ 0\npopz.v\nret.v\n"
          "catch:\ncall.i @@finish_catch@@ 0\npopz.v\n"
          "push.v argument $#0\nadd.v.v\n" + PushV(2500) + "call.i script:grow_deep 1\nadd.v.v\nret.v\n",
          1, true);
    BuildRecursive("grow_outer", CountDown("grow_outer", PushV(900) + "call.i script:grow_mid 1\n"), 1);
    for (int run = 0; run < 2; ++run) {
        RValue r = Run(PushV(300) + "call.i script:grow_outer 1\nret.v");
        EXPECT_EQ(RValue_ToReal(&r), 300.0 * 301 / 2 + 9 + 900 + 2500.0 * 2501 / 2);
    }
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}

// A second run nested at the bottom of a deep chain grows its own block; the
// outer chain then grows its block again and returns through its records.
TEST_F(VmTest, ANestedRunsGrowthLeavesTheOuterChainsRecordsSound) {
  try {
    Function_Add("vm_nested_run", F_VmNestedRun, 0);
    Function_Add("vm_frames", F_VmFrames, 0);
    g_VmFrameCode.clear();
    g_VmFrameK.clear();
    g_VmNestedCode = BuildRecursive("grow_ndeep", CountDown("grow_ndeep", PushV(0)), 1);
    g_VmNestedArg = 1500;
    BuildRecursive("grow_ndeep2", CountDown("grow_ndeep2", PushV(0)), 1);
    BuildRecursive("grow_nouter",
          CountDown("grow_nouter", "call.i vm_nested_run 0\n" + PushV(3000) +
                                     "call.i script:grow_ndeep2 1\nadd.v.v\ncall.i vm_frames 0\npopz.v\n"),
          1);
    RValue r = Run(PushV(400) + "call.i script:grow_nouter 1\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 400.0 * 401 / 2 + 1500.0 * 1501 / 2 + 3000.0 * 3001 / 2);
    ASSERT_EQ(g_VmFrameCode.size(), 401u);
    EXPECT_EQ(g_VmFrameCode.back(), "test_code");
    EXPECT_EQ(g_VmFrameK[0], 1);
    EXPECT_EQ(g_VmFrameK[399], 400);
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}

// A throw at the bottom of a nested run's deep chain, caught by the outer
// run's try after both blocks grew: the outer code's stack and arguments
// are as they were, and it recurses deeply again afterwards.
TEST_F(VmTest, AThrowFromANestedRunsDeepChainIsCaughtByTheOuterRun) {
  try {
    Function_Add("vm_nested_run", F_VmNestedRun, 0);
    g_VmNestedCode = BuildRecursive("grow_nthrow", CountDown("grow_nthrow", PushV(9) + "call.i @@throw@@ 1\n"), 1);
    g_VmNestedArg = 1500;
    BuildRecursive("grow_again", CountDown("grow_again", PushV(0)), 1);
    Build("grow_catcher",
          "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n"
          "call.i vm_nested_run 0\ncall.i @@try_unhook@@ 0\npopz.v\nret.v\n"
          "catch:\ncall.i @@finish_catch@@ 0\npopz.v\n"
          "push.v argument $#0\nadd.v.v\n" + PushV(2000) + "call.i script:grow_again 1\nadd.v.v\nret.v\n",
          1, true);
    BuildRecursive("grow_couter", CountDown("grow_couter", PushV(5) + "call.i script:grow_catcher 1\n"), 1);
    RValue r = Run(PushV(500) + "call.i script:grow_couter 1\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 500.0 * 501 / 2 + 9 + 5 + 2000.0 * 2001 / 2);
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}

// Scripts called with fewer arguments than they declare (the call moves
// the arguments down and pads them) in a chain that grows the stack: each
// writes its padded second argument and reads it back after its call.
TEST_F(VmTest, PaddedArgumentsInAGrowingChain) {
  try {
    BuildRecursive("grow_pad",
          "push.v argument $#0\npop.v.v local $k\npush.v argument $#0\npop.v.v argument $#1\n"
          "push.v argument $#0\n" + PushV(0) +
              "set.v.v le\nbf more\n" + PushV(0) + "ret.v\nmore:\n"
              "push.v argument $#0\n" + PushV(1) + "sub.v.v\ncall.i script:grow_pad 1\npushl $k\nadd.v.v\n"
              "push.v argument $#1\nadd.v.v\nret.v\n",
          3);
    RValue r = Run(PushV(1000) + "call.i script:grow_pad 1\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 1000.0 * 1001);
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}

// A finally block that recurses deeply (the stack grows after the unwind
// resumed it) and hands the exception on to its caller's catch.
TEST_F(VmTest, AFinallyThatGrowsTheStackPassesTheExceptionOn) {
  try {
    BuildRecursive("grow_ft", CountDown("grow_ft", PushV(9) + "call.i @@throw@@ 1\n"), 1);
    BuildRecursive("grow_fdeep", CountDown("grow_fdeep", PushV(0)), 1);
    Build("grow_fin",
          "push.i @fin\nconv.i.v\npush.i -1\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n"
          "push.v argument $#0\ncall.i script:grow_ft 1\ncall.i @@try_unhook@@ 0\npopz.v\nret.v\n"
          "fin:\npopz.v\n" + PushV(2500) + "call.i script:grow_fdeep 1\npop.v.v global $funds\n"
          "call.i @@finish_finally@@ 0\npopz.v\n" + PushV(1) + "ret.v\n",
          1, true);
    Build("grow_fcatch",
          "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n"
          "push.v argument $#0\ncall.i script:grow_fin 1\ncall.i @@try_unhook@@ 0\npopz.v\nret.v\n"
          "catch:\ncall.i @@finish_catch@@ 0\npopz.v\npush.v argument $#0\nadd.v.v\n"
          "push.v global $funds\nadd.v.v\nret.v\n",
          1, true);
    BuildRecursive("grow_fouter", CountDown("grow_fouter", PushV(700) + "call.i script:grow_fcatch 1\n"), 1);
    RValue r = Run(PushV(200) + "call.i script:grow_fouter 1\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 200.0 * 201 / 2 + 9 + 700 + 2500.0 * 2501 / 2);
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}

namespace {
int g_VmBadLinks = 0;
int g_VmLinksSeen = 0;
// Counts, over every run's chain of records, the links that do not lie in
// that run's stack block (a stale link reads the block it had before).
void F_VmLinksInside(RValue* result, CInstance*, CInstance*, int, RValue*) {
    for (InterpreterContext* c = VM_CurrentContext(); c; c = c->previous) {
        auto in = [&](const void* p) {
            return p >= (const void*)c->block && p <= (const void*)(c->block + c->blockSize);
        };
        if (!in(c->frame) || !in(c->arguments)) ++g_VmBadLinks;
        int k = 0;
        for (vm::InterpreterFrame* f = c->frame; f && f->check == vm::FRAME_CHECK && f->callerBuffer && k < 100000;
             f = f->callerFrame, ++k) {
            ++g_VmLinksSeen;
            if (!in(f->callerArguments)) ++g_VmBadLinks;
            if (!in(f->callerFrame)) {
                ++g_VmBadLinks;
                break;
            }
        }
    }
    *result = RValue_Real(0);
}
}  // namespace

// Every link of every run's records lies in that run's block wherever the
// chain is looked at: at the bottom of deep chains, in a nested run, and
// after catches and finally blocks that followed growth.
TEST_F(VmTest, EveryLinkLiesInItsRunsBlock) {
  try {
    Function_Add("vm_links", F_VmLinksInside, 0);
    Function_Add("vm_nested_run", F_VmNestedRun, 0);
    g_VmBadLinks = 0;
    g_VmLinksSeen = 0;
    BuildRecursive("grow_lt", CountDown("grow_lt", PushV(9) + "call.i @@throw@@ 1\n"), 1);
    BuildRecursive("grow_ldeep", CountDown("grow_ldeep", "call.i vm_links 0\n"), 1);
    g_VmNestedCode = programs_.back()->entry.get();
    g_VmNestedArg = 1300;
    Build("grow_lmid",
          "push.i -1\nconv.i.v\npush.i @catch\nconv.i.v\ncall.i @@try_hook@@ 2\npopz.v\n"
          "push.v argument $#0\ncall.i script:grow_lt 1\ncall.i @@try_unhook@@ 0\npopz.v\nret.v\n"
          "catch:\ncall.i @@finish_catch@@ 0\npopz.v\ncall.i vm_links 0\npopz.v\n"
          "call.i vm_nested_run 0\npopz.v\ncall.i vm_links 0\npopz.v\n" +
              PushV(2500) + "call.i script:grow_ldeep 1\nret.v\n",
          1, true);
    BuildRecursive("grow_louter", CountDown("grow_louter", PushV(900) + "call.i script:grow_lmid 1\n"), 1);
    RValue r = Run(PushV(300) + "call.i script:grow_louter 1\nret.v");
    EXPECT_EQ(RValue_ToReal(&r), 300.0 * 301 / 2 + 2500.0 * 2501 / 2);
    EXPECT_GT(g_VmLinksSeen, 4000);
    EXPECT_EQ(g_VmBadLinks, 0);
  } catch (const QVKIVException& e) { ADD_FAILURE() << MessageOf(e); }
}
