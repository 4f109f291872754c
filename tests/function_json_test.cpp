// JSON builtins: the one text form every writer produces, the number forms,
// 64-bit integers, nested structs, arrays, maps and lists, and bad input.
#include <gtest/gtest.h>
#include <json-c/json.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/Struct.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/datastructures/Support_Json.h"
#include "support/FileLibKit.h"
#include "support/RuntimeFixture.h"

namespace {

class FunctionJson : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        DsAll_ResetTables();
        capture_ = new FileLibCapture();
    }
    void TearDown() override {
        DsAll_ResetTables();
        delete capture_;
        RuntimeTest::TearDown();
        Variable_InitNameTables(0, 0);  // the names made here go with the test
    }

    static std::string Stringify(const Val& v) { return LibCall("json_stringify", {v}).str(); }
    static std::string LastError() { return FileLibCapture::LastError(); }

    static Val Struct(std::initializer_list<std::pair<const char*, Val>> members) {
        Val s;
        Struct_Create(&s.v);
        for (const auto& m : members) ObjectBase_SetMemberValue(s.v.obj, m.first, &m.second.v);
        return s;
    }

    // The value stored under a string key of a map (marks kept), or unset.
    static RValue MapValue(double map, const char* key) {
        CDS_Map* m = DsMap_Lookup((int32_t)map);
        Val k(key);
        DsHashNode* n = m ? m->Find(&k.v) : nullptr;
        return n ? n->value : RValue_Unset();
    }

private:
    FileLibCapture* capture_ = nullptr;
};

}  // namespace

TEST_F(FunctionJson, NumbersAreWrittenWithTheirOwnForm) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1, "1.0"},
        {0.5, "0.5"},
        {0.1, "0.10000000000000000555111512312578"},
        {1e20, "100000000000000000000.0"},
        {-0.0, "-0.0"},
        {INFINITY, "\"infinity\""},
        {-INFINITY, "\"-infinity\""},
        {NAN, "\"nan\""},
    };
    for (const Case& c : cases) EXPECT_EQ(Stringify(Val(c.value)), c.text) << c.value;
    EXPECT_EQ(Stringify(Val::Int32(-7)), "-7");
    EXPECT_EQ(Stringify(Val::Bool(true)), "true");
    EXPECT_EQ(Stringify(Val::Undefined()), "null");
}

TEST_F(FunctionJson, SixtyFourBitIntegersSurviveTheRoundTrip) {
    EXPECT_EQ(Stringify(Val::Int64(5)), "5");
    EXPECT_EQ(Stringify(Val::Int64(1LL << 40)), "1099511627776.0");
    std::string text = Stringify(Val::Int64((1LL << 62) + 1));
    EXPECT_EQ(text, "\"@i64@4000000000000001$i64$\"");
    Val back = LibCall("json_parse", {text});
    EXPECT_EQ(back.kind(), (uint32_t)VALUE_INT64);
    EXPECT_EQ(back.v.v64, (1LL << 62) + 1);
    Val negative = LibCall("json_parse", {Stringify(Val::Int64(INT64_MIN + 1))});
    EXPECT_EQ(negative.v.v64, INT64_MIN + 1);
    // Whole numbers in the text are read as 64-bit before they become reals.
    Val parsed = LibCall("json_parse", {"[ 1099511627776, 9007199254740993, -4294967297 ]"});
    ASSERT_EQ(parsed.length(), 3);
    EXPECT_EQ(parsed.at(0).real, 1099511627776.0);
    EXPECT_EQ(parsed.at(1).real, 9007199254740992.0);
    EXPECT_EQ(parsed.at(2).real, -4294967297.0);
}

