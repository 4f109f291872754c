// The ending, December, holiday and demo-edition text tables: every array
// the ending and December tables write over fixture grids whose every cell
// names itself, the shapes and literals of the holiday and demo tables, the
// language switch, the December table's one read of the status labels, the
// shipped English those tables read (no placeholder, the December card names
// apart from every other card's), the whispers the popup generator logs,
// and the reason ending played to its end-of-run screen.
#include <set>

#include "PictureGame.h"
#include "TextTableGolden.h"
#include "game/scripts/texttables/TextTable.h"

void kiv_Object_ending_reason_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace texttables_endings_test {

namespace {

using namespace text_golden;

// What the ending and December tables write, in the list form of
// TextTableGolden.h. The December table's element 7 of the seven old god
// arrays the old god table fills is checked on its own.
const char* const kGolden = R"(
[endings 101]
transl_endingtext = chl:26-59 ; ichi:95-97
trnsl_ending = chl:60-123
[december 124]
oldgod_endinga = 0*7 ; dec:8
oldgod_endingb = 0*7 ; dec:9
oldgod_endingc = 0*7 ; dec:10
trnsl_stat_wasitalladream = dec:11 ; perk:157+dec:12 ; dec:13 ; 0 ; ""
trnsl_hallucination = dec:14 ; perk:155+dec:15 ; dec:16
trnsl_flashbacks = dec:17 ; perk:155+dec:18 ; dec:19
trnsl_taintedviolin = dec:20 ; small:18+'###'+dec:21 ; dec:22 ; 0*7 ; dec:23 ; small:75+67
trnsl_holyglyphs = dec:24 ; spl:2+dec:25 ; spl:3+9
trnsl_december = dec:26 ; dec:52-77 ; dec:128-129
trn_evt181 = dec:27-32
trn_evt182 = dec:33-40
trn_evt183 = dec:41-49
trnsl_boxcutterbroken = dec:50-51
dec_onyx = dec:78
oldgod_endingd = 0*7 ; dec:79
oldgod_endinge = 0*7 ; dec:80
dec_achiev = dec:81-94
dec_misc = dec:95-109 ; dec:114-116 ; dec:120 ; san:22-25 ; dec:130-132 ; san:26
trnsl_funnymask = dec:110 ; small:17+'###'+dec:111 ; dec:112 ; 0*7 ; dec:113 ; small:84+75
)";

const std::vector<Array>& Golden() {
    static const std::vector<Array> golden = Parse(kGolden);
    return golden;
}

// Old god 7's texts, element 7 of the old god table's arrays: rows 1-7.
const VariableRef* const kGodSeven[] = {&kv_self::oldgod_introtext,   &kv_self::oldgod_textup,     &kv_self::oldgod_textdown,
                                        &kv_self::oldgod_screentitle, &kv_self::oldgod_screentext, &kv_self::oldgod_screenrule,
                                        &kv_self::oldgod_extra};

// The tables the fixture grids cannot feed (they read numbers from their
// rows, or grids the fixture leaves alone), left out of the driver's run.
const std::set<std::string> kLeftOut = {"translation_townstatus", "translation_mysteries", "translation_events",
                                        "translation_enemies",    "translation_items",     "translation_upgrade"};
bool LeaveOut(const char* name, QVObjectBase*) { return kLeftOut.count(name) > 0; }
bool LeaveOutWithStatuses(const char* name, QVObjectBase* self) {
    return LeaveOut(name, self) || std::string(name) == "translation_status";
}

// The literal tables' arrays, as the readers take them.
const VariableRef* const kLiteralArrays[] = {&kv_self::trnsl_holiday_rot,      &kv_self::trnsl_holiday_timewarp,
                                             &kv_self::trnsl_holiday_lostwallet, &kv_self::trnsl_holiday_cleansingritual,
                                             &kv_self::transl_tzo_mystery,     &kv_self::transl_tzo_mysinfo,
                                             &kv_self::transl_tzo,             &kv_self::transl_vek};

class EndingTextTables : public GoldenTexts {
protected:
    QVObjectBase* FreshTextObject(kv_texts::TableHook hook = LeaveOut) {
        kv_texts::g_TableHook = hook;
        QVObjectBase* o = Make(kv_object::_transl, 0, 0);
        kv_texts::g_TableHook = nullptr;
        return o;
    }
    void RunDriver(QVObjectBase* o) {
        kv_texts::g_TableHook = LeaveOut;
        Run(kiv_Script_translation_god, {}, o);
        kv_texts::g_TableHook = nullptr;
    }
    static kiv::Value Arr(QVObjectBase* o, const VariableRef& v) { return kiv::Var(o, v.id).get(); }
    static size_t Length(const kiv::Value& v) { return (size_t)LoopCall("array_length", {v.v}); }
    // Every element of the literal tables' arrays, rows cell by cell, as
    // texts ("#" before a number).
    static std::vector<std::string> Literals(QVObjectBase* o) {
        std::vector<std::string> out;
        auto text = [](const kiv::Value& v) { return (v.isReal() ? "#" : "") + Text(v); };
        for (const VariableRef* v : kLiteralArrays) {
            kiv::Value a = Arr(o, *v);
            for (size_t k = 0; k < Length(a); ++k) {
                kiv::Value e = a[(int32_t)k];
                if (RValue_Kind(e.v) != VALUE_ARRAY) {
                    out.push_back(std::string(v->name) + "[" + std::to_string(k) + "] " + text(e));
                    continue;
                }
                for (size_t c = 0; c < Length(e); ++c)
                    out.push_back(std::string(v->name) + "[" + std::to_string(k) + "][" + std::to_string(c) + "] " +
                                  text(e[(int32_t)c]));
            }
        }
        return out;
    }
    // The shapes of a row array: the length of each element, -1 for a plain text.
    static std::vector<int> Shape(QVObjectBase* o, const VariableRef& v) {
        std::vector<int> lengths;
        kiv::Value a = Arr(o, v);
        for (size_t k = 0; k < Length(a); ++k) {
            kiv::Value e = a[(int32_t)k];
            lengths.push_back(RValue_Kind(e.v) == VALUE_ARRAY ? (int)Length(e) : e.isString() ? -1 : -2);
        }
        return lengths;
    }
};

// Over fixture grids: every element the ending and December tables write,
// holes as zero, joins and the status label the December table reuses; god
// 7's texts at element 7 only; a second run writes the same and draws no
// random number.
TEST_F(EndingTextTables, TheEndingAndDecemberTablesWriteEveryElementAsListed) {
    UseFixtureGrids();
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    ExpectGolden(o, Golden(), 0, true);
    for (size_t k = 0; k < std::size(kGodSeven); ++k)
        EXPECT_EQ(Text(Arr(o, *kGodSeven[k])[7]), Cell("dec", (int)k + 1, 0)) << kGodSeven[k]->name;
    EXPECT_EQ(Text(Arr(o, kv_self::oldgod_introtext)[8]), "---U'ENOTH, THE DARK SILENT ONE---") << "god 8 is the old god table's";
    std::vector<std::string> first = Snapshot(o, Golden()), literals = Literals(o);
    B("random_set_seed", {91});
    double next = B("irandom", {100000}).real();
    B("random_set_seed", {91});
    RunDriver(o);
    EXPECT_EQ(B("irandom", {100000}).real(), next);
    EXPECT_EQ(Snapshot(o, Golden()), first);
    EXPECT_EQ(Literals(o), literals);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Language 1 takes every grid entry from the second column; the literal
// texts stay as they are, save the demo's five grid rows.
TEST_F(EndingTextTables, LanguageOneSwitchesEveryGridEntryAndNoLiteral) {
    UseFixtureGrids();
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    std::vector<std::string> english = Literals(o);
    SetGlobal(kv_global::language, 1);
    RunDriver(o);
    ExpectGolden(o, Golden(), 1, true);
    for (size_t k = 0; k < std::size(kGodSeven); ++k)
        EXPECT_EQ(Text(Arr(o, *kGodSeven[k])[7]), Cell("dec", (int)k + 1, 1)) << kGodSeven[k]->name;
    std::vector<std::string> japanese = Literals(o);
    ASSERT_EQ(japanese.size(), english.size());
    std::vector<std::string> changed;
    for (size_t i = 0; i < english.size(); ++i)
        if (english[i] != japanese[i]) changed.push_back(japanese[i]);
    const std::vector<std::string> grid = {
        "transl_vek[2] " + Cell("home", 211, 1), "transl_vek[5] " + Cell("home", 207, 1),
        "transl_vek[6] " + Cell("home", 208, 1), "transl_vek[7] " + Cell("home", 209, 1),
        "transl_vek[8] " + Cell("home", 210, 1)};
    EXPECT_EQ(changed, grid);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The holiday and demo tables' shapes, the ones the readers rely on, and
// the texts the game compares or the cards quote.
TEST_F(EndingTextTables, TheLiteralTablesKeepTheirShapesAndQuotedTexts) {
    UseFixtureGrids();
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Shape(o, kv_self::trnsl_holiday_rot), (std::vector<int>{1, 1, -1, -1, -1}));
    EXPECT_EQ(Shape(o, kv_self::trnsl_holiday_timewarp), (std::vector<int>{5, 5, 5, 5, 5}));
    EXPECT_EQ(Shape(o, kv_self::trnsl_holiday_lostwallet), (std::vector<int>{5, 1, 1, 1}));
    EXPECT_EQ(Shape(o, kv_self::trnsl_holiday_cleansingritual), (std::vector<int>{5, 5, 1}));
    EXPECT_EQ(Shape(o, kv_self::transl_tzo_mystery), (std::vector<int>{5, 5, 6, 5, 5}));
    EXPECT_EQ(Shape(o, kv_self::transl_tzo_mysinfo), (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(Shape(o, kv_self::transl_tzo), (std::vector<int>{5, 5, 5, 5}));
    EXPECT_EQ(Shape(o, kv_self::transl_vek), (std::vector<int>{5, 5, -1, 5, 5, -1, -1, -1, -1}));
    auto cell = [&](const VariableRef& v, int k, int c) { return Arr(o, v)[k][c]; };
    auto isZero = [](const kiv::Value& v) { return v.isReal() && v.real() == 0; };
    // Zero between the English and the Japanese column, and in mystery 2's
    // title row below its second copy; the intro pages' columns 1-3 empty.
    for (int k = 0; k < 5; ++k)
        for (int c = 1; c <= 3; ++c) {
            EXPECT_TRUE(isZero(cell(kv_self::trnsl_holiday_timewarp, k, c))) << k << " " << c;
            EXPECT_EQ(Text(cell(kv_self::trnsl_holiday_timewarp, k, 4)), "");
        }
    for (int c = 1; c <= 4; ++c) EXPECT_TRUE(isZero(cell(kv_self::transl_tzo_mystery, 2, c))) << c;
    EXPECT_EQ(Text(cell(kv_self::transl_tzo_mystery, 2, 5)), "FAR-OUT FABLE OF A FEAR FESTIVAL");
    for (int k : {3, 4})
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(Text(cell(kv_self::transl_tzo_mystery, k, c)), "") << k << " " << c;
    EXPECT_EQ(Text(cell(kv_self::transl_tzo_mysinfo, 2, 1)), Text(cell(kv_self::transl_tzo_mysinfo, 0, 0)));
    EXPECT_EQ(Text(Arr(o, kv_self::transl_vek)[2]), Cell("home", 211, 0));
    // The texts the readers compare, and the card texts as written.
    const struct {
        const VariableRef* v;
        int k, c;  // c -1: a plain element
        const char* text;
    } quoted[] = {
        {&kv_self::trnsl_holiday_rot, 0, 0, "ROT"},
        {&kv_self::trnsl_holiday_rot, 1, 0, "--INJURY (MAJOR)--\r\n\r\n\tblocks inventory slot A from use"},
        {&kv_self::trnsl_holiday_rot, 2, -1, "It doesn't hurt anymore'"},
        {&kv_self::trnsl_holiday_rot, 4, -1, "ROT makes holding anything impossible!"},
        {&kv_self::trnsl_holiday_timewarp, 0, 0, "TIME WARP"},
        {&kv_self::trnsl_holiday_timewarp, 1, 0, "--SPELL--\r\n\r\n\r\n\tlowers enemy's\r\n\tPOWER by 5\r\n\t[COST: 2% DOOM]"},
        {&kv_self::trnsl_holiday_timewarp, 2, 0, "[COMBAT][DEFENSIVE]"},
        {&kv_self::trnsl_holiday_timewarp, 3, 0, "You lower their POWER by 5!"},
        {&kv_self::trnsl_holiday_timewarp, 4, 0, "You can't set their POWER any lower."},
        {&kv_self::trnsl_holiday_lostwallet, 0, 0, "LOST WALLET"},
        {&kv_self::trnsl_holiday_lostwallet, 1, 0, "-- ITEM [trinket] --\r\n\r\n\t[discard]: gain\r\n\t0-3 FUNDS"},
        {&kv_self::trnsl_holiday_lostwallet, 2, 0, "'nice leather wallet'"},
        {&kv_self::trnsl_holiday_cleansingritual, 0, 0, "CLEANSING RITUAL"},
        {&kv_self::trnsl_holiday_cleansingritual, 0, 4, "浄化の儀式"},
        {&kv_self::trnsl_holiday_cleansingritual, 2, 0, "'it always takes more than that'"},
        {&kv_self::transl_tzo_mystery, 0, 0, "SPINE-CHILLING STORY OF SCHOOL SCISSORS"},
        {&kv_self::transl_tzo_mystery, 0, 4, "学校とハサミに関する恐怖"},
        {&kv_self::transl_tzo_mystery, 1, 0, "CHILLING CHRONICLE OF CRIMSON CAPE"},
        {&kv_self::transl_tzo_mystery, 2, 0, "FAR-OUT FABLE OF A FEAR FESTIVAL"},
        {&kv_self::transl_tzo, 1, 0, "PREVIOUS MYSTERY"},
        {&kv_self::transl_tzo, 1, 4, "前の謎へ"},
        {&kv_self::transl_tzo, 2, 0, "BEGIN DEMO"},
        {&kv_self::transl_tzo, 2, 4, "デモを開始"},
        {&kv_self::transl_tzo, 3, 0, "NEXT MYSTERY"},
        {&kv_self::transl_tzo, 3, 4, "次の謎へ"},
    };
    for (const auto& q : quoted) {
        kiv::Value e = q.c < 0 ? Arr(o, *q.v)[q.k] : cell(*q.v, q.k, q.c);
        EXPECT_EQ(Text(e), q.text) << q.v->name << "[" << q.k << "][" << q.c << "]";
    }
    // The credit lines name nothing of the texts a player sees elsewhere.
    EXPECT_FALSE(Text(Arr(o, kv_self::trnsl_holiday_rot)[3]).empty());
    EXPECT_FALSE(Text(cell(kv_self::trnsl_holiday_lostwallet, 3, 0)).empty());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The texts the tables lay out by role: lines joined with CR LF and a tab,
// the stated number of lines, the empty one where it stands, the demo
// blurbs in capitals.
TEST_F(EndingTextTables, TheDemoTextsKeepTheirLineLayout) {
    QVObjectBase* o = transl_;
    auto lines = [](const std::string& text) {
        std::vector<std::string> out(1);
        for (size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 3, "\r\n\t") == 0) {
                out.emplace_back();
                i += 2;
            } else {
                out.back() += text[i];
            }
        }
        return out;
    };
    const struct {
        const VariableRef* v;
        int k, c;
        size_t count;
        int empty;  // the empty line, from 0, or -1
        bool capitals;
    } layouts[] = {
        {&kv_self::transl_tzo_mysinfo, 0, 0, 6, 3, true},  {&kv_self::transl_tzo_mysinfo, 0, 4, 5, 2, false},
        {&kv_self::transl_tzo_mysinfo, 1, 0, 6, 3, true},  {&kv_self::transl_tzo_mysinfo, 2, 0, 7, 4, true},
        {&kv_self::transl_tzo_mystery, 3, 0, 9, 2, true},  {&kv_self::transl_tzo_mystery, 3, 4, 6, 1, false},
        {&kv_self::transl_tzo_mystery, 4, 0, 8, 3, true},  {&kv_self::transl_tzo_mystery, 4, 4, 8, 3, false},
        {&kv_self::transl_tzo, 0, 0, 2, -1, true},         {&kv_self::transl_tzo, 0, 4, 2, -1, false},
        {&kv_self::transl_vek, 0, 0, 7, 4, false},         {&kv_self::transl_vek, 0, 4, 6, 3, false},
        {&kv_self::transl_vek, 1, 0, 7, 4, false},         {&kv_self::transl_vek, 1, 4, 6, 3, false},
        {&kv_self::transl_vek, 3, 0, 5, 1, false},         {&kv_self::transl_vek, 3, 4, 6, 1, false},
        {&kv_self::transl_vek, 4, 0, 5, 1, false},         {&kv_self::transl_vek, 4, 4, 6, 1, false},
    };
    for (const auto& l : layouts) {
        const std::string text = Text(Arr(o, *l.v)[l.k][l.c]);
        const std::string where = std::string(l.v->name) + "[" + std::to_string(l.k) + "][" + std::to_string(l.c) + "]";
        std::vector<std::string> got = lines(text);
        ASSERT_EQ(got.size(), l.count) << where << ": " << text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].empty(), (int)i == l.empty) << where << " line " << i;
            EXPECT_EQ(got[i].find_first_of("\r\n\t"), std::string::npos) << where << " line " << i;
            if (l.capitals) {
                for (char ch : got[i]) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << where << " line " << i << ": " << got[i];
            }
        }
    }
    EXPECT_EQ(lines(Text(Arr(o, kv_self::transl_tzo_mystery)[3][0]))[0], "WORRYING WRITE-UP");
    EXPECT_EQ(lines(Text(Arr(o, kv_self::transl_tzo_mystery)[3][0]))[1], "OF A WORDLESS WARD");
    // The status and ending cards open with a heading in square brackets.
    for (int k : {3, 4})
        for (int c : {0, 4}) {
            std::string heading = lines(Text(Arr(o, kv_self::transl_vek)[k][c]))[0];
            EXPECT_TRUE(heading.front() == '[' && heading.back() == ']') << heading;
        }
}

