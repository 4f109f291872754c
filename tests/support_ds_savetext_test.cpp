// Save texts: the exact texts written, the older forms still read, and
// damaged or hostile texts refused whole.
#include <cstdio>

#include "tests/support/DsTestKit.h"

namespace {

// Builds the hex text of a record stream.
class Hex {
public:
    Hex& I32(int32_t v) { return Bytes(&v, 4); }
    Hex& I64(int64_t v) { return Bytes(&v, 8); }
    Hex& F64(double v) { return Bytes(&v, 8); }
    Hex& Text(const std::string& t) {
        I32((int32_t)t.size());
        return Bytes(t.data(), t.size());
    }
    Hex& Raw(const std::string& hex) {
        text_ += hex;
        return *this;
    }
    const std::string& str() const { return text_; }

private:
    Hex& Bytes(const void* p, size_t n) {
        char pair[3];
        for (size_t i = 0; i < n; ++i) {
            std::snprintf(pair, sizeof pair, "%02X", ((const uint8_t*)p)[i]);
            text_ += pair;
        }
        return *this;
    }
    std::string text_;
};

class DsSaveTextTest : public DsTest {
protected:
    static std::string Write(const char* builtin, const DsVal& ds) { return Call(builtin, {ds}).str(); }
    static std::string ListText(const DsVal& list) {
        std::string out;
        CDS_List* l = DsList_Lookup((int32_t)list.real());
        for (int32_t i = 0; i < l->count; ++i) out += (i ? "," : "") + RValue_ToText(&l->items[i]);
        return out;
    }
};

TEST_F(DsSaveTextTest, ListTextsOfTheExamples) {
    struct Case {
        std::vector<DsVal> values;
        const char* text;
    } cases[] = {
        {{}, "2F01000000000000"},
        {{DsVal(1)}, "2F0100000100000000000000000000000000F03F"},
        {{DsVal("ab")}, "2F0100000100000001000000020000006162"},
    };
    for (const Case& c : cases) {
        DsVal list = Call("ds_list_create");
        for (const DsVal& v : c.values) Call("ds_list_add", {list, v});
        EXPECT_EQ(Write("ds_list_write", list), c.text);

        DsVal back = Call("ds_list_create");
        Call("ds_list_add", {back, "old", "values"});
        Call("ds_list_read", {back, c.text});
        EXPECT_EQ(Write("ds_list_write", back), c.text);
        EXPECT_EQ(ListText(back), ListText(list));
    }
}

TEST_F(DsSaveTextTest, EveryKindWritesItsVersionAndReadsBackWhatItWrote) {
    DsVal array = DsVal::Array({1, DsVal("two"), DsVal::Array({3})});
    std::vector<DsVal> values = {DsVal(1.5),
                                 DsVal("text"),
                                 array,
                                 DsVal(),
                                 DsVal::Raw(RValue_Int32(-7)),
                                 DsVal::Raw(RValue_Int64(1LL << 40)),
                                 DsVal::Raw(RValue_Bool(true)),
                                 DsVal::Raw(RValue_Ref(3, 0x0100000000000000ull))};

    DsVal stack = Call("ds_stack_create"), queue = Call("ds_queue_create"), list = Call("ds_list_create");
    DsVal map = Call("ds_map_create"), pq = Call("ds_priority_create"), grid = Call("ds_grid_create", {4, 2});
    for (size_t i = 0; i < values.size(); ++i) {
        Call("ds_stack_push", {stack, values[i]});
        Call("ds_queue_enqueue", {queue, values[i]});
        Call("ds_list_add", {list, values[i]});
        Call("ds_map_set", {map, (int)i, values[i]});
        Call("ds_priority_add", {pq, values[i], (int)i});
        Call("ds_grid_set", {grid, (int)i % 4, (int)i / 4, values[i]});
    }
    Call("ds_queue_dequeue", {queue});

    struct Kind {
        const char* create;
        DsVal* ds;
        const char* write;
        const char* read;
        const char* version;
    } kinds[] = {
        {"ds_stack_create", &stack, "ds_stack_write", "ds_stack_read", "67000000"},
        {"ds_queue_create", &queue, "ds_queue_write", "ds_queue_read", "CB000000"},
        {"ds_list_create", &list, "ds_list_write", "ds_list_read", "2F010000"},
        {"ds_map_create", &map, "ds_map_write", "ds_map_read", "93010000"},
        {"ds_priority_create", &pq, "ds_priority_write", "ds_priority_read", "F7010000"},
        {"ds_grid_create", &grid, "ds_grid_write", "ds_grid_read", "5B020000"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.write);
        std::string text = Write(k.write, *k.ds);
        EXPECT_EQ(text.substr(0, 8), k.version);
        DsVal fresh = std::string(k.create) == "ds_grid_create" ? Call(k.create, {1, 1}) : Call(k.create);
        Call(k.read, {fresh, text.c_str()});
        EXPECT_EQ(Write(k.write, fresh), text);
    }
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Errors().empty());
    DsVal element = Call("ds_list_find_value", {list, 2});
    ASSERT_EQ(element.kind(), (uint32_t)VALUE_ARRAY);
    EXPECT_EQ(RValue_ToText(&element.v), RValue_ToText(&array.v));
}

