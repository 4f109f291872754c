// The event table: every label and card text array it writes, element by
// element, over fixture grids whose every cell names itself (the rows that
// two elements share, card 44's label from far down the grid, the row
// nothing reads); the language switch; a short grid; the rules the game's
// own English keeps (a card's title is its codex entry and what the screens
// recognise it by, a closing button is told by its label); and the city
// docks dealt and drawn with our texts.
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "EventCardPicture.h"
#include "TextTableGolden.h"

namespace texttables_events_test {

namespace {

using namespace text_golden;

// The arrays, as the list form of TextTableGolden.h gives them.
const char* const kGolden = R"(
[events 1167]
evt_strength = evt:1153-1154
evt_dexterity = evt:1155-1156
evt_perception = evt:1157-1158
evt_knowledge = evt:1159-1160
evt_charisma = evt:1161-1162
evt_luck = evt:1163-1164
evt_resolve = evt:1165-1171
evt_climb = evt:1172
evt_anykey = evt:1173
evt_storage = evt:1174
evt001 = evt:1-13
evt002 = evt:14-26
evt003 = evt:27-39
evt004 = evt:40-41
evt005 = evt:42-43
evt006 = evt:44-53
evt007 = evt:54-59
evt008 = evt:60-67
evt009 = evt:68-75
evt010 = evt:76-86
evt011 = evt:87-95
evt012 = evt:96-103
evt013 = evt:104-111
evt014 = evt:112-122
evt015 = evt:123-130
evt016 = evt:131-139
evt017 = evt:140-141
evt018 = evt:142-148
evt019 = evt:149-150
evt020 = evt:151-158
evt021 = evt:159-161
evt022 = evt:162-169
evt023 = evt:170-181
evt024 = evt:182-190
evt025 = evt:191-197
evt026 = evt:198-199
evt027 = evt:200-209
evt028 = evt:210-219
evt029_n = evt:220-226
evt030 = evt:227-233
evt031 = evt:234-241
evt032 = evt:242-250
evt033 = evt:251-257
evt034 = evt:258-265
evt035 = evt:265-272
evt036 = evt:273-274
evt037 = evt:275-284
evt038 = evt:285-293
evt039 = evt:294-295
evt040 = evt:296-297
evt041 = evt:298-305
evt042 = evt:306-307
evt043 = evt:308-314
evt044 = evt:315-318 ; evt:983
evt045 = evt:319-328
evt046 = evt:329-337
evt047 = evt:338-347
evt048 = evt:348-357
evt049 = evt:358-367
evt050 = evt:368-377
evt051 = evt:378-379
evt052 = evt:380-387
evt053 = evt:388-393
evt054 = evt:394-400
evt055 = evt:401-407
evt056 = evt:408-409
evt057 = evt:410-413
evt058 = evt:414-415
evt059 = evt:416-417
evt060 = evt:418-421
evt061 = evt:422-427
evt062 = evt:428-435
evt063 = evt:436-448
evt064 = evt:449-450
evt065 = evt:451-457
evt066 = evt:458-468
evt067 = evt:469-475
evt068 = evt:476-483
evt069 = evt:484-490
evt070 = evt:491-498
evt071 = evt:499-508
evt072 = evt:509-514
evt073 = evt:515-520
evt074 = evt:521-526
evt075 = evt:527-528
evt076 = evt:529-530
evt077 = evt:531-532
evt078 = evt:533-540
evt079 = evt:541-551
evt080 = evt:552-553
evt081 = evt:554-561
evt082 = evt:562-563
evt083 = evt:564-571
evt084 = evt:572-579
evt085 = evt:580-585
evt086 = evt:586
evt087 = evt:587-593
evt088 = evt:594-595
evt089 = evt:596-597
evt090 = evt:598-607
evt091 = evt:608-617
evt092 = evt:618-625
evt093 = evt:626-627
evt094 = evt:628-636
evt095 = evt:637-646
evt096 = evt:647-654
evt097 = evt:655-659
evt098 = evt:660-661
evt099 = evt:662-669
evt100 = evt:670-681
evt101 = evt:682-694
evt102 = evt:695-698
evt103 = evt:699-706
evt104 = evt:707-713
evt105 = evt:714-720
evt106 = evt:721-722
evt107 = evt:723-729
evt108 = evt:730-735
evt109 = evt:736-742
evt110 = evt:743-749
evt111 = evt:750-751
evt112 = evt:752-756
evt113 = evt:757-758
evt114 = evt:759-760
evt115 = evt:761-770
evt116 = evt:771-775
evt117 = evt:776-780
evt118 = evt:781-782
evt119 = evt:783-791
evt120 = evt:792-801
evt121 = evt:802-806
evt122 = evt:807-811
evt123 = evt:812-818
evt124 = evt:819-823
evt125 = evt:824-828
evt126 = evt:828-829
evt127 = evt:975-976
evt128 = evt:977-978
evt129 = evt:979-980
evt130 = evt:981-982
evt131 = evt:830-837
evt132 = evt:838-845
evt133 = evt:846-852
evt134 = evt:853-860
evt135 = evt:861-870
evt136 = evt:871-877
evt137 = evt:878-879
evt138 = evt:880-887
evt139 = evt:888-895
evt140 = evt:896-903
evt141 = evt:904-913
evt142 = evt:914-921
evt143 = evt:922-929
evt144 = evt:930-936
evt145 = evt:937-943
evt146 = evt:944-947
evt147 = evt:948-949
evt148 = evt:950-951
evt149 = evt:952-953
evt150 = evt:954-960
evt151 = evt:961-967
evt152 = evt:968-974
evt153 = evt:1006-1012
evt154 = evt:1013-1019
evt155 = evt:1020-1022
evt156 = evt:1023-1029
evt157 = evt:1030-1035
evt158 = evt:1036-1046
evt159 = evt:1047-1054
evt160 = evt:984-990
evt161 = evt:991-1000
evt162 = evt:1001-1004
evt163 = evt:1055-1063
evt164 = evt:1064-1070
evt165 = evt:1071-1077
evt166 = evt:1078-1086
evt167 = evt:1087-1092
evt168 = evt:1093-1098
evt169 = evt:1099-1104
evt170 = evt:1105-1106
evt171 = evt:1107-1114
evt172 = evt:1115-1121
evt173 = evt:1122-1124
evt174 = evt:1125-1126
evt175 = evt:1127-1136
evt176 = evt:1137-1142
evt177 = evt:1143-1144
)";

// The stat names, plain texts rather than arrays: rows 1145-1152.
const VariableRef* const kStatNames[] = {&kv_self::ui_strength, &kv_self::ui_dexterity, &kv_self::ui_perception,
                                         &kv_self::ui_knowledge, &kv_self::ui_charisma, &kv_self::ui_luck,
                                         &kv_self::ui_stamina,  &kv_self::ui_reason};

// What each card's elements are, from element 0: T the title, Fl the scene,
// Lk the label of option k (Lk* its other label, shown by the card's own
// condition), Sk and Fk the outcomes, Fl* a scene of another state, - read
// by nothing.
const char* const kLayouts = R"(
evt001 T Fl L1 L2 L3 S1 F1 S2 F2 S3 L4 L4* S4
evt002 T Fl L1 L2 L3 S1 S2 F2 S3 F3 L4 L4* S4
evt003 T Fl L1 L2 L3 L4 L4* S1 S2 F2 S3 F3 S4
evt004 T Fl
evt005 T Fl
evt006 T Fl L1 L2 S1 F1 S2 L3 L3* S3
evt007 T Fl L1 S1 F1 Fl*
evt008 T Fl L1 L2 S1 F1 S2 Fl*
evt009 T Fl L1 L2 L2* S1 F1 S2
evt010 T Fl L1 L2 L3 L3* S1 F1 S2 F2 S3
evt011 T Fl L1 L2 S1 S2 – – –
evt012 T Fl L1 L2 L2* S1 F1 S2
evt013 T Fl L1 L2 L2* S1 F1 S2
evt014 T Fl L1 L2 L3 L4 L4* S1,S2 F1,F2 S3 S4
evt015 T Fl L1 L2 L2* S1 F1 S2
evt016 T Fl L1 L2 L3 L3* S1 S2 S3
evt017 T Fl
evt018 T Fl L1 L2 S1 F1 S2
evt019 T Fl
evt020 T Fl L1 L2 L2* S1 F1 S2
evt021 T Fl –
evt022 T Fl – L2 L2* L1 S1 S2
evt023 T Fl L1 L2 – – S1 F1 S2a S2b F2,S3 –
evt024 T Fl L1 L2 L3 S1 F1 S2 S3
evt025 T Fl L1 L2 L2* S1 S2
evt026 T Fl
evt027 T Fl L1 L2 L3 S1 S2 F2 S3 L3*
evt028 T Fl L1 L2 S1 F1 S2 L3 L3* S3
evt029_n T Fl L1 L2 L2* S1 S2
evt030 T Fl L1 L2 S1 F1 S2
evt031 T Fl L1 L2 L3 S1 S2 S3
evt032 T Fl L1 L2 S1 F1 S2 L3 S3
evt033 T Fl L1 L2 S1 F1 S2
evt034 T Fl L1 L2 S1 F1 S2 –
evt035 T Fl L1 S1 F1 L2 L2* S2
evt036 T Fl
evt037 T Fl L1 L2 S1 F1 S2 L3 L3* S3
evt038 T Fl L1 L2 L3 L3* S1 S2 S3
evt039 T Fl
evt040 T Fl
evt041 T Fl L1 L2 S1 F1 S2 S3,F3
evt042 T Fl
evt043 T Fl L1 L2 L2* S1 S2
evt044 T Fl S1 F1 L1
evt045 T Fl L1 L2 L3 S1 F1 S2 F2 S3
evt046 T Fl L1 L2 L3 S1 S2 S3 Fl*
evt047 T Fl L1 L2 L3 S1 F1 S2 F2 S3
evt048 T Fl L1 L2 L3 S1 F1 S2 F2 S3
evt049 T Fl L1 L2 L3 S1 F1 S2 F2 S3
evt050 T Fl L1 L2 L3 S1 F1 S2 F2 S3
evt051 T Fl
evt052 T Fl L1 L2 S1 F1 S2 F2
evt053 T Fl L1 L2 S1 S2
evt054 T Fl L1 L2 S1 F1 S2
evt055 T Fl L1 L2 S1 F1 S2
evt056 T Fl
evt057 T Fl L1 S1
evt058 T Fl
evt059 T Fl
evt060 T Fl L1 S1
evt061 T Fl L1 L2 S1 S2
evt062 T Fl L1 L2 L2* – S1 S2
evt063 T Fl L1 L2 L3 L4 L4* S1 F1 S2 F2 S3 S4
evt064 T Fl
evt065 T Fl L1 L2 L2* S1 S2
evt066 T Fl L1 L2 L3 L3* S1 F1 S2 F2 S3
evt067 T Fl L1 L2 S1 F1 S2
evt068 T Fl L1 L2 L3 S1 S2 S3
evt069 T Fl L1 L2 S1 S2 F2
evt070 T Fl L1 L2 S1 F1 S2 F2
evt071 T Fl L1 L2 L3 S1 F1 S2 F2 S3
evt072 T Fl L1 L2 S1 S2
evt073 T Fl L1 L2 S1 S2
evt074 T Fl L1 L2 S1 S2
evt075 T Fl
evt076 T Fl
evt077 T Fl
evt078 T Fl L1 L2 L3 S1 S2 S3
evt079 T Fl L1 L2 L3 S1 F1 S2 F2 S3 F3
evt080 T Fl
evt081 T Fl L1 L2 S1 F1 S2 F2
evt082 T Fl
evt083 T Fl L1 L2 L3 S1 S2 S3
evt084 T Fl L1 L2 S1 F1 S2 F2
evt085 T Fl L1 L2 S1 S2
evt086 T
evt087 T Fl L1 L2 S1 S2 F2
evt088 T Fl
evt089 T Fl
evt090 T Fl L1 L2 L3 L3* S1 F1 S2 S3
evt091 T Fl L1 L2 L3 L3* S1 F1 S2 S3
evt092 T Fl L1 L2 L2* S2 S1 F1
evt093 T Fl
evt094 T Fl L1 L2 L2* – S1 F1 S2
evt095 T Fl L1 L2 L3 L3* S1 F1 S2 S3
evt096 T Fl L1 L2 S1 F1 S2 F2
evt097 T Fl L1 S1 F1
evt098 T Fl
evt099 T Fl L1 L2 S2 S1 F1 L2*
evt100 T Fl L1 L2 L3 L4 L4* S1 F1 S2 S3 S4
evt101 T Fl L1 L2 L3 L4 L4* S1 F1 S2 F2 S3 S4
evt102 T Fl L1 S1
evt103 T Fl L1 L2 S1 F1 S2 F2
evt104 T Fl L1 L2 L2* S1 S2
evt105 T Fl L1 L2 S1 F1 S2
evt106 T Fl
evt107 T Fl L1 L2 S1 F1 S2
evt108 T Fl L1 L2 S1 S2
evt109 T Fl L1 L2 S1 F1 S2
evt110 T Fl L1 L2 S1 F1 S2
evt111 T Fl
evt112 T Fl L1 S1 F1
evt113 T Fl
evt114 T Fl
evt115 T Fl L1 L2 L3 S1 F1 F4 S2 S3
evt116 T Fl L1 F1 S1
evt117 T Fl L1 F1 S1
evt118 T Fl
evt119 T Fl L1 L2 S1 S2 Fl* Fl* Fl*
evt120 T Fl L1 L2 L3 S1 F1 S2 S3 F3
evt121 T Fl L1 S1 F1
evt122 T Fl L1 S1 F1
evt123 T Fl L1 L2 L2* S2 S1
evt124 T Fl L1 F1 S1
evt125 T Fl S1 F1 –
evt126 T Fl
evt127 T Fl
evt128 T Fl
evt129 T Fl
evt130 T Fl
evt131 T Fl L1 L2 S1 F1 S2 F2
evt132 T Fl L1 L2 S1 F1 S2 F2
evt133 T Fl L1 L2 S1 F1 S2
evt134 T Fl L1 L2 L2* S1 F1 S2
evt135 T Fl L1 L2 L3 L3* L3* S1 S2 S3
evt136 T Fl L1 L2 L2* S1 S2
evt137 T Fl
evt138 T Fl L1 L2 S1 F1 S2 F2
evt139 T Fl L1 S1 F1 L2 L2* S2
evt140 T Fl L1 S1 F1 L2 L2* S2
evt141 T Fl L1 S1 F1 L2 S2 L3 L3* S3
evt142 T Fl L1 S1 F1 L2 L2* S2
evt143 T Fl L1 S1 F1 L2 L2* S2
evt144 T Fl L1 L2 S1 F1 S2
evt145 T Fl L1 L2 S1 F1 S2
evt146 T Fl S1 F1
evt147 T Fl
evt148 T Fl
evt149 T Fl
evt150 T Fl L1 L2 S1 F1 S2
evt151 T Fl L1 L2 S1 F1 S2
evt152 T Fl L1 L2 S1 F1 S2
evt153 T Fl L1 L2 S1 S2 F2
evt154 T Fl L1 L2 S1 S2 F2
evt155 T Fl L1
evt156 T Fl L1 L2 S1 S2 F2
evt157 T Fl L1 L2 S1 S2
evt158 T Fl L1 L2 L3 S1 F1 S2 F2 S3 F3
evt159 T Fl L1 L2 S1 F1 S2 F2
evt160 T Fl L1 L2 S1 S2 F2
evt161 T Fl L1 L2 L3 L3* S1 F1 S2 S3
evt162 T Fl L1 S1
evt163 T Fl L1 L2 L3 S1 S2 F2 S3
evt164 T Fl L1 L2 S1 F1 S2
evt165 T Fl L1 L2 S1 F1 S2
evt166 T Fl L1 L2 L3 L3* S1 S2 S3
evt167 T Fl L1 L2 S1 S2
evt168 T Fl L1 L2 S1 S2
evt169 T Fl L1 L2 S1 S2
evt170 T Fl
evt171 T Fl L1 L2 L3 S1 S2 S3
evt172 T Fl L1 L2 S1 F1 S2
evt173 T Fl L1
evt174 T Fl
evt175 T Fl L1 L2 L3 L3* S1 S2 F2 S3
evt176 T Fl L1 L2 S1 S2
evt177 T Fl
)";

