// The helper layer's number shortcuts against the value core's general
// routines: for every pair of kinds, compiled code's operators and
// comparisons give the same value, kind and error as the routines do.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/kiv_core.h"
#include "runtime/builtins/MathFamily.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "support/RuntimeFixture.h"

namespace {

struct Sample {
    const char* name;
    RValue (*make)();
};

RValue MakeString(const char* text) {
    RValue v;
    RValue_InitStringCopy(&v, text);
    return v;
}

RValue MakeArray() {
    RValue v = RValue_Undefined();
    RValue_SetNewArray(&v, 2);
    return v;
}

const Sample kSamples[] = {
    {"2.5", [] { return RValue_Real(2.5); }},
    {"-3", [] { return RValue_Real(-3); }},
    {"0", [] { return RValue_Real(0); }},
    {"0.000001", [] { return RValue_Real(0.000001); }},
    {"+inf", [] { return RValue_Real(std::numeric_limits<double>::infinity()); }},
    {"-inf", [] { return RValue_Real(-std::numeric_limits<double>::infinity()); }},
    {"nan", [] { return RValue_Real(std::numeric_limits<double>::quiet_NaN()); }},
    {"true", [] { return RValue_Bool(true); }},
    {"undefined", [] { return RValue_Undefined(); }},
    {"int32 4", [] { return RValue_Int32(4); }},
    {"int64 7", [] { return RValue_Int64(7); }},
    {"\"5\"", [] { return MakeString("5"); }},
    {"\"x\"", [] { return MakeString("x"); }},
    {"array", MakeArray},
};

std::string MessageOf(const QVKIVException& e) {
    RValue* m = e.value.obj ? ObjectBase_FindMember(e.value.obj, "message") : nullptr;
    return m ? RValue_ToText(m) : std::string("<no message>");
}

// What an operation left: kind, the value's text and bits, or the error.
std::string Outcome(const RValue& v) {
    std::string text = "kind " + std::to_string(RValue_Kind(v)) + " " + RValue_ToText(&v);
    if (RValue_Kind(v) == VALUE_REAL) text += std::signbit(v.real) ? " (-)" : " (+)";
    return text;
}

template <typename F>
std::string Catching(F&& f) {
    try {
        return f();
    } catch (const QVKIVException& e) {
        return "error: " + MessageOf(e);
    }
}

// The six comparisons of a and b, each its answer or its error, in the
// order lt le gt ge eq ne.
template <typename A, typename B>
std::string Answers(const A& a, const B& b) {
    auto one = [](auto&& test) { return Catching([&] { return std::string(test() ? "1" : "0"); }) + " "; };
    return one([&] { return kiv::Lt(a, b); }) + one([&] { return kiv::Le(a, b); }) + one([&] { return kiv::Gt(a, b); }) +
           one([&] { return kiv::Ge(a, b); }) + one([&] { return kiv::Eq(a, b); }) + one([&] { return kiv::Ne(a, b); });
}
// What the general order gives for the same six: each comparison's test of
// RValue_Compare, the ordering ones reporting conversion errors.
std::string GeneralAnswers(const RValue& a, const RValue& b, double epsilon) {
    auto one = [&](bool (*test)(int), bool report) {
        return Catching([&] { return std::string(test(RValue_Compare(&a, &b, epsilon, report)) ? "1" : "0"); }) + " ";
    };
    return one(Compare_IsLess, true) + one(Compare_IsLessEqual, true) + one(Compare_IsGreater, true) +
           one(Compare_IsGreaterEqual, true) + one(Compare_IsEqual, false) + one(Compare_IsNotEqual, false);
}

class ValuePaths : public RuntimeTest {};

TEST_F(ValuePaths, OperatorsGiveTheGeneralRoutinesResultsForEveryPairOfKinds) {
    struct Op {
        const char* name;
        kiv::Value (*shortcut)(const kiv::Value&, const kiv::Value&);
        RValue* (*general)(RValue*, const RValue*);
    } ops[] = {
        {"+", [](const kiv::Value& a, const kiv::Value& b) { return a + b; }, RValue_AddAssign},
        {"-", [](const kiv::Value& a, const kiv::Value& b) { return a - b; }, RValue_SubAssign},
        {"*", [](const kiv::Value& a, const kiv::Value& b) { return a * b; }, RValue_MulAssign},
        {"/", [](const kiv::Value& a, const kiv::Value& b) { return a / b; }, RValue_DivAssign},
        // A temporary on the left is used as the result in place.
        {"+ (temporary)", [](const kiv::Value& a, const kiv::Value& b) { return kiv::Value(a) + b; }, RValue_AddAssign},
        {"- (temporary)", [](const kiv::Value& a, const kiv::Value& b) { return kiv::Value(a) - b; }, RValue_SubAssign},
        {"* (temporary)", [](const kiv::Value& a, const kiv::Value& b) { return kiv::Value(a) * b; }, RValue_MulAssign},
        {"/ (temporary)", [](const kiv::Value& a, const kiv::Value& b) { return kiv::Value(a) / b; }, RValue_DivAssign},
    };
    for (const Sample& l : kSamples) {
        for (const Sample& r : kSamples) {
            for (const Op& op : ops) {
                std::string fast = Catching([&] {
                    kiv::Value a = kiv::Value::Adopt(l.make()), b = kiv::Value::Adopt(r.make());
                    return Outcome(op.shortcut(a, b).v);
                });
                std::string general = Catching([&] {
                    kiv::Value a = kiv::Value::Adopt(l.make()), b = kiv::Value::Adopt(r.make());
                    op.general(&a.v, &b.v);
                    return Outcome(a.v);
                });
                EXPECT_EQ(fast, general) << l.name << " " << op.name << " " << r.name;
            }
        }
    }
}

// a op b with a typed local (a plain double) on either side or on both.
template <typename A, typename B>
kiv::Value Apply(char op, const A& a, const B& b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        default: return a / b;
    }
}