TEST_F(DsSaveTextTest, GridCellsGoColumnByColumn) {
    DsVal grid = Call("ds_grid_create", {2, 2});
    Call("ds_grid_set", {grid, 0, 0, 1});
    Call("ds_grid_set", {grid, 1, 0, 2});
    Call("ds_grid_set", {grid, 0, 1, 3});
    Call("ds_grid_set", {grid, 1, 1, 4});
    std::string expected = Hex().I32(603).I32(2).I32(2).I32(0).F64(1).I32(0).F64(3).I32(0).F64(2).I32(0).F64(4).str();
    EXPECT_EQ(Write("ds_grid_write", grid), expected);

    DsVal shapeless = Call("ds_grid_create", {3, 3});
    Call("ds_grid_read", {shapeless, Hex().I32(603).I32(-2).I32(5).str().c_str()});
    EXPECT_EQ(Call("ds_grid_width", {shapeless}).real(), -2);
    EXPECT_EQ(Call("ds_grid_get", {shapeless, 0, 0}).kind(), (uint32_t)VALUE_UNDEFINED);
}

TEST_F(DsSaveTextTest, OlderFormsAreRead) {
    struct Case {
        const char* what;
        std::string text;
        int legacy;
        const char* values;
    } cases[] = {
        {"x01 keeps a kind without payload and reads no bytes for it",
         Hex().I32(301).I32(2).I32(7).I32(0).F64(2).str(), 0, "0,2"},
        {"x01 arrays are rows of rows",
         Hex().I32(301).I32(1).I32(2).I32(1).I32(2).I32(0).F64(5).I32(1).Text("s").str(), 0, "[ [ 5,\"s\" ] ]"},
        {"x02 arrays of one row read flat", Hex().I32(302).I32(1).I32(2).I32(1).I32(2).I32(0).F64(1).I32(0).F64(2).str(),
         0, "[ 1,2 ]"},
        {"x02 arrays of other counts are rows",
         Hex().I32(302).I32(1).I32(2).I32(2).I32(1).I32(0).F64(3).I32(0).str(), 0, "[ [ 3 ],[  ] ]"},
        {"legacy records carry a kind, a number and a text",
         Hex().I32(303).I32(2).I32(1).F64(0).Text("hi").I32(0).F64(5).Text("").str(), 1, "hi,5"},
        {"a legacy flag of 0 reads by the version", Hex().I32(303).I32(1).I32(0).F64(6).str(), 0, "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DsVal list = Call("ds_list_create");
        if (c.legacy) Call("ds_list_read", {list, c.text.c_str(), c.legacy});
        else Call("ds_list_read", {list, c.text.c_str(), 0});
        EXPECT_EQ(ListText(list), c.values);
    }
}

TEST_F(DsSaveTextTest, OldMapTextsLinkEveryEntry) {
    DsVal map = Call("ds_map_create");
    Call("ds_map_read", {map, "1:6162:3FF0000000000000"});
    EXPECT_EQ(Call("ds_map_size", {map}).real(), 1);
    EXPECT_EQ(Call("ds_map_find_value", {map, "ab"}).real(), 1);

    // Number key, string value; a repeated key gives two entries; a short number fills the high bytes.
    Call("ds_map_read", {map, "2:4000000000000000:6869,2:40:7A,0:4008:4014000000000000000000,"});
    EXPECT_EQ(Call("ds_map_size", {map}).real(), 3);
    EXPECT_EQ(Call("ds_map_find_value", {map, 2}).str(), "hi");
    EXPECT_EQ(Call("ds_map_find_value", {map, 3}).real(), 5);

    for (const char* damaged : {"9:00:00", "1:6G:00", "1:61"}) {
        Lines().clear();
        Call("ds_map_read", {map, damaged});
        EXPECT_EQ(Call("ds_map_size", {map}).real(), 0) << damaged;
        EXPECT_EQ(Lines().size(), 1u) << damaged;
    }
}

TEST_F(DsSaveTextTest, ValuesWithoutARecordComeBackUndefined) {
    DsVal list = Call("ds_list_create");
    RValue object;
    object.v64 = 0;
    object.obj = new QVObjectBase();
    object.flags = 0;
    object.kind = VALUE_OBJECT;
    DsVal holder = DsVal::Raw(object);
    Call("ds_list_add", {list, 1, holder});
    std::string text = Write("ds_list_write", list);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "runner: Attempting to WriteValue for unsupported type 6\n");
    Lines().clear();
    Call("ds_list_read", {list, text.c_str()});
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "runner: Attempting to ReadValue for unsupported type 6\n");
    EXPECT_EQ(ListText(list), "1,undefined");
    delete object.obj;

    // An array that holds itself is written as undefined, not followed forever.
    DsVal loop = DsVal::Array({1});
    RValue_Copy(&loop.v.arr->elements[0], &loop.v);
    DsVal list2 = Call("ds_list_create");
    Call("ds_list_add", {list2, loop});
    Lines().clear();
    Call("ds_list_read", {list2, Write("ds_list_write", list2).c_str()});
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(ListText(list2), "[ undefined ]");
    RefDynamicArrayOfRValue* a = loop.v.arr;
    RValue_SetUndefined(&a->elements[0]);
    Call("ds_list_clear", {list2});
    RValue_SetUndefined(&loop.v);
    delete a;
}

