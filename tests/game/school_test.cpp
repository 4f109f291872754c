// The school's location screens as a player meets them from the town map:
// the frame they share (the fade in and out, the settled shake, the click
// timer), the library, the history club, the school nurse and the rooftop.
#include "BuiltinRecorder.h"
#include "GameProgram.h"
#include "CardPanelGame.h"
#include "MapMystery.h"
#include "PictureGame.h"
#include "RealGame.h"
#include "RunLists.h"
#include "game/PendingReport.h"

#include <sstream>

void kiv_Object_card_action_library_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_action_schoolnurse_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_action_historyclub_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_action_rooftop_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class School : public MapMystery<CardPanelGame<RealGame>> {
protected:
    void SetUp() override {
        MapMystery<CardPanelGame<RealGame>>::SetUp();
        ASSERT_TRUE(StartARunAtTheTitleRoom());
        // The fixture mystery's town map is where a screen's exit goes.
        StartFixtureMystery();
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        Mouse(600, 300, false);
        errors().clear();
    }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static bool Alive(QVObjectBase* o) { return B("instance_exists", {kiv::Var(o, kv_self::id.id).get()}).truth(); }
    void SetT(const VariableRef& ref, std::vector<std::string> texts) {
        std::vector<kiv::Value> items;
        for (const std::string& t : texts) items.push_back(t.c_str());
        SetV(transl_, ref, ArrayOf(items));
    }
    // A run on the town map's "nothing" place: what a screen's exit opens.
    void OnTheMap() {
        SetGlobal(kv_global::mystery_location, "nothing");
        SetGlobal(kv_global::endless_mode, 0);
        QVObjectBase* over = FirstInstance(kv_object::overload);
        SetV(over, kv_self::event_teraz, 0);
        SetV(over, kv_self::event_max, 99);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::body, 10);
        SetGlobal(kv_global::time_hour, 0);
        for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);
    }
    // A screen opened as the map opens it.
    QVObjectBase* Open(int32_t object) {
        QVObjectBase* s = Make(object, 0, 0);
        Make(kv_object::o_curtain_big, 0, 0);
        return s;
    }
    // A press on the box's middle, taken by one frame of the screen's draw.
    static void Press(QVObjectBase* s, void (*draw)(QVObjectBase*, QVObjectBase*), int x1, int y1, int x2, int y2) {
        Mouse((x1 + x2) / 2, (y1 + y2) / 2, true);
        draw(s, s);
        Mouse(600, 300, false);
    }
    // The message log's lines from `from` on.
    static std::vector<std::string> LoggedFrom(size_t from) {
        std::vector<std::string> all = Logged();
        return std::vector<std::string>(all.begin() + (long)std::min(from, all.size()), all.end());
    }
    QVObjectBase* transl_ = nullptr;
};

// ---- The frame