// Without the status labels the December table's read of them is the
// runtime's index error, raised where the table reads them (after the
// first status, before the other two); a list of two labels is as short.
TEST_F(EndingTextTables, DecemberWithoutTheStatusLabelsIsTheIndexError) {
    UseFixtureGrids();
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject(LeaveOutWithStatuses);
    ASSERT_NE(o, nullptr);
    ASSERT_FALSE(Has(o, &kv_self::trnsl_statusbasic));
    std::vector<std::string> e = ScriptErrors();
    ASSERT_FALSE(e.empty());
    EXPECT_NE(e.front().find("trying to index variable that is not an array"), std::string::npos) << e.front();
    EXPECT_EQ(Text(Arr(o, kv_self::trnsl_stat_wasitalladream)[0]), Cell("dec", 11, 0));
    errors().clear();
    kiv::Var(o, kv_self::trnsl_statusbasic.id) = B("array_create", {2, ""});
    Run(kiv_Script_translation_december, {}, o);
    e = ScriptErrors();
    ASSERT_FALSE(e.empty());
    EXPECT_NE(e.front().find("index out of bounds request 2 maximum size is 2"), std::string::npos) << e.front();
}

// ---- The shipped texts

// The rows these tables read as the game ships them: every one written
// (no placeholder, no empty text); the December card names apart from
// every item, status and spell name; the stat labels single words.
TEST_F(EndingTextTables, TheShippedRowsAreWrittenAndTheDecemberNamesStandApart) {
    auto row = [](const VariableRef& grid, int r) { return Text(Run(kiv_Script_scrScript, {r, Global(grid)})); };
    std::vector<std::pair<const VariableRef*, int>> rows;
    for (int r = 26; r <= 123; ++r) rows.push_back({&kv_global::LOC_chl, r});
    for (int r = 95; r <= 97; ++r) rows.push_back({&kv_global::LOC_ichi, r});
    for (int r = 1; r <= 116; ++r)
        if (r != 77) rows.push_back({&kv_global::LOC_dec, r});
    for (int r : {120, 128, 129, 130, 131, 132}) rows.push_back({&kv_global::LOC_dec, r});
    for (int r = 22; r <= 26; ++r) rows.push_back({&kv_global::LOC_san, r});
    for (int r = 207; r <= 211; ++r) rows.push_back({&kv_global::LOC_home, r});
    ASSERT_EQ(rows.size(), 98u + 3 + 121 + 5 + 5);
    for (const auto& [grid, r] : rows) {
        std::string text = row(*grid, r);
        EXPECT_FALSE(text.empty()) << grid->name << " " << r;
        EXPECT_EQ(text.find("[LOC_"), std::string::npos) << grid->name << " " << r << ": " << text;
    }
    // Each card is known by its name: a December card's must be no other
    // card's. Every text array's element 0 is counted, so items, statuses
    // and spells are all among them.
    const VariableRef* const december[] = {&kv_self::trnsl_stat_wasitalladream, &kv_self::trnsl_hallucination,
                                           &kv_self::trnsl_flashbacks,          &kv_self::trnsl_taintedviolin,
                                           &kv_self::trnsl_holyglyphs,          &kv_self::trnsl_boxcutterbroken,
                                           &kv_self::trnsl_funnymask};
    std::set<std::string> ours;
    for (const VariableRef* v : december) ours.insert(v->name);
    std::multiset<std::string> others;
    for (VariableRef** v = g_KvVariables; *v; ++v) {
        const std::string name = (*v)->name;
        if (name.rfind("trnsl_", 0) != 0 || ours.count(name) || !Has(transl_, *v)) continue;
        kiv::Value a = kiv::Var(transl_, (*v)->id).get();
        if (RValue_Kind(a.v) != VALUE_ARRAY || LoopCall("array_length", {a.v}) < 1 || !a[0].isString()) continue;
        others.insert(Text(a[0]));
    }
    ASSERT_GT(others.size(), 250u) << "items, statuses and spells";
    std::set<std::string> names;
    for (int r : {11, 14, 17, 20, 24, 50, 52, 53, 110}) {
        std::string name = row(kv_global::LOC_dec, r);
        EXPECT_EQ(others.count(name), 0u) << "LOC_dec " << r << ": " << name << " is another card's";
        EXPECT_TRUE(names.insert(name).second) << "LOC_dec " << r << ": " << name;
        EXPECT_EQ(name.find_first_of("\"\r\n"), std::string::npos) << name;
    }
    EXPECT_EQ(Text(kiv::Var(transl_, kv_self::trnsl_december.id)[1]), row(kv_global::LOC_dec, 52));
    for (const VariableRef* label : {&kv_self::ui_strength, &kv_self::ui_dexterity, &kv_self::ui_perception,
                                     &kv_self::ui_knowledge, &kv_self::ui_charisma, &kv_self::ui_luck,
                                     &kv_self::ui_stamina, &kv_self::ui_reason}) {
        std::string word = Text(kiv::Var(transl_, label->id).get());
        EXPECT_FALSE(word.empty()) << label->name;
        EXPECT_EQ(word.find_first_of(" \t\r\n#"), std::string::npos) << label->name << ": " << word;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// While the player is paranoid with allies, the generator's alarm logs one
// of the three whispers, December rows 130-132, as the game ships them.
TEST_F(EndingTextTables, ThePopupGeneratorLogsOneOfTheThreeWhispers) {
    std::set<std::string> whispers;
    for (int r = 130; r <= 132; ++r) whispers.insert(Text(Run(kiv_Script_scrScript, {r, Global(kv_global::LOC_dec)})));
    ASSERT_EQ(whispers.size(), 3u);
    // The message log the popups write to, as the run's screens have it.
    const double values[] = {4, 2, 6, 8, 1};
    for (int i = 0; i < 5; ++i) kiv::Var(g_GlobalObject, kv_global::newvalign.id).set(i, values[i]);
    Run(kiv_Script_instance_create, {0, 0, kv_object::o_popup_up});
    B("instance_destroy", {kv_object::o_popup});
    SetGlobal(kv_global::status_paranoia, 1);
    SetGlobal(kv_global::allies, 2);
    std::set<std::string> logged;
    kiv::Value gen = Run(kiv_Script_instance_create, {0, 0, kv_object::o_popup_gen});
    QVObjectBase* g = Instance_FindById(gen.int32());
    ASSERT_NE(g, nullptr);
    for (int seed = 1; seed <= 12; ++seed) {
        B("random_set_seed", {seed});
        kiv::Var(g, kv_self::alarm.id).set(0, 1);
        RunFrames(2);
        ASSERT_EQ(Count(kv_object::o_popup), 1) << seed;
        QVObjectBase* popup = FirstInstance(kv_object::o_popup);
        std::string text = Text(kiv::Var(popup, kv_self::my_text.id).get());
        EXPECT_EQ(whispers.count(text), 1u) << text;
        logged.insert(text);
        B("instance_destroy", {kv_object::o_popup});
    }
    EXPECT_EQ(logged, whispers) << "twelve draws find all three";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The reason ending, played to its end-of-run screen

constexpr int kW = 683, kH = 336;

class ReasonEndingPicture : public PictureGame {
protected:
    ReasonEndingPicture() : PictureGame(kW, kH) {}
};

// Reason runs out in a run: the reason scene shows our two texts, and after
// its wait a click hands the run to the hub, whose end-of-run screen names
// the cause with our row. Both frames are pictured and held to the
// visibility check.
TEST_F(ReasonEndingPicture, TheReasonEndingsScreensShowOurTexts) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::timeline, 0);
    SetGlobal(kv_global::body, 12);
    SetGlobal(kv_global::sanity, 0);
    SetGlobal(kv_global::doom, 40);
    SetGlobal(kv_global::difficulty, 1);
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(8, 0);
    SetGlobal(kv_global::townaction_selected, 0);
    SetGlobal(kv_global::char_portrait, 152);
    SetGlobal(kv_global::item_eq_name, "No Weapon");
    SetGlobal(kv_global::item_acc_name, "Nothing");
    SetGlobal(kv_global::item_sml_name, "Nothing");
    SetGlobal(kv_global::start_bonus, 99);  // no starting bonus, as character selection leaves it
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    ASSERT_NE(hub, nullptr);
    kiv::Var(hub, kv_self::alarm.id).set(0, -1);
    auto row = [](const VariableRef& grid, int r) { return Text(Run(kiv_Script_scrScript, {r, Global(grid)})); };
    QVObjectBase* scene = Make(kv_object::ending_reason, 0, 0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Text(kiv::Var(scene, kv_self::text_top.id).get()), row(kv_global::LOC_chl, 26));
    EXPECT_EQ(Text(kiv::Var(scene, kv_self::text_bottom.id).get()), row(kv_global::LOC_chl, 27));
    RunFrames(31);
    RecordVisibility();
    std::vector<uint32_t> p = Capture("test_ending_reason", kiv_Object_ending_reason_Draw_0, scene);
    ASSERT_FALSE(p.empty());
    ExpectEveryBoxSeen("test_ending_reason", p);
    Mouse(200, 150, true);
    kiv_Object_ending_reason_Draw_0(scene, scene);
    Mouse(200, 150, false);
    ASSERT_TRUE(kiv::Var(hub, kv_self::endscreen.id).truth()) << "the click hands the run to the hub";
    std::vector<uint32_t> end = Capture("test_endscreen_reason", [&] { Run(kiv_Script_endscreen_draw, {}, hub); });
    ASSERT_FALSE(end.empty());
    ExpectEveryBoxSeen("test_endscreen_reason", end);
    EXPECT_EQ(Text(kiv::Var(hub, kv_self::temp_death.id).get()), row(kv_global::LOC_chl, 61));
    EXPECT_EQ(row(kv_global::LOC_chl, 61), "Reason broke");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

}  // namespace texttables_endings_test
