// The text-table driver and the interface, status, spell, ally and old god
// text tables: every array they write, element by element, over fixture grids
// whose every cell names itself; the order of the tables and what each finds
// written when it starts; the developer-only texts; the language switch; and
// the game's own English texts.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "TextTableGolden.h"
#include "game/Switches.h"
#include "game/scripts/texttables/TextTable.h"

void kiv_Object_overload_KeyPress_113(QVObjectBase* self, QVObjectBase* other);

namespace texttables_test {

namespace {

// What the driver writes, as the tables give it (the list form of
// TextTableGolden.h).
const char* const kGolden = R"(
[driver 32]
trnsl_december = 0*26 ; dec:77
transl_packscreen = ui:200-201
transl_intro_game = ui:202-207
transl_noweapon = cbt:246
transl_noitem = cbt:247
transl_stats = cbt:251-253
transl_ritual = cbt:254
transl_tutorial = cbt:255-259 ; 0 ; cbt:261-272
[popups 8]
popup_intro = ui:166 ; 167 ; 170
popup_newinjury = ui:168
popup_newspell = ui:169
popup_newcard = ui:171-173
[combat 53]
combat = cbt:133-145
combat_item = cbt:146-147
combat_swap = cbt:148
combat_enemydead = cbt:149
combat_moveenemy = cbt:150
combat_new = cbt:83-96 ; 0 ; cbt:98-114
combat_tutrial = cbt:203-206
[home 37]
townmenu = home:41-42
home = 0*3 ; home:45-46 ; 0*6 ; home:53-60
trnsl_home = 0*2 ; home:44 ; 0*2 ; home:47-52 ; 0*8 ; home:61-74 ; 0 ; home:76-79
[minicard 39]
trnsl_asset = cbt:207-245
[additional 301]
storage = add:1-2
trnsl_storage = add:3-5
trnsl_add_other = add:6-15
trnsl_tree = add:16-29
trnsl_police = add:30-40
trnsl_lighthouse = add:41-48
trnsl_monument = add:49-59
trnsl_add_treatment = add:60-86
trnsl_add_home = add:87-99
trnsl_add_kana = add:100-104
transl_shops = add:105-129
trnsl_add_gossip = add:130-174
trnsl_add_library = add:175-186
trnsl_add_nurse = add:187-190
trnsl_add_history = add:191-194
trnsl_add_map = add:195-218
trnsl_add_city = add:219-269
gossip_ui = add:137-142
gossip = add:143-152 ; add:155-159
info_gossip = add:153-154 ; add:160-163
mood_gossip = add:164-168
[oldgod 86]
oldgod_gamemode = home:83-86
oldgod_text = home:87-95
oldgod_mytext = home:106-115
oldgod_select = home:205-206
oldgod_introtext = 0 ; ichi:66 ; home:134 ; 127 ; 120 ; 103 ; 96 ; 0 ; '---U'ENOTH, THE DARK SILENT ONE---' ; home:141 ; ichi:76 ; 0*88 ; '---DORMANT GOD---'
oldgod_textup = 0 ; ichi:67 ; home:135 ; 128 ; 121 ; 104 ; 97 ; 0 ; 'The constantly spreading body of U'ENOTH entraps all sounds and light. It feeds on fear, leaving its victims in a catatonic state to be devoured by Old God's parasites.' ; home:142 ; ichi:77
oldgod_textdown = 0 ; ichi:68 ; home:136 ; 129 ; 122 ; 105 ; 98 ; 0 ; 'FEAR OF THE DARK: At night, event decks are replaced with U'ENOTH's card deck' ; home:143 ; ichi:78
oldgod_screentitle = 0 ; ichi:69 ; home:137 ; 130 ; 123 ; 116 ; 99 ; 0 ; 0 ; home:144 ; ichi:79
oldgod_screentext = 0 ; ichi:70 ; home:138 ; 131 ; 124 ; 117 ; 100 ; 0 ; 0 ; home:145 ; ichi:77
oldgod_screenrule = 0 ; ichi:71 ; home:139 ; 132 ; 125 ; 118 ; 101 ; 0 ; 0 ; home:146 ; ichi:80
oldgod_extra = ichi:72 ; 73 ; home:140 ; 133 ; 126 ; 119 ; 102 ; 0 ; 0 ; home:147 ; ichi:81
[status 200]
trnsl_statusbasic = perk:153-157
trnsl_hangover = perk:158 ; 153+159 ; ""
trnsl_concussion = perk:160 ; 153+161 ; 162
trnsl_suicidal = perk:163 ; 155+164 ; "" ; 0 ; perk:165
trnsl_holes = perk:166 ; 156+167 ; "" ; perk:168
trnsl_insmasulook = perk:169 ; 156+170 ; ""
trnsl_hunger = perk:171 ; 155+172 ; ""
trnsl_brokenbone = perk:173 ; 154+174 ; ""
trnsl_badlybleeding = perk:175 ; 153+176 ; 177 ; 0 ; perk:178
trnsl_tornmuscle = perk:179 ; 154+180 ; ""
trnsl_leeches = perk:181 ; 153+182 ; "" ; 0 ; perk:183
trnsl_frostbite = perk:184 ; 153+185 ; ""
trnsl_bite = perk:186 ; 153+187 ; "" ; perk:188
trnsl_infectedwound = perk:189 ; 154+190 ; ""
trnsl_coughingblood = perk:191 ; 153+192 ; 193
trnsl_slitmouth = perk:194 ; 153+195 ; 196
trnsl_stalker = perk:197 ; 155+198 ; ""
trnsl_branded = perk:199 ; 156+200 ; "" ; 0 ; perk:201
trnsl_paranoia = perk:202 ; 155+203 ; "" ; 0 ; perk:204
trnsl_tinycuts = perk:205 ; 153+206 ; 207
trnsl_cursedsigns = perk:208 ; 156+209 ; 210
trnsl_bloated = perk:211 ; 153+212 ; 213
trnsl_stat_burn = perk:214 ; 153+215 ; ""
trnsl_stat_fracturedribs = perk:216 ; 153+217 ; ""
trnsl_stat_brokennose = perk:218 ; 153+219 ; ""
trnsl_stat_cutarmsinew = perk:220 ; 154+221 ; ""
trnsl_stat_abdominalcut = perk:222 ; 154+223 ; ""
trnsl_stat_exposedribs = perk:224 ; 154+225 ; ""
trnsl_stat_mangledhand = perk:226 ; 154+227 ; "" ; 0 ; perk:228
trnsl_stat_cutartery = perk:229 ; 154+230 ; "" ; 0 ; perk:231
trnsl_stat_traumatized = perk:232 ; 155+233 ; ""
trnsl_stat_braindamage = perk:234 ; 155+235 ; ""
trnsl_stat_brokenjaw = perk:236 ; 153+237 ; "" ; 0 ; perk:238
trnsl_stat_panic = perk:239 ; 155+240 ; ""
trnsl_stat_nicotinerush = perk:241 ; 155+242 ; ""
trnsl_stat_nicotinewithdrawal = perk:243 ; 155+244 ; ""
trnsl_stat_drenched = perk:245 ; 157+246 ; ""
trnsl_stat_mayhem = perk:247 ; 157+248 ; "" ; perk:157+249 ; 157+250 ; 157+251 ; 157+252
trnsl_stat_faceless = perk:253 ; 157+254 ; 255
trnsl_stat_mimisobsession = perk:256 ; 157+257 ; ""
trnsl_stat_swollenjoint = perk:258 ; 153+259 ; ""
trnsl_stat_ringingears = perk:260 ; 155+261 ; ""
trnsl_weirdlump = perk:262 ; 156+263
trnsl_stat_collapsedlung = perk:264 ; 154+265 ; ""
trnsl_stat_facialtrauma = perk:266 ; 154+267 ; 268
trnsl_stat_ominousletter = perk:269 ; 157+270 ; 271
trnsl_stat_alwaysthere = perk:272 ; 157+273 ; 274
trnsl_survivorsguilt = perk:275 ; 155+276 ; 277 ; 278
trnsl_mindwipe = perk:282 ; 155+283 ; 284
dev trnsl_bloodfrenzy = ichi:23 ; perk:155+ichi:24 ; ichi:25
dev trnsl_fungalgrowth = ichi:16 ; perk:156+ichi:17 ; ichi:18
trnsl_insomnia = perk:288 ; 155+289 ; 290 ; 291
trnsl_dislocatedshoulder = perk:292 ; 153+293 ; ""
trnsl_fearful = perk:294 ; 155+295 ; 296 ; 297
trnsl_irrational = perk:298 ; 155+299 ; 300
trnsl_masochistic = perk:301 ; 155+302 ; 303 ; 304
trnsl_stat_ghastlypresence = perk:305 ; 157+306 ; 307
trnsl_stat_catscuriosity = perk:308 ; 157+309 ; 310
trnsl_stat_strengthinnumbers = perk:311 ; 157+312 ; 313
trnsl_stat_miseryparasite = ichi:92
trnsl_stat_ontherun = san:19 ; perk:157+san:20 ; san:21
[spell 149]
trnsl_spellgeneric = spl:10-17
trnsl_minddrain = spl:18 ; 2+19 ; 5+6 ; 20
trnsl_regeneration = spl:21 ; 2+22 ; 3+4 ; 23
trnsl_skinpeel = spl:24 ; 2+25 ; 5+6 ; 26
trnsl_multiplywound = spl:27 ; 2+28 ; 5+6 ; 29
trnsl_ritualofknopha = spl:30 ; 2+31 ; 1 ; 32 ; 33
trnsl_invisibility = spl:34 ; 2+35 ; 3 ; 36 ; 37
trnsl_abolish = spl:38 ; 2+39 ; 5+7 ; 40 ; 41
trnsl_absorb = spl:42 ; 2+43 ; 5+6 ; 44
trnsl_thirdeye = spl:45 ; 2+46 ; 3+9 ; 47 ; 48
trnsl_ithotuflame = spl:49 ; 2+50 ; 5+6 ; 51
trnsl_sealofsavvesh = spl:52 ; 2+53 ; 8 ; 54
trnsl_sealofbramel = spl:55 ; 2+56 ; 8 ; 54
trnsl_threadoffate = spl:57 ; 2+58 ; 5+6 ; 59
trnsl_ancestralstrength = spl:60 ; 2+61 ; 1 ; 62 ; 63
trnsl_enthrallment = spl:64 ; 2+65 ; 3+9 ; 66
trnsl_awaken = spl:67 ; 2+68 ; 3 ; 69
trnsl_bindingagony = spl:70 ; 2+71 ; 5+7 ; 72
trnsl_witnesscurse = spl:73 ; 2+74 ; 1 ; 0 ; spl:75
trnsl_shadowshroud = spl:76 ; 2+77 ; 3+9 ; 78
trnsl_mend = spl:79 ; 2+80 ; 3+4 ; 81
trnsl_void = spl:82 ; 2+83 ; 3+9
trnsl_cauterize = spl:84 ; 2+85 ; 3+4 ; 86
trnsl_memoryextract = spl:87 ; 2+88 ; 3+4 ; 89 ; 90
trnsl_ashencontract = spl:91 ; 2+92 ; 5+6 ; 93
trnsl_midasutouch = spl:94 ; 2+95 ; 3+4 ; 96 ; 97
trnsl_fleshregrowth = spl:98 ; 2+99 ; 3+4 ; 100
trnsl_expelevil = spl:101 ; 2+102 ; 3 ; 103
trnsl_growteeth = spl:104 ; 2+105 ; 3 ; 106 ; 107
trnsl_brainworms = spl:108 ; 2+109 ; 110 ; 111
dev trnsl_protectivecarvings = ichi:19 ; spl:2+ichi:20 ; spl:1 ; ichi:21 ; ichi:22
trnsl_unearthlysuture = spl:116 ; 2+117 ; 3+4
trnsl_bookofgore = spl:118 ; 2+119 ; 3+4
trnsl_ghostlyspear = spl:120 ; 2+121 ; 5+6 ; 122
trnsl_bloodchirograph = spl:123 ; 2+124 ; 3+4
[allies 119]
trnsl_ally = small:598-618
ally00 = small:619-620
ally01 = small:622 ; 621+'###'+623 ; 624 ; 625
ally02 = small:626 ; 621+'###'+627 ; 628 ; 629
ally03 = small:630 ; 621+'###'+631 ; 632 ; 633
ally04 = small:634 ; 621+'###'+635 ; 636 ; 637 ; 638
ally05 = small:639 ; 621+'###'+640 ; 641 ; 642
ally06 = small:643 ; 621+'###'+644 ; 645 ; 646
ally07 = small:647 ; 621+'###'+648 ; 649 ; 650 ; 651
ally08 = small:652 ; 621+'###'+653 ; 654 ; 655
ally09 = small:656 ; 621+'###'+657 ; 658 ; 642
ally10 = small:659 ; 621+'###'+660 ; 661 ; 662
ally11 = small:663 ; 621+'###'+664 ; 665 ; 666 ; 667
ally12 = small:668 ; 621+'###'+669 ; 658 ; 642
ally19 = small:670 ; 621+'###'+671 ; 672 ; 673
ally20 = spl:130 ; small:621+'###'+spl:131 ; 132 ; 133 ; 134
ally21 = small:674 ; 621+'###'+675 ; 676 ; 677 ; 678
ally22 = small:679 ; 621+'###'+680 ; 681 ; 682
ally24 = small:683 ; 621+'###'+684 ; 685 ; 686
ally25 = small:687 ; 621+'###'+688 ; 689 ; 690
ally26 = small:691 ; 621+'###'+692 ; 693 ; 694
ally27 = spl:125 ; small:621+'###'+spl:126 ; 127 ; 128 ; 129
ally28 = small:695 ; 621+'###'+696 ; 697 ; 698 ; 699
ally29 = small:707 ; 621+'###'+708 ; 709 ; 710 ; 711
[treatment 12]
trnsl_treatment = 0 ; perk:141 ; 143 ; 145 ; 147 ; 149 ; 151
trnsl_treatment_flavor = 0 ; perk:140+142 ; 140+144 ; 140+146 ; 140+148 ; 140+150 ; 140+152
)";

using namespace text_golden;

std::vector<Array> Golden() {
    static const std::vector<Array> golden = Parse(kGolden);
    return golden;
}

// The tables the fixture runs leave out (every one not built here), and the
// order in which the driver started tables, with what the two ordered
// readers found written when they started.
const std::set<std::string> kLeftOut = {
    "translation_townstatus", "translation_endings", "translation_holidayevent", "translation_mysteries",
    "translation_events",     "translation_enemies", "translation_items",        "translation_upgrade",
    "translation_december"};
struct Seen {
    std::vector<std::string> order;
    std::string december26AtItems;  // trnsl_december[26] as the item table starts
    bool december0IsZeroAtItems = false;
    std::string labelAtDecember;  // trnsl_statusbasic[2] as the December table starts
};
Seen g_Seen;

bool WatchTables(const char* name, QVObjectBase* self) {
    g_Seen.order.push_back(name);
    if (std::string(name) == "translation_items") {
        kiv::Value december = kiv::Var(self, kv_self::trnsl_december.id).get();
        g_Seen.december26AtItems = TextOf(december[26]);
        g_Seen.december0IsZeroAtItems = december[0].isReal() && december[0].real() == 0;
    }
    if (std::string(name) == "translation_december" && Has(self, &kv_self::trnsl_statusbasic))
        g_Seen.labelAtDecember = TextOf(kiv::Var(self, kv_self::trnsl_statusbasic.id).get()[2]);
    return kLeftOut.count(name) > 0;
}

class TextTables : public GoldenTexts {
protected:
    // The driver run on `self`, the tables left out stood in for.
    void RunDriver(QVObjectBase* self) {
        g_Seen = Seen{};
        kv_texts::g_TableHook = WatchTables;
        Run(kiv_Script_translation_god, {}, self);
        kv_texts::g_TableHook = nullptr;
    }
    // A fresh text object, its creation running the driver for the first time.
    QVObjectBase* FreshTextObject() {
        g_Seen = Seen{};
        kv_texts::g_TableHook = WatchTables;
        QVObjectBase* o = Make(kv_object::_transl, 0, 0);
        kv_texts::g_TableHook = nullptr;
        return o;
    }

