// Conversions, builtin argument readers and the text form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "support/ErrorCapture.h"

namespace {

struct StrValue {
    RValue v;
    explicit StrValue(const char* t) { RValue_InitStringCopy(&v, t); }
    ~StrValue() { RValue_Free(&v); }
};

struct ArrayValue {
    RValue v = RValue_Undefined();
    explicit ArrayValue(int n) { RValue_SetNewArray(&v, n); }
    ~ArrayValue() {
        RefDynamicArrayOfRValue* a = v.arr;
        RValue_Free(&v);
        delete a;
    }
    RValue& operator[](int i) { return v.arr->elements[i]; }
};

}  // namespace

TEST(TextForm, Numbers) {
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        double value;
        const char* text;
    } cases[] = {
        {3, "3"}, {3.5, "3.50"}, {-0.0, "0"}, {-2.126, "-2.13"}, {NAN, "NaN"}, {inf, "inf"}, {-inf, "-inf"},
        {1e300, nullptr},
    };
    for (auto& c : cases) {
        RValue v = RValue_Real(c.value);
        std::string t = RValue_ToText(&v);
        if (c.text) EXPECT_EQ(t, c.text) << c.value;
        else EXPECT_EQ(t.size(), 304u);  // 301 integer digits, ".00"
    }
}

TEST(TextForm, KindsAndNesting) {
    ErrorCapture errors;
    RValue i = RValue_Int32(-4), l = RValue_Int64(1LL << 40), b = RValue_Bool(true), u = RValue_Undefined();
    RValue r = RValue_Ref(7, 0x7FF8000000000000ull), p = RValue_Ptr(nullptr);
    EXPECT_EQ(RValue_ToText(&i), "-4");
    EXPECT_EQ(RValue_ToText(&l), "1099511627776");
    EXPECT_EQ(RValue_ToText(&b), "1");
    EXPECT_EQ(RValue_ToText(&u), "undefined");
    EXPECT_EQ(RValue_ToText(&r), "ref 7");
    EXPECT_EQ(RValue_ToText(&p), "null");

    StrValue top("x");
    EXPECT_EQ(RValue_ToText(&top.v), "x");  // not quoted at the top level

    ArrayValue outer(3), inner(0);
    outer[0] = RValue_Real(1);
    RValue_Copy(&outer[1], &top.v);
    RValue_Copy(&outer[2], &inner.v);
    EXPECT_EQ(RValue_ToText(&outer.v), "[ 1,\"x\",[  ] ]");

    RValue unset = RValue_Unset();
    EXPECT_EQ(RValue_ToText(&unset), "");
    EXPECT_EQ(errors.last(), "STRING argument is unset");
    RValue_SetUndefined(&outer[1]);
    RValue_SetUndefined(&outer[2]);
}

TEST(TextForm, RecursiveArrayIsCutAndTheVisitedSetEmpties) {
    ArrayValue a(2);
    a[0] = RValue_Real(5);
    // a[1] refers to a itself without taking a count.
    a[1].kind = VALUE_ARRAY;
    a[1].arr = a.v.arr;
    EXPECT_EQ(RValue_ToText(&a.v), "[ 5,\"Warning: recursive array found\" ]");
    EXPECT_EQ(RValue_ToText(&a.v), "[ 5,\"Warning: recursive array found\" ]");
    a[1] = RValue_Undefined();
}

TEST(Conversion, GeneralConversionsAndTheirErrors) {
    ErrorCapture errors;
    StrValue padded(" 12ab"), letters("abc"), hex("1f"), truth("TRUE"), point7("0.7"), m5("-5");
    EXPECT_EQ(RValue_ToInt32(&padded.v), 12);
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_EQ(RValue_ToInt32(&letters.v), 0);
    EXPECT_EQ(errors.last(), "unable to convert string \"abc\" to integer");
    EXPECT_EQ(RValue_ToReal(&letters.v), 0);
    EXPECT_EQ(errors.last(), "unable to convert string \"abc\" to number");
    EXPECT_EQ(RValue_ToPtr(&hex.v), 31);
    EXPECT_TRUE(RValue_ToBool(&truth.v));
    EXPECT_TRUE(RValue_ToBool(&point7.v));
    EXPECT_EQ(RValue_ToInt64(&m5.v), -5);

    struct {
        RValue v;
        const char* message;
    } bad[] = {
        {RValue_Unset(), "I32 argument is unset"},
        {RValue_Undefined(), "I32 argument is undefined"},
        {RValue_Null(), "I32 argument incorrect type 12"},
    };
    for (auto& c : bad) {
        errors.clear();
        EXPECT_EQ(RValue_ToInt32(&c.v), 0);
        EXPECT_EQ(errors.last(), c.message);
    }
    RValue nan = RValue_Real(NAN), big = RValue_Real(1e30), ninf = RValue_Real(-INFINITY);
    errors.clear();
    RValue_ToInt32(&nan);
    RValue_ToInt64(&big);
    RValue_ToPtr(&ninf);
    EXPECT_TRUE(errors.messages().empty());  // out-of-range truncations are quiet and defined
    RValue unset = RValue_Unset();
    EXPECT_EQ(RValue_ToReal(&unset), 0);
    EXPECT_EQ(errors.last(), "REAL argument is unset");
}

