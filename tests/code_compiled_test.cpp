// Compiled scripts written on the helper layer: frames and lines, errors
// caught as script exceptions, state restored on unwinding, with-iteration,
// typeof and instanceof, and the call stack.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/core/ProfilerMarkers.h"
#include "runtime/values/Code.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/Target.h"
#include "runtime/values/ValuesUpcalls.h"
#include "game/kiv_core.h"
#include "support/RuntimeFixture.h"

using kiv::Value;

namespace {

// Variable ids the binding would fill in.
int32_t g_doom, g_funds, v_hp;
int32_t b_typeof, b_instanceof, b_callstack, b_newarray;

// doom_add(amount): the one way the game changes doom.
KIV_SCRIPT(doom_add) {
    Line(1); GId(g_doom) += Arg(0);
    Line(2); if (kiv::Gt(Arg(0), 5)) GId(g_funds) -= Value(1);
    Return(GId(g_doom));
}

// Reads an element past the end of an array: a runtime error.
KIV_SCRIPT(bad_index) {
    Line(3); Value arr = kiv::CallBuiltin(frame, b_newarray, kiv::BuiltinArgs{Str("a")});
    Line(4); Value x = arr[5];
    Return(x);
}

// Calls bad_index inside a try and returns the exception's members.
KIV_SCRIPT(catches) {
    Line(7);
    try {
        Line(8); kiv::CallScript(frame, kiv_Script_bad_index, {});
    } catch (QVKIVException& e) {
        Line(10); Return(Value(e.value));
    }
    Return(Value());
}

KIV_SCRIPT(deepest) {
    Line(20); Return(kiv::CallBuiltin(frame, b_callstack, kiv::BuiltinArgs{}));
}
KIV_SCRIPT(middle) {
    Line(30); Return(kiv::CallScript(frame, kiv_Script_deepest, {}));
}
// down_to_deepest(n) calls itself n times with one number, then deepest
// with one.
KIV_SCRIPT(down_to_deepest) {
    Line(31); if (kiv::Gt(Arg(0), 0)) Return(Script(down_to_deepest, Arg(0) - 1));
    Line(32); Return(Script(deepest, Arg(0)));
}

// Returns [argument count, last argument].
KIV_SCRIPT(last_arg) {
    Line(40); Return(kiv::CallBuiltin(frame, b_newarray, kiv::BuiltinArgs{Value(Argc()), Arg(Argc() - 1)}));
}

// Sums 0, 1, ... below limit in typed locals, then takes the sum less `less`:
// the loop's compare and the subtraction meet whatever kinds the caller gives.
KIV_SCRIPT(sum_below) {
    Line(50); kiv::Real s = 0;
    Line(51); for (kiv::Real i = 0; kiv::Lt(i, Arg(0)); i += 1) {
    Line(52);     s += i;
              }
    Line(53); Return(Arg(1) - 1 + s);
}
// Calls sum_below through compiled code's own entry and gives its result or
// the exception it raised.
KIV_SCRIPT(sums) {
    try {
        Line(60); Return(Script(sum_below, Arg(0), Arg(1)));
    } catch (QVKIVException& e) {
        Line(62); Return(Value(e.value));
    }
}

// The same sum as a number script: numbers run its number entry, and any
// other kind gives up there and runs the general body.
KIV_NUMBER_SCRIPT(num_sum_below) {
    Line(50); kiv::Real s = 0;
    Line(51); for (kiv::Real i = 0; kiv::Lt(i, Arg(0)); i += 1) {
    Line(52);     s += i;
              }
    Line(53); Return(Arg(1) - 1 + s);
}
KIV_SCRIPT(num_sums) {
    try {
        Line(60); Return(Script(num_sum_below, Arg(0), Arg(1)));
    } catch (QVKIVException& e) {
        Line(62); Return(Value(e.value));
    }
}

// pick(k, a, b[, d]): one body on both heads, with every way a number body
// gives up: an argument past the count (line 70), a comparison a NaN
// leaves to the general order (71), a mod by 0 (72), a result that is no
// number (73), a value of another kind on a general path (74), and a
// number call that gives up below it (75).
#define KIV_PICK_BODY(self_name)                                                             \
    Line(70); if (kiv::Lt(Arg(0), 1)) Return(Arg(3));                                        \
    Line(71); if (kiv::Lt(Arg(0), 2)) Return(kiv::Le(Arg(1), Arg(2)) ? Value(1) : Value(0)); \
    Line(72); if (kiv::Lt(Arg(0), 3)) Return(kiv::Mod(Arg(1), Arg(2)));                     \
    Line(73); if (kiv::Lt(Arg(0), 4)) Return(Str("text"));                                   \
    Line(74); if (kiv::Lt(Arg(0), 5)) { Value unset; Return(unset - Arg(1)); }               \
    Line(75); Return(Script(self_name, Arg(0) - 5, Arg(1), Arg(2)) * 2 + Arg(1));
KIV_NUMBER_SCRIPT(num_pick) { KIV_PICK_BODY(num_pick) }
// A quarter by two calls of one argument from a number body.
KIV_NUMBER_SCRIPT(num_half) {
    Line(76); Return(Arg(0) * 0.5);
}
KIV_NUMBER_SCRIPT(num_quarter) {
    Line(77); Return(Script(num_half, Script(num_half, Arg(0))));
}
KIV_SCRIPT(gen_pick) { KIV_PICK_BODY(gen_pick) }
#undef KIV_PICK_BODY

// set_owner(owner[, fail]): sets the array owner, as array_set_owner does,
// and raises an error after it when asked.
int32_t b_setowner;
void SetOwner(RValue*, CInstance*, CInstance*, int argc, RValue* args) {
    g_CurrentArrayOwner = (intptr_t)RValue_ToReal(&args[0]);
    if (argc > 1 && RValue_ToReal(&args[1]) != 0) Error_Raise("the owner was set");
}

// The array owner the body holds (a script sets it through a builtin, as
// array_set_owner does) after a direct call returns and after a direct
// call's error is caught: [owner before, the owner inside the callee, after
// the return, after the error]; inside the callee, whether the owner is its
// self.
KIV_SCRIPT(owner_seen) {
    Line(70); Return(Value(g_CurrentArrayOwner == (intptr_t)frame.self));
}
KIV_SCRIPT(owner_kept) {
    Line(80); kiv::CallBuiltin(frame, b_setowner, kiv::BuiltinArgs{Value(77)});
    Line(81); Value inside = Script(owner_seen);
    Line(82); Value afterReturn((double)g_CurrentArrayOwner);
    try {
        Line(83); Script(sum_below, Str("x"));
    } catch (QVKIVException&) {
    }
    Line(84); Value afterError((double)g_CurrentArrayOwner);
    Return(kiv::CallBuiltin(frame, b_newarray, kiv::BuiltinArgs{Value(77), inside, afterReturn, afterError}));
}

// owner_sets sets the array owner through that builtin, its twin then
// raises an error, and owner_set_fails has the builtin raise it; owner_calls
// calls all three on its own self (so no call has an owner to save) and
// gives, after each: [owner is its self again after the return, after the
// error, after the builtin's error].
KIV_SCRIPT(owner_sets) {
    Line(85); kiv::CallBuiltin(frame, b_setowner, kiv::BuiltinArgs{Value(55)});
    return result;
}
KIV_SCRIPT(owner_sets_then_fails) {
    Line(86); kiv::CallBuiltin(frame, b_setowner, kiv::BuiltinArgs{Value(56)});
    Line(87); Script(sum_below, Str("x"));
    return result;
}
KIV_SCRIPT(owner_set_fails) {
    Line(86); kiv::CallBuiltin(frame, b_setowner, kiv::BuiltinArgs{Value(57), Value(1)});
    return result;
}
KIV_SCRIPT(owner_calls) {
    Line(88); Script(owner_sets);
    Line(89); Value afterReturn(g_CurrentArrayOwner == (intptr_t)frame.self);
    try {
        Script(owner_sets_then_fails);
    } catch (QVKIVException&) {
    }
    Value afterError(g_CurrentArrayOwner == (intptr_t)frame.self);
    try {
        Script(owner_set_fails);
    } catch (QVKIVException&) {
    }
    Value afterBuiltinError(g_CurrentArrayOwner == (intptr_t)frame.self);
    Return(kiv::CallBuiltin(frame, b_newarray, kiv::BuiltinArgs{afterReturn, afterError, afterBuiltinError}));
}

// echo(v): gives its argument back as it came, or nothing with no argument;
// echo_direct calls it through compiled code's own entry.
KIV_SCRIPT(echo) {
    Line(90); if (Argc() == 0) return result;
    Line(91); Return(Arg(0));
}
KIV_SCRIPT(echo_direct) {
    Line(92); if (Argc() == 0) Return(Script(echo));
    Line(93); Return(Script(echo, Arg(0)));
}

// What a body sees of its arguments before and after the scripts it calls,
// once and in a loop: [its first argument, the count, whether the second is
// undefined, echo(first + 1), the first after that call, the sum of echo(first)
// over two passes, the first after them]. one_sees_direct calls it with one
// number through compiled code's own entry, and with that number and a text.
KIV_SCRIPT(one_sees) {
    Line(130); Value before = Arg(0), count = Value(Argc()), second = Value(Arg(1).isUndefined());
    Line(131); Value echoed = Script(echo, Arg(0) + 1);
    Line(132); Value after = Arg(0), looped = Value(0);
    Line(133); for (kiv::Real i = 0; kiv::Lt(i, 2); i += 1) looped = looped + Script(echo, Arg(0));
    Line(134); Return(kiv::CallBuiltin(frame, b_newarray, kiv::BuiltinArgs{before, count, second, echoed, after, looped, Arg(0)}));
}
KIV_SCRIPT(one_sees_direct) {
    Line(135); if (Argc() == 1) Return(Script(one_sees, Arg(0) * 1));
    Line(136); Return(Script(one_sees, Arg(0) * 1, Str("x")));
}

// The hp of the script's self, and a caller that asks for it before a with
// block, for each instance inside it (as digits, the last instance first),
// after it, and the hp of its other: [before, inside, after, other's].
KIV_SCRIPT(hp_of_self) {
    Line(95); Return(SelfId(v_hp));
}
KIV_SCRIPT(hp_around_with) {
    Line(96); Value before = Script(hp_of_self), inside = 0;
    Line(97); With(Value(-3)) { inside = inside * 10 + Script(hp_of_self); }
    Line(98); Return(kiv::CallBuiltin(frame, b_newarray, kiv::BuiltinArgs{before, inside, Script(hp_of_self), OtherId(v_hp)}));
}

// An event that adds 1 to hp of every instance of the with target.
KIV_EVENT(o_test, step) {
    Line(1); With(Value(-3)) { SelfId(v_hp) += Value(1); }
}

// Code run on another pair from inside a body, and what the body sees after
// each: an event of its other (with the body's self as the event's other,
// which adds 10 to its self's hp and 100 to its other's), a script the
// runtime enters on its other, and an error out of a with-block in a callee.
// [self's and other's hp after the event, what the runtime's entry gave,
// self's hp after it, self's and other's after the error]
KIV_EVENT(o_test, draw) {
    Line(1); SelfId(v_hp) += Value(10);
    Line(2); OtherId(v_hp) += Value(100);
}
KIV_SCRIPT(raises_in_with) {
    Line(100); With(Value(-3)) { Value none; Return(none - Value(1)); }
    return result;
}
KIV_SCRIPT(pair_kept) {
    Line(101); kiv_Object_o_test_draw(frame.other, frame.self);
    Line(102); Value event_self = Script(hp_of_self), event_other = OtherId(v_hp);
    Line(103); RValue entered = RValue_Undefined();
    Line(104); kiv_Script_hp_of_self(frame.other, frame.self, &entered, 0, nullptr);
    Line(105); Value runtime = Value::Adopt(entered), runtime_self = Script(hp_of_self);
    Line(106); try { Script(raises_in_with); } catch (QVKIVException&) {}
    Line(107); Return(kiv::CallBuiltin(frame, b_newarray, kiv::BuiltinArgs{event_self, event_other, runtime, runtime_self,
                                                          Script(hp_of_self), OtherId(v_hp)}));
}

// What a running body changes that a script's entry must see on its next
// call: the self (a with-block at each instance) and the profiler switched
// on. owner_is_self gives 1 when the array owner it runs with is its self;
// gate_in_with asks before, at each instance and after a with-block (as
// digits); profiles_then_calls switches the profiler on, calls echo(4) and
// switches it off.
KIV_SCRIPT(owner_is_self) {
    Line(120); Return(Value(g_CurrentArrayOwner == (intptr_t)frame.self ? 1 : 0));
}
KIV_SCRIPT(gate_in_with) {
    Line(121); Value seen = Script(owner_is_self);
    Line(122); With(Value(-3)) { seen = seen * 10 + Script(owner_is_self); }
    Line(123); Return(seen * 10 + Script(owner_is_self));
}
KIV_SCRIPT(profiles_then_calls) {
    Line(124); Profiler_SetActive(true);
    Line(125); Value got = Script(echo, 4);
    Line(126); Profiler_SetActive(false);
    Return(got);
}

// Two calls of one argument, each given a temporary (a sum), and the sum of
// their results: temporaries and results of every kind on the number path
// and the general one.
KIV_SCRIPT(sum_of_echoes) {
    try {
        Line(110); Return(Script(echo, Arg(0) + Arg(1)) + Script(echo, Arg(2) + Arg(3)));
    } catch (QVKIVException& e) {
        Line(111); Return(Value(e.value));
    }
}

class Compiled : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        g_doom = GlobalId("doom");
        g_funds = GlobalId("funds");
        v_hp = Id("hp");
        b_typeof = Function_Find("@@typeof@@");
        b_instanceof = Function_Find("@@instanceof@@");
        b_callstack = Function_Find("debug_get_callstack");
        b_newarray = Function_Find("@@NewKIVArray@@");
        Function_Add("test_set_owner", SetOwner, 1);
        b_setowner = Function_Find("test_set_owner");
    }
};