const std::vector<Array>& Golden() {
    static const std::vector<Array> golden = Parse(kGolden);
    return golden;
}

// The cards whose closed option shows the first label of its pair; the
// others show the second (card 135 has three labels for its third option,
// the first of them shown closed).
const std::set<std::string> kClosedFirst = {"evt001", "evt010", "evt028", "evt035", "evt037",
                                            "evt038", "evt062", "evt063", "evt066", "evt095"};

std::map<std::string, std::vector<std::string>> Layouts() {
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream in(kLayouts);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name, role;
        if (!(words >> name)) continue;
        while (words >> role) out[name].push_back(role);
    }
    return out;
}

class EventTexts : public GoldenTexts {
protected:
    // A fresh text object whose creation runs the driver with the event
    // table alone.
    QVObjectBase* FreshTextObject() {
        kv_texts::g_TableHook = [](const char* name, QVObjectBase*) { return std::string(name) != "translation_events"; };
        QVObjectBase* o = Make(kv_object::_transl, 0, 0);
        kv_texts::g_TableHook = nullptr;
        return o;
    }
    // The event grid replaced by one of `rows` rows whose cells name themselves.
    static void UseEventGridOf(int rows) {
        kiv::Value grid = B("ds_grid_create", {2, rows});
        for (int row = 1; row <= rows; ++row)
            for (int column = 0; column <= 1; ++column)
                B("ds_grid_set", {grid, column, row - 1, kiv::Value(Cell("evt", row, column).c_str())});
        SetGlobal(kv_global::LOC_evt, grid);
    }
    static void ExpectStatNames(QVObjectBase* o, int column) {
        for (int k = 0; k < 8; ++k) {
            kiv::Value v = kiv::Var(o, kStatNames[k]->id).get();
            EXPECT_NE(RValue_Kind(v.v), VALUE_ARRAY) << kStatNames[k]->name;
            EXPECT_EQ(Text(v), Cell("evt", 1145 + k, column)) << kStatNames[k]->name;
        }
    }
    // Every element of every array the table writes, as text.
    static std::vector<std::string> Everything(QVObjectBase* o) {
        std::vector<std::string> all = Snapshot(o, Golden());
        for (const VariableRef* v : kStatNames) all.push_back(std::string(v->name) + " " + Text(kiv::Var(o, v->id).get()));
        return all;
    }
};