// Typed locals give what a value holding the same number gives through the
// general routines, against every kind they meet.
TEST_F(ValuePaths, TypedLocalsGiveTheGeneralRoutinesResultsForEveryKindTheyMeet) {
    struct Op {
        char op;
        RValue* (*general)(RValue*, const RValue*);
    } ops[] = {{'+', RValue_AddAssign}, {'-', RValue_SubAssign}, {'*', RValue_MulAssign}, {'/', RValue_DivAssign}};
    for (const Sample& l : kSamples) {
        for (const Sample& r : kSamples) {
            kiv::Value a = kiv::Value::Adopt(l.make()), b = kiv::Value::Adopt(r.make());
            if (!a.isReal() && !b.isReal()) continue;
            for (const Op& op : ops) {
                std::string general = Catching([&] {
                    kiv::Value x = a;
                    op.general(&x.v, &b.v);
                    return Outcome(x.v);
                });
                if (a.isReal()) {
                    EXPECT_EQ(Catching([&] { return Outcome(Apply(op.op, kiv::Real(a.v.real), b).v); }), general)
                        << "typed " << l.name << " " << op.op << " " << r.name;
                }
                if (b.isReal()) {
                    EXPECT_EQ(Catching([&] { return Outcome(Apply(op.op, a, kiv::Real(b.v.real)).v); }), general)
                        << l.name << " " << op.op << " typed " << r.name;
                }
                if (a.isReal() && b.isReal()) {
                    EXPECT_EQ(Outcome(Apply(op.op, kiv::Real(a.v.real), kiv::Real(b.v.real)).v), general)
                        << "typed " << l.name << " " << op.op << " typed " << r.name;
                }
            }
            std::string general = GeneralAnswers(a.v, b.v, g_CompareEpsilon);
            if (a.isReal()) {
                EXPECT_EQ(Answers(kiv::Real(a.v.real), b), general) << "typed " << l.name << " against " << r.name;
            }
            if (b.isReal()) {
                EXPECT_EQ(Answers(a, kiv::Real(b.v.real)), general) << l.name << " against typed " << r.name;
            }
            if (a.isReal() && b.isReal()) {
                EXPECT_EQ(Answers(kiv::Real(a.v.real), kiv::Real(b.v.real)), general)
                    << "typed " << l.name << " against typed " << r.name;
            }
            // The named comparisons reach the same order with a typed local on either side.
            auto both = [](bool eq, bool lt) { return std::to_string(eq) + std::to_string(lt); };
            std::string named = Catching([&] { return both(kiv::Eq(a, b), kiv::Lt(a, b)); });
            if (a.isReal()) {
                kiv::Real x = a.v.real;
                EXPECT_EQ(Catching([&] { return both(kiv::Eq(x, b), kiv::Lt(x, b)); }), named) << l.name << r.name;
            }
            if (b.isReal()) {
                kiv::Real y = b.v.real;
                EXPECT_EQ(Catching([&] { return both(kiv::Eq(a, y), kiv::Lt(a, y)); }), named) << l.name << r.name;
            }
        }
        if (kiv::Value a = kiv::Value::Adopt(l.make()); a.isReal()) {
            EXPECT_EQ(kiv::Real(a.v.real).truth(), a.truth()) << l.name;
        }
    }
}

TEST_F(ValuePaths, ComparisonsGiveTheGeneralAnswerForEveryPairOfKinds) {
    for (const Sample& l : kSamples) {
        for (const Sample& r : kSamples) {
            kiv::Value a = kiv::Value::Adopt(l.make()), b = kiv::Value::Adopt(r.make());
            EXPECT_EQ(Answers(a, b), GeneralAnswers(a.v, b.v, g_CompareEpsilon)) << l.name << " against " << r.name;
        }
    }
}

TEST_F(ValuePaths, EqualityOfTheSpecialNumbers) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double a, b;
        bool equal;
    } rows[] = {
        {inf, inf, true}, {-inf, -inf, true}, {inf, -inf, false}, {nan, nan, false}, {nan, 1, false},
        {1, 1.000001, true}, {0, -0.0, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(kiv::Eq(row.a, row.b), row.equal) << row.a << " == " << row.b;
        EXPECT_EQ(kiv::Ne(row.a, row.b), !row.equal) << row.a << " != " << row.b;
    }
}

TEST_F(ValuePaths, CopiesAndResultsKeepStringsAndArraysCounted) {
    int64_t live = SharedString_LiveCount();
    RValue result = RValue_Undefined();
    {
        kiv::Value text = kiv::Value::Adopt(MakeString("kept"));
        kiv::Value copy = text, number = 3.0;
        number = copy;  // a number overwritten by a string
        copy = 1.0;     // a string overwritten by a number
        kiv::Value list = kiv::Value::Adopt(MakeArray());
        kiv::Value shared = list;
        EXPECT_EQ(list.v.arr->refcount, 2);
        number.moveTo(&result);
        EXPECT_TRUE(number.isUndefined());
        EXPECT_EQ(RValue_ToText(&result), "kept");
    }
    EXPECT_EQ(SharedString_LiveCount(), live + 1);  // only the result holds it now
    RValue_Free(&result);
    EXPECT_EQ(SharedString_LiveCount(), live);
}

namespace {
int32_t b_push;
// Pushes its arguments through array_push (the list it was given), then fails.
void PushesThenFails(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args) {
    Function_CallDirect(self, other, result, argc, b_push, args);
    Error_Raise("the builtin failed after the push");
}
kiv::Value Made(const char* text) {
    RValue v;
    RValue_InitStringCopy(&v, text);
    return kiv::Value::Adopt(v);
}
}  // namespace

