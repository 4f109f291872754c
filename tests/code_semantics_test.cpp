// Script-semantics conversions: number parsing, number text, equality and ordering.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/SharedString.h"

namespace {
RValue S(const char* t) {
    RValue v;
    RValue_InitStringCopy(&v, t);
    return v;
}
}  // namespace

TEST(ScriptSemantics, ParsesNumbersFromText) {
    struct {
        const char* text;
        double value;  // NaN means NaN expected
    } cases[] = {
        {" 0x1F ", 31}, {"0x", NAN}, {"1X5", NAN}, {"-Infinity", -INFINITY}, {"Infinityx", NAN},
        {"12abc", NAN}, {"", 0}, {" \t\n", 0}, {"\xC2\xA0" "7", 7}, {".5", 0.5}, {"+3", 3}, {"abc", NAN},
    };
    for (auto& c : cases) {
        RValue s = S(c.text), out = RValue_Undefined();
        EXPECT_EQ(RValue_ToNumber(&out, &s), JS_OK);
        ASSERT_EQ(RValue_Kind(out), (uint32_t)VALUE_REAL) << c.text;
        if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(out.real)) << c.text;
        else EXPECT_EQ(out.real, c.value) << c.text;
        RValue_Free(&s);
    }
    RValue big = S("0x100000000"), out = RValue_Undefined();
    RValue_ToNumber(&out, &big);
    EXPECT_EQ(RValue_Kind(out), (uint32_t)VALUE_INT64);
    EXPECT_EQ(out.v64, 4294967296LL);
    RValue_Free(&big);
    RValue u = RValue_Undefined();
    RValue_ToNumber(&out, &u);
    EXPECT_EQ(out.real, 0);
}

TEST(ScriptSemantics, NumberText) {
    struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"}, {1e21, "1e+21"}, {1.5e21, "1500000000000000000000"}, {1e-7, "1e-7"},
        {0.000001, "0.000001"}, {-0.0, "0"}, {123.456, "123.456"}, {-2.5, "-2.5"}, {100, "100"},
        {1.7976931348623157e308, "1.7976931348623157e+308"}, {5e-324, "5e-324"},
    };
    for (auto& c : cases) {
        RValue v = RValue_Real(c.value), out = RValue_Undefined();
        JS_ToString(&out, &v);
        EXPECT_STREQ(RValue_Text(&out), c.text) << c.value;
        RValue_Free(&out);
    }
    char buf[64];
    EXPECT_TRUE(Number_ToText(buf, 3.14159, 3, sizeof buf));
    EXPECT_STREQ(buf, "3.14");
    EXPECT_FALSE(Number_ToText(buf, 3.14159, 60, sizeof buf));  // buffer too small
    EXPECT_TRUE(Number_ToText(buf, -0.0, 0, sizeof buf));
    EXPECT_STREQ(buf, "-0");
}

TEST(ScriptSemantics, IntegerConversions) {
    struct {
        double in;
        double i32;
        double u32;
    } cases[] = {
        {4294967296.0 + 5, 5, 5}, {-1, -1, 4294967295.0}, {2147483648.0, 2147483648.0, 2147483648.0},
        {2147483649.0, -2147483647.0, 2147483649.0}, {NAN, 0, 0}, {-INFINITY, 0, 0}, {-1.5, -1, 4294967295.0},
    };
    for (auto& c : cases) {
        RValue v = RValue_Real(c.in), a = RValue_Undefined(), b = RValue_Undefined();
        JS_ToInt32(&a, &v);
        JS_ToUint32(&b, &v);
        EXPECT_EQ(a.real, c.i32) << c.in;
        EXPECT_EQ(b.real, c.u32) << c.in;
    }
}

TEST(ScriptSemantics, EqualityAndOrdering) {
    RValue five = S("5"), ab = S("ab"), abc = S("abc");
    double eq;
    RValue n = RValue_Null(), u = RValue_Undefined(), r5 = RValue_Real(5);
    JS_Equals(&eq, &n, &u);
    EXPECT_EQ(eq, 1);
    JS_Equals(&eq, &five, &r5);
    EXPECT_EQ(eq, 1);
    RValue i1 = RValue_Int32(1), i2 = RValue_Int32(1);
    JS_Equals(&eq, &i1, &i2);
    EXPECT_EQ(eq, 0);
    EXPECT_TRUE(JS_StrictEquals(&r5, &r5));
    RValue t = RValue_Bool(true), one = RValue_Real(1);
    EXPECT_TRUE(JS_StrictEquals(&t, &one));
    EXPECT_FALSE(JS_StrictEquals(&five, &r5));

    RValue out = RValue_Undefined();
    JS_LessThan(&out, &ab, &abc, true);
    EXPECT_EQ(out.real, 1);
    JS_LessThan(&out, &abc, &ab, true);
    EXPECT_EQ(out.real, 0);
    RValue nan = RValue_Real(NAN);
    JS_LessThan(&out, &nan, &one, true);
    EXPECT_EQ(RValue_Kind(out), (uint32_t)VALUE_UNDEFINED);

    EXPECT_FALSE(JS_ToBoolean(&nan));
    RValue empty = S("");
    EXPECT_FALSE(JS_ToBoolean(&empty));
    EXPECT_TRUE(JS_ToBoolean(&ab));
    EXPECT_FALSE(JS_IsCallable(&r5));
    for (RValue* v : {&five, &ab, &abc, &empty}) RValue_Free(v);
}
