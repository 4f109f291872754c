// The value record: release rules, assignment and the compound operators.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "support/ErrorCapture.h"

namespace {

RValue Str(const char* t) {
    RValue v;
    RValue_InitStringCopy(&v, t);
    return v;
}

}  // namespace

TEST(RValue, IsSixteenBytesAndUnsetNeverReleases) {
    EXPECT_EQ(sizeof(RValue), 16u);
    EXPECT_FALSE(RValue_IsReleasable(VALUE_UNSET));
    EXPECT_TRUE(RValue_IsReleasable(VALUE_STRING));
    EXPECT_TRUE(RValue_IsReleasable(VALUE_ARRAY));
    EXPECT_TRUE(RValue_IsReleasable(VALUE_OBJECT));
    EXPECT_FALSE(RValue_IsReleasable(VALUE_REAL));
}

TEST(RValue, CopyAndFreeKeepStringCountsBalanced) {
    int64_t before = SharedString_LiveCount();
    RValue a = Str("hello");
    RValue b = RValue_Undefined();
    RValue_Copy(&b, &a);
    EXPECT_EQ(a.str, b.str);
    EXPECT_EQ(a.str->refcount, 2);
    RValue_Assign(&b, &b);  // self-assignment changes nothing
    EXPECT_EQ(a.str->refcount, 2);
    RValue_Free(&b);
    EXPECT_EQ(a.str->refcount, 1);
    RValue_Free(&a);
    EXPECT_EQ(SharedString_LiveCount(), before);
}

TEST(RValue, LiteralRecordsDoNotOwnTheirText) {
    static const char text[] = "literal";
    RValue a, b;
    RValue_InitLiteral(&a, text);
    RValue_InitLiteral(&b, text);
    EXPECT_NE(a.str, b.str);
    EXPECT_TRUE(a.str->length & SHAREDSTRING_LITERAL);
    RValue_Free(&a);
    RValue_Free(&b);
    EXPECT_STREQ(text, "literal");

    RValue n;
    RValue_InitLiteral(&n, nullptr);
    EXPECT_STREQ(RValue_Text(&n), "");
    EXPECT_FALSE(n.str->length & SHAREDSTRING_LITERAL);
    RValue_Free(&n);
}

TEST(RValue, SetStringSharedRaisesTheCount) {
    RValue owner = Str("kept");
    SharedString* rec = owner.str;
    RValue v = RValue_Undefined();
    RValue_SetStringShared(&v, rec);
    EXPECT_EQ(rec->refcount, 2);
    RValue_Free(&v);
    EXPECT_EQ(rec->refcount, 1);
    EXPECT_STREQ(rec->text, "kept");
    RValue_Free(&owner);
}

TEST(RValue, AssigningAnArrayOverItsOnlyHolderKeepsItAlive) {
    RValue a = RValue_Undefined();
    RValue_SetNewArray(&a, 2);
    RefDynamicArrayOfRValue* arr = a.arr;
    RValue alias;
    std::memcpy(&alias, &a, sizeof alias);  // same record, no count taken
    RValue_Assign(&a, &alias);
    EXPECT_EQ(a.arr, arr);
    EXPECT_EQ(arr->refcount, 1);
    delete arr;
}

TEST(RValue, AddAssignTable) {
    ErrorCapture errors;
    struct Case {
        RValue lhs, rhs;
        uint32_t kind;
        double number;  // checked for number and bool results
        int64_t integer;  // checked for int32 and int64 results
    };
    const Case cases[] = {
        {RValue_Bool(true), RValue_Real(1), VALUE_BOOL, 2.0, 0},
        {RValue_Int32(2147483647), RValue_Int32(1), VALUE_INT32, 0, -2147483648LL},
        {RValue_Int32(5), RValue_Real(0.5), VALUE_REAL, 5.5, 0},
        {RValue_Int64(1LL << 40), RValue_Int32(2), VALUE_INT64, 0, (1LL << 40) + 2},
        {RValue_Int64(3), RValue_Real(0.25), VALUE_REAL, 3.25, 0},
        {RValue_Real(1), RValue_Int32(2), VALUE_REAL, 3.0, 0},
    };
    for (const Case& c : cases) {
        RValue l = c.lhs;
        RValue_AddAssign(&l, &c.rhs);
        ASSERT_EQ(RValue_Kind(l), c.kind);
        if (c.kind == VALUE_REAL || c.kind == VALUE_BOOL) EXPECT_DOUBLE_EQ(l.real, c.number);
        else if (c.kind == VALUE_INT32) EXPECT_EQ(l.v32, (int32_t)c.integer);
        else EXPECT_EQ(l.v64, c.integer);
    }
    EXPECT_TRUE(errors.messages().empty());
}