// A value made for a builtin call alone is offered to the builtin: one
// string pushed moves into the array with its count, and whatever the
// builtin did not take is released after the call, however it ends. Each
// string ends with the count a copy and a release would have left, and
// none is freed twice or left behind.
TEST_F(ValuePaths, ValuesMadeForABuiltinAreTakenOrReleasedOnce) {
    MathArrays_Register();
    b_push = Function_Find("array_push");
    const int32_t b_newarray = Function_Find("@@NewKIVArray@@");
    Function_Add("test_pushes_then_fails", PushesThenFails, -1);
    const int32_t pushesThenFails = Function_Find("test_pushes_then_fails");
    kiv::Frame frame("test", nullptr, nullptr, 0, nullptr);
    GC_CollectAll();
    const int64_t before = SharedString_LiveCount();
    {
        kiv::Value arr = kiv::CallBuiltin(frame, b_newarray, kiv::BuiltinArgs{});
        kiv::Value kept = Made("kept");
        kiv::CallBuiltin(frame, b_push, kiv::BuiltinArgs{arr, Made("taken")});
        kiv::CallBuiltin(frame, b_push, kiv::BuiltinArgs{arr, kept});
        kiv::CallBuiltin(frame, b_push, kiv::BuiltinArgs{arr, Made("a"), Made("b")});
        EXPECT_THROW(kiv::CallBuiltin(frame, pushesThenFails, kiv::BuiltinArgs{arr, Made("pushed before an error")}), QVKIVException);
        EXPECT_THROW(kiv::CallBuiltin(frame, b_push, kiv::BuiltinArgs{kiv::Value(3.0), Made("no array to go to")}), QVKIVException);
        const struct {
            const char* text;
            int32_t count;
        } expected[] = {{"taken", 1}, {"kept", 2}, {"a", 1}, {"b", 1}, {"pushed before an error", 1}};
        ASSERT_EQ(arr.v.arr->length, 5);
        for (int i = 0; i < 5; ++i) {
            const RValue& e = arr.v.arr->elements[i];
            ASSERT_EQ(RValue_Kind(e), (uint32_t)VALUE_STRING) << i;
            EXPECT_STREQ(SharedString_Text(e.str), expected[i].text);
            EXPECT_EQ(e.str->refcount, expected[i].count) << expected[i].text;
        }
        EXPECT_EQ(g_BuiltinOffer.args, nullptr);  // no offer outlives its call
    }
    GC_CollectAll();
    EXPECT_EQ(SharedString_LiveCount(), before);
}

// ---- Builtin calls from compiled code -------------------------------------------

namespace kv_builtin {
BuiltinRef test_record{"test_record", 0};
BuiltinRef test_next{"test_next", 0};
BuiltinRef test_set_doom{"test_set_doom", 0};
BuiltinRef test_fails{"test_fails", 0};
BuiltinRef test_counts{"test_counts", 0};
BuiltinRef sin{"sin", 0};
BuiltinRef array_push{"array_push", 0};
BuiltinRef test_probe{"test_probe", 0};
}  // namespace kv_builtin

namespace {
// What test_record was given, each argument as "kind:text".
std::vector<std::string> g_Recorded;
int g_Next = 0;
int32_t g_doom_id;
void Record(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    for (int i = 0; i < argc; ++i)
        g_Recorded.push_back(std::string(RValue_KindNameOf(args[i].kind)) + ":" + RValue_ToText(&args[i]));
    *result = RValue_Real(argc);
}
// Counts up from 1, one a call: the order its calls ran in (as a random
// draw's would).
void Next(RValue* result, CInstance*, CInstance*, int, RValue*) { *result = RValue_Real(++g_Next); }
void SetDoom(RValue*, CInstance*, CInstance*, int, RValue* args) {
    Variable_SetOnObject(g_GlobalObject, g_doom_id, ARRAY_INDEX_WHOLE, &args[0]);
}
void Fails(RValue*, CInstance*, CInstance*, int, RValue*) { Error_Raise("the argument failed"); }
// Records the count each string it was given holds while it runs.
void Counts(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    for (int i = 0; i < argc; ++i)
        g_Recorded.push_back(RValue_Kind(args[i]) == VALUE_STRING ? std::to_string(args[i].str->refcount) : "-");
    *result = RValue_Real(argc);
}

// The arguments of one call: nested calls, a global read before a later
// argument writes it, a typed local, numbers, a literal string and a bool.
KIV_SCRIPT(call_in_order) {
    Line(1); kiv::Real half = 0.5;
    Line(2); Return(Call(test_record, Call(test_next), GId(g_doom_id), Call(test_set_doom, 9), Call(test_next), half, 2,
                         Str("s"), true, GId(g_doom_id)));
}
// A lent string and array, a string made for the call, a string read from
// a variable and a number, each given to a builtin that records the
// strings' counts; then the lent string pushed onto the lent array.
KIV_SCRIPT(call_lent) {
    Line(1); kiv::Value text = Arg(0), list = Arg(1);
    Line(2); GId(g_doom_id) = text + Str("?");
    Line(3); Call(test_counts, text, list, text + Str("!"), GId(g_doom_id), 1.5);
    Line(4); Call(array_push, list, text);
    Return(text);
}
// An argument that fails after one made for the call (line 7), and the
// builtin failing with its own made arguments (line 8).
KIV_SCRIPT(call_fails) {
    Line(6); kiv::Value text = Arg(1);
    if (kiv::Eq(Arg(0), 0)) {
        Line(7); Call(test_record, text + Str("x"), Call(test_fails), Str("never"));
    }
    Line(8); Call(test_fails, text + Str("y"), text);
    Return(text);
}
// A builtin whose index each case sets, called with one argument.
KIV_SCRIPT(call_probe) {
    Line(11); Return(Call(test_probe, Arg(0)));
}
// sin of its argument, and sin with none.
KIV_SCRIPT(call_sin) {
    Line(9); if (Argc() == 0) Return(Call(sin));
    Line(10); Return(Call(sin, Arg(0)));
}

class BuiltinCalls : public ValuePaths {
protected:
    void SetUp() override {
        ValuePaths::SetUp();
        MathNumbers_Register();
        MathArrays_Register();
        Function_Add("test_record", Record, -1);
        Function_Add("test_next", Next, 0);
        Function_Add("test_set_doom", SetDoom, 1);
        Function_Add("test_fails", Fails, -1);
        Function_Add("test_counts", Counts, -1);
        for (BuiltinRef* b : {&kv_builtin::test_record, &kv_builtin::test_next, &kv_builtin::test_set_doom,
                              &kv_builtin::test_fails, &kv_builtin::test_counts, &kv_builtin::sin,
                              &kv_builtin::array_push})
            b->index = Function_Find(b->name);
        g_doom_id = GlobalId("doom");
        g_Recorded.clear();
        g_Next = 0;
    }
    // Runs a script with the arguments given; the error it raised, as
    // "message @ stack trace", or its result as "kind:text".
    static std::string Run(ScriptFunction script, std::vector<kiv::Value> args) {
        std::vector<RValue*> argv;
        for (kiv::Value& a : args) argv.push_back(&a.v);
        RValue result = RValue_Undefined();
        try {
            script(nullptr, nullptr, &result, (int)argv.size(), argv.data());
        } catch (QVKIVException& e) {
            kiv::Value ex(e.value);
            RValue_Free(&e.value);
            RValue* message = ObjectBase_FindMember(ex.v.obj, "message");
            RValue* trace = ObjectBase_FindMember(ex.v.obj, "stacktrace");
            return RValue_ToText(message) + " @ " + RValue_ToText(trace);
        }
        kiv::Value got = kiv::Value::Adopt(result);
        return std::string(RValue_KindNameOf(got.v.kind)) + ":" + RValue_ToText(&got.v);
    }
};

}  // namespace