TEST_F(School, TheFrameFadesInOverFiftyStepsSettlesItsShakeAndFadesOutOverNineteen) {
    QVObjectBase* s = Make(kv_object::o_location_screen, 0, 0);
    Run(kiv_Script_new_card, {}, s);
    SetV(s, kv_self::death, 0);
    SetV(s, kv_self::tick, 2);
    SetV(s, kv_self::click, 1);
    RunFrames(1);
    EXPECT_EQ(V(s, kv_self::click).real(), 1) << "the click holds while the timer runs";
    RunFrames(1);
    EXPECT_EQ(V(s, kv_self::xx).real(), 0) << "the shake settles two steps after new_card";
    EXPECT_EQ(V(s, kv_self::yy).real(), 0);
    EXPECT_EQ(V(s, kv_self::click).real(), 0) << "and the click clears as the timer runs out";
    RunFrames(47);
    EXPECT_LT(V(s, kv_self::alfa).real(), 1) << "49 steps in";
    RunFrames(1);
    EXPECT_GE(V(s, kv_self::alfa).real(), 1) << "50 steps in";
    EXPECT_NEAR(V(s, kv_self::alfa).real(), 1, 1e-9);
    RunFrames(10);
    EXPECT_NEAR(V(s, kv_self::alfa).real(), 1, 1e-9) << "it stops rising";
    EXPECT_NEAR(V(s, kv_self::sinus).real(), 0.6, 1e-9) << "the wave, 0.01 a step";
    SetV(s, kv_self::death, 1);
    RunFrames(18);
    EXPECT_TRUE(Alive(s));
    RunFrames(1);
    EXPECT_FALSE(Alive(s)) << "gone on the nineteenth step of its fade-out";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The library

class Library : public School {
protected:
    void SetUp() override {
        School::SetUp();
        OnTheMap();
        SetT(kv_self::trnsl_add_library, {"BODY", "LIBRARY", "CHOOSE", "SPELL?", "STUDY?", "RESULT", "STUDIED", "V",
                                          "BACK?", "EXIT?", "RESEARCHED", "ACHIEVED"});
        SetT(kv_self::popup_newspell, {"NEW SPELL:"});
        SetT(kv_self::trnsl_absorb, {"Absorb", "f", "t", "3", "4"});
        kiv::Value deck = B("ds_list_create", {});
        B("ds_list_add", {deck, kv_object::spl_008_absorb});
        SetV(FirstInstance(kv_object::overload), kv_self::spell_deck, deck);
        SetGlobal(kv_global::number_of_spells, 0);
        SetGlobal(kv_global::maxspells, 9);
        SetGlobal(kv_global::experience, 0);
        SetGlobal(kv_global::chosen_god, 1);
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(4, 1, "");
        Lines().clear();
    }
    // The library's buttons: the choice page's, then the result pages'.
    void Spell(QVObjectBase* s) { Press(s, kiv_Object_card_action_library_Draw_0, 424, 196, 441, 213); }
    void Study(QVObjectBase* s) { Press(s, kiv_Object_card_action_library_Draw_0, 445, 196, 462, 213); }
    void Exit(QVObjectBase* s) { Press(s, kiv_Object_card_action_library_Draw_0, 424, 196, 441, 213); }
    void Back(QVObjectBase* s) { Press(s, kiv_Object_card_action_library_Draw_0, 485, 196, 502, 213); }
    static int Achieved() {
        int n = 0;
        for (const std::string& l : Logged()) n += l == "ACHIEVED";
        return n;
    }
};

TEST_F(Library, EachChoicePaysOnThePressAndRewardsOnLeavingItsPageThenTheExitOpensTheMap) {
    struct Case {
        const char* what;
        std::string presses;  // t study, s spell, b back, e exit
        double doom, experience;
        int spells;
        bool left;
    };
    const Case cases[] = {
        {"study, back, spell, exit", "tbse", 15, 5, 1, true},
        {"study, exit", "te", 12, 5, 0, true},
        {"spell, exit", "se", 13, 0, 1, true},
        {"study twice", "tbte", 14, 10, 0, true},
        {"study, then the exit wait", "t", 12, 0, 0, false},
        {"the choice page has no way out: its corners do nothing", "bb", 10, 0, 0, false},
    };
    for (const Case& c : cases) {
        OnTheMap();
        SetGlobal(kv_global::experience, 0);
        B("instance_destroy", {kv_object::o_spell_small});
        B("instance_destroy", {kv_object::o_card_map});
        int spells = Count(kv_object::o_spell_small);
        QVObjectBase* s = Open(kv_object::card_action_library);
        EXPECT_EQ(Global(kv_global::doom).real(), 10) << c.what << ": entering costs nothing";
        for (char p : c.presses) {
            if (!Alive(s)) break;
            if (p == 't') Study(s);
            if (p == 's') Spell(s);
            if (p == 'e') Exit(s);
            if (p == 'b') Back(s);
        }
        EXPECT_EQ(Global(kv_global::doom).real(), c.doom) << c.what;
        EXPECT_EQ(Global(kv_global::experience).real(), c.experience) << c.what;
        EXPECT_EQ(Count(kv_object::o_spell_small) - spells, c.spells) << c.what;
        EXPECT_EQ(Global(kv_global::library_researchedspells).real(), c.spells) << c.what;
        EXPECT_EQ(Alive(s), !c.left) << c.what;
        EXPECT_EQ(Count(kv_object::o_card_map), c.left ? 1 : 0) << c.what << ": back on the map";
        EXPECT_EQ(Global(kv_global::time_hour).real(), c.left ? 1 : 0) << c.what;
        if (Alive(s)) B("instance_destroy", {V(s, kv_self::id)});
        SetGlobal(kv_global::library_researchedspells, 0);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Library, TheFifthResearchOfARunUnlocksTheAchievementOnce) {
    QVObjectBase* s = Open(kv_object::card_action_library);
    for (int research = 1; research <= 6; ++research) {
        Spell(s);
        Back(s);
        EXPECT_EQ(Global(kv_global::library_researchedspells).real(), research);
        EXPECT_EQ(Achieved(), research < 5 ? 0 : 1) << "after research " << research;
    }
    EXPECT_EQ(Text(kiv::Var(g_GlobalObject, kv_global::achiev.id)[4][1]), "yes");
    EXPECT_EQ(Global(kv_global::doom).real(), 10 + 6 * 3);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Library, AChoicePastNinetyNineDoomStartsTheLibrarysEndingOfTheOldGod) {
    struct Case {
        int god;
        double doom;
        bool study;
        int32_t ending;  // -1 none
    };
    const Case cases[] = {
        {3, 98, true, kv_object::ending_doomathyola}, {6, 97, false, kv_object::ending_doomzavadev},
        {2, 98, true, kv_object::ending_doomithotu},  {4, 98, true, kv_object::ending_doomgoizo},
        {7, 98, false, kv_object::ending_doomkturufu}, {5, 98, true, kv_object::ending_doom},
        {1, 98, true, kv_object::ending_doom},        {9, 98, true, kv_object::ending_doom},
        {3, 97, true, -1},
    };
    const int32_t endings[] = {kv_object::ending_doom, kv_object::ending_doomathyola, kv_object::ending_doomzavadev,
                               kv_object::ending_doomithotu, kv_object::ending_doomgoizo, kv_object::ending_doomkturufu};
    for (const Case& c : cases) {
        std::string what = "god " + std::to_string(c.god) + " doom " + std::to_string((int)c.doom);
        for (int32_t e : endings) B("instance_destroy", {e});
        SetGlobal(kv_global::chosen_god, c.god);
        SetGlobal(kv_global::doom, c.doom);
        QVObjectBase* s = Open(kv_object::card_action_library);
        if (c.study) Study(s);
        else Spell(s);
        // The doom endings are children of the plain one.
        EXPECT_EQ(Count(kv_object::ending_doom), c.ending < 0 ? 0 : 1) << what;
        if (c.ending >= 0) {
            EXPECT_EQ(Count(c.ending), 1) << what;
        }
        EXPECT_EQ(V(s, kv_self::location).real(), c.study ? 3 : 1) << what << ": the page turns all the same";
        B("instance_destroy", {V(s, kv_self::id)});
    }
    // A second choice while the plain ending stands starts nothing more.
    for (int32_t e : endings) B("instance_destroy", {e});
    SetGlobal(kv_global::chosen_god, 3);
    Make(kv_object::ending_doom, 0, 0);
    QVObjectBase* s = Open(kv_object::card_action_library);
    Study(s);
    EXPECT_EQ(Count(kv_object::ending_doomathyola), 0);
}

// ---- The school nurse

class Nurse : public School {
protected:
    void SetUp() override {
        School::SetUp();
        OnTheMap();
        SetT(kv_self::trnsl_add_nurse, {"TREATED:", "BODY", "NURSE", "HEADING"});
        B("instance_destroy", {kv_object::o_status_small});
    }
    QVObjectBase* Entry(const kiv::Value& name) {
        QVObjectBase* e = Make(kv_object::o_status_small, 569, 0);
        if (!name.isUndefined()) SetV(e, kv_self::spell_name, name);
        return e;
    }
    std::string Name(const VariableRef& array) { return Text(kiv::Var(transl_, array.id)[0]); }
};

TEST_F(Nurse, AVisitCostsThreeDoomAndTreatsEveryMinorInjuryByNameAndNothingElse) {
    const std::string bloated = Name(kv_self::trnsl_bloated), burn = Name(kv_self::trnsl_stat_burn),
                      ribs = Name(kv_self::trnsl_stat_fracturedribs), shoulder = Name(kv_self::trnsl_dislocatedshoulder),
                      bone = Name(kv_self::trnsl_brokenbone);
    for (const std::string& n : {bloated, burn, ribs, shoulder, bone}) ASSERT_FALSE(n.empty());
    struct Case {
        const char* what;
        std::vector<std::string> held;  // "-" an entry with no name
        std::vector<std::string> left;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"nothing held", {}, {}, {}},
        // The pass takes the entries in the runtime's instance order, the
        // newest first.
        {"two minor injuries and a curse", {bloated, "A CURSE", burn}, {"A CURSE"}, {"TREATED: " + burn, "TREATED: " + bloated}},
        {"the same injury twice", {ribs, ribs}, {}, {"TREATED: " + ribs, "TREATED: " + ribs}},
        {"the shoulder, and a major injury", {bone, shoulder}, {bone}, {"TREATED: " + shoulder}},
        {"an entry with no name", {"-", burn}, {"-"}, {"TREATED: " + burn}},
        {"a name in another case", {"x" + burn}, {"x" + burn}, {}},
    };
    for (const Case& c : cases) {
        B("instance_destroy", {kv_object::o_status_small});
        for (const std::string& h : c.held) Entry(h == "-" ? kiv::Value() : kiv::Value(h.c_str()));
        SetGlobal(kv_global::doom, 10);
        size_t lines = Logged().size();
        QVObjectBase* s = Open(kv_object::card_action_schoolnurse);
        EXPECT_EQ(Global(kv_global::doom).real(), 13) << c.what;
        std::vector<std::string> left;
        for (int i = 0; i < Count(kv_object::o_status_small); ++i) {
            QVObjectBase* e = Instance_FindById(B("instance_find", {kv_object::o_status_small, i}).int32());
            kiv::Value name = V(e, kv_self::spell_name);
            left.push_back(name.isString() ? Text(name) : "-");
        }
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(LoggedFrom(lines), c.logged) << c.what;
        EXPECT_EQ(Text(V(s, kv_self::text)), "BODY") << c.what;
        B("instance_destroy", {V(s, kv_self::id)});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Nurse, TheExitLetsAnHourPassAndOpensTheMapForNoMoreDoom) {
    QVObjectBase* s = Open(kv_object::card_action_schoolnurse);
    Press(s, kiv_Object_card_action_schoolnurse_Draw_0, 600, 600, 600, 600);
    EXPECT_TRUE(Alive(s)) << "a press off the button does nothing";
    Press(s, kiv_Object_card_action_schoolnurse_Draw_0, 424, 226, 441, 243);
    EXPECT_FALSE(Alive(s));
    EXPECT_EQ(Global(kv_global::doom).real(), 13);
    EXPECT_EQ(Global(kv_global::time_hour).real(), 1);
    EXPECT_EQ(Count(kv_object::o_card_map), 1);
    // With the mystery's events all dealt the exit declines and the nurse
    // stays, its button live.
    B("instance_destroy", {kv_object::o_card_map});
    SetV(FirstInstance(kv_object::overload), kv_self::event_teraz, 99);
    s = Open(kv_object::card_action_schoolnurse);
    for (int i = 0; i < 2; ++i) Press(s, kiv_Object_card_action_schoolnurse_Draw_0, 424, 226, 441, 243);
    EXPECT_TRUE(Alive(s));
    EXPECT_EQ(Count(kv_object::o_card_map), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The history club

class Club : public School {
protected:
    void SetUp() override {
        School::SetUp();
        OnTheMap();
        hub_ = SetUpPanel();
        ASSERT_NE(hub_, nullptr);
        if (!FirstInstance(kv_object::dtb)) Run(kiv_Script_database_items, {}, Make(kv_object::dtb, 0, 0));
        SetT(kv_self::trnsl_add_history, {"ENTERED", "ABOUT", "CLUB", "CABINET"});
        SetT(kv_self::dec_onyx, {"RECOGNISED"});
        SetT(kv_self::popup_newspell, {"NEW SPELL:"});
        SetT(kv_self::trnsl_absorb, {"Absorb", "f", "t", "3", "4"});
        SetT(kv_self::trnsl_minddrain, {"Mind Drain", "f", "t", "3", "4"});
        over_ = FirstInstance(kv_object::overload);
        SetV(over_, kv_self::justoccult_deck, List({kv_object::itm_027_ritualmask, kv_object::itm_030_humanskull}));
        SetV(over_, kv_self::spell_deck, List({kv_object::spl_008_absorb, kv_object::spl_001_minddrain}));
        SetV(over_, kv_self::available_upgrades,
             List({kv_object::upg_016_partinggift, kv_object::upg_039_doomeffigy, kv_object::upg_040_bloodmania}));
        SetGlobal(kv_global::historyclub, 0);
        SetGlobal(kv_global::char_portrait, 1);
        SetGlobal(kv_global::number_of_spells, 0);
        SetGlobal(kv_global::maxspells, 9);
    }
    static kiv::Value List(const std::vector<double>& items) { return RunLists::List(items); }
    static std::vector<double> Items(const kiv::Value& list) { return RunLists::Values(list); }
    // The name an object's card gives itself.
    std::string NameOf(double object, const VariableRef& field) {
        QVObjectBase* o = Make((int32_t)object, 500, 500);
        std::string n = Text(V(o, field));
        B("instance_destroy", {V(o, kv_self::id)});
        return n;
    }
    kiv::Value Shop(QVObjectBase* s, int row, int column) { return kiv::Var(s, kv_self::shop.id)[row][column]; }
    void Buy(QVObjectBase* s, int k) {
        const int y[3] = {165, 187, 209};
        Press(s, kiv_Object_card_action_historyclub_Draw_0, 388, y[k], 506, y[k] + 18);
    }
    QVObjectBase* hub_ = nullptr;
    QVObjectBase* over_ = nullptr;
};

TEST_F(Club, EnteringCostsADoomAndOffersTheHeadsOfTheThreeListsShuffledInOrder) {
    kiv::Value items = V(over_, kv_self::justoccult_deck), spells = V(over_, kv_self::spell_deck),
               perks = V(over_, kv_self::available_upgrades);
    builtin_recorder::Record("ds_list_shuffle");
    std::vector<std::string> offers[2];
    for (int run = 0; run < 2; ++run) {
        SetGlobal(kv_global::doom, 10);
        size_t lines = Logged().size();
        B("random_set_seed", {3});
        builtin_recorder::Calls().clear();
        QVObjectBase* s = Open(kv_object::card_action_historyclub);
        EXPECT_EQ(builtin_recorder::Calls(), (std::vector<std::string>{"ds_list_shuffle " + Text(items), "ds_list_shuffle " + Text(spells),
                                                                        "ds_list_shuffle " + Text(perks)}))
            << "the item, spell and perk lists shuffled, in that order";
        // Each offer is its list's head after the shuffle.
        double item = B("ds_list_find_value", {items, 0}).real();
        EXPECT_EQ(Text(Shop(s, 0, 2)), NameOf(item, kv_self::item_name));
        QVObjectBase* card = Make((int32_t)item, 500, 500);
        EXPECT_EQ(Shop(s, 0, 4).real(), V(card, kv_self::price).real() + 1) << "the item's price and one";
        B("instance_destroy", {V(card, kv_self::id)});
        EXPECT_EQ(Text(Shop(s, 1, 2)), NameOf(B("ds_list_find_value", {spells, 0}).real(), kv_self::spell_name));
        EXPECT_EQ(Shop(s, 1, 4).real(), 3);
        EXPECT_EQ(Text(Shop(s, 2, 2)), NameOf(B("ds_list_find_value", {perks, 0}).real(), kv_self::spell_name));
        EXPECT_EQ(Global(kv_global::doom).real(), 11);
        EXPECT_EQ(LoggedFrom(lines), std::vector<std::string>{"ENTERED"});
        for (int k = 0; k < 3; ++k) offers[run].push_back(Text(Shop(s, k, 2)));
        B("instance_destroy", {V(s, kv_self::id)});
        // The lists as they stood.
        SetV(over_, kv_self::justoccult_deck, List({kv_object::itm_027_ritualmask, kv_object::itm_030_humanskull}));
        SetV(over_, kv_self::spell_deck, List({kv_object::spl_008_absorb, kv_object::spl_001_minddrain}));
        SetV(over_, kv_self::available_upgrades,
             List({kv_object::upg_016_partinggift, kv_object::upg_039_doomeffigy, kv_object::upg_040_bloodmania}));
        if (run == 0) {
            B("ds_list_destroy", {items});
            B("ds_list_destroy", {spells});
            B("ds_list_destroy", {perks});
        }
        items = V(over_, kv_self::justoccult_deck);
        spells = V(over_, kv_self::spell_deck);
        perks = V(over_, kv_self::available_upgrades);
    }
    builtin_recorder::StopRecording();
    EXPECT_EQ(offers[0], offers[1]) << "a seed gives its offers again";
    EXPECT_EQ(offers[0], (std::vector<std::string>{"HUMAN SKULL", "Absorb", "DOOM EFFIGY"})) << "seed 3's offers";
    EXPECT_EQ(Count(kv_object::itm_027_ritualmask) + Count(kv_object::itm_030_humanskull) + Count(kv_object::spl_008_absorb) +
                  Count(kv_object::upg_039_doomeffigy),
              0)
        << "the temporary cards are gone";
    // An empty perk list offers the generic boost; portrait 301 is told
    // first and pays more for the perk.
    SetV(over_, kv_self::available_upgrades, List({}));
    SetGlobal(kv_global::char_portrait, 301);
    size_t lines = Logged().size();
    QVObjectBase* s = Open(kv_object::card_action_historyclub);
    EXPECT_EQ(Text(Shop(s, 2, 2)), NameOf(kv_object::upg_033_genericboost, kv_self::spell_name));
    EXPECT_EQ(V(s, kv_self::tempPrice).real(), 5);
    EXPECT_EQ(LoggedFrom(lines), (std::vector<std::string>{"RECOGNISED", "ENTERED"}));
    B("instance_destroy", {V(s, kv_self::id)});
    // Empty item and spell lists leave those offers out: no button, and a
    // press where it would be buys nothing.
    SetV(over_, kv_self::justoccult_deck, List({}));
    SetV(over_, kv_self::spell_deck, List({}));
    s = Open(kv_object::card_action_historyclub);
    EXPECT_TRUE(Shop(s, 0, 2).isUndefined());
    EXPECT_TRUE(Shop(s, 1, 2).isUndefined());
    Buy(s, 0);
    Buy(s, 1);
    EXPECT_TRUE(Alive(s));
    EXPECT_EQ(Global(kv_global::historyclub).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Club, APurchaseGivesThenPaysThenLeavesAndTheFourthPressOfAGameOpensTheClubsEnding) {
    struct Case {
        int offer;
        int portrait;
    };
    // Three purchases over three visits, then the fourth press.
    const Case cases[] = {{2, 301}, {1, 1}, {0, 1}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::char_portrait, c.portrait);
        SetGlobal(kv_global::doom, 10);
        QVObjectBase* s = Open(kv_object::card_action_historyclub);
        double offered = V(s, kv_self::upgrade_offered).real();
        // A level-up between the opening and the purchase reorders the list.
        B("ds_list_shuffle", {V(over_, kv_self::available_upgrades)});
        std::vector<double> perks = Items(V(over_, kv_self::available_upgrades));
        std::string name = Text(Shop(s, c.offer, 2));
        double cost = c.offer == 2 ? 10 + (c.portrait == 301 ? 5 : 0) : Shop(s, c.offer, 4).real();
        int before[3] = {Count(kv_object::o_item_small), Count(kv_object::o_spell_small), Count(kv_object::o_perk_small)};
        Buy(s, c.offer);
        std::string what = "offer " + std::to_string(c.offer);
        EXPECT_FALSE(Alive(s)) << what;
        EXPECT_EQ(Global(kv_global::doom).real(), 11 + cost) << what;
        const int32_t entries[3] = {kv_object::o_item_small, kv_object::o_spell_small, kv_object::o_perk_small};
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Count(entries[k]) - before[k], k == c.offer ? 1 : 0) << what;
        QVObjectBase* entry = FirstInstance(entries[c.offer]);
        for (int i = 0; i < Count(entries[c.offer]); ++i) {
            QVObjectBase* e = Instance_FindById(B("instance_find", {entries[c.offer], i}).int32());
            if (Text(V(e, kv_self::spell_name)) == name) entry = e;
        }
        EXPECT_EQ(Text(V(entry, kv_self::spell_name)), name) << what;
        if (c.offer == 2) {
            perks.erase(std::find(perks.begin(), perks.end(), offered));
        }
        EXPECT_EQ(Items(V(over_, kv_self::available_upgrades)), perks) << what << ": only the perk offered leaves the list";
        EXPECT_EQ(Global(kv_global::historyclub).real(), &c - cases + 1);
        EXPECT_EQ(Count(kv_object::o_card_map), 1) << what;
        B("instance_destroy", {kv_object::o_card_map});
    }
    // A visit without a purchase does not count.
    QVObjectBase* s = Open(kv_object::card_action_historyclub);
    Press(s, kiv_Object_card_action_historyclub_Draw_0, 424, 239, 441, 256);
    EXPECT_FALSE(Alive(s));
    EXPECT_EQ(Global(kv_global::historyclub).real(), 3);
    B("instance_destroy", {kv_object::o_card_map});
    SetGlobal(kv_global::doom, 10);
    s = Open(kv_object::card_action_historyclub);
    int spells = Count(kv_object::o_spell_small);
    Buy(s, 1);
    EXPECT_FALSE(Alive(s));
    EXPECT_EQ(Count(kv_object::ending_club), 1) << "the fourth press";
    EXPECT_EQ(Count(kv_object::o_spell_small), spells) << "gives nothing";
    EXPECT_EQ(Global(kv_global::doom).real(), 11) << "and takes nothing";
    EXPECT_EQ(Count(kv_object::o_card_map), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Club, TheCostLineUnderThePointerReadsInTheLanguageOfTheRun) {
    SetT(kv_self::transl_shops, {"", "", "", "", "", "", "Price"});
    SetT(kv_self::trnsl_add_home, {"", "", "", "", "doom"});
    QVObjectBase* s = Open(kv_object::card_action_historyclub);
    struct Case {
        int language;
        const char* ouioui;
        int offer;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {0, "", 1, {"draw_text 106 292 [[Price: 3% doom]]", "draw_text 107 292 [[Price: 3% doom]]"}},
        {5, " ", 1, {"draw_text 106 292 [[Price: 3 % doom]]", "draw_text 107 292 [[Price: 3 % doom]]"}},
        {1, "", 1, {"draw_text 106 292 [[代償: doom+3%]]"}},
        {0, "", 2, {"draw_text 106 292 [[Price: 10% doom]]", "draw_text 107 292 [[Price: 10% doom]]"}},
    };
    builtin_recorder::Record("draw_text");
    for (const Case& c : cases) {
        SetGlobal(kv_global::language, c.language);
        SetGlobal(kv_global::ouioui, c.ouioui);
        const int y[3] = {165, 187, 209};
        Mouse(440, y[c.offer] + 9, false);
        builtin_recorder::Calls().clear();
        kiv_Object_card_action_historyclub_Draw_0(s, s);
        std::vector<std::string> lines;
        for (const std::string& call : builtin_recorder::Calls())
            if (call.rfind("draw_text 10", 0) == 0 && call.find(" 292 ") != std::string::npos) lines.push_back(call);
        EXPECT_EQ(lines, c.lines) << "language " << c.language;
    }
    Mouse(600, 300, false);
    builtin_recorder::Calls().clear();
    kiv_Object_card_action_historyclub_Draw_0(s, s);
    EXPECT_EQ(builtin_recorder::CountStarting("draw_text 106 292"), 0) << "no cost line off the offers";
    builtin_recorder::StopRecording();
    SetGlobal(kv_global::language, 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The rooftop

TEST_F(School, TheRooftopHintsAtTwoRitualStepsAndLeadsBackToTheGossip) {
    OnTheMap();
    kiv::Value gossip = B("ds_list_create", {});
    B("ds_list_add", {gossip, "RUMOUR"});
    SetV(FirstInstance(kv_object::overload), kv_self::gossip_deck, gossip);
    SetT(kv_self::trnsl_add_other, {"", "", "LOOK", "LISTEN", "DOWN", "B LINE", "A LINE 1", "A LINE 2"});
    const std::string opening = Text(Run(kiv_Script_scrScript, {127, Global(kv_global::LOC_dec)}));
    const std::string one = Text(Run(kiv_Script_scrScript, {117, Global(kv_global::LOC_cbt)}));
    const std::string zero = Text(Run(kiv_Script_scrScript, {119, Global(kv_global::LOC_cbt)}));
    ASSERT_NE(one, zero);
    struct Case {
        int first, second;
        std::string hint;
    };
    const Case cases[] = {
        {1, 0, opening + ": <<" + one + "... " + zero + "...>>"},
        {0, 0, opening + ": <<" + zero + "... " + zero + "...>>"},
        {0, 1, opening + ": <<" + zero + "... " + one + "...>>"},
    };
    for (const Case& c : cases) {
        kiv::Var ritual(g_GlobalObject, kv_global::ritual.id);
        ritual.set(0, 0, 1);
        ritual.set(0, 1, c.first);
        ritual.set(0, 2, c.second);
        ritual.set(0, 3, 1 - c.second);
        size_t lines = Logged().size();
        QVObjectBase* s = Make(kv_object::card_action_rooftop, 0, 0);
        EXPECT_EQ(LoggedFrom(lines), std::vector<std::string>{c.hint});
        B("instance_destroy", {V(s, kv_self::id)});
    }
    SetGlobal(kv_global::doom, 10);
    QVObjectBase* s = Make(kv_object::card_action_rooftop, 0, 0);
    size_t lines = Logged().size();
    int curtains = Count(kv_object::o_curtain_event);
    Press(s, kiv_Object_card_action_rooftop_Draw_0, 10, 258, 27, 275);
    Press(s, kiv_Object_card_action_rooftop_Draw_0, 30, 258, 47, 275);
    EXPECT_EQ(LoggedFrom(lines), (std::vector<std::string>{"A LINE 1", "A LINE 2", "B LINE"}));
    EXPECT_EQ(Count(kv_object::o_curtain_event), curtains + 2);
    EXPECT_TRUE(Alive(s));
    EXPECT_EQ(Global(kv_global::doom).real(), 10) << "the rooftop charges nothing";
    Mouse(58, 266, false);
    kiv_Object_card_action_rooftop_Draw_0(s, s);
    EXPECT_EQ(Text(V(s, kv_self::seen)), "DOWN");
    Press(s, kiv_Object_card_action_rooftop_Draw_0, 50, 258, 67, 275);
    EXPECT_FALSE(Alive(s));
    EXPECT_EQ(Count(kv_object::card_actiongossip), 1);
    EXPECT_EQ(Global(kv_global::doom).real(), 12) << "the gossip charges its entry again";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Pictures

class SchoolPicture : public MapMystery<PictureGame> {
protected:
    SchoolPicture() : MapMystery<PictureGame>(512, 288) {}
    bool Start() {
        if (!StartARun()) return false;
        for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);
        StartFixtureMystery();
        RecordVisibility();
        return true;
    }
    // The screen's draw with the pointer at (x, y), held to the check.
    std::vector<uint32_t> Picture(const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* s, int x, int y) {
        Mouse(x, y, false);
        std::vector<uint32_t> p = Capture(name, draw, s);
        EXPECT_FALSE(p.empty()) << name;
        if (!p.empty()) ExpectEveryBoxSeen(name, p);
        return p;
    }
    // Dark pixels in the box: black text on a light ground.
    static int Dark(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * 512 + x] & 0xFF) < 0x40;
        return n;
    }
};

TEST_F(SchoolPicture, EachSchoolScreenShowsItsTextsAndButtons) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    QVObjectBase* library = Make(kv_object::card_action_library, 0, 0);
    std::vector<uint32_t> p = Picture("test_school_library", kiv_Object_card_action_library_Draw_0, library, 432, 204);
    EXPECT_GT(Dark(p, 362, 70, 502, 180), 100) << "the body text";
    EXPECT_GT(Dark(p, 362, 220, 502, 250), 30) << "the spell's hint under the buttons";
    kiv::Var(library, kv_self::location.id) = 3;
    Picture("test_school_library_studied", kiv_Object_card_action_library_Draw_0, library, 493, 204);
    B("instance_destroy", {kv_object::card_action_library});

    QVObjectBase* nurse = Make(kv_object::card_action_schoolnurse, 0, 0);
    p = Picture("test_school_nurse", kiv_Object_card_action_schoolnurse_Draw_0, nurse, 432, 234);
    EXPECT_GT(Dark(p, 362, 70, 502, 180), 100) << "the body text";
    EXPECT_GT(Dark(p, 362, 252, 502, 270), 20) << "the exit's hint";
    B("instance_destroy", {kv_object::card_action_schoolnurse});

    QVObjectBase* over = FirstInstance(kv_object::overload);
    if (!FirstInstance(kv_object::dtb)) Run(kiv_Script_database_items, {}, Make(kv_object::dtb, 0, 0));
    for (const auto& l : {std::make_pair(&kv_self::justoccult_deck, (double)kv_object::itm_030_humanskull),
                          std::make_pair(&kv_self::spell_deck, (double)kv_object::spl_008_absorb),
                          std::make_pair(&kv_self::available_upgrades, (double)kv_object::upg_016_partinggift)}) {
        kiv::Value list = B("ds_list_create", {});
        B("ds_list_add", {list, l.second});
        kiv::Var(over, l.first->id) = list;
    }
    QVObjectBase* club = Make(kv_object::card_action_historyclub, 0, 0);
    p = Picture("test_school_club", kiv_Object_card_action_historyclub_Draw_0, club, 440, 174);
    EXPECT_GT(Dark(p, 388, 165, 506, 227), 100) << "the three offers' names";
    Picture("test_school_club_spell", kiv_Object_card_action_historyclub_Draw_0, club, 440, 196);
    Picture("test_school_club_perk", kiv_Object_card_action_historyclub_Draw_0, club, 440, 218);
    B("instance_destroy", {kv_object::card_action_historyclub});

    for (int i = 0; i <= 5; ++i) kiv::Var(g_GlobalObject, kv_global::ritual.id).set(0, i, i % 2);
    QVObjectBase* roof = Make(kv_object::card_action_rooftop, 0, 0);
    p = Picture("test_school_rooftop", kiv_Object_card_action_rooftop_Draw_0, roof, 18, 266);
    EXPECT_GT(Dark(p, 90, 259, 250, 276), 20) << "the hover text";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The road from the title

// An endless run's map from the title; the school's button moves the player
// there, its library action opens the library, "study" turns to the result
// page and "exit" leaves for the map again. Back at the school, the gossip
// action opens the yard, whose "rooftop" goes up: its first button logs its
// lines, its third goes back down to the yard. Each stop is pictured and
// held to the visibility check.
TEST(SchoolProgram, TheMapLeadsToTheLibraryAndBackAndTheGossipUpToTheRooftopAndDown) {
    std::string walk = game_program::EndlessMapWalk() +
                       game_program::Clicks({{1760, {318, 200}}, {1790, {70, 236}}, {1830, {453, 204}}, {1860, {432, 204}},
                                             {1900, {318, 200}}, {1930, {70, 201}}, {1970, {420, 15}}, {2010, {18, 266}},
                                             {2040, {58, 266}}}) +
                       "at frame 2080 end\n";
    const std::string name = "school_road", base = game_program::Home(name);
    const std::vector<int> stops = {1820, 1850, 1890, 2000, 2030, 2070};
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(stops);
    ASSERT_EQ(game_program::RunGame(name, walk, 2080, base + ".png", game_program::kEndlessSave, environment), 0)
        << game_program::Log(name);
    std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    // No script or screen on the road reports itself pending.
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if ((line.rfind("Script ", 0) == 0 || line.rfind("Object ", 0) == 0) && line.find(" is not built yet") != std::string::npos)
            ADD_FAILURE() << line;
    for (int at : stops) {
        game_program::Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(base + ".png", at))) << at;
        // The yard's own look belongs to the gossip screen's tests; here it
        // is only where the rooftop leads back to.
        if (at == 2070) continue;
        visibility_check::Screen screen;
        screen.w = p.w, screen.h = p.h, screen.pixels = p.pixels;
        std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", at));
        // The screen's own boxes: not the side panel's beside it, nor the
        // message log's rising copies of its new lines, which a full screen
        // covers (the lines stay at the foot of the log).
        std::erase_if(boxes, [](const visibility_check::Box& b) {
            return b.x1 >= 512 || (b.text && b.y1 >= 50 && b.y2 <= 80);
        });
        EXPECT_FALSE(boxes.empty()) << at;
        for (const std::string& u : visibility_check::Unseen(screen, boxes)) ADD_FAILURE() << at << ": cannot be seen: " << u;
    }
    std::string choice = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1820));
    EXPECT_NE(choice.find("\"THE SCHOOL LIBRARY\""), std::string::npos) << choice;
    EXPECT_NE(choice.find("\"Library\""), std::string::npos) << choice;
    std::string studied = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1850));
    EXPECT_NE(studied.find("\"HOURS PASS\""), std::string::npos) << studied;
    EXPECT_EQ(studied.find("\"THE SCHOOL LIBRARY\""), std::string::npos) << studied;
    std::string back = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1890));
    EXPECT_EQ(back.find("\"HOURS PASS\""), std::string::npos) << back;
    EXPECT_NE(back.find("-ENDLESS NIGHT-"), std::string::npos) << "the map again: " << back;
    // The rooftop: its hint at the ritual logged on opening, its buttons'
    // lines on the first's press, the yard again after the third's.
    std::string roof = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 2000));
    EXPECT_NE(roof.find("You see the ritual's steps in the clouds: <<"), std::string::npos) << roof;
    std::string looked = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 2030));
    EXPECT_NE(looked.find("Out past the harbour the lighthouse stands dark."), std::string::npos) << looked;
    EXPECT_NE(looked.find("Far below, the town goes about its day"), std::string::npos) << looked;
    std::string down = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 2070));
    EXPECT_NE(down.find("GO UP TO THE ROOFTOP"), std::string::npos) << "the yard again: " << down;
    // The rooftop's caption on the yard keeps its last row off its strip's
    // border.
    game_program::Picture yard;
    ASSERT_TRUE(yard.Load(game_program::PictureAt(base + ".png", 2070)));
    visibility_check::Screen screen;
    screen.w = yard.w, screen.h = yard.h, screen.pixels = yard.pixels;
    std::vector<visibility_check::Box> caption;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 2070)))
        if (b.text && b.what.find("\"GO UP TO THE ROOFTOP\"") != std::string::npos) caption.push_back(b);
    ASSERT_FALSE(caption.empty()) << down;
    for (const std::string& u : visibility_check::OnALineOfTheirColour(screen, caption))
        ADD_FAILURE() << "the rooftop's caption stands on its strip's border: " << u;
}

}  // namespace