TEST_F(FunctionJson, ObjectsArraysAndEscapes) {
    std::string text = Stringify(Struct({{"a", Val(1)}, {"b", Val("x")}}));
    EXPECT_EQ(text.rfind("{ ", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 2), " }");
    EXPECT_NE(text.find("\"a\": 1.0"), std::string::npos);
    EXPECT_NE(text.find("\"b\": \"x\""), std::string::npos);
    EXPECT_EQ(text.size(), std::string("{ \"a\": 1.0, \"b\": \"x\" }").size());
    EXPECT_EQ(Stringify(Struct({})), "{ }");
    EXPECT_EQ(Stringify(Val::Array({})), "[ ]");
    EXPECT_EQ(Stringify(Val::Array({Val(1), Val::Array({Val("q")}), Struct({{"n", Val::Undefined()}})})),
              "[ 1.0, [ \"q\" ], { \"n\": null } ]");
    EXPECT_EQ(Stringify(Val("t\tb/c\x01\"\\\n\r\b\x7f\xc3\xa9")), "\"t\\tb\\/c\\u0001\\\"\\\\\\n\\r\\b\x7f\xc3\xa9\"");
}

TEST_F(FunctionJson, CyclesAreWrittenAsNull) {
    Val s = Struct({{"k", Val(2)}});
    ObjectBase_SetMemberValue(s.v.obj, "me", &s.v);
    EXPECT_EQ(Stringify(s).find("\"me\": null") != std::string::npos, true);
    Val a = Val::Array({Val(1)});
    RValue_Copy(&a.v.arr->elements[0], &a.v);
    EXPECT_EQ(Stringify(a), "[ null ]");

    double map = LibCall("ds_map_create").real();
    RValue self = RValue_Real(map);
    self.kind |= DS_MARK_MAP;
    Val key("self");
    DsMap_Lookup((int32_t)map)->Add(&key.v, &self);
    EXPECT_EQ(LibCall("json_encode", {map}).str(), "{ \"self\": null }");
}

TEST_F(FunctionJson, EncodeWritesNestedMarkedContainers) {
    double map = LibCall("ds_map_create").real();
    double list = LibCall("ds_list_create").real();
    double inner = LibCall("ds_map_create").real();
    LibCall("ds_list_add", {list, 1, "two"});
    LibCall("ds_map_add", {inner, "z", 0.5});
    LibCall("ds_map_add_list", {map, "list", list});
    LibCall("ds_map_add_map", {map, "map", inner});
    std::string text = LibCall("json_encode", {map}).str();
    EXPECT_NE(text.find("\"list\": [ 1.0, \"two\" ]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"map\": { \"z\": 0.5 }"), std::string::npos) << text;
    EXPECT_EQ(LibCall("json_encode", {99}).str(), "");
}

// A key's text form may run script code that changes the map being written:
// here a struct key's toString adds entries to it (moving a small map's
// entries and turning it into its chained form) and deletes one. The writer
// walks the entries as they were when it began.
namespace {
double g_GrowingMap = -1;
void GrowTheMapAndName(RValue* result, CInstance*, CInstance*, int, RValue*) {
    for (int i = 0; i < 12; ++i) LibCall("ds_map_add", {g_GrowingMap, "added" + std::to_string(i), i});
    LibCall("ds_map_delete", {g_GrowingMap, "b"});
    Val name("grown");
    RValue_Copy(result, &name.v);
}
}  // namespace

TEST_F(FunctionJson, EncodeWalksTheEntriesAsTheyWereWhenAKeysTextChangesTheMap) {
    g_GrowingMap = LibCall("ds_map_create").real();
    LibCall("ds_map_add", {g_GrowingMap, "a", 1});
    Val key = Struct({});
    ObjectBase_SetMemberObject(key.v.obj, "toString", NativeFunction_Create(GrowTheMapAndName, 0, false));
    LibCall("ds_map_add", {g_GrowingMap, key, 2});
    LibCall("ds_map_add", {g_GrowingMap, "b", 3});
    std::string text = LibCall("json_encode", {g_GrowingMap}).str();
    EXPECT_NE(text.find("\"grown\": 2.0"), std::string::npos) << text;
    EXPECT_NE(text.find("\"b\": 3.0"), std::string::npos) << text;
    EXPECT_EQ(text.find("added"), std::string::npos) << text;
    EXPECT_EQ(LibCall("ds_map_size", {g_GrowingMap}).real(), 14);
}