// Each argument is done before the next one starts, left to right as
// written: nested calls run in order, and a variable is read where it
// stands, before a later argument's call writes it.
TEST_F(BuiltinCalls, ArgumentsAreMadeInTheOrderWritten) {
    RValue seven = RValue_Real(7);
    Variable_SetOnObject(g_GlobalObject, g_doom_id, ARRAY_INDEX_WHOLE, &seven);
    EXPECT_EQ(Run(kiv_Script_call_in_order, {}), "number:9");
    const std::vector<std::string> expected = {"number:1",   "number:7",    "undefined:undefined",
                                               "number:2",   "number:0.50", "number:2",
                                               "string:s",   "bool:1",      "number:9"};
    EXPECT_EQ(g_Recorded, expected);
}

// A value is lent to a builtin as it stands, shared and not counted; what
// the call made for it (a sum, a variable's value) is the call's own and
// released once after it. An array lent is the caller's own, so what the
// builtin pushes onto it the caller sees.
TEST_F(BuiltinCalls, ValuesAreLentUncountedAndWhatTheCallMadeIsReleasedOnce) {
    GC_CollectAll();
    const int64_t before = SharedString_LiveCount();
    {
        kiv::Value text = Made("text");
        kiv::Value list = kiv::Value::Adopt(MakeArray());
        EXPECT_EQ(Run(kiv_Script_call_lent, {text, list}), "string:text");
        // The test's value, the two copies of the run's argument list and
        // the script's local hold the lent string; the sum is a string of
        // its own; the global's string, read for the call, is counted once
        // more while it runs.
        const std::vector<std::string> counts = {"4", "-", "1", "2", "-"};
        EXPECT_EQ(g_Recorded, counts);
        RValue none = RValue_Real(0);
        Variable_SetOnObject(g_GlobalObject, g_doom_id, ARRAY_INDEX_WHOLE, &none);
        EXPECT_EQ(text.v.str->refcount, 2);  // this value and the array's element
        ASSERT_EQ(RValue_Kind(list.v), (uint32_t)VALUE_ARRAY);
        ASSERT_EQ(list.v.arr->length, 3);
        EXPECT_EQ(list.v.arr->elements[2].str, text.v.str);
    }
    GC_CollectAll();
    EXPECT_EQ(SharedString_LiveCount(), before);
}

// An error raised while the arguments are made, or by the builtin, names
// the calling script's line, and leaves nothing of the call's behind.
TEST_F(BuiltinCalls, ErrorsNameTheLineAndLeaveNothingBehind) {
    GC_CollectAll();
    const int64_t before = SharedString_LiveCount();
    {
        const struct {
            double which;
            const char* error;
        } rows[] = {
            {0, "the argument failed @ [ \"kiv_Script_call_fails (line 7)\" ]"},
            {1, "the argument failed @ [ \"kiv_Script_call_fails (line 8)\" ]"},
        };
        for (const auto& row : rows) EXPECT_EQ(Run(kiv_Script_call_fails, {kiv::Value(row.which), Made("text")}), row.error);
        EXPECT_TRUE(g_Recorded.empty());
    }
    GC_CollectAll();
    EXPECT_EQ(SharedString_LiveCount(), before);
}

