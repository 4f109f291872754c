// Kind tests, kind names, conversions, methods and weak references.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/values/Code.h"
#include "runtime/values/Method.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"
#include "runtime/values/ScriptTable.h"
#include "support/ErrorCapture.h"
#include "support/ValueCall.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace function_types_test {

namespace {

double R(const char* name, std::initializer_list<Val> args) { return Call(name, args).real(); }
std::string S(const char* name, std::initializer_list<Val> args) { return Call(name, args).str(); }

Val Object(QVObjectBase* o) {
    RValue v = RValue_Undefined();
    v.obj = o;
    v.kind = VALUE_OBJECT;
    return Val(v);
}

Val NewStruct(const char* className) {
    Val s;
    Struct_Create(&s.v);
    s.v.obj->className = className;
    return s;
}

// A stand-in for a game instance: a managed object of the instance kind.
struct FakeInstance : QVObjectBase {
    FakeInstance() { objectKind = OBJECT_KIND_INSTANCE; }
};

TEST(FunctionTypes, KindTests) {
    Val sixteen = Val::Array({});
    for (int i = 0; i < 16; ++i) Call("array_push", {sixteen, i});
    Val fifteen = Call("array_create", {15});
    Val withText = Call("array_create", {16});
    Call("array_set", {withText, 3, "x"});
    FakeInstance instance;
    Val method;
    Method_CreateEmpty(&method.v);
    Val s = NewStruct("Thing");

    struct Case {
        const char* builtin;
        Val value;
        double expected;
    } cases[] = {
        {"is_real", Val::Int32(1), 0},   {"is_real", Val::Bool(true), 0}, {"is_real", 1.5, 1},
        {"is_numeric", Val::Int32(1), 1}, {"is_numeric", Val::Bool(true), 1},
        {"is_numeric", Val(RValue_Ref(3, 0)), 1}, {"is_numeric", "1", 0},
        {"is_matrix", sixteen, 1},       {"is_matrix", fifteen, 0},       {"is_matrix", withText, 0},
        {"is_struct", Object(&instance), 0}, {"is_struct", method, 1},    {"is_struct", s, 1},
        {"is_method", method, 1},        {"is_method", 5, 0},            {"is_method", sixteen, 0},
        {"is_string", "", 1},            {"is_array", sixteen, 1},       {"is_undefined", Val(), 1},
        {"is_int64", Val::Int64(1), 1},  {"is_int32", Val::Int32(1), 1}, {"is_bool", Val::Bool(false), 1},
        {"is_ptr", Val(RValue_Ptr(nullptr)), 1},
        {"is_nan", (double)NAN, 1},      {"is_nan", "abc", 0},           {"is_infinity", -(double)INFINITY, 1},
        {"is_infinity", 1e308, 0},
    };
    ErrorCapture errors;
    for (const Case& c : cases) EXPECT_EQ(R(c.builtin, {c.value}), c.expected) << c.builtin << " " << c.value.text();
    EXPECT_TRUE(errors.messages().empty());  // is_nan of a text raises nothing
    EXPECT_FALSE(g_ErrorSuppress);
}

TEST(FunctionTypes, TypeofAndInstanceof) {
    Val method;
    Method_CreateEmpty(&method.v);
    FakeInstance instance;
    struct Case {
        Val value;
        const char* name;
    } cases[] = {{1, "number"}, {"a", "string"}, {Val::Array({}), "array"}, {method, "method"},
                 {Object(&instance), "struct"}, {NewStruct("X"), "struct"}, {Val::Int32(1), "int32"},
                 {Val::Int64(1), "int64"}, {Val::Bool(true), "bool"}, {Val(), "undefined"},
                 {Val(RValue_Ptr(nullptr)), "ptr"}, {Val(RValue_Null()), "null"}, {Val(RValue_Ref(1, 0)), "ref"}};
    for (const Case& c : cases) EXPECT_EQ(S("typeof", {c.value}), c.name);
    ErrorCapture errors;
    EXPECT_EQ(Call("typeof", {Val(RValue_Unset())}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(errors.last(), "typeof : argument is unset");

    EXPECT_EQ(S("instanceof", {NewStruct("Enemy")}), "Enemy");
    EXPECT_EQ(S("instanceof", {NewStruct("kiv_Script_Enemy")}), "Enemy");
    EXPECT_EQ(S("instanceof", {NewStruct("___struct___12")}), "struct");
    EXPECT_EQ(S("instanceof", {NewStruct(nullptr)}), "<unknown>");
    EXPECT_EQ(S("instanceof", {method}), "function");
    EXPECT_EQ(S("instanceof", {Object(&instance)}), "instance");
    EXPECT_EQ(Call("instanceof", {4}).kind(), (uint32_t)VALUE_UNDEFINED);
    Call("instanceof", {NewStruct("A"), 1});
    EXPECT_EQ(errors.last(), "too many arguments to instanceof");
}

TEST(FunctionTypes, Conversions) {
    EXPECT_EQ(R("real", {"1e3"}), 1000);
    EXPECT_EQ(R("real", {Val::Bool(true)}), 1);
    EXPECT_EQ(R("real", {Val::Int64(-7)}), -7);
    Val b = Call("bool", {0.7});
    EXPECT_EQ(b.kind(), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(b.real(), 1);
    Val i = Call("int64", {3.9});
    EXPECT_EQ(i.kind(), (uint32_t)VALUE_INT64);
    EXPECT_EQ(i.v.v64, 3);
    Val p = Call("ptr", {"ff"});
    EXPECT_EQ(p.kind(), (uint32_t)VALUE_PTR);
    EXPECT_EQ((intptr_t)p.v.ptr, 255);
    ErrorCapture errors;
    Call("real", {"abc"});
    EXPECT_EQ(errors.last(), "unable to convert string \"abc\" to number");
    Call("ptr", {Val()});
    EXPECT_EQ(errors.last(), "PTR argument is undefined");
    EXPECT_EQ(Call("qvAsm", {"anything"}).kind(), (uint32_t)VALUE_UNDEFINED);
}

RValue* Triple(QVObjectBase*, QVObjectBase*, RValue* result, int, RValue** args) {
    *result = RValue_Real(args[0]->real * 3);
    return result;
}

TEST(FunctionTypes, MethodsOnBuiltinsAndScripts) {
    int32_t absIndex = ValueBuiltinIndex("abs");
    Val unbound = Call("method", {Val(), absIndex});
    ASSERT_EQ(unbound.kind(), (uint32_t)VALUE_OBJECT);
    EXPECT_EQ(R("is_method", {unbound}), 1);
    EXPECT_EQ(R("method_get_index", {unbound}), absIndex);
    EXPECT_EQ(Call("method_get_self", {unbound}).kind(), (uint32_t)VALUE_UNDEFINED);
    // The method calls its builtin.
    Val mapped = Call("array_map", {Val::Array({-2, 3}), unbound});
    EXPECT_EQ(mapped.text(), "[ 2,3 ]");

    Val target = NewStruct("Owner");
    Val bound = Call("method", {target, absIndex});
    EXPECT_EQ(Call("method_get_self", {bound}).v.obj, target.v.obj);

    ErrorCapture errors;
    EXPECT_EQ(Call("method", {123456, absIndex}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(errors.last(), "Unable to find instance for id 123456");
    EXPECT_EQ(Call("method", {-16, absIndex}).kind(), (uint32_t)VALUE_OBJECT);
    EXPECT_EQ(Call("method", {Val(), -1}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(Call("method", {Val(), 0x1000000 + 5}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(Call("method_get_index", {5}).kind(), (uint32_t)VALUE_UNDEFINED);

    // A compiled script: method() makes a method on it, whose index is the
    // script's index + 100000.
    bool ownScripts = Script_Count() == 0;
    static CompiledFunctionEntry entry = {"kiv_Script_triple", (void*)Triple, nullptr};
    CCode* code = new CCode(900001, 1);
    code->compiled = &entry;
    int32_t k = Script_Add("kiv_Script_triple", code, 900001);
    Val scriptMethod = Call("method", {Val(), 100000 + k});
    ASSERT_EQ(scriptMethod.kind(), (uint32_t)VALUE_OBJECT);
    EXPECT_EQ(R("method_get_index", {scriptMethod}), 100000 + k);
    EXPECT_EQ(Call("array_map", {Val::Array({1, 2}), scriptMethod}).text(), "[ 3,6 ]");
    EXPECT_EQ(Call("array_map", {Val::Array({4}), 100000 + k}).text(), "[ 12 ]");
    // Rebinding a script method keeps its script.
    Val rebound = Call("method", {target, scriptMethod});
    EXPECT_EQ(R("method_get_index", {rebound}), 100000 + k);
    EXPECT_EQ(Call("method_get_self", {rebound}).v.obj, target.v.obj);
    if (ownScripts) Script_Reset();
    delete code;
}

TEST(FunctionTypes, WeakReferences) {
    ErrorCapture errors;
    QVObjectBase* target = Struct_New();
    Val weak = Call("weak_ref_create", {Object(target)});
    ASSERT_EQ(weak.kind(), (uint32_t)VALUE_OBJECT);
    EXPECT_EQ(Call("weak_ref_alive", {weak}).kind(), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(R("weak_ref_alive", {weak}), 1);

    QVObjectBase* other = Struct_New();
    Val dead = Call("weak_ref_create", {Object(other)});
    other->Free(false);  // as the collector frees it
    EXPECT_EQ(R("weak_ref_alive", {dead}), 0);

    EXPECT_EQ(R("weak_ref_any_alive", {Val::Array({dead, weak})}), 1);
    EXPECT_EQ(R("weak_ref_any_alive", {Val::Array({dead, weak}), 0, 1}), 0);
    EXPECT_EQ(R("weak_ref_any_alive", {Val::Array({dead, weak}), -5, 7}), 1);
    EXPECT_EQ(Call("weak_ref_any_alive", {Val::Array({dead, weak, 3})}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(Call("weak_ref_any_alive", {Val::Array({weak}), 1}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(Call("weak_ref_alive", {5}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_TRUE(errors.messages().empty());

    Call("weak_ref_create", {5});
    EXPECT_EQ(errors.last(), "invalid argument passed to weak_ref_create");
    Call("weak_ref_create", {});
    EXPECT_EQ(errors.last(), "incorrect number of arguments to weak_ref_create");
    Call("weak_ref_alive", {weak, weak});
    EXPECT_EQ(errors.last(), "incorrect number of arguments to weak_ref_alive");
    Call("weak_ref_any_alive", {});
    EXPECT_EQ(errors.last(), "incorrect number of arguments to weak_ref_any_alive");
    Call("weak_ref_any_alive", {5});
    EXPECT_EQ(errors.last(), "first argument to weak_ref_any_alive is not an array");
    RValue noStore = RValue_Undefined();
    noStore.kind = VALUE_ARRAY;
    Call("weak_ref_any_alive", {Val(noStore)});
    EXPECT_EQ(errors.last(), "array passed to weak_ref_any_alive is invalid");
}

}  // namespace

}  // namespace function_types_test
