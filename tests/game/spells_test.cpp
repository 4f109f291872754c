// The spells: the three grants with their draws and log lines, the spell
// list's slots and limit frame by frame, the press that opens a card, the
// card objects' set-up, and the casting of every kind of spell as a table
// of cases (costs, refusals, after-effects, enemy values and log lines).
#include <algorithm>
#include <map>
#include <set>

#include "CardGame.h"
#include "game/PendingReport.h"
#include "game/Switches.h"

void kiv_Object_o_spell_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_spell_small_Alarm_1(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_spl_029_brainworms_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class Spells : public CardGame {
protected:
    void SetUp() override {
        CardGame::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTheRun());
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::number_of_spells, 0);
        SetGlobal(kv_global::maxspells, 4);
        ASSERT_NO_FATAL_FAILURE(FindTheTextObject());
        ASSERT_NO_FATAL_FAILURE(MakeTheHub());
        SetT(kv_self::popup_newspell, {"NEW SPELL:"});
        SetT(kv_self::trnsl_spellgeneric, {"G0", "G1", "G2", "G3", "G4", "EXP", "G6", "G7"});
        SetT(kv_self::combat_moveenemy, {"NOFIGHT"});
        SetT(kv_self::trnsl_stat_brokenjaw, {"", "", "", "", "JAW"});
        SetT(kv_self::trnsl_humanskull, {"Skull", "", "", "", "SKULL4", "SKULL5", "SKULL6"});
        errors().clear();
        Lines().clear();
    }
    // A spell's texts: its name, flavour, tags and its two lines KEY3, KEY4.
    void Texts(const VariableRef& ref, const std::string& key) {
        SetT(ref, {key, key + " flavour", key + " tags", key + "3", key + "4"});
    }
    static bool Exists(QVObjectBase* e) { return e && B("instance_exists", {V(e, kv_self::id)}).truth(); }
    static std::vector<double> Ys() {
        std::vector<double> ys;
        for (int i = 0; i < Count(kv_object::o_spell_small); ++i)
            ys.push_back(V(Instance_FindById(B("instance_find", {kv_object::o_spell_small, i}).int32()), kv_self::y).real());
        std::sort(ys.begin(), ys.end());
        return ys;
    }
    void CastFresh(int spell, int32_t card, QVObjectBase** entryOut = nullptr);
};

// ---- Grants

