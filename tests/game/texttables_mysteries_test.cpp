// The mystery and town-status text tables: every array they write, element
// by element, over fixture grids whose every cell names itself (the holes,
// the empty literals, the writes out of index order, the rows no entry
// reads); the language switch, under which the train mystery's English stays
// as written; short grids; the eels' pronoun, the one random draw of a fill;
// and the rules the game's own English keeps for the screens that find a
// mystery or a town status by its name.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "TextTableGolden.h"

namespace texttables_mysteries_test {

namespace {

using namespace text_golden;

// The arrays, as the list form of TextTableGolden.h gives them. G0 to G3 are
// the eels' four pronoun entries, whose rows follow the word drawn.
const char* const kGolden = R"(
[translation_townstatus 47]
trnsl_statusstir = perk:315
trnsl_townstatus = perk:316-360
trnsl_townstatus_extra = perk:361
[translation_mystery01 881]
trn_mystery01_name = mys:1
trn_mystery01_intro = mys:2-3
trn_mystery01_gossip = mys:4
trn_mystery01_sidequest = mys:5-7
trn_mystery01_location = mys:8
trn_mystery01_book = mys:9 ; 10 ; "" ; 11 ; "" ; 12 ; "" ; 13 ; 14 ; 15 ; "" ; 16 ; 17 ; 18 ; "" ; 19
trn_mystery01_end_normal = mys:20-54
trn_mystery02_name = mys:60
trn_mystery02_intro = mys:61-63
trn_mystery02_gossip = mys:64
trn_mystery02_sidequest = mys:65-67
trn_mystery02_location = mys:68
trn_mystery02_book = "" ; mys:69 ; 70 ; 71 ; 72 ; "" ; "" ; 73 ; "" ; 74 ; "" ; 75 ; "" ; 76 ; "" ; 77
trn_mystery02_ending = mys:78-85
trn_mystery02_outro = mys:86-89
trn_mystery02_endings = mys:90-92
trn_mystery03_name = mys:93
trn_mystery03_intro = mys:94
trn_mystery03_gossip = mys:95
trn_mystery03_sidequest = mys:96-98
trn_mystery03_location = mys:99
trn_mystery03_book = mys:100 ; 101 ; "" ; 102 ; "" ; 103 ; "" ; 104 ; "" ; 105 ; "" ; 106 ; "" ; 107 ; "" ; 108
trn_mystery03_ending = mys:109-118
trn_mystery03_endings = mys:119-120
trn_mystery04_name = mys:121
trn_mystery04_intro = mys:122-123
trn_mystery04_gossip = mys:124
trn_mystery04_sidequest = mys:125-127
trn_mystery04_location = mys:128
trn_mystery04_book = mys:129-137
trn_mystery04_ending = mys:138-148
trn_mystery04_endings = mys:149-150
trn_mystery05_name = mys:151
trn_mystery05_intro = mys:152
trn_mystery05_gossip = mys:153
trn_mystery05_sidequest = mys:154-156
trn_mystery05_location = mys:157
trn_mystery05_book = mys:158 ; 159 ; "" ; 160 ; 161 ; 162 ; "" ; 163 ; "" ; 164 ; "" ; 165 ; "" ; 166 ; "" ; 167
trn_mystery05_ending = mys:168-189
trn_mystery05_endings = mys:190-192
trn_mystery06_name = mys:193
trn_mystery06_intro = mys:194-196
trn_mystery06_gossip = mys:197
trn_mystery06_sidequest = mys:198-201
trn_mystery06_location = mys:202
trn_mystery06_book = mys:203-210
trn_mystery06_end_normal = mys:211-227
trn_mystery06_endings = mys:228-230
trn_mystery07_name = mys:231
trn_mystery07_intro = mys:232-234
trnsl_mystery07 = mys:235 ; 236 ; 0*3 ; 240 ; 241 ; 242 ; 0 ; 244 ; 0 ; 246 ; 247
trn_mystery07 = 0*2 ; mys:237 ; 238 ; 239 ; 0*3 ; 243 ; 0 ; 245 ; 0*2 ; mys:248-257 ; ui:12 ; mys:258-281
trn_mystery07_endings = mys:282-285
trn_mystery08_name = mys:286
trn_mystery08_intro = mys:287-288
trn_mystery08_sidequest = "" ; "" ; ""
mystery08 = 0 ; mys:289-292 ; 0*2 ; mys:294-321
mystery08_end = mys:322-328
trn_mystery08_endings = mys:329-330
trn_mystery09_name = mys:331
trn_mystery09_intro = mys:332-334
trn_mystery09_sidequest = mys:335-337
trn_mystery09_gossip = mys:338
trn_mystery09 = 0*4 ; mys:339 ; 340 ; 0 ; 343 ; 344 ; 341 ; 342 ; mys:345-355
trn_mystery09_book = mys:356-368
trn_mystery09_endings = mys:369-370
trn_mystery10_name = mys:371
trn_mystery10 = 0 ; mys:372-376 ; 0 ; 379 ; 380 ; 377 ; 378 ; mys:381-392 ; 0*2 ; mys:393 ; 0 ; mys:394-434 ; 0 ; mys:436-450
trn_mystery10_intro = mys:451-455 ; 0 ; mys:456-467 ; "" ; "" ; ""
trn_mystery10_endings = mys:468-470
trn_mystery11_name = mys:471
trn_mystery11_intro = mys:472-474
trn_mystery11 = mys:475-522
trn_mystery11_evt = mys:523-529
trn_mystery11_end = mys:530-543
trn_mystery11_endings = mys:544-546
trn_mystery12_name = mys:547
trn_mystery12_intro = mys:548 ; G0
trn_mystery12_sidequest = mys:561-563
trn_mystery12_location = mys:564
trn_mystery12_house = mys:565-574 ; G1 ; mys:575-576
trn_mystery12_endcrawl = mys:577-579
trn_mystery12_end = mys:580-588
trn_mystery12_book = mys:589-593 ; G2 ; mys:594-601 ; G3 ; mys:602-603
trn_mystery12_endings = mys:604-606
trn_mystery15_name = mys:607
trn_mystery15_intro = mys:608-610
trn_mystery15_sidequest = mys:611-613
trn_mystery15_location = mys:614
trn_mystery15_progress = mys:615 ; 616 ; "" ; 617 ; "" ; 618 ; 619 ; 620 ; "" ; 621 ; 622 ; 623 ; "" ; 624 ; "" ; 625
trn_mystery15_ending = mys:626-637
trn_mystery15_endings = mys:638-640
trn_mystery18_name = mys:641
trn_mystery18_intro = mys:642-644
trn_mystery18 = mys:645-681 ; 0 ; mys:683-747
trn_mystery18_end = mys:748-759
trn_mystery18_endings = mys:760-762
trn_mystery19_name = mys:763
trn_mystery19_intro = mys:764-765
trn_mystery19_gossip = mys:766
trn_mystery19_sidequest = mys:767-769
trn_mystery19_location = mys:770
trn_mystery19_book = mys:771-778
trn_mystery19 = mys:779-790
trn_mystery19_endings = mys:791-794
trn_mystery20_name = mys:795
trn_mystery20_intro = mys:796-799
trn_mystery20_gossip = mys:800
trn_mystery20_sidequest = mys:801-803
trn_mystery20_sub = mys:804
trn_mystery20_location = mys:805
trn_mystery20_book = mys:806-825
trn_mystery20_end_normal = mys:826-857
trn_mystery20_endings = mys:858-860
[translation_mystery17 50]
trnsl_mystery22 = go:14-17 ; 28 ; 29 ; go:31-41
trnsl_mystery22_book = go:18-27
trnsl_mystery22_location = go:30
trn_mystery21_name = yon:12
trn_mystery21_evt = yon:65-82
trn_mystery21 = yon:83-85
[translation_mysteries 142]
trn_mysterygeneric = mys:861
trn_mysteryendless_name = mys:862
trn_mysteryendless_intro = mys:863-864
trn_mystery13_name = ni:1
trn_mystery13_intro = ni:2-3
trn_mystery13_sidequest = ni:4-6
trn_mystery13_location = ni:7
trn_mystery13_end = ni:8-18
trn_mystery13_book = ni:19-28
trn_mystery13_endings = ni:29-31
trn_mystery14_name = ni:32
trn_mystery14_intro = ni:33-34
trn_mystery14_sidequest = ni:35
trn_mystery14_location = ni:38
trn_mystery14_event = ni:39 ; ni:56-70
trn_mystery14_book = ni:40-55
trn_mystery14_ending = ni:71-81
trn_mystery14_endings = ni:82-84
trn_mystery16_name = ni:85
trn_mystery16_intro = ni:86-88
trn_mystery16_map = ni:89-137
trn_mystery16_endings = ni:138-140
)";

// The word drawn, by the generator's position (choose of seven words), and
// the group of rows each word takes: 549 + 4g + e.
const char* const kWords[7] = {"she", "she", "she", "she", "they", "they", "he"};
int GroupOf(const std::string& word) { return word == "she" ? 0 : word == "he" ? 1 : 2; }

std::vector<Array> Golden(int group) {
    std::string list = kGolden;
    for (int e = 0; e < 4; ++e) {
        const std::string mark = "G" + std::to_string(e);
        list.replace(list.find(mark), mark.size(), "mys:" + std::to_string(549 + 4 * group + e));
    }
    return Parse(list.c_str());
}

// The train mystery's literal arrays and their lengths.
const std::vector<std::pair<const VariableRef*, int>> kTrainArrays = {
    {&kv_self::trn_mystery17_name, 1}, {&kv_self::trn_mystery17_intro, 4}, {&kv_self::trn_mystery17_gossip, 1},
    {&kv_self::evtq17_01, 8},          {&kv_self::evtq17_02, 11}};

const std::set<std::string> kTables = {"translation_townstatus", "translation_mysteries", "translation_mystery01",
                                       "translation_mystery17"};

class MysteryTextTables : public GoldenTexts {
protected:
    // A fresh text object whose creation runs the driver with these tables
    // alone.
    QVObjectBase* FreshTextObject() {
        kv_texts::g_TableHook = [](const char* name, QVObjectBase*) { return kTables.count(name) == 0; };
        QVObjectBase* o = Make(kv_object::_transl, 0, 0);
        kv_texts::g_TableHook = nullptr;
        return o;
    }
    static void Fill(QVObjectBase* o) {
        Run(kiv_Script_translation_townstatus, {}, o);
        Run(kiv_Script_translation_mysteries, {}, o);
    }
    static std::string Word() { return Text(Global(kv_global::kana_gender)); }
    static int Group() { return GroupOf(Word()); }
    // One grid replaced by one of `rows` rows whose cells name themselves.
    static void UseShortGrid(const std::string& shortName, int rows) {
        kiv::Value grid = B("ds_grid_create", {2, rows});
        for (int row = 1; row <= rows; ++row)
            for (int column = 0; column <= 1; ++column)
                B("ds_grid_set", {grid, column, row - 1, kiv::Value(Cell(shortName, row, column).c_str())});
        SetGlobal(*Grids().at(shortName), grid);
    }
    static std::string At(QVObjectBase* o, const VariableRef& a, int i) { return Text(kiv::Var(o, a.id)[i]); }
    // The train mystery's texts, element by element.
    static std::vector<std::string> TrainTexts(QVObjectBase* o) {
        std::vector<std::string> out;
        for (const auto& [array, n] : kTrainArrays) {
            kiv::Value value = kiv::Var(o, array->id).get();
            EXPECT_EQ(LoopCall("array_length", {value.v}), n) << array->name;
            for (int i = 0; i < n; ++i) {
                EXPECT_TRUE(value[i].isString()) << array->name << "[" << i << "]";
                out.push_back(Text(value[i]));
            }
        }
        return out;
    }
    // A seed whose first draw of choose over seven values is `position`.
    static int SeedFor(int position) {
        for (int seed = 1; seed < 2000; ++seed) {
            B("random_set_seed", {seed});
            if (B("choose", {0, 1, 2, 3, 4, 5, 6}).real() == position) return seed;
        }
        ADD_FAILURE() << "no seed draws " << position;
        return 1;
    }
};

// Over fixture grids: every array at its length, each element its row or
// its literal "" or the number 0; the rows no entry reads reach nothing; a
// second fill writes the same but for the pronoun group it draws.
TEST_F(MysteryTextTables, TheTablesWriteEveryArrayFromItsRows) {
    UseFixtureGrids(900);
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    const int group = Group();
    ExpectGolden(o, Golden(group), 0, true);
    std::vector<std::string> first = Snapshot(o, Golden(group));
    std::vector<std::string> unread;
    for (int r : {55, 56, 57, 58, 59, 293, 435, 682}) unread.push_back(Cell("mys", r, 0));
    for (int r : {36, 37}) unread.push_back(Cell("ni", r, 0));
    for (const std::string& e : first)
        for (const std::string& cell : unread) EXPECT_EQ(e.find(cell), std::string::npos) << e;
    // The pronoun rows of the two other words are nowhere.
    for (int g = 0; g < 3; ++g)
        for (int e = 0; e < 4 && g != group; ++e)
            for (const std::string& text : first) EXPECT_EQ(text.find(Cell("mys", 549 + 4 * g + e, 0)), std::string::npos);
    Fill(o);
    ExpectGolden(o, Golden(Group()), 0, true);
    if (Group() == group) { EXPECT_EQ(Snapshot(o, Golden(group)), first); }
    TrainTexts(o);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The list holds each table's count of grid entries, and every row of the
// mystery grid from 1 to 864 but 55-59, 293, 435 and 682 once (the pronoun
// rows once in each group); the second grid's rows 1 to 140 but 36 and 37.
TEST(MysteryTextList, EachRowIsReadOnceAndEachTableWritesWhatItCounts) {
    std::map<std::string, int> written, expected;
    std::map<std::string, std::multiset<int>> rows;
    for (int g = 0; g < 3; ++g)
        for (const Array& a : Golden(g)) {
            expected[a.table] = a.tableCount;
            for (const Element& e : a.elements) {
                if (e.hole) continue;
                if (g == 0) written[a.table] += 1;
                if (e.parts[0].grid.empty()) continue;
                const int r = e.parts[0].row;
                const bool pronoun = e.parts[0].grid == "mys" && r >= 549 && r <= 560;
                if (g == 0 || pronoun) rows[e.parts[0].grid].insert(r);
            }
        }
    EXPECT_EQ(written, expected);
    std::multiset<int> mys;
    for (int r = 1; r <= 864; ++r)
        if ((r < 55 || r > 59) && r != 293 && r != 435 && r != 682) mys.insert(r);
    EXPECT_EQ(rows["mys"], mys);
    std::multiset<int> ni;
    for (int r = 1; r <= 140; ++r)
        if (r != 36 && r != 37) ni.insert(r);
    EXPECT_EQ(rows["ni"], ni);
    EXPECT_EQ(rows["ui"], std::multiset<int>{12});
    EXPECT_EQ(rows["perk"].size(), 47u);
    EXPECT_EQ(rows["go"].size(), 28u);
    EXPECT_EQ(rows["yon"].size(), 22u);
}

// Language 1 takes the second column of every grid entry; the empty
// literals stay empty and the train mystery's English is the same in both
// languages, byte for byte.
TEST_F(MysteryTextTables, LanguageOneTakesTheSecondColumnAndTheTrainMysteryKeepsItsEnglish) {
    UseFixtureGrids(900);
    SetGlobal(kv_global::language, 1);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    ExpectGolden(o, Golden(Group()), 1, true);
    const std::vector<std::string> japanese = TrainTexts(o);
    SetGlobal(kv_global::language, 0);
    Fill(o);
    ExpectGolden(o, Golden(Group()), 0, true);
    EXPECT_EQ(TrainTexts(o), japanese);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The train mystery's literals: the quoted ones byte for byte, the rest at
// their lengths and in their line form (CR LF, one TAB after each break,
// an empty line between paragraphs), every result closed by its reward
// line; the intro pages break with "#", kept as written.
TEST_F(MysteryTextTables, TheTrainMysterysLiteralsKeepTheirTextsLengthsAndLineForm) {
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    const std::string title = "TRAGIC TALE OF A TRAINWAY TABLET";
    EXPECT_EQ(At(o, kv_self::trn_mystery17_name, 0), title);
    EXPECT_EQ(At(o, kv_self::trn_mystery17_gossip, 0), "DUMPSTER\r\n\tDIVE");
    const std::vector<std::pair<int, std::string>> quoted = {
        {0, "TRAIN STATION"}, {2, "take your bag"}, {3, "grab train compartment's\r\n\tfirst aid kit"}, {4, "ask for a company"}};
    for (const auto& [i, text] : quoted) EXPECT_EQ(At(o, kv_self::evtq17_01, i), text) << i;
    const std::vector<std::pair<int, std::string>> quoted2 = {{0, "PATH TO THE VILLAGE"},
                                                              {2, "try to overpower them"},
                                                              {3, "outrun them"},
                                                              {4, "throw a rock,\r\n\taiming for their heads"}};
    for (const auto& [i, text] : quoted2) EXPECT_EQ(At(o, kv_self::evtq17_02, i), text) << i;
    const size_t pages[4] = {317, 213, 197, 264};
    for (int k = 0; k < 4; ++k) {
        const std::string page = At(o, kv_self::trn_mystery17_intro, k);
        EXPECT_EQ(page.size(), pages[k]) << k;
        EXPECT_NE(page.find('#'), std::string::npos) << k;
        EXPECT_EQ(page.find('\n'), k == 0 ? title.size() + 1 : std::string::npos) << k;
        if (k == 1 || k == 3) { EXPECT_LT(page.find("<<"), page.find(">>")) << k; }
    }
    EXPECT_EQ(At(o, kv_self::trn_mystery17_intro, 0).substr(0, title.size() + 5), title + "\r\n\r\n\t");
    // Scenes and results: (array, index, length, lines, first line, last line).
    struct Shape {
        const VariableRef* array;
        int index;
        size_t length;
        size_t lines;
        std::string first, last;
    };
    const Shape shapes[] = {
        {&kv_self::evtq17_01, 1, 215, 7, "", ""},
        {&kv_self::evtq17_02, 1, 224, 8, "", ""},
        {&kv_self::evtq17_01, 5, 69, 0, "", "(+ITEM)"},
        {&kv_self::evtq17_01, 6, 104, 0, "", "(+ITEM)"},
        {&kv_self::evtq17_01, 7, 74, 0, "", "(+ALLY)"},
        {&kv_self::evtq17_02, 5, 270, 0, "(strength check: success)", "(+5 EXPERIENCE)"},
        {&kv_self::evtq17_02, 6, 281, 0, "(strength check: failure)", "(+INJURY)"},
        {&kv_self::evtq17_02, 7, 201, 0, "(dexterity check: success)", "(+5 EXPERIENCE)"},
        {&kv_self::evtq17_02, 8, 354, 0, "(dexterity check: failure)", "(+INJURY)"},
        {&kv_self::evtq17_02, 9, 332, 0, "(perception check: success)", "(+5 EXPERIENCE)"},
        {&kv_self::evtq17_02, 10, 351, 0, "(perception check: failure)", "(+INJURY)"},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(std::string(s.array->name) + "[" + std::to_string(s.index) + "]");
        const std::string text = At(o, *s.array, s.index);
        EXPECT_EQ(text.size(), s.length);
        std::vector<std::string> lines;
        for (size_t at = 0;;) {
            size_t end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end + 2;
        }
        if (s.lines) { EXPECT_EQ(lines.size(), s.lines); }
        for (size_t i = 1; i < lines.size(); ++i)
            if (!lines[i].empty()) { EXPECT_TRUE(lines[i][0] == '\t' && lines[i][1] != '\t') << i << " " << lines[i]; }
        if (!s.first.empty()) { EXPECT_EQ(lines.front(), s.first); }
        if (!s.last.empty()) { EXPECT_EQ(lines.back(), "\t" + s.last); }
        EXPECT_EQ(text.find("\r\n\r\n\r\n"), std::string::npos);
        EXPECT_EQ(text.find('#'), std::string::npos);
    }
    for (const std::string& text : TrainTexts(o))
        for (unsigned char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || c == '\t' || (c >= 32 && c < 127)) << text;
}

// The second grid cut at 120 rows leaves "undefined" in the vanished
// classmate's map from index 32 on and in its three ending names; the fourth
// cut at 80 rows in the locked apartment's last two card texts and its three
// other texts. Every other entry holds its own row, none shifted.
TEST_F(MysteryTextTables, ShortGridsLeaveOnlyTheRowsPastTheirEndsUndefined) {
    UseFixtureGrids(900);
    UseShortGrid("ni", 120);
    UseShortGrid("yon", 80);
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    std::map<std::string, std::set<int>> undefinedAt;
    for (const Array& a : Golden(Group())) {
        kiv::Value value = kiv::Var(o, InstanceVariable(a.name)->id).get();
        ASSERT_EQ((size_t)LoopCall("array_length", {value.v}), a.elements.size()) << a.name;
        for (size_t i = 0; i < a.elements.size(); ++i) {
            const Element& e = a.elements[i];
            if (e.hole) continue;
            const std::string text = Text(value[(int32_t)i]);
            if (text == "undefined") undefinedAt[a.name].insert((int)i);
            else EXPECT_EQ(text, Expected(e, 0)) << a.name << "[" << i << "]";
        }
    }
    std::set<int> map;
    for (int i = 32; i <= 48; ++i) map.insert(i);
    const std::map<std::string, std::set<int>> expected = {{"trn_mystery16_map", map},
                                                           {"trn_mystery16_endings", {0, 1, 2}},
                                                           {"trn_mystery21_evt", {16, 17}},
                                                           {"trn_mystery21", {0, 1, 2}}};
    EXPECT_EQ(undefinedAt, expected);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The eels' pronoun: the generator's positions 0-3 give "she" and rows
// 549-552, 4-5 "they" and 557-560, 6 "he" and 553-556, in the intro's page
// 1, the apartment's stab caption and the book's entries 5 and 14. A fill
// takes exactly one value from the generator; a later fill that draws
// another word changes those four entries and nothing else.
TEST_F(MysteryTextTables, EachFillDrawsThePronounOnceAndItPicksTheRowsOfItsGroup) {
    UseFixtureGrids(900);
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    std::map<int, std::vector<std::string>> byPosition;
    for (int position = 0; position < 7; ++position) {
        SCOPED_TRACE(position);
        const int seed = SeedFor(position);
        B("random_set_seed", {seed});
        B("choose", {0, 1, 2, 3, 4, 5, 6});
        const double afterOneDraw = B("irandom", {1000000}).real();
        B("random_set_seed", {seed});
        Fill(o);
        EXPECT_EQ(B("irandom", {1000000}).real(), afterOneDraw);
        EXPECT_EQ(Word(), kWords[position]);
        const int g = GroupOf(kWords[position]);
        EXPECT_EQ(At(o, kv_self::trn_mystery12_intro, 1), Cell("mys", 549 + 4 * g, 0));
        EXPECT_EQ(At(o, kv_self::trn_mystery12_house, 10), Cell("mys", 550 + 4 * g, 0));
        EXPECT_EQ(At(o, kv_self::trn_mystery12_book, 5), Cell("mys", 551 + 4 * g, 0));
        EXPECT_EQ(At(o, kv_self::trn_mystery12_book, 14), Cell("mys", 552 + 4 * g, 0));
        ExpectGolden(o, Golden(g), 0, true);
        byPosition[position] = Snapshot(o, Golden(0));
    }
    // "she" then "he": exactly the four entries differ.
    std::set<std::string> changed;
    const std::vector<std::string>& she = byPosition[0];
    const std::vector<std::string>& he = byPosition[6];
    ASSERT_EQ(she.size(), he.size());
    for (size_t i = 0; i < she.size(); ++i)
        if (she[i] != he[i]) changed.insert(she[i].substr(0, she[i].find(' ')));
    EXPECT_EQ(changed, (std::set<std::string>{"trn_mystery12_intro[1]", "trn_mystery12_house[10]", "trn_mystery12_book[5]",
                                              "trn_mystery12_book[14]"}));
    EXPECT_EQ(byPosition[4], byPosition[5]);
    EXPECT_EQ(byPosition[0], byPosition[3]);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The words of a text, lower case.
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::string w;
    for (char c : text + " ") {
        if (std::isalpha((unsigned char)c)) w += (char)std::tolower((unsigned char)c);
        else if (!w.empty()) words.insert(w), w.clear();
    }
    return words;
}

// The game's own English, as the booted game's text object holds it: every
// row these tables read is written (no placeholder) and no entry but the
// literal ""s is empty; the mysteries' titles are unique (the board and the
// event options find a mystery by its title) and the town statuses' names
// too; neither holds a double quote, a "#" or a line break (the run's save
// file writes them as they are); the vigil's action labels tell the states
// apart; each pronoun group reads with its own pronoun only.
TEST_F(MysteryTextTables, TheShippedTextsAreWrittenAndTheNamesTellThemselvesApart) {
    for (int g = 0; g < 3; ++g)
        for (int e = 0; e < 4; ++e) {
            const std::string text = Text(Run(kiv_Script_scrScript, {549 + 4 * g + e, Global(kv_global::LOC_mys)}));
            EXPECT_EQ(text.find("[LOC_"), std::string::npos) << text;
            const std::set<std::string> words = Words(text);
            const std::vector<std::vector<std::string>> foreign = {
                {"he", "him", "his", "they", "them", "their"}, {"she", "her", "hers", "they", "them", "their"},
                {"she", "her", "hers", "he", "him", "his"}};
            for (const std::string& w : foreign[g]) EXPECT_EQ(words.count(w), 0u) << "group " << g << ": " << text;
        }
    for (int r = 55; r <= 59; ++r)
        EXPECT_EQ(Text(Run(kiv_Script_scrScript, {r, Global(kv_global::LOC_mys)})).find("[LOC_"), std::string::npos) << r;
    for (const Array& a : Golden(Group())) {
        kiv::Value value = kiv::Var(transl_, InstanceVariable(a.name)->id).get();
        ASSERT_EQ(RValue_Kind(value.v), VALUE_ARRAY) << a.name;
        for (size_t i = 0; i < a.elements.size(); ++i) {
            if (a.elements[i].hole) continue;
            const std::string text = Text(value[(int32_t)i]);
            EXPECT_EQ(text.find("[LOC_"), std::string::npos) << a.name << "[" << i << "] " << text;
            EXPECT_NE(text, "undefined") << a.name << "[" << i << "]";
            if (!Expected(a.elements[i], 0).empty()) { EXPECT_FALSE(text.empty()) << a.name << "[" << i << "]"; }
        }
    }
    std::vector<std::string> titles;
    for (int m = 1; m <= 20; ++m) {
        char name[32];
        std::snprintf(name, sizeof name, "trn_mystery%02d_name", m);
        titles.push_back(At(transl_, *InstanceVariable(name), 0));
    }
    titles.push_back(At(transl_, kv_self::trn_mystery21_name, 0));
    titles.push_back(At(transl_, kv_self::trnsl_mystery22, 0));
    titles.push_back(At(transl_, kv_self::trn_mysteryendless_name, 0));
    std::vector<std::string> statuses;
    for (int n = 1; n <= 15; ++n) statuses.push_back(At(transl_, kv_self::trnsl_townstatus, 3 * (n - 1)));
    for (const auto* names : {&titles, &statuses}) {
        EXPECT_EQ(std::set<std::string>(names->begin(), names->end()).size(), names->size());
        for (const std::string& name : *names) {
            EXPECT_FALSE(name.empty());
            EXPECT_EQ(name.find_first_of("\"#\r\n"), std::string::npos) << name;
        }
    }
    std::vector<std::string> labels;
    for (int i = 0; i <= 36; ++i)
        if (i <= 10 || i >= 28) labels.push_back(At(transl_, kv_self::trn_mystery18, i));
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The map's last stage names the solution's place under "< SOLUTION >",
// centred at x 223 on one line in font 2 on the plate that starts at x 141:
// every mystery's place fits that plate with its outline, in either font the
// title menu's font switch gives it, rather than running off its left edge
// over the dark frame.
TEST_F(MysteryTextTables, EverySolutionPlaceFitsTheMapsSolutionPlate) {
    const VariableRef* const places[] = {&kv_self::trn_mystery01_location, &kv_self::trn_mystery02_location,
                                         &kv_self::trn_mystery03_location, &kv_self::trn_mystery04_location,
                                         &kv_self::trn_mystery05_location, &kv_self::trn_mystery06_location,
                                         &kv_self::trn_mystery12_location, &kv_self::trn_mystery13_location,
                                         &kv_self::trn_mystery14_location, &kv_self::trn_mystery15_location,
                                         &kv_self::trn_mystery19_location, &kv_self::trn_mystery20_location};
    for (bool fontSwitch : {true, false}) {
        SetGlobal(kv_global::vuzad_test, fontSwitch);
        Run(kiv_Script_text_init, {2, 0, 1, 1});
        for (const VariableRef* place : places) {
            const std::string name = At(transl_, *place, 0);
            EXPECT_FALSE(name.empty()) << place->name;
            EXPECT_LE(B("string_width", {name.c_str()}).real(), 2 * (223 - 141) - 2)
                << place->name << ": " << name << ", font switch " << fontSwitch;
        }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The neighbour's apartment writes the caption of the view button under the
// pointer in font 2 at x 7 on the plate under the buttons, which ends at
// x 91 in the main room: the captions of "bathroom", "bedroom", "run" and
// "back" fit it, rather than running on black past its end and under the
// room's description.
TEST_F(MysteryTextTables, TheApartmentsButtonCaptionsFitTheirPlate) {
    for (bool fontSwitch : {true, false}) {
        SetGlobal(kv_global::vuzad_test, fontSwitch);
        Run(kiv_Script_text_init, {2, 0, 0, 0});
        for (int entry : {0, 1, 2, 6}) {
            const std::string caption = At(transl_, kv_self::trn_mystery12_house, entry);
            EXPECT_FALSE(caption.empty()) << entry;
            EXPECT_LE(B("string_width", {caption.c_str()}).real(), 91 - 7 - 2)
                << entry << ": " << caption << ", font switch " << fontSwitch;
        }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

}  // namespace texttables_mysteries_test
