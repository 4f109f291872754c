// Comparison pairs, the epsilon, hashing and CRC-32.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/values/Array.h"
#include "runtime/values/Compare.h"
#include "runtime/values/Crc32.h"
#include "runtime/values/SharedString.h"
#include "support/ErrorCapture.h"

namespace {
RValue S(const char* t) {
    RValue v;
    RValue_InitStringCopy(&v, t);
    return v;
}
}  // namespace

TEST(Compare, PairTable) {
    ErrorCapture errors;
    RValue ten = S("10"), letters = S("abc"), tru = S("true"), empty = S(""), b = S("b");
    RValue missing;
    missing.kind = VALUE_STRING;
    missing.flags = 0;
    missing.str = nullptr;
    RValue a1 = RValue_Undefined(), a2 = RValue_Undefined();
    RValue_SetNewArray(&a1, 1);
    RValue_Copy(&a2, &a1);
    const double inf = INFINITY;
    struct Case {
        const char* what;
        RValue a, b;
        int expected;
    } cases[] = {
        {"0.1+0.2 vs 0.3", RValue_Real(0.1 + 0.2), RValue_Real(0.3), 0},
        {"1 vs 1.00002", RValue_Real(1), RValue_Real(1.00002), -1},
        {"inf vs inf", RValue_Real(inf), RValue_Real(inf), 0},
        {"inf vs -inf", RValue_Real(inf), RValue_Real(-inf), 1},
        {"NaN vs 1", RValue_Real(NAN), RValue_Real(1), 1},
        {"16777217 vs int32 16777216", RValue_Real(16777217), RValue_Int32(16777216), 0},
        {"int32 vs number", RValue_Int32(3), RValue_Real(4), -1},
        {"number vs int64", RValue_Real(2), RValue_Int64(2), 0},
        {"undefined vs 0", RValue_Undefined(), RValue_Real(0), COMPARE_INCOMPARABLE},
        {"0 vs undefined", RValue_Real(0), RValue_Undefined(), COMPARE_INCOMPARABLE},
        {"undefined vs undefined", RValue_Undefined(), RValue_Undefined(), 0},
        {"string 10 vs 10", ten, RValue_Real(10), 0},
        {"string 10 vs 10.000001", ten, RValue_Real(10.000001), -1},
        {"letters vs number", letters, RValue_Real(1), 1},
        {"int32 5 vs ref 5", RValue_Int32(5), RValue_Ref(5, 0), 1},
        {"int32 vs int32", RValue_Int32(-7), RValue_Int32(2), -1},
        {"int64 vs int32", RValue_Int64(1LL << 40), RValue_Int32(1), 1},
        {"string vs int32", ten, RValue_Int32(10), 0},
        {"string true vs bool", tru, RValue_Bool(true), 0},
        {"missing text vs empty", missing, empty, 0},
        {"missing text vs b", missing, b, -1},
        {"array vs same array", a1, a2, 0},
        {"array vs undefined", a1, RValue_Undefined(), 1},
        {"array vs number", a1, RValue_Real(1), 1},
        {"string vs undefined", b, RValue_Undefined(), 1},
        {"number vs null (other pair)", RValue_Real(1), RValue_Null(), -1},
    };
    for (Case& c : cases) EXPECT_EQ(RValue_Compare(&c.a, &c.b, g_CompareEpsilon, false), c.expected) << c.what;
    EXPECT_TRUE(errors.messages().empty());

    RValue nan = RValue_Real(NAN), five = RValue_Real(5);
    EXPECT_EQ(RValue_Compare(&nan, &five, 0.0, false), 0);  // epsilon 0: NaN equals any number

    RValue one = RValue_Real(1);
    RValue_Compare(&letters, &one, g_CompareEpsilon, true);
    EXPECT_EQ(errors.last(), "unable to convert string \"abc\" to float");
    RValue_Compare(&a1, &one, g_CompareEpsilon, true);
    EXPECT_EQ(errors.last(), "Illegal array use");
    RValue unset = RValue_Unset();
    errors.clear();
    RValue_Compare(&unset, &one, g_CompareEpsilon, false);
    EXPECT_EQ(errors.last(), "Cannot compare unset variables");

    RefDynamicArrayOfRValue* arr = a1.arr;
    for (RValue* v : {&ten, &letters, &tru, &empty, &b, &a1, &a2}) RValue_Free(v);
    delete arr;
}

TEST(Compare, OperatorMeaningOfUndefined) {
    RValue u = RValue_Undefined(), z = RValue_Real(0);
    int r = RValue_Compare(&u, &z, g_CompareEpsilon, false);
    EXPECT_FALSE(Compare_IsEqual(r));
    EXPECT_TRUE(Compare_IsNotEqual(r));
    EXPECT_FALSE(Compare_IsLess(r));
    EXPECT_FALSE(Compare_IsGreaterEqual(r));
    EXPECT_TRUE(RValue_LessThanInt(&z, 1));
    EXPECT_TRUE(RValue_LessEqualInt(&z, 0));
    EXPECT_FALSE(RValue_LessThanReal(&z, -0.5));
}

TEST(Compare, HashesAndCrc) {
    Crc32_InitTable();
    EXPECT_EQ(Crc32_String("abc"), 0xCADBBE3Du);
    EXPECT_EQ(Crc32_String(""), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32_Buffer("", 0), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32_Buffer("abc", 3), 0xCADBBE3Du);
    EXPECT_EQ(Crc32_String(nullptr), 0xFFFFFFFFu);

    RValue s = S("abc");
    EXPECT_EQ(RValue_Hash(&s), 0xCADBBE3Du);
    RValue_Free(&s);
    RValue n = RValue_Real(-3.7), u = RValue_Undefined();
    EXPECT_EQ(RValue_Hash(&n), (uint32_t)-3);
    EXPECT_EQ(RValue_Hash(&u), 1u);
    EXPECT_EQ(Hash_IntKey(1), 0x9E3779B2u);
}
