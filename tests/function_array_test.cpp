// Array builtins: access, shape and editing; ranges and callbacks; sorting
// and set operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/values/Compare.h"
#include "runtime/values/Method.h"
#include "support/ErrorCapture.h"
#include "support/ValueCall.h"

namespace {

double R(const char* name, std::initializer_list<Val> args) { return Call(name, args).real(); }
std::string T(const Val& v) { return v.text(); }

// ---------------------------------------------------------------------------
// Test callables

std::vector<std::string> g_Calls;
Val* g_Shrink = nullptr;  // an array the shrinking callback empties
int g_CompareCalls = 0;
uint32_t g_Noise = 1;

std::string Show(const RValue* v) { return RValue_ToText(v); }

void Record(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    std::string call;
    for (int i = 0; i < argc; ++i) call += (i ? "," : "") + Show(&args[i]);
    g_Calls.push_back(call);
    *result = RValue_Real(0);
}
void IsOdd(RValue* result, CInstance*, CInstance*, int, RValue* args) {
    *result = RValue_Bool(std::fmod(args[0].real, 2) != 0);
}
void BelowThree(RValue* result, CInstance*, CInstance*, int, RValue* args) { *result = RValue_Bool(args[0].real < 3); }
void Twice(RValue* result, CInstance*, CInstance*, int, RValue* args) { *result = RValue_Real(args[0].real * 2); }
void Add(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    g_Calls.push_back(std::to_string(argc));
    *result = RValue_Real(args[0].real + args[1].real);
}
void TenTimes(RValue* result, CInstance*, CInstance*, int, RValue* args) {
    g_Calls.push_back(Show(&args[0]));
    *result = RValue_Real(args[0].real * 10);
}
void Descending(RValue* result, CInstance*, CInstance*, int, RValue* args) {
    ++g_CompareCalls;
    *result = RValue_Real(args[1].real - args[0].real);
}
void Ascending(RValue* result, CInstance*, CInstance*, int, RValue* args) {
    *result = RValue_Real(args[0].real - args[1].real);
}
// Answers at random: no consistent order at all.
void Noise(RValue* result, CInstance*, CInstance*, int, RValue*) {
    g_Noise = g_Noise * 1103515245u + 12345u;
    *result = RValue_Real((double)((g_Noise >> 16) % 3) - 1);
}
// Empties the array being walked or sorted.
void Shrink(RValue* result, CInstance*, CInstance*, int, RValue*) {
    if (g_Shrink) Call("array_resize", {*g_Shrink, 0});
    *result = RValue_Real(-1);
}
// Sorts an array of its own with another comparison, then compares descending.
void NestedSort(RValue* result, CInstance*, CInstance*, int, RValue* args) {
    Val inner = Val::Array({2, 1});
    Val ascending = BuiltinFunction("test_array_ascending", Ascending, 2);
    Call("array_sort", {inner, ascending});
    *result = RValue_Real(args[1].real - args[0].real);
}
// A compiled script routine (method values call these).
RValue* DescendingScript(QVObjectBase*, QVObjectBase*, RValue* result, int, RValue** args) {
    *result = RValue_Real(args[1]->real - args[0]->real);
    return result;
}

Val F(const char* name, BuiltinRoutine routine, int argc) { return BuiltinFunction(name, routine, argc); }

// ---------------------------------------------------------------------------
// Access and shape

TEST(FunctionArray, Lengths) {
    Val a = Val::Array({1, 2, 3});
    EXPECT_EQ(R("array_length_1d", {a}), 3);
    EXPECT_EQ(R("array_length", {a}), 3);
    EXPECT_EQ(Call("array_length_1d", {5}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(R("array_height_2d", {5}), 0);
    EXPECT_EQ(R("array_height_2d", {a}), 3);
    Val grid = Val::Array({Val::Array({1, 2}), 3});
    EXPECT_EQ(R("array_length_2d", {grid, 0}), 2);
    EXPECT_EQ(R("array_length_2d", {grid, 1}), 0);
    EXPECT_EQ(R("array_length_2d", {grid, -1}), 0);
    EXPECT_EQ(R("array_length_2d", {grid, 9}), 0);
}

TEST(FunctionArray, GetAndSetWithTheirRangeRules) {
    ErrorCapture errors;
    Val a = Val::Array({1, 2, 3});
    EXPECT_EQ(R("array_get", {a, 5}), 0);
    EXPECT_EQ(errors.last(), "array_get :: Index [5] out of range [3]");
    errors.clear();
    EXPECT_EQ(R("array_get", {a, 1}), 2);
    EXPECT_TRUE(errors.messages().empty());  // the report concerned the one access
    Call("array_get", {5, 0});
    EXPECT_EQ(errors.last(), "array_get :: argument 0 is not an array 0(00000000)");

    Call("array_set", {a, 5, "x"});
    EXPECT_EQ(T(a), "[ 1,2,3,0,0,\"x\" ]");
    Call("array_set", {a, -1, 9});
    EXPECT_EQ(errors.last(), "array_set :: variable Index [-1] out of range [6]");
    EXPECT_EQ(a.length(), 6);
    Call("array_set", {a, 1});
    EXPECT_EQ(errors.last(), "array_set :: takes 3 arguments");
    Call("array_set", {7, 1, 1});
    EXPECT_EQ(errors.last(), "array_set :: argument 0 is not an array");

    Val b = Val::Array({10, 20});
    EXPECT_EQ(R("array_set_pre", {b, 0, 11}), 11);
    EXPECT_EQ(R("array_set_post", {b, 1, 21}), 20);
    EXPECT_EQ(T(b), "[ 11,21 ]");
    errors.clear();
    Call("array_set_post", {b, 2, 5});
    EXPECT_EQ(errors.last(), "array_set_post :: variable Index [2] out of range [2]");
    EXPECT_EQ(b.length(), 2);
}

TEST(FunctionArray, TwoDimensionalForms) {
    ErrorCapture errors;
    Val grid = Val::Array({Val::Array({1, 2}), Val::Array({3})});
    EXPECT_EQ(R("array_get_2D", {grid, 0, 1}), 2);
    EXPECT_EQ(R("array_get_2D", {grid, 1, 5}), 0);
    EXPECT_EQ(errors.last(), "array_get_2d :: variable Index [5] out of range [1]");
    Call("array_get_2D", {Val::Array({1}), 0, 0});
    EXPECT_EQ(errors.last(), "array_get_2D :: first referenced entry is not an array");
    Call("array_get_2D", {grid, 0});
    EXPECT_EQ(errors.last(), "array_get_2D :: takes 3 arguments");

    Val g = Val::Array({Val::Array({1})});
    Call("array_set_2D", {g, 2, 1, 9});
    EXPECT_EQ(T(g), "[ [ 1 ],0,[ 0,9 ] ]");
    EXPECT_EQ(R("array_set_2D_pre", {g, 0, 0, 5}), 5);
    EXPECT_EQ(R("array_set_2D_post", {g, 0, 0, 6}), 5);
    EXPECT_EQ(T(g), "[ [ 6 ],0,[ 0,9 ] ]");
    Call("array_set_2D", {g, 0, 0});
    EXPECT_EQ(errors.last(), "array_set_2d :: takes 4 arguments");
    Call("array_set_2D_pre", {g, 0, -1, 1});
    EXPECT_EQ(errors.last(), "array_set_2d_pre :: variable Index [-1] out of range [1]");
}

TEST(FunctionArray, MarkedReferencesReachTheCellAndForgedPointersDoNot) {
    Val a = Val::Array({Val::Array({1})});
    Val ref = Call("array_get", {a, 0, Val::Bool(true)});
    ASSERT_EQ(ref.kind(), (uint32_t)VALUE_PTR);
    Call("array_push", {ref, 2});
    EXPECT_EQ(T(a), "[ [ 1,2 ] ]");
    EXPECT_EQ(R("array_length", {ref}), 2);

    ErrorCapture errors;
    Val forged(RValue_Ptr((void*)0x1234));
    Call("array_push", {forged, 1});
    EXPECT_EQ(errors.last(), "array_push :: argument 0 is not an array");
    Call("array_set", {Call("ptr", {"7fff0000"}), 0, 1});
    EXPECT_EQ(errors.last(), "array_set :: argument 0 is not an array");
}

// ---------------------------------------------------------------------------
// Editing

TEST(FunctionArray, EditsInPlaceAreSeenByEveryHolder) {
    Val a = Val::Array({0});
    Val alias = a;
    Call("array_push", {a, 1, 2, 3});
    EXPECT_EQ(T(alias), "[ 0,1,2,3 ]");
    EXPECT_EQ(R("array_pop", {alias}), 3);
    EXPECT_EQ(T(a), "[ 0,1,2 ]");

    Val ins = Val::Array({0, 1, 2});
    Call("array_insert", {ins, 1, "x", "y"});
    EXPECT_EQ(T(ins), "[ 0,\"x\",\"y\",1,2 ]");
    Val far = Val::Array({0, 1});
    Call("array_insert", {far, 5, "x"});
    EXPECT_EQ(T(far), "[ 0,1,0,0,0,\"x\" ]");

    Val del = Val::Array({0, 1, 2});
    Call("array_delete", {del, 3, 1});
    EXPECT_EQ(T(del), "[ 0,1,2 ]");
    Call("array_delete", {del, 1, 10});
    EXPECT_EQ(T(del), "[ 0 ]");

    Val same = Val::Array({1, 2, 3, 4});
    Call("array_copy", {same, 1, same, 0, 3});
    EXPECT_EQ(T(same), "[ 1,1,2,3 ]");
    Val dest = Val::Array({9, 9, 9});
    Call("array_copy", {dest, 0, Val::Array({1}), 0, 3});
    EXPECT_EQ(T(dest), "[ 1,9,9 ]");
    Val grown = Val::Array({});
    Call("array_copy", {grown, 3, Val::Array({1, 2}), 0, 2147483647});
    EXPECT_EQ(T(grown), "[ 0,0,0,1,2 ]");
    Val negative = Val::Array({5, 5});
    Call("array_copy", {negative, -1, Val::Array({1, 2, 3}), 0, 3});
    EXPECT_EQ(T(negative), "[ 2,3 ]");

    Val r = Val::Array({"a", "b", "c"});
    int64_t strings = SharedString_LiveCount();
    Call("array_resize", {r, 1});
    EXPECT_EQ(SharedString_LiveCount(), strings - 2);  // the cut elements were released
    Call("array_resize", {r, 3});
    EXPECT_EQ(T(r), "[ \"a\",0,0 ]");
    Call("array_resize", {r, -4});
    EXPECT_EQ(r.length(), 0);
}

TEST(FunctionArray, EditingMessages) {
    ErrorCapture errors;
    Val a = Val::Array({1, 2, 3});
    Call("array_insert", {a, -1, 0});
    EXPECT_EQ(errors.last(), "array_insert :: base index cannot be negative");
    Call("array_delete", {a, -1, 1});
    EXPECT_EQ(errors.last(), "array_delete :: base index cannot be negative");
    Call("array_delete", {a, 0, -1});
    EXPECT_EQ(errors.last(), "array_delete :: count delete cannot be negative");
    Call("array_delete", {a, 4, 1});
    EXPECT_EQ(errors.last(), "array_delete :: index is not within the array bounds");
    Call("array_copy", {a, 0, a, 0});
    EXPECT_EQ(errors.last(), "array_copy :: takes 5 arguments");
    Call("array_copy", {a, 0, 5, 0, 1});
    EXPECT_EQ(errors.last(), "array_copy :: argument 2 is not an array");

    a.v.arr->arrayFlags |= ARRAY_FLAG_IMMUTABLE;
    for (const char* b : {"array_resize", "array_insert", "array_delete"}) {
        errors.clear();
        Call(b, {a, 0, 1});
        EXPECT_EQ(errors.last(), "Unable to resize an immutable array") << b;
    }
    Call("array_set", {a, 0, 9});
    EXPECT_EQ(errors.last(), "Unable to write to immutable array");
    Call("array_sort", {a, Val::Bool(false)});
    EXPECT_EQ(errors.last(), "Unable to resize an immutable array");
    EXPECT_EQ(T(a), "[ 1,2,3 ]");
    a.v.arr->arrayFlags = 0;

    errors.clear();
    EXPECT_EQ(Call("array_pop", {Val::Array({})}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_TRUE(errors.messages().empty());
}

TEST(FunctionArray, SizesFromScriptsAreBounded) {
    ErrorCapture errors;
    Val a = Val::Array({});
    Call("array_set", {a, 2147483646, 1});
    EXPECT_EQ(errors.last(), "array_set :: array size 2147483647 is too large");
    Call("array_create", {2147483647});
    EXPECT_EQ(errors.last(), "array_create :: array size 2147483647 is too large");
    Call("array_resize", {a, 2000000000});
    Call("array_insert", {a, 2147483647, 1});
    Call("array_set_2D", {a, 2147483647, 0, 1});
    Call("array_set_2D", {Val::Array({Val::Array({})}), 0, 2147483647, 1});
    Call("array_get", {a, 2147483647, Val::Bool(true)});
    EXPECT_EQ(a.length(), 0);
    EXPECT_EQ(errors.messages().size(), 7u);
}

TEST(FunctionArray, CreateConcatFirstLastEquals) {
    EXPECT_EQ(T(Call("array_create", {3})), "[ 0,0,0 ]");
    EXPECT_EQ(T(Call("array_create", {0, 5})), "[  ]");
    EXPECT_EQ(T(Call("array_create", {2, "s"})), "[ \"s\",\"s\" ]");
    EXPECT_EQ(T(Call("array_create", {})), "[  ]");

    EXPECT_EQ(T(Call("array_concat", {Val::Array({1}), Val::Array({2, 3}), Val::Array({})})), "[ 1,2,3 ]");
    ErrorCapture errors;
    Val bad = Call("array_concat", {Val::Array({1}), 5});
    EXPECT_EQ(errors.last(), "array_concat :: argument 1 is not an array");
    EXPECT_EQ(bad.length(), 0);
    EXPECT_EQ(Call("array_concat", {Val::Array({1})}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(errors.last(), "array_concat :: needs at least 2 arguments to operate on");

    EXPECT_EQ(R("array_first", {Val::Array({4, 5})}), 4);
    EXPECT_EQ(R("array_last", {Val::Array({4, 5})}), 5);
    EXPECT_EQ(Call("array_last", {Val::Array({})}).kind(), (uint32_t)VALUE_UNDEFINED);
    Call("array_first", {3});
    EXPECT_EQ(errors.last(), "array_first :: argument 0 is not an array");

    Val nested = Val::Array({1, Val::Array({2, 3})});
    EXPECT_EQ(R("array_equals", {nested, Val::Array({1, Val::Array({2, 3})})}), 1);
    EXPECT_EQ(R("array_equals", {Val::Array({1}), Val::Array({1, 2})}), 0);
    EXPECT_EQ(R("array_equals", {Val::Array({Val()}), Val::Array({Val()})}), 0);
    EXPECT_EQ(R("array_equals", {Val::Array({1}), Val::Array({1.000001})}), 1);  // within the epsilon
    Call("array_equals", {Val::Array({1}), 1});
    EXPECT_EQ(errors.last(), "array_equals :: argument 1 is not an array");

    // Arrays that contain themselves compare without endless recursion.
    Val x = Val::Array({0}), y = Val::Array({0});
    RValue_Copy(&x.at(0), &x.v);
    RValue_Copy(&y.at(0), &y.v);
    EXPECT_EQ(R("array_equals", {x, y}), 1);
    EXPECT_EQ(R("array_equals", {x, x}), 1);
}

// ---------------------------------------------------------------------------
// Ranges and callbacks

TEST(FunctionArray, ForeachVisitsTheRange) {
    Val f = F("test_array_record", Record, 2);
    Val a = Val::Array({10, 20, 30});
    using V = std::vector<std::string>;
    struct Case {
        std::vector<double> range;
        V calls;
    } cases[] = {
        {{}, {"10,0", "20,1", "30,2"}},
        {{-1, -2}, {"30,2", "20,1"}},
        {{7}, {"30,2"}},
        {{-7, 2}, {"10,0", "20,1"}},
        {{1.9, 1.9}, {"20,1"}},
        {{0, 0}, {}},
    };
    for (const Case& c : cases) {
        g_Calls.clear();
        if (c.range.empty()) Call("array_foreach", {a, f});
        else if (c.range.size() == 1) Call("array_foreach", {a, f, c.range[0]});
        else Call("array_foreach", {a, f, c.range[0], c.range[1]});
        EXPECT_EQ(g_Calls, c.calls);
    }
    g_Calls.clear();
    Call("array_foreach", {Val::Array({}), f, 3, -9});
    EXPECT_TRUE(g_Calls.empty());

    ErrorCapture errors;
    Call("array_foreach", {a, "f"});
    EXPECT_EQ(errors.last(), "array_foreach :: argument 1 is neither a method or a function");
    Call("array_map", {5, f});
    EXPECT_EQ(errors.last(), "array_map :: argument 0 is not an array");
}

TEST(FunctionArray, RangeBuiltins) {
    Val odd = F("test_array_odd", IsOdd, 2);
    Val below = F("test_array_below3", BelowThree, 2);
    Val twice = F("test_array_twice", Twice, 2);

    EXPECT_EQ(T(Call("array_reverse", {Val::Array({1, 2, 3, 4}), 1, 2})), "[ 3,2 ]");
    Val r = Val::Array({1, 2, 3});
    EXPECT_EQ(R("array_reverse_ext", {r}), 3);
    EXPECT_EQ(T(r), "[ 3,2,1 ]");

    Val fe = Val::Array({1, 2, 3, 4, 5});
    EXPECT_EQ(R("array_filter_ext", {fe, odd}), 3);
    EXPECT_EQ(T(fe), "[ 1,3,5,4,5 ]");
    EXPECT_EQ(T(Call("array_filter", {Val::Array({1, 2, 3, 4, 5}), odd, -1, -5})), "[ 5,3,1 ]");
    EXPECT_EQ(T(Call("array_copy_while", {Val::Array({1, 2, 5, 1}), below})), "[ 1,2 ]");
    EXPECT_EQ(T(Call("array_map", {Val::Array({1, 2, 3}), twice, 1})), "[ 4,6 ]");
    Val m = Val::Array({1, 2, 3});
    EXPECT_EQ(R("array_map_ext", {m, twice, -1, -2}), 2);
    EXPECT_EQ(T(m), "[ 1,4,6 ]");

    Val empty = Val::Array({});
    EXPECT_EQ(Call("array_all", {empty, odd}).kind(), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(R("array_all", {empty, odd}), 1);
    EXPECT_EQ(R("array_any", {empty, odd}), 0);
    EXPECT_EQ(R("array_find_index", {empty, odd}), -1);
    EXPECT_EQ(R("array_all", {Val::Array({1, 3, 4}), odd}), 0);
    EXPECT_EQ(R("array_any", {Val::Array({2, 3}), odd}), 1);
    EXPECT_EQ(R("array_find_index", {Val::Array({2, 4, 5, 7}), odd}), 2);
    EXPECT_EQ(R("array_find_index", {Val::Array({2, 4, 5, 7}), odd, -1, -4}), 3);
}

TEST(FunctionArray, ReduceAndCreateExt) {
    Val add = F("test_array_add", Add, 3);
    g_Calls.clear();
    EXPECT_EQ(R("array_reduce", {Val::Array({1, 2, 3}), add}), 6);
    EXPECT_EQ(g_Calls.size(), 2u);
    EXPECT_EQ(g_Calls[0], "3");  // accumulator, element and index
    g_Calls.clear();
    EXPECT_EQ(R("array_reduce", {Val::Array({1, 2, 3}), add, 10}), 16);
    EXPECT_EQ(g_Calls.size(), 3u);
    EXPECT_EQ(Call("array_reduce", {Val::Array({}), add}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(Call("array_reduce", {Val::Array({}), add, 10}).kind(), (uint32_t)VALUE_UNDEFINED);

    Val ten = F("test_array_ten", TenTimes, 1);
    g_Calls.clear();
    EXPECT_EQ(T(Call("array_create_ext", {3, ten})), "[ 0,10,20 ]");
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"2", "1", "0"}));
    ErrorCapture errors;
    Val none = Call("array_create_ext", {3, "x"});
    EXPECT_EQ(errors.last(), "array_create_ext :: argument 1 is neither a method or a function");
    EXPECT_EQ(none.length(), 0);
}

TEST(FunctionArray, CallbacksThatEmptyTheArrayStopTheWalk) {
    Val shrink = F("test_array_shrink", Shrink, 2);
    Val a = Val::Array({1, 2, 3, 4});
    g_Shrink = &a;
    Call("array_foreach", {a, shrink});
    EXPECT_EQ(a.length(), 0);
    a = Val::Array({1, 2, 3, 4});
    g_Shrink = &a;
    Call("array_map_ext", {a, shrink});
    a = Val::Array({1, 2, 3, 4});
    g_Shrink = &a;
    Call("array_filter_ext", {a, shrink});
    a = Val::Array({4, 3, 2, 1});
    g_Shrink = &a;
    Call("array_sort", {a, shrink});
    g_Shrink = nullptr;
}

// ---------------------------------------------------------------------------
// Sorting and sets

TEST(FunctionArray, SortOrdersAndComparisons) {
    Val a = Val::Array({3, 1, 2});
    Call("array_sort", {a, Val::Bool(true)});
    EXPECT_EQ(T(a), "[ 1,2,3 ]");
    Call("array_sort", {a, Val::Bool(false)});
    EXPECT_EQ(T(a), "[ 3,2,1 ]");
    Val b = Val::Array({3, 1, 2, 5, 4});
    Call("array_sort", {b, F("test_array_descending", Descending, 2)});
    EXPECT_EQ(T(b), "[ 5,4,3,2,1 ]");
    Val strings = Val::Array({"pear", "apple", "fig"});
    Call("array_sort", {strings, Val::Bool(true)});
    EXPECT_EQ(T(strings), "[ \"apple\",\"fig\",\"pear\" ]");

    Val method;
    Method_Create(&method.v, DescendingScript, nullptr);
    Val c = Val::Array({1, 3, 2});
    Call("array_sort", {c, method});
    EXPECT_EQ(T(c), "[ 3,2,1 ]");

    // A comparison that sorts an array of its own leaves the outer sort's
    // comparison in place.
    Val d = Val::Array({1, 3, 2});
    Call("array_sort", {d, F("test_array_nested", NestedSort, 2)});
    EXPECT_EQ(T(d), "[ 3,2,1 ]");
}

TEST(FunctionArray, SortSurvivesAnInconsistentComparison) {
    std::vector<Val> items;
    Val a = Val::Array({});
    for (int i = 0; i < 300; ++i) Call("array_push", {a, i % 17});
    Call("array_sort", {a, F("test_array_noise", Noise, 2)});
    ASSERT_EQ(a.length(), 300);
    std::vector<double> seen;
    for (int i = 0; i < 300; ++i) seen.push_back(a.at(i).real);
    std::sort(seen.begin(), seen.end());
    for (int i = 0, k = 0; i < 17; ++i)
        for (int j = i; j < 300; j += 17) EXPECT_EQ(seen[(size_t)k++], i);  // the same values, reordered
    // Numbers within the epsilon of their neighbours do not chain into one order either.
    Val near = Val::Array({});
    for (int i = 0; i < 200; ++i) Call("array_push", {near, (i % 7) * 0.000006});
    Call("array_sort", {near, Val::Bool(true)});
    EXPECT_EQ(near.length(), 200);
}

TEST(FunctionArray, SetOperations) {
    EXPECT_EQ(T(Call("array_unique", {Val::Array({3, 1, 3, 2, 1})})), "[ 1,2,3 ]");
    EXPECT_EQ(T(Call("array_unique", {Val::Array({1, 1.000000001})})), "[ 1 ]");
    EXPECT_EQ(T(Call("array_unique", {Val::Array({3, 1, 3, 2, 1}), -2})), "[ 1,2 ]");
    Val u = Val::Array({3, 1, 3, 2, 1});
    EXPECT_EQ(R("array_unique_ext", {u}), 3);
    EXPECT_EQ(T(u), "[ 1,2,3,2,1 ]");
    EXPECT_EQ(T(Call("array_union", {Val::Array({3, 1}), Val::Array({2, 3})})), "[ 1,2,3 ]");
    EXPECT_EQ(T(Call("array_intersection", {Val::Array({1, 2, 2, 3}), Val::Array({2, 3, 4}), Val::Array({3, 2})})),
              "[ 2,3 ]");
    EXPECT_EQ(T(Call("array_intersection", {Val::Array({1, 1}), Val::Array({1})})), "[ 1 ]");

    ErrorCapture errors;
    EXPECT_EQ(Call("array_union", {Val::Array({1})}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(errors.last(), "array_union :: needs at least 2 arguments to operate on");
    Val bad = Call("array_union", {Val::Array({1}), 2});
    EXPECT_EQ(errors.last(), "array_union :: argument 1 is not an array");
    EXPECT_EQ(bad.length(), 0);
    Call("array_intersection", {Val::Array({1}), Val::Array({2}), "x"});
    EXPECT_EQ(errors.last(), "array_intersection :: argument 2 is not an array");
    errors.clear();
    Call("array_unique", {Val::Array({Val::Array({1}), 2})});
    EXPECT_EQ(errors.last(), "Illegal array use");
    Val mixed = Call("array_unique", {Val::Array({Val(), 1, Val(), 1})});
    EXPECT_GE(mixed.length(), 2);  // values that do not compare stay apart; no fault
}

}  // namespace