TEST_F(FunctionJson, DecodePreparesTextsThatAreNoObject) {
    double hello = LibCall("json_decode", {"hello"}).real();
    ASSERT_GE(hello, 0);
    RValue greeting = MapValue(hello, "default");
    EXPECT_STREQ(RValue_Text(&greeting), "hello");

    double array = LibCall("json_decode", {"\xEF\xBB\xBF  [1, 2]  "}).real();
    RValue listValue = MapValue(array, "default");
    ASSERT_TRUE(listValue.kind & DS_MARK_LIST);
    CDS_List* list = DsList_Lookup((int32_t)listValue.real);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 2);
    EXPECT_EQ(list->items[1].real, 2.0);

    double number = LibCall("json_decode", {3}).real();
    RValue three = MapValue(number, "default");
    EXPECT_STREQ(RValue_Text(&three), "3.00");

    double nulls = LibCall("json_decode", {"{ \"a\": null, \"l\": [null, true] }"}).real();
    RValue a = MapValue(nulls, "a");
    EXPECT_EQ(RValue_Kind(a), (uint32_t)VALUE_PTR);
    EXPECT_EQ(a.ptr, nullptr);
    CDS_List* l = DsList_Lookup((int32_t)MapValue(nulls, "l").real);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(RValue_Kind(l->items[0]), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(RValue_Kind(l->items[1]), (uint32_t)VALUE_REAL);
    EXPECT_EQ(l->items[1].real, 1.0);
}

TEST_F(FunctionJson, ParseBuildsStructsAndArrays) {
    Val v = LibCall("json_parse", {"{ \"name\": \"ash\", \"deck\": [3, {\"id\": 7}], \"gone\": null }"});
    ASSERT_EQ(v.kind(), (uint32_t)VALUE_OBJECT);
    EXPECT_STREQ(v.v.obj->className, "___struct___");
    RValue* name = ObjectBase_FindMember(v.v.obj, "name");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(RValue_Text(name), "ash");
    RValue* deck = ObjectBase_FindMember(v.v.obj, "deck");
    ASSERT_NE(deck, nullptr);
    ASSERT_EQ(RValue_Kind(*deck), (uint32_t)VALUE_ARRAY);
    ASSERT_EQ(deck->arr->length, 2);
    EXPECT_EQ(deck->arr->elements[0].real, 3.0);
    RValue* id = ObjectBase_FindMember(deck->arr->elements[1].obj, "id");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->real, 7.0);
    RValue* gone = ObjectBase_FindMember(v.v.obj, "gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(RValue_Kind(*gone), (uint32_t)VALUE_PTR);
    // And the text written back parses to the same.
    Val again = LibCall("json_parse", {Stringify(v)});
    EXPECT_EQ(Stringify(again), Stringify(v));
}

// Objects of 1 to 40 keys (across what a struct keeps in itself), nested:
// every key reads back its value, and the text written from the structs
// parses to structs that write the same text again.
TEST_F(FunctionJson, ParsedObjectsOfManyKeysRoundTrip) {
    for (int keys : {1, 4, 5, 6, 9, 40}) {
        SCOPED_TRACE(keys);
        std::string text = "{";
        for (int k = 0; k < keys; ++k) {
            if (k) text += ", ";
            std::string n = std::to_string(k);
            text += "\"key" + n + "\": " + (k % 3 == 0 ? n : k % 3 == 1 ? "\"text " + n + "\"" : "[" + n + ", {\"inner\": " + n + "}]");
        }
        text += "}";
        Val v = LibCall("json_parse", {text});
        ASSERT_EQ(v.kind(), (uint32_t)VALUE_OBJECT);
        EXPECT_EQ(v.v.obj->members->Count(), keys);
        for (int k = 0; k < keys; ++k) {
            RValue* m = ObjectBase_FindMember(v.v.obj, ("key" + std::to_string(k)).c_str());
            ASSERT_NE(m, nullptr) << k;
            if (k % 3 == 0) EXPECT_EQ(m->real, k);
            else if (k % 3 == 1) EXPECT_EQ(std::string(RValue_Text(m)), "text " + std::to_string(k));
            else {
                ASSERT_EQ(RValue_Kind(*m), (uint32_t)VALUE_ARRAY);
                RValue* inner = ObjectBase_FindMember(m->arr->elements[1].obj, "inner");
                ASSERT_NE(inner, nullptr);
                EXPECT_EQ(inner->real, k);
            }
        }
        std::string written = Stringify(v);
        EXPECT_EQ(Stringify(LibCall("json_parse", {written})), written);
    }
}