// Gives each instance its hp, and runs a script on self and other, with no
// arguments or the ones given: its result as text.
void SetHps(std::initializer_list<std::pair<QVObjectBase*, double>> hps) {
    for (auto [inst, hp] : hps) {
        RValue v = RValue_Real(hp);
        Variable_SetOnObject(inst, v_hp, ARRAY_INDEX_WHOLE, &v);
    }
}
std::string RunText(ScriptFunction script, QVObjectBase* self, QVObjectBase* other,
                    std::vector<Value> args = {}) {
    std::vector<RValue*> argv;
    for (Value& a : args) argv.push_back(&a.v);
    RValue result = RValue_Undefined();
    script(self, other, &result, (int)argv.size(), argv.data());
    Value got = Value::Adopt(result);
    return RValue_ToText(&got.v);
}

std::string Member(const Value& ex, const char* name) {
    RValue* cell = ObjectBase_FindMember(ex.v.obj, name);
    return cell ? RValue_ToText(cell) : "<missing>";
}

}  // namespace

TEST_F(Compiled, ScriptChangesGlobals) {
    RValue three = RValue_Real(3);
    Variable_SetGlobal(1, ARRAY_INDEX_WHOLE, &three);  // funds = 3
    RValue doom = RValue_Real(0);
    Variable_SetGlobal(0, ARRAY_INDEX_WHOLE, &doom);
    Value amount(7);
    RValue result = RValue_Undefined();
    RValue* args[1] = {&amount.v};
    kiv_Script_doom_add(nullptr, nullptr, &result, 1, args);
    EXPECT_EQ(result.real, 7);
    EXPECT_EQ(g_GlobalObject->slots[1].real, 2);
    EXPECT_EQ(g_StackTraceHead, nullptr);
}

