// Arrays: growth, copy-on-write by owner, the switch, bounds and stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "support/ErrorCapture.h"

namespace {

// Collects arrays made during a test; the collector would free them.
struct Arrays {
    std::vector<RefDynamicArrayOfRValue*> made;
    ~Arrays() {
        for (auto* a : made) delete a;
    }
    void keep(const RValue& v) {
        if (RValue_Kind(v) == VALUE_ARRAY && v.arr &&
            std::find(made.begin(), made.end(), v.arr) == made.end())
            made.push_back(v.arr);
    }
};

struct OwnerGuard {
    intptr_t saved = g_CurrentArrayOwner;
    bool cow = g_CopyOnWrite;
    ~OwnerGuard() {
        g_CurrentArrayOwner = saved;
        g_CopyOnWrite = cow;
    }
};

}  // namespace

TEST(Array, WritingPastTheEndGrowsWithZeros) {
    OwnerGuard guard;
    Arrays arrays;
    RValue a = RValue_Undefined();
    g_CurrentArrayOwner = 11;
    RValue* cell = Array_GetWritableElement(&a, 5);
    arrays.keep(a);
    *cell = RValue_Real(7);
    ASSERT_EQ(a.arr->length, 6);
    EXPECT_EQ(a.arr->owner, 11);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(RValue_Kind(a.arr->elements[i]), (uint32_t)VALUE_REAL);
        EXPECT_EQ(a.arr->elements[i].real, 0.0);
    }
}

// Arrays of a few elements keep them in their own block: made at sizes
// around that limit, filled with texts, grown past it, shrunk, copied for
// another owner and freed, every element keeps its value and every text is
// released once (a store freed twice or kept by two arrays shows under the
// sanitizers, a text lost or kept shows in the count).
TEST(Array, SmallArraysKeepTheirElementsThroughGrowingShrinkingAndCopies) {
    OwnerGuard guard;
    const int64_t textsBefore = SharedString_LiveCount();
    for (int32_t n : {1, 2, 7, 8, 9}) {
        SCOPED_TRACE(n);
        Arrays arrays;
        RValue a = RValue_Undefined();
        RValue_SetNewArray(&a, n);
        arrays.keep(a);
        ASSERT_EQ(a.arr->length, n);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(a.arr->elements[i].real, 0.0);
            RValue_InitStringCopy(&a.arr->elements[i], ("e" + std::to_string(i)).c_str());
        }
        auto expectTexts = [](RefDynamicArrayOfRValue* arr, int32_t count) {
            for (int32_t i = 0; i < count; ++i) EXPECT_EQ(std::string(RValue_Text(&arr->elements[i])), "e" + std::to_string(i));
        };
        RefDynamicArrayOfRValue* copy = Array_CopyForOwner(a.arr, 99);
        arrays.made.push_back(copy);
        Array_IncRef(a.arr);
        expectTexts(copy, n);
        Array_Resize(a.arr, n + 20);
        expectTexts(a.arr, n);
        EXPECT_EQ(a.arr->elements[n + 19].real, 0.0);
        for (int32_t i = n; i < n + 20; ++i) RValue_SetUndefined(&a.arr->elements[i]);
        a.arr->length = n;
        Array_SetCapacity(a.arr, n);
        expectTexts(a.arr, n);
        Array_SetCapacity(copy, n + 1);
        expectTexts(copy, n);
        EXPECT_EQ(RValue_Kind(copy->elements[n]), (uint32_t)VALUE_REAL);
    }
    EXPECT_EQ(SharedString_LiveCount(), textsBefore);
}