TEST_F(FunctionJson, ParseAndStringifyReportMisuse) {
    LibCall("json_parse", {5});
    EXPECT_EQ(LastError(), "json_parse : expects a string argument");
    LibCall("json_parse", {"null"});
    EXPECT_EQ(LastError(), "JSON parse error");
    LibCall("json_stringify");
    EXPECT_EQ(LastError(), "json_stringify expects a parameter");
}

TEST_F(FunctionJson, BadTextIsRefusedAndNeverCrashes) {
    std::string deep(5000, '[');
    std::string nested = "{\"a\":{\"b\":" + std::string(40, '[') + "1" + std::string(40, ']') + "}}";
    const std::string refused[] = {"",   "{",  "}",      "[",     "{\"a\":", "{\"a\" 1}", "\"open", "[1,,2]", "tru",
                                   "nul", "-", "[-]",    deep,    nested,    "\xff\xfe",  "[1 2]",  "\"\\u00\""};
    for (const std::string& t : refused) {
        FileLibCapture::Errors().clear();
        Val parsed = LibCall("json_parse", {t});
        EXPECT_EQ(parsed.kind(), (uint32_t)VALUE_UNDEFINED) << t.substr(0, 20);
        EXPECT_EQ(LastError(), "JSON parse error") << t.substr(0, 20);
        EXPECT_EQ(Json_DecodeToMap(t.c_str(), -1), -1) << t.substr(0, 20);
        // json_decode wraps what is no object, so it gives a map or -1, never anything else.
        double map = LibCall("json_decode", {t}).real();
        EXPECT_TRUE(map == -1 || DsMap_Lookup((int32_t)map) != nullptr) << t.substr(0, 20);
    }
    // What the parser lets through still reads without an error.
    const std::string lenient[] = {"{\"a\":1,}", "[1,]", "\"\\ud800\"", "{\"\\u0000\":0}", "1e999999", "{\"a\":1}}"};
    for (const std::string& t : lenient) {
        FileLibCapture::Errors().clear();
        LibCall("json_parse", {t});
        EXPECT_TRUE(FileLibCapture::Errors().empty()) << t;
    }
}