TEST(RValue, StringOperators) {
    ErrorCapture errors;
    RValue s = Str("ab");
    RValue t = Str("cd");
    RValue_AddAssign(&s, &t);
    EXPECT_STREQ(RValue_Text(&s), "abcd");

    RValue one = RValue_Real(1);
    RValue_AddAssign(&s, &one);
    EXPECT_EQ(errors.last(), "unable to add a number to string");
    EXPECT_STREQ(RValue_Text(&s), "abcd");

    RValue_MulAssign(&s, &one);  // a string times a number is an error
    EXPECT_EQ(errors.last().rfind("invalid type for *=", 0), 0u);

    struct {
        RValue count;
        const char* expected;
    } repeats[] = {{RValue_Real(3), "cdcdcd"}, {RValue_Int32(0), ""}, {RValue_Real(-2), ""}, {RValue_Int64(1), "cd"}};
    for (auto& r : repeats) {
        RValue n = r.count;
        RValue_MulAssign(&n, &t);
        EXPECT_EQ(RValue_Kind(n), (uint32_t)VALUE_STRING);
        EXPECT_STREQ(RValue_Text(&n), r.expected);
        RValue_Free(&n);
    }
    RValue notString = RValue_Real(3);
    String_Repeat(&notString, &one);
    EXPECT_STREQ(RValue_Text(&notString), "");
    RValue_Free(&notString);

    RValue num = Str("10");
    RValue two = RValue_Real(2);
    RValue_SubAssign(&num, &two);
    EXPECT_EQ(RValue_Kind(num), (uint32_t)VALUE_REAL);
    EXPECT_DOUBLE_EQ(num.real, 8);
    RValue_Free(&s);
    RValue_Free(&t);
}

TEST(RValue, DivisionAndConstantForms) {
    ErrorCapture errors;
    RValue a = RValue_Real(1), zero = RValue_Real(0);
    RValue_DivAssign(&a, &zero);
    EXPECT_TRUE(std::isinf(a.real));
    EXPECT_TRUE(errors.messages().empty());

    RValue i = RValue_Int32(1), iz = RValue_Int32(0);
    RValue_DivAssign(&i, &iz);
    EXPECT_EQ(errors.last(), "divide by zero");

    RValue m = RValue_Int32(INT32_MIN), minus = RValue_Int32(-1);
    RValue_DivAssign(&m, &minus);  // must not fault
    RValue l = RValue_Int64(INT64_MIN), lminus = RValue_Int64(-1);
    RValue_DivAssign(&l, &lminus);

    RValue seven = RValue_Int32(7);
    RValue r = RValue_SubInt(&seven, 2);
    EXPECT_EQ(RValue_Kind(r), (uint32_t)VALUE_REAL);
    EXPECT_DOUBLE_EQ(r.real, 5);
    RValue q = RValue_DivReal(&seven, 2);
    EXPECT_DOUBLE_EQ(q.real, 3.5);
    RValue p = RValue_MulInt(&seven, 3);
    EXPECT_DOUBLE_EQ(p.real, 21);
}

TEST(RValue, ArrayOperandsReportTheTypeError) {
    ErrorCapture errors;
    RValue a = RValue_Undefined();
    RValue_SetNewArray(&a, 1);
    RValue one = RValue_Real(1);
    RValue_AddAssign(&a, &one);
    EXPECT_EQ(errors.last(), "invalid type for += lhs=[ 0 ] (type=2), rhs=1 (type=0)");
    RefDynamicArrayOfRValue* arr = a.arr;
    RValue_Free(&a);
    delete arr;
}