TEST(Array, CopyOnWriteFollowsTheOwnerAndTheCount) {
    struct Case {
        const char* what;
        bool cow;
        bool secondHolder;
        intptr_t writer;
        bool expectCopy;
    } cases[] = {
        {"shared, other owner: copy", true, true, 2, true},
        {"sole holder: in place", true, false, 2, false},
        {"shared, same owner: in place", true, true, 1, false},
        {"switch off: in place", false, true, 2, false},
    };
    for (const Case& c : cases) {
        OwnerGuard guard;
        Arrays arrays;
        g_CopyOnWrite = c.cow;
        g_CurrentArrayOwner = 1;
        RValue a = RValue_Undefined(), b = RValue_Undefined();
        *Array_GetWritableElement(&a, 0) = RValue_Real(5);
        arrays.keep(a);
        RefDynamicArrayOfRValue* original = a.arr;
        RValue* target = &a;
        if (c.secondHolder) {
            RValue_Copy(&b, &a);
            target = &b;
        }
        g_CurrentArrayOwner = c.writer;
        RValue* cell = Array_GetWritableElement(target, 0);
        arrays.keep(*target);
        const RValue nine = RValue_Real(9);
        RValue_Assign(cell, &nine);
        if (c.expectCopy) {
            EXPECT_NE(target->arr, original) << c.what;
            EXPECT_EQ(original->elements[0].real, 5) << c.what;
            EXPECT_EQ(original->refcount, 1) << c.what;
            EXPECT_EQ(target->arr->owner, c.writer) << c.what;
        } else {
            EXPECT_EQ(target->arr, original) << c.what;
            EXPECT_EQ(original->elements[0].real, 9) << c.what;
            EXPECT_EQ(original->owner, 1) << c.what;
        }
        RValue_Free(&a);
        RValue_Free(&b);
    }
}

TEST(Array, CopiesTakeReferencesToStrings) {
    OwnerGuard guard;
    Arrays arrays;
    g_CurrentArrayOwner = 1;
    RValue a = RValue_Undefined(), b = RValue_Undefined();
    RValue s;
    RValue_InitStringCopy(&s, "card");
    RValue_Assign(Array_GetWritableElement(&a, 0), &s);
    arrays.keep(a);
    RValue_Copy(&b, &a);
    g_CurrentArrayOwner = 2;
    Array_GetWritableElement(&b, 1);
    arrays.keep(b);
    EXPECT_EQ(s.str->refcount, 3);  // s, a[0], b[0]
    RValue_Free(&a);
    RValue_Free(&b);
    RValue_Free(&s);
}

TEST(Array, ReadsAndStoresCheckBounds) {
    OwnerGuard guard;
    Arrays arrays;
    ErrorCapture errors;
    RValue a = RValue_Undefined();
    RValue_SetNewArray(&a, 3);
    arrays.keep(a);
    EXPECT_EQ(Array_ElementChecked(&a, -1), nullptr);
    EXPECT_EQ(errors.last(), "index out of bounds request -1 maximum size is 3");
    EXPECT_EQ(Array_ElementChecked(&a, 3), nullptr);
    EXPECT_EQ(errors.last(), "index out of bounds request 3 maximum size is 3");
    RValue n = RValue_Real(1);
    EXPECT_EQ(Array_ElementChecked(&n, 0), &n);
    EXPECT_EQ(errors.last(), "trying to index variable that is not an array");

    // a[5] = a[1]: the source moves with the store and still copies right.
    a.arr->elements[1] = RValue_Real(42);
    EXPECT_EQ(Array_StoreElement(&a, &a.arr->elements[1], nullptr, 5), -1);
    EXPECT_EQ(a.arr->elements[5].real, 42);

    g_ArrayIndexError = {};
    EXPECT_EQ(Array_StoreElement(&a, &n, nullptr, -2), 6);
    EXPECT_EQ(g_ArrayIndexError.failed, 1);
    EXPECT_EQ(g_ArrayIndexError.index, -2);
    EXPECT_EQ(a.arr->length, 6);

    a.arr->arrayFlags |= ARRAY_FLAG_IMMUTABLE;
    errors.clear();
    Array_GetWritableElement(&a, 0);
    EXPECT_EQ(errors.last(), "Unable to write to immutable array");

    RValue unset = RValue_Unset();
    EXPECT_EQ(Arg_GetArrayElement(&unset, 0), nullptr);
    EXPECT_EQ(errors.last(), "ARRAY argument is unset");
    EXPECT_EQ(Arg_GetArrayElement(&a, 6), nullptr);
    EXPECT_NE(Arg_GetArrayElement(&a, 5), nullptr);
}