// A compiled call goes straight to the routine only when the index names a
// registered one in the table and the call passes all it reads: a routine
// that reads more is given undefined past the call's own, and an index
// outside the table, or one with no routine, raises the runtime's error at
// the caller's line, whatever the index (past the table's, an extension's
// index, none bound, leaves the result undefined).
TEST_F(BuiltinCalls, TheDirectWayTakesOnlyARoutineOfTheTableThatIsGivenAllItReads) {
    Function_Add("test_reads_three", Record, 1, 3);
    Function_Add("test_no_routine", nullptr, 1);
    const int32_t count = Function_Count();
    const auto error = [](int32_t index) {
        return "unable to call builtin function " + std::to_string(index) +
               ": not registered @ [ \"kiv_Script_call_probe (line 11)\" ]";
    };
    const struct {
        int32_t index;
        std::string result;
        std::vector<std::string> recorded;
    } rows[] = {
        {Function_Find("test_record"), "number:1", {"number:5"}},
        {Function_Find("test_reads_three"), "number:1", {"number:5"}},
        {Function_Find("test_no_routine"), error(Function_Find("test_no_routine")), {}},
        {-1, error(-1), {}},
        {count, error(count), {}},
        {INT32_MIN, error(INT32_MIN), {}},
        {FUNCTION_EXTENSION_BASE - 1, error(FUNCTION_EXTENSION_BASE - 1), {}},
        {FUNCTION_EXTENSION_BASE, "undefined:undefined", {}},  // an extension's, none installed
    };
    for (const auto& row : rows) {
        g_Recorded.clear();
        kv_builtin::test_probe.index = row.index;
        EXPECT_EQ(Run(kiv_Script_call_probe, {kiv::Value(5.0)}), row.result) << row.index;
        EXPECT_EQ(g_Recorded, row.recorded) << row.index;
    }
}

// The routine that reads three, given one: it runs on a copy padded with
// undefined, so what it reads past the one is undefined.
TEST_F(BuiltinCalls, ARoutineReadingMoreThanTheCallGivesReadsUndefinedPastIt) {
    Function_Add("test_reads_three", [](RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
        for (int i = 0; i < 3; ++i) g_Recorded.push_back(RValue_KindNameOf(args[i].kind));
        *result = RValue_Real(argc);
    }, 1, 3);
    kv_builtin::test_probe.index = Function_Find("test_reads_three");
    EXPECT_EQ(Run(kiv_Script_call_probe, {kiv::Value(5.0)}), "number:1");
    const std::vector<std::string> expected = {"number", "undefined", "undefined"};
    EXPECT_EQ(g_Recorded, expected);
}

// A builtin reads the arguments a compiled call gives it as it reads the
// runtime's own: numbers at once, other kinds converted or refused with the
// same error, a missing argument read as the runtime reads it.
TEST_F(BuiltinCalls, ArgumentsReadAsTheRuntimesCallGivesThem) {
    const double pi = 3.141592653589793;
    const struct {
        const char* what;
        std::vector<kiv::Value> args;
        const char* expected;
    } rows[] = {
        {"a half", {kiv::Value(0.5)}, "number:0.48"},
        {"pi, snapped to 0", {kiv::Value(pi)}, "number:0"},
        {"a bool", {kiv::Value(true)}, "number:0.84"},
        {"a digit string", {Made("2")}, "number:0.91"},
        {"a word", {Made("two")}, "sin argument 1 incorrect type (string) expecting a Number (QVGR) @ [ \"kiv_Script_call_sin (line 10)\" ]"},
        {"none", {}, nullptr},
    };
    for (const auto& row : rows) {
        // The runtime's own call of the same builtin with the same values.
        std::vector<kiv::Value> copies = row.args;
        std::vector<RValue*> argv;
        for (kiv::Value& a : copies) argv.push_back(&a.v);
        RValue direct = RValue_Undefined();
        std::string runtime;
        try {
            Function_CallBuiltin(nullptr, nullptr, &direct, (int)argv.size(), kv_builtin::sin.index, argv.data());
            runtime = std::string(RValue_KindNameOf(direct.kind)) + ":" + RValue_ToText(&direct);
        } catch (QVKIVException& e) {
            RValue_Free(&e.value);
            runtime = "an error";
        }
        RValue_Free(&direct);
        const std::string compiled = Run(kiv_Script_call_sin, row.args);
        if (row.expected) {
            EXPECT_EQ(compiled, row.expected) << row.what;
        }
        if (runtime != "an error") {
            EXPECT_EQ(compiled, runtime) << row.what;
        } else {
            EXPECT_NE(compiled.find(" @ "), std::string::npos) << row.what;
        }
    }
}

// ---- Calls worked out in place, and variables kept for a loop ----------------------

namespace kv_builtin {
BuiltinRef test_act{"test_act", 0};
BuiltinRef sprite_get_width{"sprite_get_width", 0};
BuiltinRef sprite_get_height{"sprite_get_height", 0};
BuiltinRef draw_sprite_part{"draw_sprite_part", 0};
}  // namespace kv_builtin