// A document is read straight from its text, or refused whole with the
// limit named: none goes through the parsed tree's hundred bytes a byte
// unless it is small. Past JSON_TREE_TEXT_MAX a text only the tree reads
// (a note after it) is refused, so one of that size nested 20 deep that
// reads was read straight; one of many small containers is refused past
// its allowance, and a few of them still read.
TEST_F(FunctionJson, LargeDocumentsAreReadStraightOrRefusedWithTheLimitNamed) {
    auto numbers = [](size_t bytes) {
        std::string t;
        for (size_t i = 0; t.size() < bytes; ++i) t += (i ? ", " : "") + std::to_string(i % 1000);
        return t;
    };
    auto repeated = [](const std::string& element, size_t n) {
        std::string t = "{\"v\": [";
        for (size_t i = 0; i < n; ++i) t += (i ? ", " : "") + element;
        return t + "]}";
    };
    const size_t big = JSON_TREE_TEXT_MAX + 4096;
    const std::string manyContainers = "holds more than 100000 objects and arrays";
    struct Case {
        const char* name;
        std::string text;
        const char* refusal;  // null: read
    } cases[] = {
        {"nested 20 deep", "{\"v\": " + std::string(20, '[') + numbers(big) + std::string(20, ']') + "}", nullptr},
        {"a text only the tree reads", "{\"v\": [" + numbers(big) + "]} // a note",
         "of text that is not plain JSON (at most 1048576)"},
        {"a few empty objects", repeated("{}", 5000), nullptr},
        {"many empty objects", repeated("{}", JSON_CONTAINERS_FREE + 1), manyContainers.c_str()},
        {"many small deep arrays", repeated(std::string(20, '[') + "1" + std::string(20, ']'), 6000),
         manyContainers.c_str()},
        {"many small objects with text enough", repeated("{\"name\": \"a longer text\"}", JSON_CONTAINERS_FREE + 1),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileLibCapture::Errors().clear();
        FileLibCapture::Lines().clear();
        Val parsed = LibCall("json_parse", {c.text});
        const double map = LibCall("json_decode", {c.text}).real();
        if (!c.refusal) {
            EXPECT_TRUE(FileLibCapture::Errors().empty()) << LastError();
            EXPECT_EQ(parsed.kind(), (uint32_t)VALUE_OBJECT);
            EXPECT_NE(DsMap_Lookup((int32_t)map), nullptr);
            EXPECT_EQ(MapValue(map, "v").kind & DS_MARK_LIST, DS_MARK_LIST);
        } else {
            EXPECT_EQ(parsed.kind(), (uint32_t)VALUE_UNDEFINED);
            EXPECT_EQ(LastError().rfind("JSON parse error: the text ", 0), 0u) << LastError();
            EXPECT_NE(LastError().find(c.refusal), std::string::npos) << LastError();
            EXPECT_EQ(map, -1);
            const std::string line = FileLibCapture::Lines().empty() ? "" : FileLibCapture::Lines()[0];
            EXPECT_EQ(FileLibCapture::Lines().size(), 1u);
            EXPECT_EQ(line.rfind("json_decode: the text ", 0), 0u) << line;
            EXPECT_NE(line.find(c.refusal), std::string::npos) << line;
        }
        DsAll_ResetTables();
    }
}

// json_decode and json_parse take one depth, as the caller writes the text:
// the object json_decode puts around an array is none of its levels, read
// straight or through the tree (a note in the text sends it there). A
// text is a value of its own at the top as well as inside an array: a long
// one is read straight and never refused as too long for the tree.
TEST_F(FunctionJson, DecodeAndParseTakeTheSameDepthsAndLongTextsAlone) {
    auto arrays = [](int depth, const std::string& inside) {
        return std::string(depth, '[') + inside + std::string(depth, ']');
    };
    struct Case {
        const char* name;
        std::string text;
        bool read;
    } cases[] = {
        {"32 arrays", arrays(32, ""), true},
        {"31 arrays round a number", arrays(31, "1"), true},
        {"32 arrays round a number", arrays(32, "1"), false},
        {"33 arrays", arrays(33, ""), false},
        {"32 arrays and a note", "[/* a note */" + arrays(31, "") + "]", true},
        {"33 arrays and a note", "[/* a note */" + arrays(32, "") + "]", false},
        {"an object 32 deep", "{\"a\": " + arrays(31, "") + "}", true},
        {"an object 33 deep", "{\"a\": " + arrays(32, "") + "}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileLibCapture::Errors().clear();
        Val parsed = LibCall("json_parse", {c.text});
        EXPECT_EQ(FileLibCapture::Errors().empty(), c.read) << LastError();
        const double map = LibCall("json_decode", {c.text}).real();
        if (c.read) {
            EXPECT_NE(parsed.kind(), (uint32_t)VALUE_UNDEFINED);
            ASSERT_NE(DsMap_Lookup((int32_t)map), nullptr);
            // An array's levels are all there: the "default" list holds the
            // next one down (or the object's member is there).
            const RValue inner = MapValue(map, c.text[0] == '[' ? "default" : "a");
            EXPECT_NE(inner.kind & (DS_MARK_LIST | DS_MARK_MAP), 0u);
        } else {
            EXPECT_EQ(LastError(), "JSON parse error");
            EXPECT_EQ(map, -1);
        }
        DsAll_ResetTables();
    }

    const std::string long_text(JSON_TREE_TEXT_MAX + 4096, 'a');
    for (const std::string& text : {"\"" + long_text + "\"", "  \"" + long_text + "\" \n"}) {
        FileLibCapture::Errors().clear();
        Val alone = LibCall("json_parse", {text});
        EXPECT_TRUE(FileLibCapture::Errors().empty()) << LastError();
        EXPECT_EQ(alone.str(), long_text);
        Val inArray = LibCall("json_parse", {"[" + text + "]"});
        EXPECT_TRUE(FileLibCapture::Errors().empty()) << LastError();
        EXPECT_EQ(inArray.kind(), (uint32_t)VALUE_ARRAY);
    }
    // The other values alone read as they do inside an array; null alone is
    // no value.
    EXPECT_EQ(LibCall("json_parse", {" -2.5e1 "}).real(), -25);
    EXPECT_EQ(LibCall("json_parse", {"true"}).real(), 1);
    EXPECT_EQ(LibCall("json_parse", {"\"@i64@4000000000000001$i64$\""}).kind(), (uint32_t)VALUE_INT64);
    FileLibCapture::Errors().clear();
    LibCall("json_parse", {"null"});
    EXPECT_EQ(LastError(), "JSON parse error");
}

namespace {

// What a decode leaves: the index and whether the text parsed, then every
// map and list slot (empty, or the container's save text) and each table's
// count, and the new map's JSON text.
std::string DecodeOutcome(const std::string& text, bool throughTree) {
    DsAll_ResetTables();
    for (int i = 0; i < 3; ++i) DsMap_CreateIndex(0);
    DsMap_DestroyAt(1);  // a hole the decode's first map takes
    DsList_Create();
    bool parsed = false;
    int32_t index = -1;
    if (throughTree) {
        json_object* tree = Json_Parse(text.c_str());
        parsed = tree != nullptr;
        if (tree && json_object_get_type(tree) == json_type_object) index = Json_ObjectToNewMap(tree);
        json_object_put(tree);
    } else {
        index = Json_DecodeNewMap(text.c_str(), &parsed);
    }
    std::string out = std::to_string(index) + (parsed ? " parsed\n" : " refused\n");
    for (int32_t kind : {DS_KIND_MAP, DS_KIND_LIST}) {
        DsSlotTable* t = DsTable_Of(kind);
        out += "count " + std::to_string(t->count) + ":";
        for (int32_t i = 0; i < t->count; ++i) {
            char* saved = kind == DS_KIND_MAP ? (DsMap_Lookup(i) ? DsMap_Lookup(i)->WriteString() : nullptr)
                                              : (DsList_Lookup(i) ? DsList_Lookup(i)->WriteString() : nullptr);
            out += std::string(" ") + (saved ? saved : "-");
            MemoryManager_Free(saved);
        }
        out += "\n";
    }
    char* json = nullptr;
    if (Json_EncodeMapText(index, &json)) out += json;
    MemoryManager_Free(json);
    // The next container takes the lowest empty slot the decode left.
    out += " next " + std::to_string(DsMap_CreateIndex(0)) + " " + std::to_string(DsList_Create());
    return out;
}

// What a parse gives: whether the text parsed, the value's text, and the
// member names it brought in, in the order they were met.
std::string ParseOutcome(const std::string& text, bool throughTree) {
    Variable_InitNameTables(0, 0);
    Val value;
    bool parsed = false;
    if (throughTree) {
        json_object* tree = Json_Parse(text.c_str());
        parsed = tree != nullptr;
        if (tree) Json_ObjectToValue(tree, &value.v);
        json_object_put(tree);
    } else {
        parsed = Json_ParseToValue(text.c_str(), &value.v);
    }
    std::string out = (parsed ? "parsed " : "refused ") + Json_ValueToText(&value.v) + "\nnames";
    for (int32_t i = 0; i < Variable_MemberNameCount(); ++i)
        if (const char* name = Variable_MemberName(i)) out += std::string(" ") + name;
    return out;
}

// Texts the direct readers take, then texts they leave to the tree.
const std::string kPlainTexts[] = {
    "{}",
    " { \"a\" : 1 } \n\t",
    "{\"rows\": [{\"id\": 0, \"name\": \"row 0\", \"pos\": [0, 0], \"seen\": true}, "
    "{\"id\": 1, \"name\": \"row 1\", \"pos\": [1, 1], \"seen\": false, \"late\": {\"deep\": 1}}]}",
    "{\"n\": [0, -0, 12, -12, 123456789012345678, -123456789012345678, 1.5, -0.0, 1e5, 2E-3, 1.25e+2, 0.1]}",
    "{\"s\": [\"\", \"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\", \"\\u00e9\\u4e2d\\u0041\", \"caf\xc3\xa9\", "
    "\"@i64@4000000000000001$i64$\", \"[{\\\"not\\\": 1}]\", \"\xff\xfe\xc3\"]}",
    "{\"a\": null, \"l\": [null, true, false], \"e\": [], \"m\": {}, \"ll\": [[], [{}]]}",
    "{\"k0\": 0, \"k1\": 1, \"k2\": 2, \"k3\": 3, \"k4\": 4, \"k5\": 5, \"k6\": 6, \"k7\": 7, \"k8\": 8, "
    "\"k9\": 9, \"m\": {\"x\": {\"y\": {\"z\": [1, {\"w\": 2}]}}}}",
    "[{\"first\": [{\"inner1\": 1}, {\"inner2\": 2}]}, {\"second\": 2}, [3, [4, {\"third\": 3}]]]",
};

std::string Nested(int depth) { return "{\"d\": " + std::string(depth, '[') + "1" + std::string(depth, ']') + "}"; }

std::vector<std::string> TreeTexts() {
    std::vector<std::string> texts = {
        // A repeated key, what only the lenient parser takes, numbers and
        // escapes past the plain forms, deep nesting.
        "{\"a\": 1, \"b\": {\"c\": [2]}, \"a\": {\"d\": [3]}}",
        "{\"a\": /* note */ 1, \"l\": [{\"m\": 2}]} // end",
        "{'a': 1}",
        "{\"a\": TRUE, \"b\": {\"c\": [1]}}",
        "{\"a\": [1, 2,], \"b\": 3,}",
        "{\"a\": [01, 1., .5, +1]}",
        "{\"a\": [NaN, -Infinity]}",
        "{\"a\": [12345678901234567890, -9223372036854775809, 1234567890123456789, 1e400, 1e-400]}",
        "{\"a\": [\"\\u0000b\", \"\\ud83d\\ude00\", \"\\ud800\"], \"b\": [{}]}",
        "{\"a\": \"tab\there\"}",
        "{\"a\": {\"b\": [1]}} trailing",
        "\f{\"a\": 1}",
        "5",
        "\"text\"",
        " -0.5e1 ",
        "true",
        "\"@i64@4000000000000001$i64$\" ",
        Nested(20),
        Nested(40),
        // The deepest texts either reads (32 levels, the outer object's
        // and the number's among them; an empty array on the 32nd), and one
        // level more.
        Nested(30),
        Nested(31),
        "{\"d\": " + std::string(31, '[') + std::string(31, ']') + "}",
        "{\"d\": " + std::string(32, '[') + std::string(32, ']') + "}",
        // Refused texts, some after containers were made.
        "{\"a\": [1, {\"b\": 2}, x]}",
        "{\"a\": {\"b\": [1, 2",
        "{\"a\": \"open",
        "[1]",
        "",
        "{\"a\": 1} {",
        "null",
    };
    // Many keys, one of them repeated past the first few.
    std::string many = "{";
    for (int i = 0; i < 40; ++i) many += "\"key" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    texts.push_back(many + "\"key30\": {\"gone\": 1}}");
    texts.push_back(Nested(14));
    return texts;
}

}  // namespace

// json_parse reads plain texts straight into structs and arrays, and gives
// the rest to the parsed tree: either way the value is the tree's, and new
// member names are met in the tree's order (an array's elements last to
// first), also for texts the direct reader checks and gives up.
TEST_F(FunctionJson, ParseGivesWhatTheParsedTreeGives) {
    std::vector<std::string> texts(std::begin(kPlainTexts), std::end(kPlainTexts));
    for (const std::string& t : TreeTexts()) texts.push_back(t);
    for (const std::string& text : texts) EXPECT_EQ(ParseOutcome(text, false), ParseOutcome(text, true)) << text;
}

// json_decode reads plain texts straight into maps and lists, and gives the
// rest to the parsed tree: either way the containers, their slots, their
// save texts and the tables are those the tree gives, also for texts the
// direct reader starts on and gives up (every container it made undone).
TEST_F(FunctionJson, DecodeGivesWhatTheParsedTreeGives) {
    std::vector<std::string> texts(std::begin(kPlainTexts), std::end(kPlainTexts));
    for (const std::string& t : TreeTexts()) texts.push_back(t);
    for (const std::string& text : texts)
        EXPECT_EQ(DecodeOutcome(text, false), DecodeOutcome(text, true)) << text;
}
