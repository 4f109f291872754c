// Saved values and saved globals: every kind through a buffer and back, the
// exact encoding of a small array, damaged records refused without a crash,
// and globals that load whole or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Array.h"
#include "runtime/values/SharedString.h"
#include "runtime/buffers/SavedValues.h"
#include "support/ErrorCapture.h"
#include "support/RuntimeFixture.h"

namespace {

class SaveValues : public RuntimeTest {
protected:
    // Writes the value into a fresh grow buffer and reads it back.
    RValue RoundTrip(const RValue& in) {
        Buffer_Standard b(16, BUFFER_GROW, 1);
        EXPECT_TRUE(RValue_WriteToBuffer(&in, &b));
        int32_t end = b.position;
        b.Seek(0, 0);
        RValue out = RValue_Undefined();
        EXPECT_TRUE(RValue_ReadFromBuffer(&out, &b));
        EXPECT_EQ(b.position, end);
        return out;
    }
    static std::vector<uint8_t> Encode(const RValue& v) {
        Buffer_Standard b(16, BUFFER_GROW, 1);
        EXPECT_TRUE(RValue_WriteToBuffer(&v, &b));
        return std::vector<uint8_t>(b.data, b.data + b.usedSize);
    }
    // A nested array: [1, "ab", [true, int64 7], undefined].
    static RValue Nested() {
        RValue v = RValue_Undefined();
        RValue_SetNewArray(&v, 4);
        *Array_Element(v.arr, 0) = RValue_Real(1);
        RValue_InitStringCopy(Array_Element(v.arr, 1), "ab");
        RValue_SetNewArray(Array_Element(v.arr, 2), 2);
        RefDynamicArrayOfRValue* inner = Array_Element(v.arr, 2)->arr;
        *Array_Element(inner, 0) = RValue_Bool(true);
        *Array_Element(inner, 1) = RValue_Int64(7);
        *Array_Element(v.arr, 3) = RValue_Undefined();
        return v;
    }
};

TEST_F(SaveValues, EveryKindComesBackWithItsPayload) {
    struct Case {
        const char* name;
        RValue value;
    };
    RValue text = RValue_Undefined();
    RValue_InitStringCopy(&text, "doom rises");
    int dummy = 0;
    const Case cases[] = {
        {"real", RValue_Real(-2.75)},       {"bool", RValue_Bool(true)},       {"string", text},
        {"int32", RValue_Int32(-123456)},   {"int64", RValue_Int64(-(1ll << 40))}, {"ref", RValue_Ref(42, 0x7FF8000000000000ull)},
        {"ptr", RValue_Ptr(&dummy)},        {"undefined", RValue_Undefined()}, {"null", RValue_Null()},
        {"unset", RValue_Unset()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RValue out = RoundTrip(c.value);
        ASSERT_EQ(RValue_Kind(out), RValue_Kind(c.value));
        switch (RValue_Kind(out)) {
        case VALUE_REAL: case VALUE_BOOL: EXPECT_EQ(out.real, c.value.real); break;
        case VALUE_STRING: EXPECT_STREQ(RValue_Text(&out), "doom rises"); break;
        case VALUE_INT32: EXPECT_EQ(out.v32, c.value.v32); break;
        case VALUE_INT64: case VALUE_REF: case VALUE_PTR: EXPECT_EQ(out.v64, c.value.v64); break;
        default: break;
        }
        RValue_Free(&out);
    }
    RValue_Free(&text);
}

TEST_F(SaveValues, NestedArraysComeBackAsNewArraysWithTheirElementsInOrder) {
    RValue in = Nested();
    RValue out = RoundTrip(in);
    ASSERT_EQ(RValue_Kind(out), VALUE_ARRAY);
    ASSERT_NE(out.arr, in.arr);
    ASSERT_EQ(Array_Length(out.arr), 4);
    EXPECT_EQ(out.arr->refcount, 1);
    EXPECT_EQ(out.arr->owner, 0);
    EXPECT_EQ(Array_Element(out.arr, 0)->real, 1.0);
    EXPECT_STREQ(RValue_Text(Array_Element(out.arr, 1)), "ab");
    RValue* inner = Array_Element(out.arr, 2);
    ASSERT_EQ(RValue_Kind(*inner), VALUE_ARRAY);
    ASSERT_EQ(Array_Length(inner->arr), 2);
    EXPECT_EQ(RValue_Kind(*Array_Element(inner->arr, 0)), VALUE_BOOL);
    EXPECT_EQ(Array_Element(inner->arr, 1)->v64, 7);
    EXPECT_EQ(RValue_Kind(*Array_Element(out.arr, 3)), VALUE_UNDEFINED);
    RValue_Free(&out);
    RValue_Free(&in);
}

TEST_F(SaveValues, ArrayOfOneAndALetterHasTheDocumentedBytes) {
    RValue v = RValue_Undefined();
    RValue_SetNewArray(&v, 2);
    *Array_Element(v.arr, 0) = RValue_Real(1);
    RValue_InitStringCopy(Array_Element(v.arr, 1), "z");
    const std::vector<uint8_t> expected = {2, 0, 0, 0,  2, 0, 0, 0,                              // kind 2, length 2
                                           0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0xF0, 0x3F,            // kind 0, 1.0
                                           1, 0, 0, 0,  'z', 0};                                 // kind 1, "z"
    EXPECT_EQ(Encode(v), expected);
    RValue_Free(&v);
    RValue undefined = RValue_Undefined();
    EXPECT_EQ(Encode(undefined), (std::vector<uint8_t>{5, 0, 0, 0}));
}

TEST_F(SaveValues, ValuesThatPointAtLiveObjectsOrOwnMemoryDoNotComeBackAsSuch) {
    // A struct's payload cannot be rebuilt from bytes: it reads back undefined.
    RValue s = RValue_Undefined();
    Struct_Create(&s);
    RValue out = RoundTrip(s);
    EXPECT_EQ(RValue_Kind(out), VALUE_UNDEFINED);
    // A pointer read into a cell that owned its pointee neither owns nor refers to a cell afterwards.
    int dummy = 0;
    Buffer_Standard b(16, BUFFER_GROW, 1);
    RValue p = RValue_Ptr(&dummy);
    ASSERT_TRUE(RValue_WriteToBuffer(&p, &b));
    b.Seek(0, 0);
    RValue cell = RValue_Undefined();
    cell.flags = RVALUE_FLAG_OWNS_PTR | RVALUE_FLAG_CELL_REFERENCE | 1;
    ASSERT_TRUE(RValue_ReadFromBuffer(&cell, &b));
    EXPECT_EQ(RValue_Kind(cell), VALUE_PTR);
    EXPECT_EQ(cell.flags, 1u);
}

TEST_F(SaveValues, EveryCutOfARecordIsRefusedAndLeavesTheValueUndefined) {
    RValue in = Nested();
    std::vector<uint8_t> bytes = Encode(in);
    RValue_Free(&in);
    for (size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + (long)n);
        Buffer_Standard b(cut.empty() ? nullptr : cut.data(), (int32_t)cut.size(), BUFFER_FIXED, 1, false);
        RValue out = RValue_Real(9);
        EXPECT_FALSE(RValue_ReadFromBuffer(&out, &b));
        EXPECT_EQ(RValue_Kind(out), VALUE_UNDEFINED);
    }
}

TEST_F(SaveValues, ImplausibleRecordsAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> deep;
    for (int i = 0; i < SAVED_VALUE_MAX_DEPTH + 2; ++i) deep.insert(deep.end(), {2, 0, 0, 0, 1, 0, 0, 0});
    deep.insert(deep.end(), {5, 0, 0, 0});
    const Case cases[] = {
        {"unknown kind", {16, 0, 0, 0}},
        {"negative array length", {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"array longer than the bytes left", {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 5, 0, 0, 0}},
        {"string without its terminator", {1, 0, 0, 0, 'a', 'b'}},
        {"nesting deeper than allowed", deep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = c.bytes;
        Buffer_Standard b(bytes.data(), (int32_t)bytes.size(), BUFFER_FIXED, 1, false);
        RValue out = RValue_Undefined();
        EXPECT_FALSE(RValue_ReadFromBuffer(&out, &b));
        EXPECT_EQ(RValue_Kind(out), VALUE_UNDEFINED);
    }
}

TEST_F(SaveValues, GlobalsAndSaveFlagsRoundTrip) {
    RValue text = RValue_Undefined();
    RValue_InitStringCopy(&text, "old god");
    Variable_SetGlobal(0, ARRAY_INDEX_WHOLE, &text);
    RValue nested = Nested();
    Variable_SetGlobal(2, ARRAY_INDEX_WHOLE, &nested);
    Variable_SetGlobalSaved(VARIABLE_ID_BASE + 1, true);
    Variable_SetGlobalSaved(VARIABLE_ID_BASE + 9999, true);  // the last flag of the table's first size
    Buffer_Standard b(64, BUFFER_GROW, 1);
    ASSERT_TRUE(Variable_SaveGlobals(&b));

    RValue other = RValue_Real(3);
    for (int32_t g = 0; g < 3; ++g) Variable_SetGlobal(g, ARRAY_INDEX_WHOLE, &other);
    Variable_SetGlobalSaved(VARIABLE_ID_BASE + 1, false);
    Variable_SetGlobalSaved(VARIABLE_ID_BASE + 9999, false);
    Variable_SetGlobalSaved(VARIABLE_ID_BASE + 5, true);

    b.Seek(0, 0);
    ASSERT_TRUE(Variable_LoadGlobals(&b));
    EXPECT_STREQ(RValue_Text(&g_GlobalObject->slots[0]), "old god");
    EXPECT_EQ(RValue_Kind(g_GlobalObject->slots[1]), VALUE_UNSET);
    ASSERT_EQ(RValue_Kind(g_GlobalObject->slots[2]), VALUE_ARRAY);
    EXPECT_EQ(Array_Length(g_GlobalObject->slots[2].arr), 4);
    EXPECT_TRUE(Variable_GlobalIsSaved(VARIABLE_ID_BASE + 1));
    EXPECT_TRUE(Variable_GlobalIsSaved(VARIABLE_ID_BASE + 9999));
    EXPECT_FALSE(Variable_GlobalIsSaved(VARIABLE_ID_BASE + 5));
    RValue_Free(&text);
    RValue_Free(&nested);
}

TEST_F(SaveValues, GlobalsFromAGameWithAnotherCountOrCutShortChangeNothing) {
    ErrorCapture errors;  // records instead of the fixture's throwing reporter
    RValue seven = RValue_Real(7);
    Variable_SetGlobal(0, ARRAY_INDEX_WHOLE, &seven);
    Buffer_Standard saved(64, BUFFER_GROW, 1);
    ASSERT_TRUE(Variable_SaveGlobals(&saved));
    std::vector<uint8_t> bytes(saved.data, saved.data + saved.usedSize);

    RValue eight = RValue_Real(8);
    Variable_SetGlobal(0, ARRAY_INDEX_WHOLE, &eight);
    // Cut short: refused quietly, nothing read is applied.
    for (size_t n : {size_t(4), size_t(10), bytes.size() - 1}) {
        Buffer_Standard cut(bytes.data(), (int32_t)n, BUFFER_FIXED, 1, false);
        EXPECT_FALSE(Variable_LoadGlobals(&cut));
        EXPECT_EQ(g_GlobalObject->slots[0].real, 8.0);
    }
    EXPECT_TRUE(errors.messages().empty());
    // Written by a build with one more global: the save's format has changed.
    std::vector<uint8_t> other = bytes;
    other[0] = (uint8_t)(Variable_GlobalCount() + 1);
    Buffer_Standard whole(other.data(), (int32_t)other.size(), BUFFER_FIXED, 1, false);
    EXPECT_FALSE(Variable_LoadGlobals(&whole));
    EXPECT_EQ(errors.last(), "Save game format has changed");
    EXPECT_EQ(g_GlobalObject->slots[0].real, 8.0);
}

}  // namespace