namespace {
// What test_act does to its self's member `count` when it is given `g_ActAt`
// (it records each value it is given).
enum class Act {
    None,
    Removed,
    RemovedAndAnotherAdded,  // the member given back takes the next member's place
    RemovedAndMadeAgain,     // the freed cell goes to another member, then count is made anew
    AString,
    ANumber,
    ANaN,
    AllDropped,
    AnotherObjectsRemoved,
    ManyAdded,  // the map's buckets move past their first eight
};
Act g_Act = Act::None;
const double g_ActAt = 1;
int32_t g_count_id, g_pad_id;
QVObjectBase* g_Other = nullptr;

void RemoveMember(QVObjectBase* o, int32_t id) {
    RValue* cell = o->members ? o->members->Lookup(id) : nullptr;
    if (!cell) return;
    RValue value = *cell;
    *cell = RValue_Undefined();
    o->members->Remove(id);
    RValue_Free(&value);
}
void SetMember(QVObjectBase* o, int32_t id, RValue value) {
    Variable_SetOnObject(o, id, ARRAY_INDEX_WHOLE, &value);
    RValue_Free(&value);
}
void DoAct(RValue* result, CInstance* self, CInstance*, int, RValue* args) {
    g_Recorded.push_back(RValue_ToText(&args[0]));
    *result = RValue_Real(0);
    if (RValue_Kind(args[0]) != VALUE_REAL || args[0].real != g_ActAt) return;
    QVObjectBase* o = reinterpret_cast<QVObjectBase*>(self);
    switch (g_Act) {
        case Act::None: break;
        case Act::Removed: RemoveMember(o, g_count_id); break;
        case Act::RemovedAndAnotherAdded:
            RemoveMember(o, g_count_id);
            SetMember(o, g_pad_id, RValue_Real(7));
            break;
        case Act::RemovedAndMadeAgain:
            RemoveMember(o, g_count_id);
            SetMember(o, g_pad_id, RValue_Real(7));
            SetMember(o, g_count_id, RValue_Real(10));
            break;
        case Act::AString: {
            RValue text;
            RValue_InitStringCopy(&text, "s");
            SetMember(o, g_count_id, text);
            break;
        }
        case Act::ANumber: SetMember(o, g_count_id, RValue_Real(5)); break;
        case Act::ANaN: SetMember(o, g_count_id, RValue_Real(std::nan(""))); break;
        case Act::AllDropped:
            o->members->ForEach([](int32_t, RValue* cell) { RValue_SetUndefined(cell); });
            ObjectBase_DropMembers(o);
            break;
        case Act::AnotherObjectsRemoved: RemoveMember(g_Other, g_count_id); break;
        case Act::ManyAdded:
            for (int i = 0; i < 40; ++i)
                SetMember(o, Variable_SlotIdForName(("m" + std::to_string(i)).c_str()), RValue_Real(i));
            break;
    }
}
}  // namespace

// The same loop over the self's `count`, kept for the loop and read the
// plain way: each row gives test_act the count, then steps it by one.
KIV_SCRIPT(loop_kept) {
    Line(1); kiv::KeptVar n(frame.self, g_count_id);
    Line(2); n = 0;
    Line(3); while (Lt(n.get(), 3)) {
    Line(4);     Call(test_act, n);
    Line(5);     n = n.get() + 1;
             }
    Line(6); Return(n.get());
}
KIV_SCRIPT(loop_plain) {
    Line(1); kiv::Var n(frame.self, g_count_id);
    Line(2); n = 0;
    Line(3); while (Lt(n.get(), 3)) {
    Line(4);     Call(test_act, n);
    Line(5);     n = n.get() + 1;
             }
    Line(6); Return(n.get());
}
// A sprite's width and height by the queries.
KIV_SCRIPT(call_sprite_size) {
    Line(12); Return(Call(sprite_get_width, Arg(0)) * 1000 + Call(sprite_get_height, Arg(0)));
}
// A part of a sprite drawn, the sprite and the frame given.
KIV_SCRIPT(call_draw_part) {
    Line(13); Return(Call(draw_sprite_part, Arg(0), Arg(1), 0, 1, 2, 3, 4, 5));
}

namespace {
// What a run of the loop on a fresh struct came to: its result or error,
// the counts test_act was given, and the struct's count afterwards.
std::string LoopOutcome(ScriptFunction script, Act act) {
    g_Act = act;
    g_Recorded.clear();
    kiv::Value self;
    RValue_SetObject(&self.v, Struct_New());
    SetMember(self.v.obj, Variable_SlotIdForName("first"), RValue_Real(1));
    RValue result = RValue_Undefined();
    std::string out;
    try {
        script(self.v.obj, nullptr, &result, 0, nullptr);
        kiv::Value got = kiv::Value::Adopt(result);
        out = std::string(RValue_KindNameOf(got.v.kind)) + ":" + RValue_ToText(&got.v);
    } catch (QVKIVException& e) {
        kiv::Value ex(e.value);
        RValue_Free(&e.value);
        out = RValue_ToText(ObjectBase_FindMember(ex.v.obj, "message")) + " @ " +
              RValue_ToText(ObjectBase_FindMember(ex.v.obj, "stacktrace"));
    }
    out += " |";
    for (const std::string& r : g_Recorded) out += " " + r;
    RValue* count = self.v.obj->members ? self.v.obj->members->Lookup(g_count_id) : nullptr;
    out += count ? " | count " + RValue_ToText(count) : std::string(" | no count");
    // The other script's name reads as this one's.
    for (size_t at; (at = out.find("loop_kept")) != std::string::npos;) out.replace(at, 9, "loop_plain");
    return out;
}
}  // namespace

// A variable kept for a loop reads and writes what the plain way does,
// whatever a builtin called in the loop does to its member: taken out (the
// read after it as the plain read goes, the write after it a new member),
// its cell given to another member, made again elsewhere, a string or a
// NaN stored in it, every member of the object dropped; and another
// object's member taken out or many added leave it in its place. Errors
// name the line they were raised at.
TEST_F(BuiltinCalls, AVariableKeptForALoopReadsAndWritesAsThePlainWayWhateverTheLoopDoesToIt) {
    Function_Add("test_act", DoAct, 1);
    kv_builtin::test_act.index = Function_Find("test_act");
    g_count_id = Variable_SlotIdForName("count");
    g_pad_id = Variable_SlotIdForName("pad");
    kiv::Value other;
    RValue_SetObject(&other.v, Struct_New());
    g_Other = other.v.obj;
    SetMember(g_Other, g_count_id, RValue_Real(4));
    const struct {
        Act act;
        const char* name;
        const char* expected;  // null: the plain way's, whatever it is
    } rows[] = {
        {Act::None, "nothing", "number:3 | 0 1 2 | count 3"},
        {Act::Removed, "count taken out", nullptr},
        {Act::RemovedAndAnotherAdded, "its cell another member's", nullptr},
        {Act::RemovedAndMadeAgain, "count made again", "number:11 | 0 1 | count 11"},
        {Act::AString, "a string stored", nullptr},
        {Act::ANumber, "a number stored", "number:6 | 0 1 | count 6"},
        {Act::ANaN, "a NaN stored", "number:NaN | 0 1 | count NaN"},
        {Act::AllDropped, "every member dropped", nullptr},
        {Act::AnotherObjectsRemoved, "another object's member taken out", "number:3 | 0 1 2 | count 3"},
        {Act::ManyAdded, "many members added", "number:3 | 0 1 2 | count 3"},
    };
    for (const auto& row : rows) {
        const std::string plain = LoopOutcome(kiv_Script_loop_plain, row.act);
        EXPECT_EQ(LoopOutcome(kiv_Script_loop_kept, row.act), plain) << row.name;
        if (row.expected) {
            EXPECT_EQ(plain, row.expected) << row.name;
        }
    }
    g_Other = nullptr;
}