    static void ExpectGolden(QVObjectBase* o, int column, bool developer) {
        GoldenTexts::ExpectGolden(o, Golden(), column, developer);
    }
    static std::vector<std::string> Snapshot(QVObjectBase* o) { return GoldenTexts::Snapshot(o, Golden()); }
};

// Over fixture grids, with the developer unlock the desktop start-up stores:
// every array the driver and its tables write, its length, holes, joins and
// copies; a second run writes the same, and draws no random number.
TEST_F(TextTables, TheDriverWritesEveryArrayAsTheTablesGiveIt) {
    ASSERT_EQ(kiv::Var(g_GlobalObject, kv_global::vormelin.id)[4].real(), kv_switch::kSwitch4);
    UseFixtureGrids();
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    ExpectGolden(o, 0, true);
    std::vector<std::string> first = Snapshot(o);
    // The second run draws no random number either.
    B("random_set_seed", {77});
    double next = B("irandom", {100000}).real();
    B("random_set_seed", {77});
    RunDriver(o);
    EXPECT_EQ(B("irandom", {100000}).real(), next);
    EXPECT_EQ(Snapshot(o), first);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Without the developer unlock the two statuses and the spell it guards are
// never written, and everything else is as with it.
TEST_F(TextTables, WithoutTheDeveloperUnlockItsTextsAreNotWritten) {
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(4, kv_switch::kSwitch4 + 1);
    UseFixtureGrids();
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    ExpectGolden(o, 0, false);
    // A later run with the unlock writes them; one without leaves them be.
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(4, kv_switch::kSwitch4);
    RunDriver(o);
    SetGlobal(kv_global::language, 1);
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(4, 0);
    RunDriver(o);
    EXPECT_EQ(Text(kiv::Var(o, kv_self::trnsl_bloodfrenzy.id)[0]), Cell("ichi", 23, 0));
    EXPECT_EQ(Text(kiv::Var(o, kv_self::trnsl_protectivecarvings.id)[0]), Cell("ichi", 19, 0));
    EXPECT_EQ(Text(kiv::Var(o, kv_self::trnsl_hangover.id)[0]), Cell("perk", 158, 1));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Japanese reads column 1 everywhere; god 8's texts and the dormant god's
// title are the same literals in every language.
TEST_F(TextTables, LanguageOneTakesTheSecondColumn) {
    UseFixtureGrids();
    SetGlobal(kv_global::language, 1);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    ExpectGolden(o, 1, true);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The driver runs the tables in their order, the small-card group as its
// tenth; the item table finds the December text the driver wrote first, and
// the December table finds the status labels.
TEST_F(TextTables, TheTablesRunInOrderAndFindWhatTheyRead) {
    UseFixtureGrids();
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    RunDriver(o);
    const std::vector<std::string> order = {
        "translation_townstatus", "translation_endings",  "translation_holidayevent", "translation_demo",
        "translation_mysteries",  "translation_events",   "translation_additional",  "translation_enemies",
        "translation_oldgod",     "translation_smallcard", "translation_items",      "translation_spell",
        "translation_upgrade",    "translation_status",   "translation_allies",      "translation_treatment",
        "translation_minicard",   "translation_combat",   "translation_home",        "translation_popups",
        "translation_december"};
    EXPECT_EQ(g_Seen.order, order);
    EXPECT_EQ(g_Seen.december26AtItems, Cell("dec", 77, 0));
    EXPECT_EQ(g_Seen.labelAtDecember, Cell("perk", 155, 0));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The first run on a fresh text object: when the item table starts, element
// 26 of the December texts is there and the elements before it hold 0.
TEST_F(TextTables, OnTheFirstRunTheItemTableFindsOnlyTheDriversDecemberText) {
    UseFixtureGrids();
    SetGlobal(kv_global::language, 0);
    ASSERT_NE(FreshTextObject(), nullptr);
    EXPECT_EQ(g_Seen.december26AtItems, Cell("dec", 77, 0));
    EXPECT_TRUE(g_Seen.december0IsZeroAtItems);
}

// A switch array shorter than five elements is the runtime's index error, in
// the status table and in the spell table, and the run goes on.
TEST_F(TextTables, AShortSwitchArrayIsAScriptError) {
    UseFixtureGrids();
    SetGlobal(kv_global::language, 0);
    kiv::Value shortSwitches = B("array_create", {3, 0});
    SetGlobal(kv_global::vormelin, shortSwitches);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    std::vector<std::string> e = ScriptErrors();
    ASSERT_EQ(e.size(), 2u);
    for (const std::string& m : e) EXPECT_NE(m.find("index out of bounds request 4 maximum size is 3"), std::string::npos) << m;
    EXPECT_FALSE(Has(o, &kv_self::trnsl_bloodfrenzy));
    EXPECT_EQ(Text(kiv::Var(o, kv_self::trnsl_bloodchirograph.id)[0]), Cell("spl", 123, 0));
    EXPECT_EQ(Text(kiv::Var(o, kv_self::trnsl_stat_ontherun.id)[0]), Cell("san", 19, 0));
}

// F2 with the debug switch on turns every text to the other column; with it
// off nothing changes.
TEST_F(TextTables, TheDebugLanguageKeySwitchesEveryText) {
    UseFixtureGrids();
    SetGlobal(kv_global::language, 0);
    QVObjectBase* o = FreshTextObject();
    ASSERT_NE(o, nullptr);
    QVObjectBase* runState = FirstInstance(kv_object::overload);
    ASSERT_NE(runState, nullptr);
    // The key runs the driver on every text object: the fresh one is watched.
    kv_texts::g_TableHook = [](const char* name, QVObjectBase*) { return kLeftOut.count(name) > 0; };
    SetGlobal(kv_global::debug, 1);
    kiv_Object_overload_KeyPress_113(runState, runState);
    EXPECT_EQ(Global(kv_global::language).real(), 1);
    ExpectGolden(o, 1, true);
    std::vector<std::string> japanese = Snapshot(o);
    SetGlobal(kv_global::debug, 0);
    kiv_Object_overload_KeyPress_113(runState, runState);
    EXPECT_EQ(Global(kv_global::language).real(), 1);
    EXPECT_EQ(Snapshot(o), japanese);
    SetGlobal(kv_global::debug, 1);
    kiv_Object_overload_KeyPress_113(runState, runState);
    EXPECT_EQ(Global(kv_global::language).real(), 0);
    ExpectGolden(o, 0, true);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The list itself holds each table's count of elements written.
TEST(TextTableList, EachTableWritesTheElementsItCounts) {
    std::map<std::string, int> written, expected;
    for (const Array& a : Golden()) {
        expected[a.table] = a.tableCount;
        for (const Element& e : a.elements) written[a.table] += e.hole ? 0 : 1;
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(expected.size(), 11u);
}

// The names of one kind of card: element 0 of the arrays from `first` to
// `last` of the list.
std::vector<std::string> NamesOf(QVObjectBase* transl, const std::string& first, const std::string& last) {
    std::vector<std::string> names;
    bool in = false;
    for (const Array& a : Golden()) {
        if (a.name == first) in = true;
        if (in && a.name != "trnsl_spellgeneric")
            names.push_back(TextOf(kiv::Var(transl, InstanceVariable(a.name)->id)[0]));
        if (a.name == last) break;
    }
    return names;
}

// The game's own texts, as the booted game's text object holds them: every
// row these tables read is written (no placeholder); status, ally and spell
// names are unique, and no status, ally, perk or treatment name is another's
// (a side-panel entry is told apart by its name alone); status names fit the
// side panel; no name holds a double quote or a line break (the save file
// keeps names between double quotes); the kind labels and the flavour's head end in a line break;
// the doom is named alike in the hub and after a rest.
TEST_F(TextTables, TheEnglishTextsAreWrittenAndTheNamesTellThemselvesApart) {
    for (const Array& a : Golden()) {
        kiv::Value value = kiv::Var(transl_, InstanceVariable(a.name)->id).get();
        ASSERT_EQ(RValue_Kind(value.v), VALUE_ARRAY) << a.name;
        for (size_t i = 0; i < a.elements.size(); ++i) {
            if (a.elements[i].hole) continue;
            std::string text = Text(value[(int32_t)i]);
            EXPECT_EQ(text.find("[LOC_"), std::string::npos) << a.name << "[" << i << "] " << text;
            if (Expected(a.elements[i], 0).empty()) continue;  // the texts the tables leave empty
            EXPECT_FALSE(text.empty()) << a.name << "[" << i << "]";
        }
    }
    std::vector<std::string> statuses = NamesOf(transl_, "trnsl_hangover", "trnsl_stat_ontherun");
    std::vector<std::string> allies = NamesOf(transl_, "ally01", "ally29");
    std::vector<std::string> spells = NamesOf(transl_, "trnsl_minddrain", "trnsl_bloodchirograph");
    EXPECT_EQ(statuses.size(), 60u);
    EXPECT_EQ(allies.size(), 22u);
    EXPECT_EQ(spells.size(), 34u);
    // Perks and treatments are side-panel entries too.
    std::vector<std::string> perks;
    for (int k = 1; k <= 69; ++k)
        if (k != 24 && k != 35) perks.push_back(TextOf(kiv::Var(transl_, kv_self::trnsl_upgrade.id)[k]));
    for (int k = 1; k <= 6; ++k) perks.push_back(TextOf(kiv::Var(transl_, kv_self::trnsl_treatment.id)[k]));
    std::set<std::string> cards;
    for (const auto* kind : {&statuses, &allies, &perks})
        for (const std::string& name : *kind) EXPECT_TRUE(cards.insert(name).second) << name << " is taken";
    EXPECT_EQ(std::set<std::string>(spells.begin(), spells.end()).size(), spells.size());
    for (const auto* kind : {&statuses, &allies, &spells})
        for (const std::string& name : *kind) {
            EXPECT_FALSE(name.empty());
            EXPECT_EQ(name.find_first_of("\"\r\n"), std::string::npos) << name;
        }
    for (const std::string& name : statuses) EXPECT_LE(name.size(), 20u) << name;
    // The word after the doom a rest adds is the doom's own name, as the
    // old god's tab writes it.
    EXPECT_EQ(Text(kiv::Var(transl_, kv_self::transl_stats.id)[2]), Text(Run(kiv_Script_scrScript, {106, Global(kv_global::LOC_hal)})));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Text(kiv::Var(transl_, kv_self::trnsl_statusbasic.id)[k]).back(), '\n') << "label " << k;
    EXPECT_EQ(Text(Run(kiv_Script_scrScript, {2, Global(kv_global::LOC_spl)})).back(), '\n');
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

}  // namespace texttables_test