TEST_F(Spells, ARandomGrantShufflesTheDeckTakesItsHeadAndDrawsNothingFromAnEmptyOne) {
    Texts(kv_self::trnsl_minddrain, "Mind Drain");
    Texts(kv_self::trnsl_skinpeel, "Skin Peel");
    Texts(kv_self::trnsl_absorb, "Absorb");
    QVObjectBase* runstate = FirstInstance(kv_object::overload);
    ASSERT_NE(runstate, nullptr);
    const std::vector<double> cards = {kv_object::spl_001_minddrain, kv_object::spl_003_skinpeel, kv_object::spl_008_absorb};
    kiv::Value deck = B("ds_list_create", {});
    for (double c : cards) B("ds_list_add", {deck, c});
    SetV(runstate, kv_self::spell_deck, deck);
    // The same draws on a list of its own: 8 x size swaps, then choose(0).
    kiv::Value model = B("ds_list_create", {});
    for (double c : cards) B("ds_list_add", {model, c});
    B("random_set_seed", {21});
    B("ds_list_shuffle", {model});
    B("choose", {0});
    double next = B("random", {1000}).real();
    B("random_set_seed", {21});
    Run(kiv_Script_newcard_spell, {}, transl_);
    EXPECT_EQ(B("random", {1000}).real(), next) << "one shuffle and one choice drawn";
    std::vector<double> order, modelOrder;
    for (int i = 0; i < 3; ++i) {
        order.push_back(B("ds_list_find_value", {deck, (double)i}).real());
        modelOrder.push_back(B("ds_list_find_value", {model, (double)i}).real());
    }
    EXPECT_EQ(order, modelOrder);
    const std::vector<double> pinned = {kv_object::spl_008_absorb, kv_object::spl_001_minddrain, kv_object::spl_003_skinpeel};
    EXPECT_EQ(order, pinned) << "the seed's order";
    EXPECT_EQ(V(transl_, kv_self::uu).real(), order[0]);
    EXPECT_FALSE(B("instance_exists", {V(transl_, kv_self::zz)}).truth()) << "the temporary card is gone";
    EXPECT_EQ(Count(kv_object::spl_008_absorb), 0);
    QVObjectBase* e = Instance_FindById(V(transl_, kv_self::a).int32());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(reinterpret_cast<CInstance*>(e)->objectIndex, kv_object::o_spell_small);
    EXPECT_EQ(Text(V(e, kv_self::spell_name)), "Absorb");
    EXPECT_EQ(Text(V(transl_, kv_self::spell_name)), "Absorb");
    EXPECT_EQ(V(e, kv_self::x).real(), 512);
    EXPECT_EQ(Global(kv_global::number_of_spells).real(), 1);
    EXPECT_EQ(Text(V(hub_, kv_self::tab)), "SPELLS") << "a new spell shows the spell list";
    ASSERT_FALSE(Logged().empty());
    EXPECT_EQ(Logged().back(), "NEW SPELL: Absorb!");

    // An empty deck and a missing one: nothing given, nothing drawn, one line each.
    for (kiv::Value empty : {B("ds_list_create", {}), kiv::Value(-1)}) {
        SetV(runstate, kv_self::spell_deck, empty);
        int entries = Count(kv_object::o_spell_small), popups = Count(kv_object::o_popup);
        Lines().clear();
        B("random_set_seed", {5});
        double n = B("random", {1000}).real();
        B("random_set_seed", {5});
        Run(kiv_Script_newcard_spell, {}, transl_);
        EXPECT_EQ(B("random", {1000}).real(), n);
        EXPECT_EQ(Count(kv_object::o_spell_small), entries);
        EXPECT_EQ(Count(kv_object::o_popup), popups);
        EXPECT_TRUE(HasLine("newcard_spell: the spell deck holds no spell"));
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Spells, TheGrantsByObjectAndByNameDrawNothingAndMarkTheLineOutsideJapanese) {
    Texts(kv_self::trnsl_cauterize, "Cauterize");
    struct Case {
        double language;
        bool byName;
        const char* line;
    };
    const Case cases[] = {{0, false, "NEW SPELL: Cauterize!"}, {1, false, "NEW SPELL: Cauterize"},
                          {0, true, "NEW SPELL: Cauterize!"},  {1, true, "NEW SPELL: Cauterize"},
                          {3, true, "NEW SPELL: Cauterize!"}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::language, c.language);
        SetV(transl_, kv_self::zz, "untouched");
        SetV(transl_, kv_self::spell_name, "mine");
        SetV(transl_, kv_self::uu, "untouched");
        B("random_set_seed", {9});
        double n = B("random", {1000}).real();
        B("random_set_seed", {9});
        if (c.byName) Run(kiv_Script_newcard_spell_fromname, {"Cauterize"}, transl_);
        else Run(kiv_Script_newcard_spell_ext, {kv_object::spl_022_cauterize}, transl_);
        std::string where = std::string(c.byName ? "by name" : "by object") + " in language " + std::to_string((int)c.language);
        EXPECT_EQ(B("random", {1000}).real(), n) << where << ": no draw";
        EXPECT_EQ(Logged().back(), c.line) << where;
        QVObjectBase* e = Instance_FindById(V(transl_, kv_self::a).int32());
        ASSERT_NE(e, nullptr) << where;
        EXPECT_EQ(Text(V(e, kv_self::spell_name)), "Cauterize") << where;
        EXPECT_EQ(Text(V(transl_, kv_self::uu)), "untouched") << where;
        EXPECT_EQ(Text(V(transl_, kv_self::zz)) == "untouched", c.byName) << where << ": only the by-object grant makes a card";
        EXPECT_EQ(Text(V(transl_, kv_self::spell_name)), c.byName ? "mine" : "Cauterize") << where;
        EXPECT_EQ(Count(kv_object::spl_022_cauterize), 0) << where;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The spell list

TEST_F(Spells, TheListPacksItsSlotsAndAFifthSpellGivesWayWithAReasonLost) {
    Texts(kv_self::trnsl_mend, "Mend");
    kiv::Var(hub_, kv_self::tab.id) = "SPELLS";
    for (int i = 0; i < 4; ++i) {
        Run(kiv_Script_newcard_spell_fromname, {"Mend"}, transl_);
        RunFrames(6);
    }
    EXPECT_EQ(Ys(), (std::vector<double>{0, 18, 36, 54}));
    EXPECT_EQ(Global(kv_global::number_of_spells).real(), 4);
    SetGlobal(kv_global::sanity, 7);
    Run(kiv_Script_newcard_spell_fromname, {"Mend"}, transl_);
    EXPECT_EQ(Count(kv_object::o_spell_small), 5);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::o_spell_small), 5) << "alarm 0 fires two frames after the grant";
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::o_spell_small), 4);
    EXPECT_EQ(Global(kv_global::number_of_spells).real(), 4);
    EXPECT_EQ(Global(kv_global::sanity).real(), 6);
    std::vector<std::string> log = Logged();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "G6");
    EXPECT_EQ(log.back(), "(G7: 4)");
    EXPECT_EQ(Ys(), (std::vector<double>{0, 18, 36, 54}));

    // Slot 1 empties: the entries below rise one slot a frame.
    for (int i = 0; i < Count(kv_object::o_spell_small); ++i) {
        QVObjectBase* e = Instance_FindById(B("instance_find", {kv_object::o_spell_small, i}).int32());
        if (V(e, kv_self::y).real() == 18) B("instance_destroy", {V(e, kv_self::id)});
    }
    EXPECT_EQ(Ys(), (std::vector<double>{0, 36, 54}));
    RunFrames(1);
    EXPECT_EQ(Ys(), (std::vector<double>{0, 18, 36}));
    RunFrames(1);
    EXPECT_EQ(Ys(), (std::vector<double>{0, 18, 36}));
    EXPECT_EQ(Global(kv_global::number_of_spells).real(), 3);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Spells, AnEntryOpensItsCardOrCastsWhenThatCardIsAlreadyOpen) {
    Texts(kv_self::trnsl_regeneration, "Regeneration");
    Texts(kv_self::trnsl_mend, "Mend");
    SetGlobal(kv_global::sanity, 10);
    SetGlobal(kv_global::sanity_max, 30);
    SetGlobal(kv_global::free_spell, 0);
    SetGlobal(kv_global::chosen_god, 5);
    SetGlobal(kv_global::townstatus_arcane, 0);
    struct Case {
        const char* name;
        int32_t card;
        bool open;        // its card is open when the entry's alarm fires
        bool cardAfter;   // a card of it stands open afterwards
        double dSanity;
        const char* line;  // on the console
    };
    const Case cases[] = {{"Regeneration", kv_object::spl_002_regeneration, false, true, 0, "destroying spell"},
                          {"Regeneration", kv_object::spl_002_regeneration, true, false, -2, "casting spell"},
                          {"Mend", kv_object::spl_020_mend, false, true, 0, ""},
                          {"Nothing of the kind", kv_object::spl_020_mend, false, false, 0, ""}};
    for (const Case& c : cases) {
        B("instance_destroy", {kv_object::o_spell});
        B("instance_destroy", {kv_object::o_spell_small});
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::item_taken, -4);
        Lines().clear();
        QVObjectBase* entry = Make(kv_object::o_spell_small, 519, 0);
        SetV(entry, kv_self::spell_name, c.name);
        if (c.open) Make(c.card, 16, 16);
        kiv_Object_o_spell_small_Alarm_1(entry, entry);
        EXPECT_EQ(Count(c.card), c.cardAfter ? 1 : 0) << c.name;
        if (c.cardAfter) {
            QVObjectBase* card = FirstInstance(c.card);
            EXPECT_EQ(V(card, kv_self::x).real(), 16) << c.name;
            EXPECT_EQ(V(card, kv_self::y).real(), 16) << c.name;
        }
        EXPECT_EQ(Global(kv_global::sanity).real() - 10, c.dSanity) << c.name;
        EXPECT_EQ(Global(kv_global::item_taken).real(), V(entry, kv_self::id).real()) << c.name << ": matched or not";
        if (*c.line) { EXPECT_TRUE(HasLine(c.line)) << c.name; }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Casting

TEST_F(Spells, EachSpellPaysRefusesAndActsAsItsStepsSay) {
    struct Key {
        const VariableRef& ref;
        const char* key;
    };
    const Key keys[] = {{kv_self::trnsl_regeneration, "RG"},  {kv_self::trnsl_skinpeel, "SP"},
                        {kv_self::trnsl_multiplywound, "MW"}, {kv_self::trnsl_abolish, "AB"},
                        {kv_self::trnsl_threadoffate, "TF"},  {kv_self::trnsl_ashencontract, "AC"},
                        {kv_self::trnsl_cauterize, "CZ"},     {kv_self::trnsl_memoryextract, "ME"},
                        {kv_self::trnsl_holyglyphs, "HG"},    {kv_self::trnsl_awaken, "AW"},
                        {kv_self::trnsl_void, "VO"},          {kv_self::trnsl_protectivecarvings, "PC"},
                        {kv_self::trnsl_bindingagony, "BA"},  {kv_self::trnsl_invisibility, "IN"},
                        {kv_self::trnsl_minddrain, "MD"},     {kv_self::trnsl_ritualofknopha, "RK"},
                        {kv_self::trnsl_absorb, "AS"},        {kv_self::trnsl_thirdeye, "TE"},
                        {kv_self::trnsl_ithotuflame, "FI"},   {kv_self::trnsl_sealofsavvesh, "SS"},
                        {kv_self::trnsl_sealofbramel, "SB"},  {kv_self::trnsl_ancestralstrength, "ANS"},
                        {kv_self::trnsl_witnesscurse, "WC"},  {kv_self::trnsl_shadowshroud, "SH"},
                        {kv_self::trnsl_mend, "MN"},          {kv_self::trnsl_fleshregrowth, "FR"},
                        {kv_self::trnsl_expelevil, "EE"},     {kv_self::trnsl_growteeth, "GT"},
                        {kv_self::trnsl_brainworms, "BW"},    {kv_self::trnsl_unearthlysuture, "US"},
                        {kv_self::trnsl_bookofgore, "BG"},    {kv_self::trnsl_ghostlyspear, "GS"},
                        {kv_self::trnsl_bloodchirograph, "BC"}};
    for (const Key& k : keys) Texts(k.ref, k.key);
    // Time Warp's texts are rows by language; the English column is read.
    std::vector<kiv::Value> rows;
    for (const char* t : {"TW", "TW flavour", "TW tags", "TW3", "TW4"}) rows.push_back(ArrayOf({t, "", "", "", ""}));
    SetV(transl_, kv_self::trnsl_holiday_timewarp, ArrayOf(rows));
    const std::string unit = Text(Run(kiv_Script_scrScript, {37, Global(kv_global::LOC_ui)})).substr(0, 3);

    // kDone: the spell's lasting effect is already on (the third eye open,
    // the teeth grown).
    enum Flags { kFight = 1, kJaw = 2, kOccult = 4, kSkull = 8, kCursed = 16, kArcane = 32, kGod3 = 64, kFree = 128,
                 kLocked = 256, kDone = 512 };
    struct Case {
        int spell;
        int32_t card;
        int flags;
        double health, power, penalty;
        const char* type;
        double body, experience, items;
        // What the cast leaves: the changes of reason, stamina, doom and
        // free casts, the enemy's health, power and penalty, experience
        // (-1: the occult signs' bonus), whether the entry is consumed, and
        // the log lines in order.
        double dSanity, dBody, dDoom, dFree, healthAfter, powerAfter, penaltyAfter, dExperience;
        bool consumed;
        std::vector<std::string> log;
    };
    const int32_t sp = kv_object::spl_003_skinpeel;
    const Case cases[] = {
        {3, sp, kFight, 10, 4, 2, "human", 10, 0, 0, -3, 0, 0, 0, 4, 4, 2, 0, false, {"SP3"}},
        {3, sp, 0, 10, 4, 2, "human", 10, 0, 0, 0, 0, 0, 0, -1, -1, -1, 0, false, {"NOFIGHT"}},
        {3, sp, kFight, 0, 4, 2, "human", 10, 0, 0, 0, 0, 0, 0, 0, 4, 2, 0, false, {"G0"}},
        {3, sp, kFight | kArcane | kGod3, 10, 4, 2, "human", 10, 0, 0, 0, 0, 5, 0, 4, 4, 2, 0, false, {"SP3"}},
        {3, sp, kFight | kArcane, 10, 4, 2, "human", 10, 0, 0, -4, 0, 0, 0, 4, 4, 2, 0, false, {"SP3"}},
        {3, sp, kFight | kFree | kGod3, 10, 4, 2, "human", 10, 0, 0, 0, 0, 0, -1, 4, 4, 2, 0, false, {"SP3"}},
        {3, sp, kFight | kJaw | kOccult, 10, 4, 2, "human", 10, 0, 0, 0, 0, 0, 0, 10, 4, 2, 0, false, {"JAW"}},
        {3, sp, kFight | kOccult, 10, 4, 2, "human", 10, 0, 0, -3, 0, 0, 0, 4, 4, 2, -1, false, {"SP3", "EXP"}},
        {3, sp, kFight | kSkull | kCursed, 10, 4, 2, "human", 10, 0, 0, -3, 0, 1, 0, 3, 4, 2, 0, false, {"SP3", "SKULL4"}},
        {2, kv_object::spl_002_regeneration, kSkull, 0, 0, 0, "", 10, 0, 0, -1, 4, 0, 0, -1, -1, -1, 0, false,
         {"RG3", "SKULL5", "SKULL6"}},
        {4, kv_object::spl_004_multiplywound, kFight, 10, 4, 2, "human", 5, 0, 0, 0, -2, 0, 0, 5, 4, 2, 0, false, {"MW3"}},
        {4, kv_object::spl_004_multiplywound, kFight | kFree, 10, 4, 2, "human", 16, 0, 0, 0, 0, 0, -1, 8, 4, 2, 0, false, {"MW3"}},
        {7, kv_object::spl_007_abolish, kFight, 10, 4, 3, "eldritch", 10, 0, 0, 0, -3, 0, 0, 10, 4, 2, 0, false, {"AB3"}},
        {7, kv_object::spl_007_abolish, kFight, 10, 4, 1, "eldritch", 10, 0, 0, 0, 0, 0, 0, 10, 4, 1, 0, false, {"AB4"}},
        {7, kv_object::spl_007_abolish, kFight, 10, 4, 3, "human", 10, 0, 0, 0, 0, 0, 0, 10, 4, 3, 0, false, {"G4"}},
        {17, kv_object::spl_017_bindingagony, kFight, 10, 4, 1, "human", 10, 0, 0, -3, 0, 0, 0, 10, 4, 0, 0, false, {"BA3"}},
        {13, kv_object::spl_013_threadoffate, kFight, 10, 4, 2, "human", 10, 0, 0, -4, 0, 0, 0, 0, 4, 2, 0, true, {"TF3"}},
        {13, kv_object::spl_013_threadoffate, kFight, 10, 4, 2, "eldritch", 10, 0, 0, 0, 0, 0, 0, 10, 4, 2, 0, false, {"G3"}},
        {24, kv_object::spl_024_ashencontract, kFight, 10, 4, 2, "eldritch", 10, 0, 0, 0, 0, 0, 0, 10, 4, 2, 0, false, {"G1"}},
        {24, kv_object::spl_024_ashencontract, kFight, 10, 4, 2, "human", 10, 0, 0, 0, 0, 7, 0, 0, 4, 2, 0, true, {"AC3"}},
        {101, kv_object::spl_h02_timewarp, kFight, 10, 7, 2, "human", 10, 0, 0, 0, 0, 2, 0, 10, 2, 2, 0, false, {"TW3"}},
        {101, kv_object::spl_h02_timewarp, kFight, 10, 0, 2, "human", 10, 0, 0, 0, 0, 0, 0, 10, 0, 2, 0, false, {}},
        {101, kv_object::spl_h02_timewarp, kFight | kSkull, 10, 3, 2, "human", 10, 0, 0, 0, 0, 2, 0, 8, 0, 2, 0, false,
         {"TW3", "SKULL4", "SKULL4"}},
        {101, kv_object::spl_h02_timewarp, 0, 0, 0, 0, "", 10, 0, 0, 0, 0, 0, 0, -1, -1, -1, 0, false, {"TW4"}},
        {22, kv_object::spl_022_cauterize, kOccult, 0, 0, 0, "", 10, 0, 0, 0, 2, 0, 0, -1, -1, -1, -1, true, {"CZ3", "EXP"}},
        {23, kv_object::spl_023_memoryextract, 0, 0, 0, 0, "", 10, 9, 0, 0, 0, 0, 0, -1, -1, -1, 0, false, {"ME4"}},
        {23, kv_object::spl_023_memoryextract, 0, 0, 0, 0, "", 10, 10, 0, 2, 0, 0, 0, -1, -1, -1, -10, false, {"ME3"}},
        // Memory extract's own bonus is the larger one; a free cast keeps
        // the ten points, so only the bonus moves experience.
        {23, kv_object::spl_023_memoryextract, kOccult | kFree, 0, 0, 0, "", 10, 10, 0, 2, 0, 0, -1, -1, -1, -1, -1,
         false, {"ME3", "EXP"}},
        {35, kv_object::spl_035_holyglyphs, 0, 0, 0, 0, "", 10, 0, 4, -2, 0, -4, 0, -1, -1, -1, 0, true, {}},
        {21, kv_object::spl_021_void, 0, 0, 0, 0, "", 10, 0, 0, 0, 0, 0, 0, -1, -1, -1, 0, false, {"G2"}},
        {30, kv_object::spl_030_protectivecarvings, kLocked, 0, 0, 0, "", 10, 0, 0, 0, 0, 0, 0, -1, -1, -1, 0, false, {}},
        {30, kv_object::spl_030_protectivecarvings, 0, 0, 0, 0, "", 10, 0, 0, 0, -4, 0, 0, -1, -1, -1, 0, false, {"PC3"}},
        {6, kv_object::spl_006_invisibility, 0, 0, 0, 0, "", 10, 0, 0, -4, 0, 0, 0, -1, -1, -1, 0, false, {"IN3"}},
        {1, kv_object::spl_001_minddrain, kFight, 10, 4, 2, "human", 10, 0, 0, 2, 0, 0, 0, 5, 4, 2, 0, false, {"MD3"}},
        {1, kv_object::spl_001_minddrain, kFight, 0, 4, 2, "human", 10, 0, 0, 0, 0, 0, 0, 0, 4, 2, 0, false, {"G0"}},
        {5, kv_object::spl_005_ritualofknopha, 0, 0, 0, 0, "", 10, 0, 0, -2, 0, 0, 0, -1, -1, -1, 0, false, {}},
        {8, kv_object::spl_008_absorb, kFight, 10, 4, 2, "human", 10, 0, 0, -4, 2, 0, 0, 7, 4, 2, 0, false, {"AS3"}},
        {9, kv_object::spl_009_thirdeye, 0, 0, 0, 0, "", 10, 0, 0, -3, 0, 0, 0, -1, -1, -1, 0, false, {"TE3"}},
        {9, kv_object::spl_009_thirdeye, kDone, 0, 0, 0, "", 10, 0, 0, 0, 0, 0, 0, -1, -1, -1, 0, false, {"TE4"}},
        {10, kv_object::spl_010_flameofithotu, kFight, 10, 4, 2, "human", 10, 0, 0, -1, -1, 2, 0, 2, 4, 2, 0, false, {"FI3"}},
        {11, kv_object::spl_011_sealofsavvesh, 0, 0, 0, 0, "", 10, 0, 0, -4, 0, 0, 0, -1, -1, -1, 0, true, {"SS3"}},
        {12, kv_object::spl_012_sealofbramel, 0, 0, 0, 0, "", 10, 0, 0, -4, 0, 0, 0, -1, -1, -1, 0, true, {"SS3"}},
        {14, kv_object::spl_014_ancestralstrength, 0, 0, 0, 0, "", 10, 0, 0, -4, 0, 0, 0, -1, -1, -1, 0, false, {"ANS3"}},
        {14, kv_object::spl_014_ancestralstrength, kGod3, 0, 0, 0, "", 10, 0, 0, 0, 0, 5, 0, -1, -1, -1, 0, false, {"ANS3"}},
        {18, kv_object::spl_018_witnesscurse, 0, 0, 0, 0, "", 10, 0, 0, -2, 0, 0, 0, -1, -1, -1, 0, false, {}},
        {18, kv_object::spl_018_witnesscurse, kFree, 0, 0, 0, "", 10, 0, 0, 0, 0, 0, -1, -1, -1, -1, 0, false, {}},
        {19, kv_object::spl_019_shadowshroud, 0, 0, 0, 0, "", 10, 0, 0, -3, 0, 0, 0, -1, -1, -1, 0, false, {"SH3"}},
        {20, kv_object::spl_020_mend, 0, 0, 0, 0, "", 10, 0, 0, 1, -2, 0, 0, -1, -1, -1, 0, false, {"MN3"}},
        {26, kv_object::spl_026_fleshregrowth, 0, 0, 0, 0, "", 10, 0, 0, 0, 3, 0, 0, -1, -1, -1, 0, false, {"FR3"}},
        {27, kv_object::spl_027_expelevil, 0, 0, 0, 0, "", 10, 0, 0, 0, -2, -6, 0, -1, -1, -1, 0, true, {"EE3"}},
        {27, kv_object::spl_027_expelevil, kFree, 0, 0, 0, "", 10, 0, 0, 0, 0, -6, -1, -1, -1, -1, 0, true, {"EE3"}},
        {28, kv_object::spl_028_growteeth, 0, 0, 0, 0, "", 10, 0, 0, 0, -2, 0, 0, -1, -1, -1, 0, false, {"GT3"}},
        {28, kv_object::spl_028_growteeth, kDone, 0, 0, 0, "", 10, 0, 0, 0, 0, 0, 0, -1, -1, -1, 0, false, {"GT4"}},
        {28, kv_object::spl_028_growteeth, kOccult, 0, 0, 0, "", 10, 0, 0, 0, -2, 0, 0, -1, -1, -1, -1, false,
         {"EXP", "GT3"}},
        {29, kv_object::spl_029_brainworms, 0, 0, 0, 0, "", 10, 0, 0, 0, -2, -2, 0, -1, -1, -1, 0, true, {}},
        {31, kv_object::spl_031_unearthlysuture, 0, 0, 0, 0, "", 10, 0, 0, 0, 0, 4, 0, -1, -1, -1, 0, false, {}},
        {31, kv_object::spl_031_unearthlysuture, kFree, 0, 0, 0, "", 10, 0, 0, 0, 0, 0, -1, -1, -1, -1, 0, false, {}},
        {32, kv_object::spl_032_bookofgore, 0, 0, 0, 0, "", 10, 0, 0, 3, 3, 0, 0, -1, -1, -1, 0, false, {}},
        {33, kv_object::spl_033_ghostlyspear, kFight, 10, 4, 2, "ghost", 10, 0, 0, 0, 0, 0, 0, 4, 4, 2, 0, false, {"GS3"}},
        {34, kv_object::spl_034_bloodchirograph, 0, 0, 0, 0, "", 10, 0, 0, 0, 0, 4, 0, -1, -1, -1, 0, false, {}},
    };
    for (const Case& c : cases) {
        std::string where = "spell " + std::to_string(c.spell) + " flags " + std::to_string(c.flags) + " body " +
                            std::to_string((int)c.body);
        for (int32_t o : {kv_object::o_spell, kv_object::o_spell_small, kv_object::parent_newcombat, kv_object::o_popup})
            B("instance_destroy", {o});
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::sanity_max, 30);
        SetGlobal(kv_global::body, c.body);
        SetGlobal(kv_global::body_max, 30);
        SetGlobal(kv_global::doom, 20);
        SetGlobal(kv_global::free_spell, c.flags & kFree ? 2 : 0);
        SetGlobal(kv_global::townstatus_arcane, c.flags & kArcane ? 1 : 0);
        SetGlobal(kv_global::chosen_god, c.flags & kGod3 ? 3 : 5);
        SetGlobal(kv_global::status_brokenjaw, c.flags & kJaw ? 1 : 0);
        SetGlobal(kv_global::upgrade_occultsigns, c.flags & kOccult ? 1 : 0);
        SetGlobal(kv_global::status_cursedsigns, c.flags & kCursed ? 3 : 0);
        SetGlobal(kv_global::item_acc_name, c.flags & kSkull ? "Skull" : "Nothing");
        SetGlobal(kv_global::experience, c.experience);
        SetGlobal(kv_global::items, c.items);
        SetGlobal(kv_global::shadows, 0);
        SetGlobal(kv_global::spell_thirdeye, c.flags & kDone ? 1 : 0);
        SetGlobal(kv_global::spelleffect_teeth, (c.flags & kDone) != 0);
        SetGlobal(kv_global::free_heal, 0);
        SetGlobal(kv_global::free_curse, 0);
        SetGlobal(kv_global::ritual_active, "");
        kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(4, c.flags & kLocked ? 0 : kv_switch::kSwitch4);
        QVObjectBase* enemy = nullptr;
        if (c.flags & kFight) {
            enemy = Make(kv_object::parent_newcombat, 0, 0);
            ASSERT_NE(enemy, nullptr) << where;
            SetV(enemy, kv_self::enemy_health, c.health);
            SetV(enemy, kv_self::enemy_power, c.power);
            SetV(enemy, kv_self::enemy_type, c.type);
            SetV(enemy, kv_self::enemy_penalty, ArrayOf({ArrayOf({c.penalty, 1})}));
        }
        QVObjectBase* entry = Make(kv_object::o_spell_small, 519, 0);
        SetGlobal(kv_global::item_taken, V(entry, kv_self::id));
        QVObjectBase* card = Make(c.card, 16, 16);
        ASSERT_NE(card, nullptr) << where;
        SetGlobal(kv_global::number_of_spells, 1);
        double doom0 = Global(kv_global::doom).real();
        Run(kiv_Script_cast_spell, {c.spell}, card);
        EXPECT_EQ(Global(kv_global::sanity).real() - 10, c.dSanity) << where;
        EXPECT_EQ(Global(kv_global::body).real() - c.body, c.dBody) << where;
        EXPECT_EQ(Global(kv_global::doom).real() - doom0, c.dDoom) << where;
        EXPECT_EQ(Global(kv_global::free_spell).real() - (c.flags & kFree ? 2 : 0), c.dFree) << where;
        if (enemy) {
            EXPECT_EQ(V(enemy, kv_self::enemy_health).real(), c.healthAfter) << where;
            EXPECT_EQ(V(enemy, kv_self::enemy_power).real(), c.powerAfter) << where;
            EXPECT_EQ(V(enemy, kv_self::enemy_penalty)[0][0].real(), c.penaltyAfter) << where;
        }
        double dExp = Global(kv_global::experience).real() - c.experience;
        std::vector<std::string> want = c.log;
        if (c.dExperience == -1) {
            // 1 to 3 points for every spell, 4 to 7 for Memory extract.
            EXPECT_GE(dExp, c.spell == 23 ? 4 : 1) << where;
            EXPECT_LE(dExp, c.spell == 23 ? 7 : 3) << where;
            for (std::string& l : want)
                if (l == "EXP") l = "EXP (+" + std::to_string((int)dExp) + " " + unit + ")";
        } else {
            EXPECT_EQ(dExp, c.dExperience) << where;
        }
        EXPECT_EQ(Exists(entry), !c.consumed) << where;
        EXPECT_EQ(Count(kv_object::o_spell), 0) << where << ": the card closes whatever the branch did";
        EXPECT_EQ(Logged(), want) << where;
        if (c.spell == 30) { EXPECT_EQ(Text(Global(kv_global::ritual_active)), c.flags & kLocked ? "" : "PC4") << where; }
        // A ritual names itself in force, and raises its own flag.
        const std::map<int, std::pair<std::string, const VariableRef*>> rituals = {
            {5, {"RK4", &kv_global::ritual_knpha}}, {14, {"ANS4", &kv_global::ritual_combat_bonus}},
            {18, {"WC4", nullptr}}};
        if (auto r = rituals.find(c.spell); r != rituals.end()) {
            EXPECT_EQ(Text(Global(kv_global::ritual_active)), r->second.first) << where;
            if (r->second.second) { EXPECT_EQ(Global(*r->second.second).real(), 1) << where; }
        }
        // The lasting effects the table's spells leave.
        if (c.spell == 9 || c.spell == 28) {
            EXPECT_TRUE((c.spell == 9 ? Global(kv_global::spell_thirdeye) : Global(kv_global::spelleffect_teeth)).truth())
                << where;
        }
        if (c.spell == 19) { EXPECT_EQ(Global(kv_global::spell_shroud).real(), 1) << where; }
        if (c.spell == 31) { EXPECT_EQ(Global(kv_global::free_heal).real(), 1) << where; }
        if (c.spell == 34) { EXPECT_EQ(Global(kv_global::free_curse).real(), 1) << where; }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Casts `spell` from a fresh card of `card` with an entry in hand, at 10
// reason and 10 stamina, no free casts, under god 5.
void Spells::CastFresh(int spell, int32_t card, QVObjectBase** entryOut) {
    for (int32_t o : {kv_object::o_spell, kv_object::o_spell_small, kv_object::o_popup}) B("instance_destroy", {o});
    for (auto [g, v] : {std::pair{&kv_global::sanity, 10}, std::pair{&kv_global::sanity_max, 30},
                        std::pair{&kv_global::body, 10}, std::pair{&kv_global::body_max, 30},
                        std::pair{&kv_global::free_spell, 0}, std::pair{&kv_global::townstatus_arcane, 0},
                        std::pair{&kv_global::chosen_god, 5}, std::pair{&kv_global::status_brokenjaw, 0},
                        std::pair{&kv_global::upgrade_occultsigns, 0}, std::pair{&kv_global::status_cursedsigns, 0}})
        SetGlobal(*g, v);
    SetGlobal(kv_global::item_acc_name, "Nothing");
    QVObjectBase* entry = Make(kv_object::o_spell_small, 519, 0);
    SetGlobal(kv_global::item_taken, V(entry, kv_self::id));
    SetGlobal(kv_global::number_of_spells, 1);
    QVObjectBase* c = Make(card, 16, 16);
    ASSERT_NE(c, nullptr);
    if (entryOut) *entryOut = entry;
    Run(kiv_Script_cast_spell, {spell}, c);
}

TEST_F(Spells, AwakenAndMidasTouchDrawAfterTheBonusAndActOnWhatTheyDrew) {
    Texts(kv_self::trnsl_awaken, "AW");
    Texts(kv_self::trnsl_midasutouch, "MT");
    const char* names[] = {"strength", "dexterity", "perception", "charisma", "knowledge"};
    const VariableRef* stats[] = {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                  &kv_global::charisma, &kv_global::knowledge};
    std::set<std::string> drawn;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // The same draws made aside: the bonus, then the two stats.
        B("random_set_seed", {(double)seed});
        B("choose", {1, 2, 3});
        std::string first = Text(B("choose", {names[0], names[1], names[2], names[3], names[4]}));
        std::string second = Text(B("choose", {names[0], names[1], names[2], names[3], names[4]}));
        drawn.insert(first);
        drawn.insert(second);
        for (const VariableRef* g : stats) SetGlobal(*g, 2);
        SetGlobal(kv_global::doom, 20);
        B("random_set_seed", {(double)seed});
        QVObjectBase* card = nullptr;
        for (int32_t o : {kv_object::o_spell}) B("instance_destroy", {o});
        CastFresh(16, kv_object::spl_016_awaken);
        for (int k = 0; k < 5; ++k) {
            double want = 2 + (first == names[k]) + (second == names[k]);
            EXPECT_EQ(Global(*stats[k]).real(), want) << seed << " " << names[k];
        }
        EXPECT_EQ(Global(kv_global::doom).real(), 30) << seed;
        EXPECT_EQ(Logged(), std::vector<std::string>{"AW3"}) << seed;
        (void)card;
    }
    EXPECT_GE(drawn.size(), 4u) << "the draws reach most of the five stats";

    // Midas Touch: one coin, 2 stamina, and one of its two lines by a draw
    // after the bonus; the splat's own draw comes after it.
    std::set<std::string> lines;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        B("random_set_seed", {(double)seed});
        B("choose", {1, 2, 3});
        std::string line = B("choose", {3, 4}).real() == 3 ? "MT3" : "MT4";
        lines.insert(line);
        SetGlobal(kv_global::funds, 1);
        B("random_set_seed", {(double)seed});
        CastFresh(25, kv_object::spl_025_midasutoch);
        EXPECT_EQ(Logged(), std::vector<std::string>{line}) << seed;
        EXPECT_EQ(Global(kv_global::funds).real(), 2) << seed;
        EXPECT_EQ(Global(kv_global::body).real(), 8) << seed;
        EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), 1) << seed;
        B("instance_destroy", {kv_object::o_effect_bloodsplat});
    }
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Spells, VoidSendsAnOpenEventAwayForTheNextCardAndForgettingBrainWormsCostsReason) {
    Texts(kv_self::trnsl_void, "VO");
    Texts(kv_self::trnsl_brainworms, "BW");
    // An event of a place open: it goes, the spell is paid and used up.
    QVObjectBase* event = Make(kv_object::o_event, 0, 0);
    ASSERT_NE(event, nullptr);
    SetV(event, kv_self::event_location, "street");
    QVObjectBase* entry = nullptr;
    CastFresh(21, kv_object::spl_021_void, &entry);
    EXPECT_FALSE(Exists(event));
    EXPECT_FALSE(Exists(entry)) << "consumed";
    EXPECT_EQ(Global(kv_global::sanity).real(), 7);
    for (const std::string& l : Logged()) EXPECT_NE(l, "G2") << "no refusal";
    // An event of no place: nothing goes, nothing is paid.
    event = Make(kv_object::o_event, 0, 0);
    SetV(event, kv_self::event_location, "");
    CastFresh(21, kv_object::spl_021_void, &entry);
    EXPECT_TRUE(Exists(event));
    EXPECT_TRUE(Exists(entry));
    EXPECT_EQ(Global(kv_global::sanity).real(), 10);
    B("instance_destroy", {kv_object::o_event});

    // Brain Worms forgotten: the entry and the card go, its line, 2 reason.
    for (int32_t o : {kv_object::o_spell, kv_object::o_spell_small, kv_object::o_popup}) B("instance_destroy", {o});
    SetGlobal(kv_global::sanity, 10);
    entry = Make(kv_object::o_spell_small, 519, 0);
    SetGlobal(kv_global::item_taken, V(entry, kv_self::id));
    QVObjectBase* card = Make(kv_object::spl_029_brainworms, 16, 16);
    ASSERT_NE(card, nullptr);
    SetV(card, kv_self::thing_pressed, "forget");
    kiv_Object_spl_029_brainworms_Draw_0(card, card);
    EXPECT_FALSE(Exists(card));
    EXPECT_FALSE(Exists(entry));
    EXPECT_EQ(Logged(), std::vector<std::string>{"BW3"});
    EXPECT_EQ(Global(kv_global::sanity).real(), 8);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Spells, EnthrallmentBringsTheNextAllyOfThePoolAndIsUsedUp) {
    Texts(kv_self::trnsl_enthrallment, "EN");
    QVObjectBase* run = FirstInstance(kv_object::overload);
    ASSERT_NE(run, nullptr);
    kiv::Value first = V(transl_, kv_self::ally02)[0];
    ASSERT_FALSE(Text(first).empty());
    for (bool pooled : {false, true}) {
        kiv::Value pool = B("ds_list_create", {});
        if (pooled) B("ds_list_add", {pool, first});
        SetV(run, kv_self::random_allies, pool);
        SetGlobal(kv_global::ally_queue, 0);
        QVObjectBase* entry = nullptr;
        CastFresh(15, kv_object::spl_015_enthrallment, &entry);
        EXPECT_EQ(Global(kv_global::sanity).real(), 6) << pooled;
        EXPECT_FALSE(Exists(entry)) << pooled;
        ASSERT_FALSE(Logged().empty());
        EXPECT_EQ(Logged().front(), "EN3") << pooled;
        EXPECT_EQ(Global(kv_global::ally_queue).real(), pooled ? 1 : 0) << "the queue moves on only for an ally it gives";
        EXPECT_EQ(Logged().size(), pooled ? 2u : 1u) << "the new ally announced after the spell's line";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Spells, TheHolidayTextsAreRowsOfEnglishWithTheJapaneseColumnInEveryLanguage) {
    for (int language : {0, 1, 6}) {
        SetGlobal(kv_global::language, language);
        Run(kiv_Script_translation_holidayevent, {}, transl_);
        kiv::Value warp = V(transl_, kv_self::trnsl_holiday_timewarp);
        ASSERT_EQ(B("array_length", {warp}).real(), 5) << language;
        for (int k = 0; k < 5; ++k) {
            kiv::Value row = warp[k];
            ASSERT_EQ(B("array_length", {row}).real(), 5) << language << " row " << k;
            EXPECT_FALSE(Text(row[0]).empty()) << k;
            for (int c = 1; c <= 3; ++c) EXPECT_EQ(row[c].real(), 0) << k << " column " << c;
            EXPECT_EQ(Text(row[4]), "") << k;
        }
        EXPECT_EQ(Text(warp[0][0]), "TIME WARP");
        EXPECT_EQ(Text(warp[2][0]), "[COMBAT][DEFENSIVE]");
        kiv::Value rite = V(transl_, kv_self::trnsl_holiday_cleansingritual);
        EXPECT_EQ(Text(rite[0][0]), "CLEANSING RITUAL") << "the name its card gives itself";
        EXPECT_FALSE(Text(rite[0][4]).empty());
        EXPECT_EQ(B("array_length", {rite[1]}).real(), 5);
        EXPECT_EQ(B("array_length", {rite[2]}).real(), 1);
        kiv::Value wallet = V(transl_, kv_self::trnsl_holiday_lostwallet);
        std::vector<double> lengths;
        for (int k = 0; k < 4; ++k) lengths.push_back(B("array_length", {wallet[k]}).real());
        EXPECT_EQ(lengths, (std::vector<double>{5, 1, 1, 1}));
        kiv::Value rot = V(transl_, kv_self::trnsl_holiday_rot);
        EXPECT_EQ(Text(rot[0][0]), "ROT");
        EXPECT_EQ(B("array_length", {rot}).real(), 5);
    }
    // Time Warp casts with its own English lines and keeps its name in the list.
    kiv::Value warp = V(transl_, kv_self::trnsl_holiday_timewarp);
    QVObjectBase* enemy = Make(kv_object::parent_newcombat, 0, 0);
    ASSERT_NE(enemy, nullptr);
    SetV(enemy, kv_self::enemy_power, 7);
    SetGlobal(kv_global::doom, 20);
    CastFresh(101, kv_object::spl_h02_timewarp);
    EXPECT_EQ(Logged(), std::vector<std::string>{Text(warp[3][0])});
    EXPECT_EQ(V(enemy, kv_self::enemy_power).real(), 2);
    QVObjectBase* card = Make(kv_object::spl_h02_timewarp, 16, 16);
    EXPECT_EQ(Text(V(card, kv_self::spell_name)), "TIME WARP");
    B("instance_destroy", {kv_object::parent_newcombat});
    CastFresh(101, kv_object::spl_h02_timewarp);
    EXPECT_EQ(Logged(), std::vector<std::string>{Text(warp[4][0])}) << "out of a fight";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Spells, HolyGlyphsTakesItsTextsFromTheDecemberRows) {
    kiv::Value glyphs = V(transl_, kv_self::trnsl_holyglyphs);
    ASSERT_TRUE(B("is_array", {glyphs}).truth());
    kiv::Value heading = Run(kiv_Script_scrScript, {2, Global(kv_global::LOC_spl)});
    EXPECT_EQ(Text(glyphs[0]), Text(Run(kiv_Script_scrScript, {24, Global(kv_global::LOC_dec)})));
    EXPECT_EQ(Text(glyphs[1]), Text(heading) + Text(Run(kiv_Script_scrScript, {25, Global(kv_global::LOC_dec)})));
    EXPECT_EQ(Text(glyphs[2]), Text(Run(kiv_Script_scrScript, {3, Global(kv_global::LOC_spl)})) +
                                   Text(Run(kiv_Script_scrScript, {9, Global(kv_global::LOC_spl)})));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Text(glyphs[k]).find("LOC_"), std::string::npos) << k << ": no placeholder row";
    QVObjectBase* card = Make(kv_object::spl_035_holyglyphs, 16, 16);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Text(V(card, kv_self::spell_name)), Text(glyphs[0]));
}