// sin and the sprite size queries of a plain number are worked out where
// the call stands only while the table's entry is the registered routine:
// another routine put in its place, or an index that names none, is called
// or refused as any builtin call is, at the call's line.
TEST_F(BuiltinCalls, ACallWorkedOutInPlaceTakesTheTableWhenItsEntryIsAnotherRoutine) {
    Sprite_RegisterBuiltins();
    for (BuiltinRef* b : {&kv_builtin::sprite_get_width, &kv_builtin::sprite_get_height, &kv_builtin::draw_sprite_part})
        b->index = Function_Find(b->name);
    CSprite sprite;
    sprite.width = 6;
    sprite.height = 3;
    CSprite* slots[] = {&sprite};
    const SpriteSlots saved = g_SpriteSlots;
    g_SpriteSlots = {slots, 1};
    EXPECT_EQ(Run(kiv_Script_call_sin, {kiv::Value(0.5)}), "number:0.48");
    EXPECT_EQ(Run(kiv_Script_call_sprite_size, {kiv::Value(0.0)}), "number:6003");
    // No sprite to draw: the builtin's own error, at the call's line.
    EXPECT_EQ(Run(kiv_Script_call_draw_part, {kiv::Value(1.0), kiv::Value(0.0)}),
              "Trying to draw non-existing sprite. @ [ \"kiv_Script_call_draw_part (line 13)\" ]");
    const auto other = [](RValue* result, CInstance*, CInstance*, int argc, RValue*) { *result = RValue_Real(40 + argc); };
    Function_SetRoutine("sin", other);
    Function_SetRoutine("sprite_get_width", other);
    Function_SetRoutine("sprite_get_height", other);
    Function_SetRoutine("draw_sprite_part", Record);
    EXPECT_EQ(Run(kiv_Script_call_sin, {kiv::Value(0.5)}), "number:41");
    EXPECT_EQ(Run(kiv_Script_call_sprite_size, {kiv::Value(0.0)}), "number:41041");
    g_Recorded.clear();
    EXPECT_EQ(Run(kiv_Script_call_draw_part, {kiv::Value(0.0), kiv::Value(0.0)}), "number:8");
    const std::vector<std::string> drawn = {"number:0", "number:0", "number:0", "number:1",
                                            "number:2", "number:3", "number:4", "number:5"};
    EXPECT_EQ(g_Recorded, drawn);
    const int32_t sin = kv_builtin::sin.index;
    kv_builtin::sin.index = -1;
    EXPECT_EQ(Run(kiv_Script_call_sin, {kiv::Value(0.5)}),
              "unable to call builtin function -1: not registered @ [ \"kiv_Script_call_sin (line 10)\" ]");
    kv_builtin::sin.index = sin;
    g_SpriteSlots = saved;
}

// The sprite size queries of compiled code give what the runtime's own
// call gives for every argument: a sprite's index as the whole conversion
// reads it (NaN, past the 32-bit range, other kinds), -1 for none.
TEST_F(BuiltinCalls, SpriteSizeQueriesGiveWhatTheRuntimesCallGives) {
    Sprite_RegisterBuiltins();
    for (BuiltinRef* b : {&kv_builtin::sprite_get_width, &kv_builtin::sprite_get_height})
        b->index = Function_Find(b->name);
    CSprite first, second;
    first.width = 4, first.height = 2;
    second.width = 6, second.height = 5;
    CSprite* slots[] = {&first, &second, nullptr};
    const SpriteSlots saved = g_SpriteSlots;
    g_SpriteSlots = {slots, 3};
    const struct {
        kiv::Value index;
        const char* expected;
    } rows[] = {
        {kiv::Value(1.0), "number:6005"},          {kiv::Value(1.9), "number:6005"},
        {kiv::Value(-0.9), "number:4002"},         {kiv::Value(std::nan("")), "number:4002"},
        {kiv::Value(2.0), "number:-1001"},         {kiv::Value(3.0), "number:-1001"},
        {kiv::Value(-1.0), "number:-1001"},        {kiv::Value(2147483648.0), "number:-1001"},
        {kiv::Value(-2147483649.0), "number:-1001"}, {kiv::Value(4294967297.0), "number:6005"},
        {kiv::Value(true), "number:6005"},         {Made("1"), "number:6005"},
    };
    for (const auto& row : rows) {
        const std::string text = RValue_ToText(&row.index.v);
        double runtime[2];
        for (int i = 0; i < 2; ++i) {
            kiv::Value copy = row.index;
            RValue* argv[] = {&copy.v};
            RValue r = RValue_Undefined();
            Function_CallBuiltin(nullptr, nullptr, &r, 1,
                                 i ? kv_builtin::sprite_get_height.index : kv_builtin::sprite_get_width.index, argv);
            runtime[i] = RValue_Kind(r) == VALUE_REAL ? r.real : -99;
            RValue_Free(&r);
        }
        EXPECT_EQ(Run(kiv_Script_call_sprite_size, {row.index}), row.expected) << text;
        const kiv::Value both(runtime[0] * 1000 + runtime[1]);
        EXPECT_EQ("number:" + RValue_ToText(&both.v), row.expected) << text;
    }
    g_SpriteSlots = saved;
}