// Texts that are not what they claim are refused whole: the container keeps
// its values and the runner console says why.
TEST_F(DsSaveTextTest, DamagedAndHostileTextsAreRefusedWhole) {
    std::string deep = Hex().I32(303).I32(1).str();
    for (int i = 0; i < 300; ++i) deep += Hex().I32(2).I32(1).str();
    deep += Hex().I32(5).str();

    struct Case {
        const char* what;
        const char* create;
        const char* read;
        const char* write;
        std::string text;
    } cases[] = {
        {"truncated double", "ds_list_create", "ds_list_read", "ds_list_write", Hex().I32(303).I32(1).I32(0).Raw("0000").str()},
        {"count past the end", "ds_list_create", "ds_list_read", "ds_list_write", Hex().I32(303).I32(0x7FFFFFFF).str()},
        {"negative count", "ds_list_create", "ds_list_read", "ds_list_write", Hex().I32(303).I32(-1).str()},
        {"text longer than the rest", "ds_list_create", "ds_list_read", "ds_list_write",
         Hex().I32(303).I32(1).I32(1).I32(1000).Raw("6162").str()},
        {"array count past the end", "ds_list_create", "ds_list_read", "ds_list_write",
         Hex().I32(303).I32(1).I32(2).I32(1000000000).str()},
        {"rows past the end (x01)", "ds_list_create", "ds_list_read", "ds_list_write",
         Hex().I32(301).I32(1).I32(2).I32(1).I32(50000).str()},
        {"arrays nested too deeply", "ds_list_create", "ds_list_read", "ds_list_write", deep},
        {"hex that stops early", "ds_list_create", "ds_list_read", "ds_list_write",
         Hex().I32(303).I32(1).I32(0).str() + "ZZ00000000000000"},
        {"legacy record cut short", "ds_stack_create", "ds_stack_read", "ds_stack_write",
         Hex().I32(103).I32(1).I32(1).F64(0).str()},
        {"queue head past its tail", "ds_queue_create", "ds_queue_read", "ds_queue_write",
         Hex().I32(203).I32(1).I32(2).I32(2).I32(0).F64(1).I32(0).F64(2).str()},
        {"queue tail past its capacity", "ds_queue_create", "ds_queue_read", "ds_queue_write",
         Hex().I32(203).I32(5).I32(0).I32(1).I32(0).F64(1).str()},
        {"grid larger than the text", "ds_grid_create", "ds_grid_read", "ds_grid_write",
         Hex().I32(603).I32(65536).I32(65536).I32(0).F64(1).str()},
        {"priority count past the end", "ds_priority_create", "ds_priority_read", "ds_priority_write",
         Hex().I32(503).I32(3).I32(0).F64(1).I32(0).F64(2).str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string create = c.create;
        bool grid = create == "ds_grid_create";
        DsVal ds = grid ? Call(c.create, {1, 1}) : Call(c.create);
        if (grid) Call("ds_grid_set", {ds, 0, 0, "kept"});
        else if (create == "ds_list_create") Call("ds_list_add", {ds, "kept"});
        else if (create == "ds_stack_create") Call("ds_stack_push", {ds, "kept"});
        else if (create == "ds_queue_create") Call("ds_queue_enqueue", {ds, "kept"});
        else Call("ds_priority_add", {ds, "kept", 1});
        std::string before = Write(c.write, ds);
        Lines().clear();
        bool legacy = std::string(c.what).find("legacy") != std::string::npos;
        if (legacy) Call(c.read, {ds, c.text.c_str(), 1});
        else Call(c.read, {ds, c.text.c_str()});
        EXPECT_EQ(Write(c.write, ds), before);
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_EQ(Lines()[0].rfind("runner: Unable to read data structure text: ", 0), 0u) << Lines()[0];
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DsSaveTextTest, UnacceptedVersionsChangeNothingButAMapIsClearedFirst) {
    DsVal list = Call("ds_list_create");
    Call("ds_list_add", {list, 5});
    for (const char* text : {"", "2F01", "30010000", "93010000", "not hex at all"}) {
        Call("ds_list_read", {list, text});
        EXPECT_EQ(ListText(list), "5") << text;
    }
    DsVal map = Call("ds_map_create");
    Call("ds_map_set", {map, "k", 1});
    Call("ds_map_read", {map, "2F01000000000000"});
    EXPECT_EQ(Call("ds_map_size", {map}).real(), 0);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(DsSaveTextTest, AMapTextKeepsTheFirstValueOfARepeatedKey) {
    std::string text = Hex().I32(403).I32(2).I32(1).Text("k").I32(0).F64(1).I32(1).Text("k").I32(0).F64(2).str();
    DsVal map = Call("ds_map_create");
    Call("ds_map_read", {map, text.c_str()});
    EXPECT_EQ(Call("ds_map_size", {map}).real(), 1);
    EXPECT_EQ(Call("ds_map_find_value", {map, "k"}).real(), 1);
}

}  // namespace