TEST_F(Spells, TheCostIsAFreeCastReasonOrUnderTheThirdGodDoom) {
    struct Case {
        double cost, free, arcane, god;
        double dFree, dSanity, dDoom;
    };
    const Case cases[] = {{2, 3, 1, 3, -1, 0, 0}, {2, 0, 1, 3, 0, 0, 4}, {2, 0, 1, 5, 0, -3, 0},
                          {0, 0, 0, 3, 0, 0, 1},  {4, 0, 0, 5, 0, -4, 0}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::sanity, 2);
        SetGlobal(kv_global::sanity_max, 30);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::free_spell, c.free);
        SetGlobal(kv_global::townstatus_arcane, c.arcane);
        SetGlobal(kv_global::chosen_god, c.god);
        Run(kiv_Script_sanity_cost, {c.cost}, transl_);
        std::string where = "cost " + std::to_string((int)c.cost) + " free " + std::to_string((int)c.free) + " god " +
                            std::to_string((int)c.god);
        EXPECT_EQ(Global(kv_global::free_spell).real() - c.free, c.dFree) << where;
        EXPECT_EQ(Global(kv_global::sanity).real() - 2, c.dSanity) << where << ": nothing refuses a cost";
        EXPECT_EQ(Global(kv_global::doom).real() - 10, c.dDoom) << where;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