// A number written in the code (a - 1, Lt(a, 2)) takes its own inline path
// and becomes a value only on the general one: every kind, a struct among
// them, gives what the same number held in a value gives, error included.
TEST_F(ValuePaths, NumbersWrittenInTheCodeGiveWhatValuesHoldingThemGive) {
    std::vector<Sample> samples(std::begin(kSamples), std::end(kSamples));
    samples.push_back({"struct", [] {
                           RValue v = RValue_Undefined();
                           RValue_SetObject(&v, Struct_New());
                           return v;
                       }});
    for (const Sample& l : samples) {
        auto with = [&](auto&& f) {
            return Catching([&] {
                kiv::Value a = kiv::Value::Adopt(l.make());
                return f(a);
            });
        };
        for (double n : {2.0, 0.5, -1.0}) {
            const std::string at = std::string(l.name) + " with " + std::to_string(n);
            kiv::Value b(n);
            EXPECT_EQ(with([&](const kiv::Value& a) { return Outcome((a + n).v); }),
                      with([&](const kiv::Value& a) { return Outcome((a + b).v); }))
                << at;
            EXPECT_EQ(with([&](const kiv::Value& a) { return Outcome((a - 1).v); }),
                      with([&](const kiv::Value& a) { return Outcome((a - kiv::Value(1)).v); }))
                << at;
            EXPECT_EQ(with([&](const kiv::Value& a) { return Outcome((a * n).v); }),
                      with([&](const kiv::Value& a) { return Outcome((a * b).v); }))
                << at;
            EXPECT_EQ(with([&](const kiv::Value& a) { return Outcome((kiv::Value(a) / n).v); }),
                      with([&](const kiv::Value& a) { return Outcome((kiv::Value(a) / b).v); }))
                << at;
            auto order = [](bool lt, bool le, bool gt, bool ge, bool eq, bool ne) {
                return std::to_string(lt) + std::to_string(le) + std::to_string(gt) + std::to_string(ge) +
                       std::to_string(eq) + std::to_string(ne);
            };
            EXPECT_EQ(with([&](const kiv::Value& a) {
                          return order(kiv::Lt(a, n), kiv::Le(a, n), kiv::Gt(a, n), kiv::Ge(a, n), kiv::Eq(a, n),
                                       kiv::Ne(a, n));
                      }),
                      with([&](const kiv::Value& a) {
                          return order(kiv::Lt(a, b), kiv::Le(a, b), kiv::Gt(a, b), kiv::Ge(a, b), kiv::Eq(a, b),
                                       kiv::Ne(a, b));
                      }))
                << at;
            EXPECT_EQ(with([&](const kiv::Value& a) { return order(kiv::Lt(n, a), kiv::Le(n, a), kiv::Gt(n, a),
                                                                   kiv::Ge(n, a), kiv::Eq(n, a), kiv::Ne(n, a)); }),
                      with([&](const kiv::Value& a) { return order(kiv::Lt(b, a), kiv::Le(b, a), kiv::Gt(b, a),
                                                                   kiv::Ge(b, a), kiv::Eq(b, a), kiv::Ne(b, a)); }))
                << at << " (number on the left)";
        }
    }
}

// Differences below the epsilon, at it and past it, and past 1: the six
// comparisons give the general order's answers with the epsilon as it
// stands, a changed one included.
TEST_F(ValuePaths, ComparisonsNearTheEpsilonFollowTheEpsilonInUse) {
    const double saved = g_CompareEpsilon;
    for (double epsilon : {0.00001, 0.5, 0.99}) {
        g_CompareEpsilon = epsilon;
        for (double d : {0.0, 0.000005, 0.00002, 0.4, 0.6, 0.98, 1.0, 1.0000001, 3.0, epsilon}) {
            for (double sign : {1.0, -1.0}) {
                kiv::Value a(10.0), b(10.0 + sign * d);
                const std::string general = GeneralAnswers(a.v, b.v, epsilon);
                EXPECT_EQ(Answers(a, b), general) << "epsilon " << epsilon << ", difference " << sign * d;
                EXPECT_EQ(Answers(kiv::Real(10.0), b), general) << epsilon << " " << sign * d;
                EXPECT_EQ(Answers(a, 10.0 + sign * d), general) << epsilon << " " << sign * d;
            }
        }
    }
    g_CompareEpsilon = saved;
}

// A typed local more than 1 below the other side is decided by that alone:
// at the bound less 1 and its neighbours, where the bound less 1 rounds
// (past 2^53, in the binade below a power of two), at the ends of the range
// and at NaN, every comparison still gives the general order's answer.
TEST_F(ValuePaths, TypedLocalsNearTheirBoundLessOneFollowTheGeneralOrder) {
    const double saved = g_CompareEpsilon;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    for (double epsilon : {0.00001, 0.99}) {
        g_CompareEpsilon = epsilon;
        for (double b : {2.0, 0.5, -3.0, 9007199254740994.0, 18014398509481984.0, 1e300, inf, -inf, nan}) {
            const double c = b - 1.0;
            for (double a : {c, std::nextafter(c, -inf), std::nextafter(c, inf), b - 2.0, b, std::nextafter(b, -inf),
                             -inf, inf, nan}) {
                const std::string general = GeneralAnswers(kiv::Value(a).v, kiv::Value(b).v, epsilon);
                EXPECT_EQ(Answers(kiv::Real(a), kiv::Value(b)), general) << a << " against " << b;
                EXPECT_EQ(Answers(kiv::Real(a), kiv::Real(b)), general) << a << " against typed " << b;
            }
        }
    }
    g_CompareEpsilon = saved;
}

}  // namespace