TEST_F(Compiled, RuntimeErrorIsCaughtAsScriptException) {
    QVObjectBase* self = Struct_New();
    RValue result = RValue_Undefined();
    kiv_Script_catches(self, self, &result, 0, nullptr);
    Value ex(result);
    RValue_Free(&result);
    ASSERT_EQ(RValue_Kind(ex.v), (uint32_t)VALUE_OBJECT);
    EXPECT_STREQ(ex.v.obj->className, "QVKIVException");
    EXPECT_EQ(Member(ex, "message"), "index out of bounds request 5 maximum size is 1");
    EXPECT_EQ(Member(ex, "longMessage").rfind("ERROR in", 0), 0u);
    EXPECT_EQ(Member(ex, "script"), "kiv_Script_bad_index");
    EXPECT_EQ(Member(ex, "line"), "4");
    EXPECT_EQ(Member(ex, "stacktrace"),
              "[ \"kiv_Script_bad_index (line 4)\",\"kiv_Script_catches (line 8)\" ]");
}

TEST_F(Compiled, UnwindingRestoresTraceOwnerStackAndArrayOwner) {
    QVObjectBase* self = Struct_New();
    StackTraceScope outer("outer", 1);
    OwnerStack_Push(self);
    g_CurrentArrayOwner = 1234;
    int32_t ownersBefore = OwnerStack_Count();
    RValue result = RValue_Undefined();
    EXPECT_THROW(kiv_Script_bad_index(self, self, &result, 0, nullptr), QVKIVException);
    EXPECT_EQ(g_StackTraceHead, &outer.frame);
    EXPECT_EQ(OwnerStack_Count(), ownersBefore);
    EXPECT_EQ(OwnerStack_Top(), self);
    EXPECT_EQ(g_CurrentArrayOwner, 1234);
    OwnerStack_Pop(1);
    g_CurrentArrayOwner = 0;
}

// A script's own entry sets the array owner to its self; its caller has its
// own owner back when the call returns and when the call's error is caught,
// and so does a caller whose callee found its self already the owner (and
// saved nothing) however the callee left it.
TEST_F(Compiled, DirectCallsGiveTheCallerItsArrayOwnerBack) {
    const struct {
        ScriptFunction script;
        const char* seen;
    } cases[] = {{kiv_Script_owner_kept, "[ 77,1,77,77 ]"}, {kiv_Script_owner_calls, "[ 1,1,1 ]"}};
    // Each with no argument and with one number (the entry of one number,
    // whose calls decide the gate as the other's do).
    for (const auto& c : cases)
        for (int argc = 0; argc < 2; ++argc) {
            QVObjectBase* self = Struct_New();
            g_CurrentArrayOwner = 1234;
            EXPECT_EQ(RunText(c.script, self, self, std::vector<Value>((size_t)argc, Value(3))), c.seen)
                << argc << " arguments";
            EXPECT_EQ(g_CurrentArrayOwner, 1234);
        }
    g_CurrentArrayOwner = 0;
}

// A body reads its arguments the same whichever entry it came in by: the
// entry of one plain number (from the runtime's entry or straight from
// compiled code) or the entry of any arguments (two of them, or one that is
// no plain number), before and after the calls it makes.
TEST_F(Compiled, EveryEntryGivesTheBodyItsArgumentsAcrossItsCalls) {
    QVObjectBase* self = Struct_New();
    Value flagged(7);
    flagged.v.flags = 0x5;
    const struct {
        const char* what;
        ScriptFunction script;
        std::vector<Value> args;
        const char* seen;
    } rows[] = {
        {"one number", kiv_Script_one_sees, {Value(7)}, "[ 7,1,1,8,7,14,7 ]"},
        {"one number with attribute bits", kiv_Script_one_sees, {flagged}, "[ 7,1,1,8,7,14,7 ]"},
        {"a number and a text", kiv_Script_one_sees, {Value(7), Value("x")}, "[ 7,2,0,8,7,14,7 ]"},
        {"one number from compiled code", kiv_Script_one_sees_direct, {Value(7)}, "[ 7,1,1,8,7,14,7 ]"},
        {"two from compiled code", kiv_Script_one_sees_direct, {Value(7), Value(0)}, "[ 7,2,0,8,7,14,7 ]"},
    };
    for (const auto& row : rows) EXPECT_EQ(RunText(row.script, self, self, row.args), row.seen) << row.what;
    EXPECT_EQ(g_StackTraceHead, nullptr);
}

