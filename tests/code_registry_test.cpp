// The builtin-function and builtin-variable registries and the call path.
#include <gtest/gtest.h>

#include <string>

#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "support/ErrorCapture.h"

namespace {

std::vector<std::string> g_names;

void Inner(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    Arg_GetReal(args, 0);  // refuses a string: reports with this builtin's name
    *result = RValue_Real(argc);
}

void Outer(RValue* result, CInstance* self, CInstance* other, int, RValue* args) {
    RValue inner = RValue_Undefined();
    RValue* innerArgs[1] = {&args[0]};
    Function_CallBuiltin(self, other, &inner, 1, Function_Find("test_inner"), innerArgs);
    Arg_GetReal(args, 0);
    *result = inner;
}

}  // namespace

TEST(BuiltinFunctions, NestedCallsReportTheirOwnNames) {
    ErrorCapture errors;
    Function_Reset();
    Function_Add("test_inner", Inner, 1);
    Function_Add("test_outer", Outer, 1);
    RValue s;
    RValue_InitStringCopy(&s, "x");
    RValue* args[1] = {&s};
    RValue result = RValue_Real(99);
    Function_CallBuiltin(nullptr, nullptr, &result, 1, Function_Find("test_outer"), args);
    ASSERT_EQ(errors.messages().size(), 2u);
    EXPECT_EQ(errors.messages()[0].rfind("test_inner argument 1", 0), 0u);
    EXPECT_EQ(errors.messages()[1].rfind("test_outer argument 1", 0), 0u);
    EXPECT_EQ(result.real, 1);
    EXPECT_EQ(s.str->refcount, 1);  // the call took no reference
    RValue_Free(&s);

    errors.clear();
    Function_CallBuiltin(nullptr, nullptr, &result, 0, -1, nullptr);
    EXPECT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(RValue_Kind(result), (uint32_t)VALUE_UNDEFINED);
    Function_Reset();
}

namespace {

// What the last call of Kinds saw: the count given and the kinds of the
// three arguments it reads.
int g_seenArgc = -1;
uint32_t g_seenKinds[3];

void Kinds(RValue*, CInstance*, CInstance*, int argc, RValue* args) {
    g_seenArgc = argc;
    for (int i = 0; i < 3; ++i) g_seenKinds[i] = RValue_Kind(args[i]);
    args[0] = RValue_Real(7);
}

}  // namespace