TEST(Conversion, ArgumentReadersNameTheBuiltin) {
    ErrorCapture errors;
    const char* saved = g_CurrentBuiltinName;
    g_CurrentBuiltinName = "string_char_at";
    StrValue m5("-5"), s7("7"), word("word");
    RValue args[3];
    std::memcpy(&args[0], &m5.v, sizeof(RValue));
    std::memcpy(&args[1], &s7.v, sizeof(RValue));
    std::memcpy(&args[2], &word.v, sizeof(RValue));

    EXPECT_EQ(Arg_GetInt32(args, 0), 0);
    EXPECT_EQ(errors.last(), "string_char_at argument 1 incorrect type (string) expecting a Number (QVGI32)");
    EXPECT_FLOAT_EQ(Arg_GetFloat(args, 0), -5.0f);
    EXPECT_EQ(Arg_GetInt32(args, 1), 7);
    EXPECT_DOUBLE_EQ(Arg_GetReal(args, 1), 7.0);
    EXPECT_FALSE(Arg_GetBool(args, 2));
    EXPECT_EQ(errors.last(), "string_char_at argument 3 incorrect type (string) expecting a Boolean (QVGB)");
    EXPECT_STREQ(Arg_GetString(args, 2), "word");

    RValue nums[4] = {RValue_Real(-1), RValue_Real(NAN), RValue_Undefined(), RValue_Int64(1LL << 33)};
    EXPECT_EQ(Arg_GetUInt32(nums, 0), 4294967295u);
    EXPECT_TRUE(Arg_GetBool(nums, 0) == false);
    RValue b = RValue_Bool(false);
    b.real = NAN;
    EXPECT_TRUE(Arg_GetBool(&b, 0));  // a NaN bool counts as true
    EXPECT_EQ(Arg_GetInt32(nums, 3), 0);  // low 32 bits of 2^33

    struct {
        int (*read)(const RValue*);
        const char* message;
    } refusals[] = {
        {[](const RValue* a) { return (int)Arg_GetReal(a, 0); }, "expecting a Number (QVGR)"},
        {[](const RValue* a) { return (int)Arg_GetFloat(a, 0); }, "expecting a Number (QVGF)"},
        {[](const RValue* a) { return (int)Arg_GetInt64(a, 0); }, "expecting a Number"},
        {[](const RValue* a) { return (int)Arg_GetUInt32(a, 0); }, "expecting a Number (QVGU32)"},
        {[](const RValue* a) { return (int)(Arg_GetPtr(a, 0) != nullptr); }, "expecting a Pointer"},
        {[](const RValue* a) { return (int)Arg_GetPtrOrNumber(a, 0); }, "expecting a Number or Pointer"},
        {[](const RValue* a) { return (int)(Arg_GetString(a, 0)[0]); }, "expecting a String (QVGS)"},
    };
    RValue undef = RValue_Undefined();
    for (auto& r : refusals) {
        errors.clear();
        r.read(&undef);
        ASSERT_EQ(errors.messages().size(), 1u);
        EXPECT_EQ(errors.last(), std::string("string_char_at argument 1 incorrect type (undefined) ") + r.message);
    }
    RValue unset = RValue_Unset();
    errors.clear();
    Arg_GetReal(&unset, 0);
    EXPECT_EQ(errors.last(), "string_char_at argument 1 incorrect type (unknown) expecting a Number (QVGR)");
    g_CurrentBuiltinName = saved;
}

TEST(Conversion, ArgumentStringOfAnArrayLivesInTheScratchPool) {
    ArrayValue a(2);
    a[0] = RValue_Real(1.5);
    const char* text = Arg_GetString(&a.v, 0);
    EXPECT_STREQ(text, "[ 1.50,0 ]");
    for (int i = 0; i < 2000; ++i) ScratchText_Alloc(100);  // forces new blocks
    EXPECT_STREQ(text, "[ 1.50,0 ]");
    ScratchText_Reset();
}

TEST(Conversion, ReadTypedValues) {
    uint8_t data[16] = {};
    double d = 2.5;
    std::memcpy(data, &d, 8);
    RValue v;
    EXPECT_EQ(Value_ReadTyped(&v, 0, data), data + 8);
    EXPECT_DOUBLE_EQ(v.real, 2.5);
    int32_t i = -3;
    std::memcpy(data, &i, 4);
    EXPECT_EQ(Value_ReadTyped(&v, 4, data), data + 4);
    EXPECT_EQ(RValue_Kind(v), (uint32_t)VALUE_BOOL);
    EXPECT_DOUBLE_EQ(v.real, -3);
    RValue before = RValue_Real(9);
    v = before;
    EXPECT_EQ(Value_ReadTyped(&v, 42, data), data);
    EXPECT_DOUBLE_EQ(v.real, 9);
}