// While the profiler collects, a script gets one marker: the one its caller
// opened (the code runner marks the routine it opens one for) or, for a
// call from compiled code, its own entry's; an entry that first has the
// array owner to set does not open a second. Each case: the routine run by
// its runtime entry with an owner other than its self, and the script rows
// the markers make (echo_direct calls echo).
TEST_F(Compiled, ProfiledScriptsGetOneMarkerEach) {
    CompiledFunctionEntry table[] = {{"kiv_Script_echo", (void*)&kiv_Script_echo, nullptr},
                                     {"kiv_Script_echo_direct", (void*)&kiv_Script_echo_direct, nullptr}};
    Code_SetCompiledTable(table, 2);
    const struct {
        ScriptFunction script;
        size_t rows;  // nodes under the root
    } cases[] = {{kiv_Script_echo, 0}, {kiv_Script_echo_direct, 1}};
    QVObjectBase* self = Struct_New();
    for (const auto& c : cases) {
        ProfileTree_Reset();
        g_ProfilingActive = true;
        g_CurrentArrayOwner = 1234;
        g_ProfileMarkedRoutine = (const void*)c.script;  // the caller's marker is open
        RValue arg = RValue_Real(4);
        RValue* args[] = {&arg};
        RValue result = RValue_Undefined();
        c.script(self, self, &result, 1, args);
        g_ProfilingActive = false;
        EXPECT_EQ(g_ProfileTree.nodes.size(), 1 + c.rows);
        EXPECT_EQ(RValue_ToReal(&result), 4);
        EXPECT_EQ(g_ProfileMarkedRoutine, nullptr);
    }
    ProfileTree_Reset();
    Code_SetCompiledTable(nullptr, 0);
    g_CurrentArrayOwner = 0;
}

namespace {
// Two builtins that raise an error, one after filling in its result.
void Fails(RValue*, CInstance*, CInstance*, int, RValue*) { Error_Raise("the builtin failed"); }
void FillsThenFails(RValue* result, CInstance*, CInstance*, int, RValue*) {
    RValue_InitStringCopy(result, "made before the error");
    Error_Raise("the builtin failed");
}
// Two scripts that do the same with their own results.
KIV_SCRIPT(fails) {
    Line(2); Error_Raise("the script failed");
    return result;
}
KIV_SCRIPT(fills_then_fails) {
    Line(1); Value made("made before the error");
    made.moveTo(result);
    Line(2); Error_Raise("the script failed");
    return result;
}

// A call's result waiting for the other side of its sum when that side
// raises an error, and results no one takes.
KIV_SCRIPT(echo_then_fails) {
    Line(120); Return(Script(echo, Arg(0)) + Script(fails));
}
KIV_SCRIPT(echoes_unused) {
    Line(121); Script(echo, Arg(0));
    Line(122); Script(echo, Arg(0));
    return result;
}
// The strings an error leaves alive: the exception's own texts, and
// whatever else the call failed to release.
template <typename CallFn>
int64_t StringsLeftBy(CallFn call) {
    const int64_t before = SharedString_LiveCount();
    EXPECT_THROW(call(), QVKIVException);
    return SharedString_LiveCount() - before;
}
}  // namespace