// Over fixture grids: every array at its length, each element its row (the
// two shared rows, card 44's label at row 983, cards 127-130, 153-162 out of
// number order), the stat names plain texts; row 1005 reaches nothing; a
// second run writes the same.
TEST_F(EventTexts, TheTableWritesEveryArrayFromItsRows) {
    UseFixtureGrids(1174);
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    ExpectGolden(o, Golden(), 0, true);
    ExpectStatNames(o, 0);
    std::vector<std::string> first = Everything(o);
    ASSERT_EQ(first.size(), 1175u);
    for (const std::string& e : first) EXPECT_EQ(e.find(Cell("evt", 1005, 0)), std::string::npos) << e;
    EXPECT_EQ(Text(kiv::Var(o, kv_self::evt034.id)[7]), Text(kiv::Var(o, kv_self::evt035.id)[0]));
    EXPECT_EQ(Text(kiv::Var(o, kv_self::evt125.id)[4]), Text(kiv::Var(o, kv_self::evt126.id)[0]));
    Run(kiv_Script_translation_events, {}, o);
    EXPECT_EQ(Everything(o), first);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Language 1 takes the second column of every row, and a run after the
// language changed rewrites every element without growing an array.
TEST_F(EventTexts, LanguageOneTakesTheSecondColumnOfEveryRow) {
    UseFixtureGrids(1174);
    SetGlobal(kv_global::language, 1);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    ExpectGolden(o, Golden(), 1, true);
    ExpectStatNames(o, 1);
    SetGlobal(kv_global::language, 0);
    Run(kiv_Script_translation_events, {}, o);
    ExpectGolden(o, Golden(), 0, true);
    ExpectStatNames(o, 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// A grid of 1,004 rows: every element whose row lies past its end reads
// "undefined", which is cards 153-159 and 163-177 and the thirty labels; the
// rest read their rows, and the run raises nothing.
TEST_F(EventTexts, AShortGridLeavesOnlyTheRowsPastItsEndUndefined) {
    UseFixtureGrids(1174);
    UseEventGridOf(1004);
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    std::set<std::string> undefinedIn;
    for (const Array& a : Golden()) {
        kiv::Value value = kiv::Var(o, InstanceVariable(a.name)->id).get();
        ASSERT_EQ((size_t)LoopCall("array_length", {value.v}), a.elements.size()) << a.name;
        for (size_t i = 0; i < a.elements.size(); ++i) {
            const bool past = a.elements[i].parts[0].row > 1004;
            EXPECT_EQ(Text(value[(int32_t)i]), past ? "undefined" : Expected(a.elements[i], 0)) << a.name << "[" << i << "]";
            if (Text(value[(int32_t)i]) == "undefined") undefinedIn.insert(a.name);
        }
    }
    for (const VariableRef* v : kStatNames) {
        EXPECT_EQ(Text(kiv::Var(o, v->id).get()), "undefined") << v->name;
        undefinedIn.insert(v->name);
    }
    std::set<std::string> expected = {"evt_strength", "evt_dexterity", "evt_perception", "evt_knowledge", "evt_charisma",
                                      "evt_luck",     "evt_resolve",   "evt_climb",      "evt_anykey",    "evt_storage"};
    for (const VariableRef* v : kStatNames) expected.insert(v->name);
    for (int n = 153; n <= 177; ++n)
        if (n < 160 || n > 162) expected.insert("evt" + std::to_string(n));
    EXPECT_EQ(undefinedIn, expected);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The list holds the count of elements the table writes.
TEST(EventTextList, TheListHoldsEveryElementOnce) {
    size_t written = 0;
    std::set<int> rows;
    for (const Array& a : Golden()) {
        written += a.elements.size();
        for (const Element& e : a.elements) rows.insert(e.parts[0].row);
    }
    EXPECT_EQ((int)written, Golden().front().tableCount);
    EXPECT_EQ(Golden().size(), 187u);
    // Every row from 1 to 1174 but 1005, the stat names' included.
    for (int r = 1145; r <= 1152; ++r) rows.insert(r);
    EXPECT_EQ(rows.size(), 1173u);
    EXPECT_EQ(rows.count(1005), 0u);
    EXPECT_EQ(*rows.rbegin(), 1174);
    EXPECT_EQ(Layouts().size(), 177u);
    for (const auto& [name, roles] : Layouts()) {
        auto a = std::find_if(Golden().begin(), Golden().end(), [&](const Array& g) { return g.name == name; });
        ASSERT_NE(a, Golden().end()) << name;
        EXPECT_EQ(roles.size(), a->elements.size()) << name;
    }
}

// The game's own English, as the booted game's text object holds it: every
// row written; titles unique (the codex lists them, and the screens tell a
// card by its title), no longer than the codex shows, with no "#" (the run
// set-up joins titles with it) and no double quote; the closing labels
// distinct from one another and from every option label (the flow tells a
// closing press by the label); the labels of one option differ, and the one
// shown while the option is closed says why; the stat names single words.
TEST_F(EventTexts, TheEnglishTextsKeepTheRulesTheScreensRelyOn) {
    std::map<std::string, std::string> titles;
    std::set<std::string> labels;
    for (const auto& [name, roles] : Layouts()) {
        kiv::Value value = kiv::Var(transl_, InstanceVariable(name)->id).get();
        ASSERT_EQ((size_t)LoopCall("array_length", {value.v}), roles.size()) << name;
        std::map<char, std::set<std::string>> optionLabels;
        size_t optionLabelCount = 0;
        for (size_t i = 0; i < roles.size(); ++i) {
            std::string text = Text(value[(int32_t)i]);
            EXPECT_FALSE(text.empty()) << name << "[" << i << "]";
            EXPECT_EQ(text.find("[LOC_"), std::string::npos) << name << "[" << i << "] " << text;
            if (roles[i][0] == 'L') {
                labels.insert(text);
                optionLabels[roles[i][1]].insert(text);
                ++optionLabelCount;
            }
        }
        size_t distinct = 0;
        for (const auto& [option, texts] : optionLabels) distinct += texts.size();
        EXPECT_EQ(distinct, optionLabelCount) << name << ": two labels of one option read alike";
        // The label of an option shown closed says, in brackets, what would
        // open it. Card 6's second label still acts, and card 99's is the
        // label of an option already taken.
        if (name != "evt006" && name != "evt099")
            for (size_t i = 0; i < roles.size(); ++i) {
                if (roles[i][0] != 'L' || roles[i].back() != '*') continue;
                size_t first = std::find(roles.begin(), roles.end(), roles[i].substr(0, roles[i].size() - 1)) - roles.begin();
                size_t closed = name == "evt135" ? 4 : kClosedFirst.count(name) ? first : i;
                std::string text = Text(value[(int32_t)closed]);
                EXPECT_TRUE(text.front() == '(' && text.back() == ')') << name << "[" << closed << "] " << text;
            }
        std::string title = Text(value[0]);
        EXPECT_LE(title.size(), 21u) << name << " " << title;
        EXPECT_EQ(title.find_first_of("#\"\r\n"), std::string::npos) << name << " " << title;
        auto [at, fresh] = titles.emplace(title, name);
        EXPECT_TRUE(fresh) << name << " has the title of " << at->second << ": " << title;
    }
    std::vector<std::string> closing;
    kiv::Value resolve = kiv::Var(transl_, kv_self::evt_resolve.id).get();
    for (int k = 0; k < 7; ++k) closing.push_back(Text(resolve[k]));
    closing.push_back(Text(kiv::Var(transl_, kv_self::evt_climb.id)[0]));
    EXPECT_EQ(std::set<std::string>(closing.begin(), closing.end()).size(), closing.size());
    for (const std::string& c : closing) {
        EXPECT_FALSE(c.empty());
        EXPECT_EQ(labels.count(c), 0u) << c << " is also an option's label";
    }
    for (const VariableRef* v : kStatNames) {
        std::string name = Text(kiv::Var(transl_, v->id).get());
        EXPECT_FALSE(name.empty()) << v->name;
        EXPECT_EQ(name.find_first_of(" \t\r\n#"), std::string::npos) << v->name << " " << name;
    }
    for (const Array& a : Golden())
        if (a.name.rfind("evt_", 0) == 0)
            for (size_t i = 0; i < a.elements.size(); ++i) {
                std::string text = Text(kiv::Var(transl_, InstanceVariable(a.name)->id)[(int32_t)i]);
                EXPECT_FALSE(text.empty()) << a.name << "[" << i << "]";
                EXPECT_EQ(text.find("[LOC_"), std::string::npos) << a.name << "[" << i << "] " << text;
            }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

class EventTextsOnTheCard : public EventCardPicture {};

// The city docks dealt by the walk into a place and drawn: its title, scene
// and three labels are our rows 338-342, on the picture and in the card.
TEST_F(EventTextsOnTheCard, TheCityDocksShowOurTitleAndLabels) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::challenge, 0);
    Make(kv_object::o_newgod, 512, 0);
    DealFromDowntown(kv_object::evt_047_citydocks);
    ASSERT_EQ(Count(kv_object::evt_047_citydocks), 1);
    QVObjectBase* card = FirstInstance(kv_object::evt_047_citydocks);
    auto row = [&](int r) { return Text(Run(kiv_Script_scrScript, {r, Global(kv_global::LOC_evt)})); };
    EXPECT_EQ(row(338), "CITY DOCKS");
    EXPECT_EQ(Text(V(card, kv_self::event_name)), row(338));
    EXPECT_EQ(Text(V(card, kv_self::event_flavor)), row(339));
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(Text(V(card, kv_self::event)[k][0]), row(339 + k)) << "option " << k;
    RunFrames(120);
    // A label wraps onto two lines of its button: its first two words are
    // on the first.
    auto head = [](const std::string& label) { return label.substr(0, label.find(' ', label.find(' ') + 1)); };
    std::vector<uint32_t> open =
        Picture("test_eventtexts_citydocks", card, {row(338), head(row(340)), head(row(341)), head(row(342))});
    ASSERT_FALSE(open.empty());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

}  // namespace texttables_events_test