TEST(BuiltinFunctions, AShortCallSeesUndefinedForTheArgumentsItReads) {
    Function_Reset();
    Function_Add("kinds", Kinds, 1, 3);
    int32_t reads = -1;
    ASSERT_TRUE(Function_GetInfo(0, nullptr, nullptr, nullptr, &reads));
    EXPECT_EQ(reads, 3);
    RValue given[3] = {RValue_Real(1), RValue_Real(2), RValue_Real(3)};
    RValue* pointers[3] = {&given[0], &given[1], &given[2]};
    RValue result = RValue_Undefined();

    Function_CallBuiltin(nullptr, nullptr, &result, 1, 0, pointers);
    EXPECT_EQ(g_seenArgc, 1);
    EXPECT_EQ(g_seenKinds[0], (uint32_t)VALUE_REAL);
    EXPECT_EQ(g_seenKinds[1], (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(g_seenKinds[2], (uint32_t)VALUE_UNDEFINED);

    // A routine called directly with the count it reads: the caller's cells
    // past argc stay out of sight, and what it leaves in the given ones is kept.
    Function_CallRoutine(Kinds, reads, &result, nullptr, nullptr, 2, given);
    EXPECT_EQ(g_seenArgc, 2);
    EXPECT_EQ(g_seenKinds[1], (uint32_t)VALUE_REAL);
    EXPECT_EQ(g_seenKinds[2], (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(given[0].real, 7);
    EXPECT_EQ(given[2].real, 3);

    // More than it reads passes through as given.
    Function_CallBuiltin(nullptr, nullptr, &result, 3, 0, pointers);
    EXPECT_EQ(g_seenArgc, 3);
    EXPECT_EQ(g_seenKinds[2], (uint32_t)VALUE_REAL);
    Function_Reset();
}

TEST(BuiltinFunctions, DuplicatesAndGrowthKeepIndices) {
    Function_Reset();
    Function_Add("dup", Inner, 1);
    Function_Add("dup", Outer, 1);
    EXPECT_EQ(Function_Find("dup"), 0);
    for (int i = 0; i < 600; ++i) Function_Add(("f" + std::to_string(i)).c_str(), Inner, -1);
    const char* name;
    BuiltinRoutine routine;
    int32_t argc;
    ASSERT_TRUE(Function_GetInfo(1, &name, &routine, &argc));
    EXPECT_STREQ(name, "dup");
    EXPECT_EQ(routine, &Outer);
    EXPECT_EQ(Function_Find("f599"), 601);
    Function_SetRoutine("f0", Outer);
    Function_GetInfo(2, nullptr, &routine, &argc);
    EXPECT_EQ(routine, &Outer);
    EXPECT_EQ(argc, -1);
    Function_Reset();
}

TEST(BuiltinFunctions, NamesOfAnyLengthAreKeptWhole) {
    Function_Reset();
    std::string stem(63, 'n');
    Function_Add((stem + "_first").c_str(), Inner, 0);
    Function_Add((stem + "_second").c_str(), Outer, 0);
    // Names that share their first 63 characters stay apart.
    EXPECT_EQ(Function_Find((stem + "_second").c_str()), 1);
    EXPECT_EQ(Function_Find(stem.c_str()), -1);
    const char* name = nullptr;
    ASSERT_TRUE(Function_GetInfo(0, &name, nullptr, nullptr));
    EXPECT_EQ(std::string(name), stem + "_first");
    Function_Reset();
}

namespace {
double g_value = 0;
bool Get(CInstance*, int32_t, RValue* out) {
    *out = RValue_Real(g_value);
    return true;
}
bool Set(CInstance*, int32_t, RValue* v) {
    g_value = RValue_ToReal(v);
    return true;
}
}  // namespace

TEST(BuiltinVariables, RegistryRules) {
    Variable_ResetBuiltins();
    Variable_AddBuiltin("x", Get, Set);
    Variable_AddBuiltin("fps", Get, nullptr);
    Variable_AddBuiltin("x", Get, nullptr);
    EXPECT_EQ(Variable_FindBuiltin("x"), 2);
    EXPECT_EQ(Variable_FindBuiltin("y"), -1);
    EXPECT_STREQ(Variable_BuiltinName(-1), "<unknown built-in variable>");
    EXPECT_STREQ(Variable_BuiltinName(3), "<unknown built-in variable>");
    RValue v = RValue_Real(4);
    EXPECT_TRUE(Variable_SetBuiltin(nullptr, 0, 0, &v));
    EXPECT_FALSE(Variable_SetBuiltin(nullptr, 1, 0, &v));
    EXPECT_FALSE(Variable_SetBuiltin(nullptr, 10000, 0, &v));
    RValue out;
    EXPECT_TRUE(Variable_GetBuiltin(nullptr, 1, 0, &out));
    EXPECT_EQ(out.real, 4);
    EXPECT_FALSE(Variable_GetBuiltin(nullptr, 10000, 0, &out));
    EXPECT_EQ(out.kind, (uint32_t)VALUE_UNSET);

    ErrorCapture errors;
    for (int i = 3; i < 500; ++i) Variable_AddBuiltin(("v" + std::to_string(i)).c_str(), Get, nullptr);
    EXPECT_EQ(Variable_BuiltinCount(), 500);
    Variable_AddBuiltin("one_too_many", Get, nullptr);
    EXPECT_EQ(Variable_BuiltinCount(), 500);
    EXPECT_EQ(Variable_FindBuiltin("one_too_many"), -1);
    Variable_ResetBuiltins();
}