// A result filled in before an error is released as the error unwinds the
// call, whether a builtin or a script made it: the failing call leaves no
// more strings alive than one that failed with its result untouched.
TEST_F(Compiled, ResultMadeBeforeAnErrorIsReleased) {
    Function_Add("test_fails", Fails, 0);
    Function_Add("test_fills_then_fails", FillsThenFails, 0);
    const int32_t fails = Function_Find("test_fails");
    const int32_t fillsThenFails = Function_Find("test_fills_then_fails");
    kiv::Frame frame("test", nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(StringsLeftBy([&] { kiv::CallBuiltin(frame, fillsThenFails, kiv::BuiltinArgs{}); }),
              StringsLeftBy([&] { kiv::CallBuiltin(frame, fails, kiv::BuiltinArgs{}); }));
    EXPECT_EQ(StringsLeftBy([&] { kiv::CallScript(frame, kiv_Script_fills_then_fails, {}); }),
              StringsLeftBy([&] { kiv::CallScript(frame, kiv_Script_fails, {}); }));
}

TEST_F(Compiled, CallstackListsFramesInnermostFirst) {
    RValue result = RValue_Undefined();
    kiv_Script_middle(nullptr, nullptr, &result, 0, nullptr);
    ASSERT_EQ(RValue_Kind(result), (uint32_t)VALUE_ARRAY);
    EXPECT_EQ(RValue_ToText(&result), "[ \"kiv_Script_deepest:21\",\"kiv_Script_middle:31\",0 ]");
    RValue_Free(&result);
    // Calls of one number, each linking its own frame.
    EXPECT_EQ(RunText(kiv_Script_down_to_deepest, nullptr, nullptr, {Value(2)}),
              "[ \"kiv_Script_deepest:21\",\"kiv_Script_down_to_deepest:33\",\"kiv_Script_down_to_deepest:32\","
              "\"kiv_Script_down_to_deepest:32\",0 ]");
    EXPECT_EQ(g_StackTraceHead, nullptr);

    StackTraceScope a("a", 0), b("b", -1);
    Debug_GetCallstack(&result, 1);
    EXPECT_EQ(RValue_ToText(&result), "[ \"b\",0 ]");
    RValue_Free(&result);
}

namespace {
std::vector<QVObjectBase*> g_room;
bool RoomInstances(std::vector<QVObjectBase*>& out) {
    out = g_room;
    return true;
}
}  // namespace

TEST_F(Compiled, WithRunsFromTheLastInstanceWithOtherAsOuterSelf) {
    QVObjectBase* a = Struct_New();
    QVObjectBase* b = Struct_New();
    QVObjectBase* c = Struct_New();
    g_room = {a, b, c};
    RValue zero = RValue_Real(0);
    for (QVObjectBase* inst : g_room) Variable_SetOnObject(inst, v_hp, ARRAY_INDEX_WHOLE, &zero);
    g_ValuesUpcalls.roomInstances = RoomInstances;
    std::vector<QVObjectBase*> order;
    QVObjectBase* outer = Struct_New();
    QVObjectBase* self = outer;
    QVObjectBase* other = nullptr;
    WithIterator it;
    RValue all = RValue_Real(-3);
    if (With_Begin(&it, &self, &other, &all) > 0) {
        do {
            order.push_back(self);
            EXPECT_EQ(other, outer);
        } while (With_Next(&it, &self));
    }
    With_End(&it, &self, &other);
    EXPECT_EQ(order, (std::vector<QVObjectBase*>{c, b, a}));
    EXPECT_EQ(self, outer);

    RValue noone = RValue_Real(-4), undef = RValue_Undefined();
    EXPECT_EQ(With_Begin(&it, &self, &other, &noone), -1);
    With_End(&it, &self, &other);
    EXPECT_EQ(With_Begin(&it, &self, &other, &undef), -1);
    With_End(&it, &self, &other);
    EXPECT_EQ(self, outer);

    kiv_Object_o_test_step(outer, nullptr);
    for (QVObjectBase* inst : g_room) {
        RValue hp;
        Variable_GetFromObject(inst, v_hp, ARRAY_INDEX_WHOLE, &hp, false, false);
        EXPECT_EQ(RValue_ToText(&hp), "1");
    }
    g_ValuesUpcalls = ValuesUpcalls{};
}

// Inside a with block a script called from compiled code runs on the
// instance the block is at; before and after it, on the caller's own self.
TEST_F(Compiled, DirectCallsPassTheSelfAWithBlockIsAt) {
    QVObjectBase* a = Struct_New();
    QVObjectBase* b = Struct_New();
    QVObjectBase* c = Struct_New();
    QVObjectBase* outer = Struct_New();
    QVObjectBase* caller = Struct_New();
    g_room = {a, b, c};
    g_ValuesUpcalls.roomInstances = RoomInstances;
    SetHps({{a, 1}, {b, 2}, {c, 3}, {outer, 9}, {caller, 5}});
    EXPECT_EQ(RunText(kiv_Script_hp_around_with, outer, caller), "[ 9,321,9,5 ]");
    EXPECT_EQ(g_StackTraceHead, nullptr);
    g_ValuesUpcalls = ValuesUpcalls{};
}

// A change a body makes while it runs (its self moved by a with-block, the
// profiler switched on) sends the next direct call through its entry's slow
// path: the callee runs with its self as the owner, and gets its marker.
// Each case: the script, run on one self, its result, and the script rows
// the profiler's markers make (profiles_then_calls's callee, echo).
TEST_F(Compiled, ChangesMadeWhileABodyRunsReachTheNextCallsEntry) {
    CompiledFunctionEntry table[] = {{"kiv_Script_echo", (void*)&kiv_Script_echo, nullptr}};
    Code_SetCompiledTable(table, 1);
    QVObjectBase* a = Struct_New();
    QVObjectBase* b = Struct_New();
    QVObjectBase* self = Struct_New();
    g_room = {a, b};
    g_ValuesUpcalls.roomInstances = RoomInstances;
    // gate_in_with also with one number (the entry of one number). The
    // profiler switches on only as a frame of the game begins, when no body
    // runs, so only the entry of any arguments asks about it at each call.
    const struct {
        ScriptFunction script;
        size_t argc;
        const char* text;
        size_t rows;  // nodes under the root
    } cases[] = {{kiv_Script_gate_in_with, 0, "1111", 0},
                 {kiv_Script_gate_in_with, 1, "1111", 0},
                 {kiv_Script_profiles_then_calls, 0, "4", 1}};
    for (const auto& c : cases) {
        ProfileTree_Reset();
        g_CurrentArrayOwner = (intptr_t)self;
        EXPECT_EQ(RunText(c.script, self, self, std::vector<Value>(c.argc, Value(3))), c.text);
        EXPECT_EQ(g_ProfileTree.nodes.size(), 1 + c.rows);
        EXPECT_EQ(g_CurrentArrayOwner, (intptr_t)self);
        EXPECT_EQ(g_EntryGate, 0);  // no self, the profiler idle
    }
    ProfileTree_Reset();
    Code_SetCompiledTable(nullptr, 0);
    g_CurrentArrayOwner = 0;
    g_ValuesUpcalls = ValuesUpcalls{};
}

// Whatever runs code on another self and other from inside a body (an
// event, the runtime's entry of a script, a with-block an error leaves) puts
// the body's own pair back for what follows, and the pair found before the
// outermost call is back after it.
TEST_F(Compiled, CodeRunOnAnotherPairGivesTheBodyItsOwnBack) {
    QVObjectBase* a = Struct_New();
    QVObjectBase* b = Struct_New();
    QVObjectBase* self = Struct_New();
    QVObjectBase* other = Struct_New();
    g_room = {a, b};
    g_ValuesUpcalls.roomInstances = RoomInstances;
    SetHps({{a, 1}, {b, 2}, {self, 5}, {other, 7}});
    EXPECT_EQ(RunText(kiv_Script_pair_kept, self, other), "[ 105,17,17,105,105,17 ]");
    EXPECT_EQ(kiv::g_Self, nullptr);
    EXPECT_EQ(kiv::g_Other, nullptr);
    EXPECT_EQ(g_StackTraceHead, nullptr);
    g_ValuesUpcalls = ValuesUpcalls{};
}

// A script's result crosses compiled code's own entry whole, whatever its
// kind: payload, attribute bits and kind as the callee gave them; a script
// that returns nothing gives undefined to compiled code and leaves the
// runtime's result cell as it was.
TEST_F(Compiled, ScriptResultsOfEveryKindReachTheCallerWhole) {
    QVObjectBase* self = Struct_New();
    auto make = [](auto fill) {
        RValue v = RValue_Undefined();
        fill(v);
        return Value::Adopt(v);
    };
    Value flagged(2.5);
    flagged.v.flags = 0x5;
    struct Row {
        const char* what;
        Value value;
    } rows[] = {
        {"a number", Value(-0.25)},
        {"a number with attribute bits", flagged},
        {"a bool", Value(true)},
        {"an int32", Value::Adopt(RValue_Int32(-7))},
        {"an int64 past 32 bits", Value::Adopt(RValue_Int64((int64_t(1) << 40) + 3))},
        {"undefined", Value()},
        {"a string", make([](RValue& v) { RValue_InitStringCopy(&v, "text"); })},
        {"an array", make([](RValue& v) { RValue_SetNewArray(&v, 2); })},
        {"a struct", make([](RValue& v) { RValue_SetObject(&v, Struct_New()); })},
    };
    const int64_t stringsBefore = SharedString_LiveCount();
    for (const Row& row : rows) {
        RValue* argv[1] = {const_cast<RValue*>(&row.value.v)};
        RValue result = RValue_Real(7);
        kiv_Script_echo_direct(self, self, &result, 1, argv);
        Value got = Value::Adopt(result);
        EXPECT_EQ(got.v.kind, row.value.v.kind) << row.what;
        EXPECT_EQ(got.v.flags, row.value.v.flags) << row.what;
        EXPECT_EQ(got.v.v64, row.value.v.v64) << row.what;
        EXPECT_EQ(RValue_ToText(&got.v), RValue_ToText(&row.value.v)) << row.what;
    }
    EXPECT_EQ(SharedString_LiveCount(), stringsBefore);  // the string's count came back down
    RValue result = RValue_Real(7);
    kiv_Script_echo_direct(self, self, &result, 0, nullptr);
    EXPECT_EQ(RValue_Kind(result), (uint32_t)VALUE_UNDEFINED);
    result = RValue_Real(7);
    kiv_Script_echo(self, self, &result, 0, nullptr);
    EXPECT_EQ(RValue_ToText(&result), "7");
    EXPECT_EQ(g_StackTraceHead, nullptr);
}

TEST_F(Compiled, TypeofAndInstanceof) {
    kiv::Frame frame("test", nullptr, nullptr, 0, nullptr);
    RValue method = RValue_Undefined();
    Method_Create(&method, kiv_Script_deepest, nullptr);
    QVObjectBase* s = Struct_New();
    RValue structValue = RValue_Undefined();
    structValue.obj = s;
    structValue.kind = VALUE_OBJECT;
    struct {
        RValue v;
        const char* name;
    } cases[] = {
        {method, "function"}, {structValue, "object"}, {RValue_Null(), "object"}, {RValue_Int64(1), "number"},
        {RValue_Bool(true), "boolean"}, {RValue_Undefined(), "undefined"}, {RValue_Ptr(nullptr), "[[unknown]]"},
    };
    for (auto& c : cases) {
        Value arg(c.v);
        Value t = kiv::CallBuiltin(frame, b_typeof, kiv::BuiltinArgs{arg});
        EXPECT_STREQ(RValue_Text(&t.v), c.name);
    }

    // A native function whose prototype slot holds proto: instances are structs with proto in their chain.
    QVObjectBase* fn = NativeFunction_Create(nullptr, 0, true);
    QVObjectBase* proto = Struct_New();
    RValue* slot0 = ObjectBase_GetSlot(fn, 0);
    slot0->obj = proto;
    slot0->kind = VALUE_OBJECT;
    QVObjectBase* inst = Struct_New();
    inst->prototype = proto;
    Value fnValue(RValue{}), instValue(RValue{}), number(3);
    fnValue.v = RValue_Undefined();
    fnValue.v.obj = fn;
    fnValue.v.kind = VALUE_OBJECT;
    instValue.v = RValue_Undefined();
    instValue.v.obj = inst;
    instValue.v.kind = VALUE_OBJECT;
    EXPECT_EQ(kiv::CallBuiltin(frame, b_instanceof, kiv::BuiltinArgs{fnValue, instValue}).v.real, 1);
    EXPECT_EQ(kiv::CallBuiltin(frame, b_instanceof, kiv::BuiltinArgs{fnValue, number}).v.real, 0);
    slot0->kind = VALUE_REAL;  // the prototype slot no longer holds a struct
    EXPECT_THROW(kiv::CallBuiltin(frame, b_instanceof, kiv::BuiltinArgs{fnValue, instValue}), QVKIVException);
}

TEST_F(Compiled, ArrayLiteralHasNoOwnerAndKeepsOrder) {
    kiv::Frame frame("test", nullptr, nullptr, 0, nullptr);
    Value a(1), b("two"), c(3.5);
    Value arr = kiv::CallBuiltin(frame, b_newarray, kiv::BuiltinArgs{a, b, c});
    ASSERT_EQ(RValue_Kind(arr.v), (uint32_t)VALUE_ARRAY);
    EXPECT_EQ(arr.v.arr->owner, 0);
    EXPECT_EQ(RValue_ToText(&arr.v), "[ 1,\"two\",3.50 ]");
}

TEST_F(Compiled, UncaughtExceptionRunsTheInstalledHandler) {
    static int exitCode = -1;
    auto savedExit = g_ProcessExit;
    g_ProcessExit = [](int code) {
        exitCode = code;
        throw 0;  // leave the handler in the test
    };
    // A handler method returning 3.
    RValue handler = RValue_Undefined();
    Method_Create(&handler, [](QVObjectBase*, QVObjectBase*, RValue* r, int, RValue**) -> RValue* {
        *r = RValue_Real(3);
        return r;
    }, nullptr);
    kiv::Frame frame("test", nullptr, nullptr, 0, nullptr);
    Value h(handler);
    Value previous = kiv::CallBuiltin(frame, Function_Find("exception_unhandled_handler"), kiv::BuiltinArgs{h});
    EXPECT_EQ(RValue_Kind(previous.v), (uint32_t)VALUE_UNDEFINED);
    RValue ex = RValue_Real(1);
    try {
        Exception_HandleUncaught(&ex);
    } catch (int) {
    }
    EXPECT_EQ(exitCode, 3);
    g_ErrorSuppress = false;
    g_ProcessExit = savedExit;
}

TEST_F(Compiled, CallsPassEveryArgumentOfEveryForm) {
    RValue seven = RValue_Real(7);
    Variable_SetGlobal(0, ARRAY_INDEX_WHOLE, &seven);  // doom = 7
    kiv::Frame frame("test", nullptr, nullptr, 0, nullptr);
    Value text("t");
    kiv::Real half = 0.5;
    // Locals, literals, typed locals, numbers, variables and temporaries,
    // and more of them than fit the call's own cells.
    Value list = kiv::CallBuiltin(frame, b_newarray, kiv::BuiltinArgs{text, Str("lit"), half, 2, GId(g_doom), text + Str("!"), 6, 7,
                                                      8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    EXPECT_EQ(RValue_ToText(&list.v),
              "[ \"t\",\"lit\",0.50,2,7,\"t!\",6,7,8,9,10,11,12,13,14,15,16,17,18,19 ]");
    Value last = kiv::CallScript(frame, kiv_Script_last_arg, {text, Str("lit"), half, 2, GId(g_doom), text + Str("!"),
                                                             6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    EXPECT_EQ(RValue_ToText(&last.v), "[ 20,19 ]");
    EXPECT_EQ(RValue_ToText(&text.v), "t");  // the caller's local is untouched
    // A call of one argument takes its own way, in every form (an argument
    // whose own commas sit inside its parentheses is still one), and a call
    // of none gives nothing.
    const std::pair<Value, const char*> ones[] = {{Script(echo, text), "t"},
                                                  {Script(echo, Str("lit")), "lit"},
                                                  {Script(echo, half), "0.50"},
                                                  {Script(echo, 2), "2"},
                                                  {Script(echo, GId(g_doom)), "7"},
                                                  {Script(echo, text + Str("!")), "t!"},
                                                  {Script(echo, kiv::CallBuiltin(frame, b_newarray, kiv::BuiltinArgs{1, 2})), "[ 1,2 ]"},
                                                  {Script(echo), "undefined"}};
    for (const auto& [got, want] : ones) EXPECT_EQ(RValue_ToText(&got.v), want);
}

// Numbers and every other kind through one compiled loop and subtraction: the
// result, or the general routines' error with a stack trace that names both
// frames at the lines that were running.
TEST_F(Compiled, MixedKindsGiveTheGeneralResultOrErrorWithItsFramesAndLines) {
    QVObjectBase* self = Struct_New();
    auto text = [](const char* t) {
        RValue v;
        RValue_InitStringCopy(&v, t);
        return Value::Adopt(v);
    };
    Value list = kiv::Value::Adopt([] {
        RValue v = RValue_Undefined();
        RValue_SetNewArray(&v, 1);
        return v;
    }());
    Value object = Value::Adopt([&] {
        RValue v = RValue_Undefined();
        RValue_SetObject(&v, Struct_New());
        return v;
    }());
    // What the general routines say of `a - 1` and of ordering 0 against a.
    auto subtraction = [](const Value& a) {
        try {
            Value x = a;
            RValue one = RValue_Real(1);
            RValue_SubAssign(&x.v, &one);
            return std::string();
        } catch (QVKIVException& e) {
            return Member(Value(e.value), "message");
        }
    };
    auto ordering = [](const Value& a) {
        try {
            RValue zero = RValue_Real(0);
            RValue_Compare(&zero, &a.v, g_CompareEpsilon, true);
            return std::string();
        } catch (QVKIVException& e) {
            return Member(Value(e.value), "message");
        }
    };
    struct Row {
        const char* what;
        Value limit, less;
        const char* result;  // the sum less 1 plus `less`, when no error is raised
        int line;            // the line of sum_below the error is raised at
    } rows[] = {
        {"numbers", Value(4), Value(1), "6", 0},
        {"a bool limit and less", Value(true), Value(true), "0", 0},
        {"an int64 less", Value(3), Value::Adopt(RValue_Int64(5)), "7", 0},
        {"undefined less", Value(3), Value(), nullptr, 53},
        {"a string less", Value(2), text("x"), nullptr, 53},
        {"an array less", Value(2), list, nullptr, 53},
        {"a struct less", Value(2), object, nullptr, 53},
        {"a numeric string limit", text("3"), Value(1), "3", 0},
        {"an undefined limit", Value(), Value(1), "0", 0},
        {"a string limit", text("x"), Value(1), nullptr, 51},
    };
    // The general head, and the number head that gives the other kinds up.
    struct Way {
        ScriptFunction caller;
        std::string callee, caller_name;
    } ways[] = {{kiv_Script_sums, "kiv_Script_sum_below", "kiv_Script_sums"},
                {kiv_Script_num_sums, "kiv_Script_num_sum_below", "kiv_Script_num_sums"}};
    for (const Way& way : ways) {
        for (const Row& row : rows) {
            RValue result = RValue_Undefined();
            RValue* argv[2] = {const_cast<RValue*>(&row.limit.v), const_cast<RValue*>(&row.less.v)};
            way.caller(self, self, &result, 2, argv);
            Value got = Value::Adopt(result);
            std::string expected = row.line == 53 ? subtraction(row.less) : row.line == 51 ? ordering(row.limit) : "";
            if (!row.line) {
                EXPECT_EQ(RValue_ToText(&got.v), row.result) << row.what << " by " << way.callee;
                continue;
            }
            ASSERT_EQ(RValue_Kind(got.v), (uint32_t)VALUE_OBJECT) << row.what << " raised nothing";
            EXPECT_FALSE(expected.empty()) << row.what << ": the general routine raised nothing";
            EXPECT_EQ(Member(got, "message"), expected) << row.what;
            EXPECT_EQ(Member(got, "stacktrace"), "[ \"" + way.callee + " (line " + std::to_string(row.line) +
                                                     ")\",\"" + way.caller_name + " (line 60)\" ]")
                << row.what << " by " << way.callee;
        }
    }
    EXPECT_EQ(g_StackTraceHead, nullptr);
    EXPECT_FALSE(kiv::g_NumberMode);
}

// Calls of one argument given temporaries of every kind, and the sum of two
// results of every kind: the general routines' result, or their error at
// the caller's line.
TEST_F(Compiled, TemporaryArgumentsAndResultsOfEveryKindTakeTheGeneralPath) {
    QVObjectBase* self = Struct_New();
    auto text = [](const char* t) {
        RValue v;
        RValue_InitStringCopy(&v, t);
        return Value::Adopt(v);
    };
    Value list = Value::Adopt([] {
        RValue v = RValue_Undefined();
        RValue_SetNewArray(&v, 1);
        return v;
    }());
    Value flagged(2.5);
    flagged.v.flags = 0x5;
    // (a + b) + (c + d) by the general routines: the text, or the message.
    auto general = [](const Value (&in)[4]) {
        try {
            Value x = in[0], y = in[2];
            RValue_AddAssign(&x.v, &in[1].v);
            RValue_AddAssign(&y.v, &in[3].v);
            RValue_AddAssign(&x.v, &y.v);
            return std::pair<std::string, bool>(RValue_ToText(&x.v), false);
        } catch (QVKIVException& e) {
            return std::pair<std::string, bool>(Member(Value(e.value), "message"), true);
        }
    };
    struct Row {
        const char* what;
        Value in[4];
    } rows[] = {
        {"numbers", {Value(1), Value(2), Value(3), Value(4)}},
        {"strings", {text("a"), text("b"), text("c"), text("d")}},
        {"bools", {Value(true), Value(true), Value(false), Value(1)}},
        {"int64s", {Value::Adopt(RValue_Int64(5)), Value(2), Value(1), Value::Adopt(RValue_Int64(7))}},
        {"a string temporary and a number one", {text("a"), text("b"), Value(1), Value(2)}},
        {"a number temporary and a string one", {Value(1), Value(2), text("a"), text("b")}},
        {"a string and a number in one temporary", {text("a"), Value(1), Value(1), Value(2)}},
        {"undefined", {Value(), Value(1), Value(1), Value(2)}},
        {"an array", {Value(1), Value(2), list, Value(2)}},
        {"a NaN", {Value(std::nan("")), Value(1), Value(1), Value(2)}},
        {"infinities whose sum is no number",
         {Value(HUGE_VAL), Value(0), Value(-HUGE_VAL), Value(0)}},
        {"a number with attribute bits", {flagged, Value(0), Value(1), Value(2)}},
    };
    for (const Row& row : rows) {
        RValue result = RValue_Undefined();
        RValue* argv[4] = {const_cast<RValue*>(&row.in[0].v), const_cast<RValue*>(&row.in[1].v),
                           const_cast<RValue*>(&row.in[2].v), const_cast<RValue*>(&row.in[3].v)};
        kiv_Script_sum_of_echoes(self, self, &result, 4, argv);
        Value got = Value::Adopt(result);
        auto [expected, raised] = general(row.in);
        if (!raised) {
            EXPECT_EQ(RValue_ToText(&got.v), expected) << row.what;
            continue;
        }
        ASSERT_EQ(RValue_Kind(got.v), (uint32_t)VALUE_OBJECT) << row.what << " raised nothing";
        EXPECT_EQ(Member(got, "message"), expected) << row.what;
        EXPECT_EQ(Member(got, "stacktrace"), "[ \"kiv_Script_sum_of_echoes (line 110)\" ]") << row.what;
    }
    EXPECT_EQ(g_StackTraceHead, nullptr);
}

// A result no one takes is let go by the time the runtime's call of the
// script returns, however it returns: results of calls made for what they
// do, and a string result waiting for the other side of its sum when that
// side raises an error (which leaves no more strings alive than the same
// error with a number waiting).
TEST_F(Compiled, ResultsNoOneTakesAreLetGo) {
    QVObjectBase* self = Struct_New();
    Value text = Value::Adopt([] {
        RValue v;
        RValue_InitStringCopy(&v, "a text of its own");
        return v;
    }());
    Value one(1);
    RValue* withText[1] = {&text.v};
    RValue* withNumber[1] = {&one.v};
    const int64_t before = SharedString_LiveCount();
    RValue result = RValue_Real(7);
    kiv_Script_echoes_unused(self, self, &result, 1, withText);
    EXPECT_EQ(SharedString_LiveCount(), before);
    EXPECT_EQ(RValue_ToText(&result), "7");  // it returned nothing
    EXPECT_EQ(StringsLeftBy([&] { kiv_Script_echo_then_fails(self, self, &result, 1, withText); }),
              StringsLeftBy([&] { kiv_Script_echo_then_fails(self, self, &result, 1, withNumber); }));
    EXPECT_EQ(kiv::g_DroppedResults, nullptr);
    EXPECT_EQ(g_StackTraceHead, nullptr);
}

// A number script gives what its general twin gives, for numbers and for
// every way its number body gives up: the same result, or the same error
// with the same frames at the same lines.
TEST_F(Compiled, NumberScriptsGiveTheGeneralResultsAndErrors) {
    QVObjectBase* self = Struct_New();
    const double nan = std::nan("");
    auto text = [](const char* t) {
        RValue v;
        RValue_InitStringCopy(&v, t);
        return Value::Adopt(v);
    };
    // The outcome as text: a result, or an error's message and trace with the
    // script's name written NAME.
    auto outcome = [&](ScriptFunction script, const char* name, std::vector<Value> args) {
        std::vector<RValue*> argv;
        for (Value& a : args) argv.push_back(&a.v);
        try {
            RValue result = RValue_Undefined();
            script(self, self, &result, (int)argv.size(), argv.data());
            Value got = Value::Adopt(result);
            return std::string(RValue_Kind(got.v) == VALUE_STRING ? "text " : "") + RValue_ToText(&got.v);
        } catch (QVKIVException& e) {
            Value ex(e.value);
            std::string trace = Member(ex, "stacktrace");
            for (size_t at; (at = trace.find(name)) != std::string::npos;) trace.replace(at, strlen(name), "NAME");
            return Member(ex, "message") + " " + trace;
        }
    };
    struct Row {
        const char* what;
        std::vector<Value> args;
        const char* expected;  // the general head's outcome, as text
    } rows[] = {
        {"an argument past the count", {Value(0), Value(1), Value(2)}, "undefined"},
        {"an argument within the count", {Value(0), Value(1), Value(2), Value(5)}, "5"},
        {"a comparison of numbers", {Value(1), Value(2), Value(1)}, "0"},
        {"a NaN comparison", {Value(1), Value(nan), Value(1)}, "0"},
        {"a mod", {Value(2), Value(7), Value(3)}, "1"},
        {"a mod by 0", {Value(2), Value(7), Value(0)}, "unable to mod by 0 [ \"NAME (line 72)\" ]"},
        {"a text result", {Value(3), Value(1), Value(1)}, "text text"},
        {"a general path", {Value(4), Value(1), Value(1)},
         "invalid type for -= lhs=undefined (type=5), rhs=1 (type=0) [ \"NAME (line 74)\" ]"},
        {"a number call", {Value(6), Value(3), Value(2)}, "3"},
        {"a number call that meets a mod by 0", {Value(7), Value(1), Value(0)},
         "unable to mod by 0 [ \"NAME (line 72)\",\"NAME (line 75)\" ]"},
        {"a number call that meets a text", {Value(8), Value(1), Value(1)},
         "invalid type for *= lhs=text (type=1), rhs=2 (type=0) [ \"NAME (line 75)\" ]"},
        {"a text argument", {text("x"), Value(1), Value(1)},
         "unable to convert string \"x\" to float [ \"NAME (line 70)\" ]"},
        {"a bool argument", {Value(true), Value(1), Value(2)}, "1"},
        {"no arguments", {}, "invalid type for -= lhs=undefined (type=5), rhs=5 (type=0) [ \"NAME (line 75)\" ]"},
    };
    for (const Row& row : rows) {
        std::string general = outcome(kiv_Script_gen_pick, "kiv_Script_gen_pick", row.args);
        EXPECT_EQ(general, row.expected) << row.what;
        EXPECT_EQ(outcome(kiv_Script_num_pick, "kiv_Script_num_pick", row.args), general) << row.what;
        EXPECT_EQ(g_StackTraceHead, nullptr) << row.what;
        EXPECT_FALSE(kiv::g_NumberMode) << row.what;
    }
    // The number entry itself: its result, and giving up past the count.
    EXPECT_EQ(kiv_ScriptIn_num_pick(kiv::NumberCount(3), 6, 3, 2, 0), 3);
    EXPECT_EQ(kiv_ScriptIn_num_sum_below(kiv::NumberCount(2), 4, 1, 0, 0), 6);
    EXPECT_EQ(kiv_ScriptIn_num_quarter(kiv::NumberCount(1), 8, 0, 0, 0), 2);
    EXPECT_EQ(outcome(kiv_Script_num_quarter, "kiv_Script_num_quarter", {Value(8)}), "2");
    EXPECT_THROW(kiv_ScriptIn_num_pick(kiv::NumberCount(3), 0, 1, 2, 0), kiv::NumberBail);
    EXPECT_EQ(g_StackTraceHead, nullptr);
}
