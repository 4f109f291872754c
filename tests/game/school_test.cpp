// The school's location screens as a player meets them from the town map:
// the frame they share (the fade in and out, the settled shake, the click
// timer), the library, the history club, the school nurse and the rooftop.
#include "BuiltinRecorder.h"
#include "CardPanelGame.h"
#include "MapMystery.h"
#include "RealGame.h"
#include "game/PendingReport.h"

void kiv_Object_card_action_library_Draw_0(QVObjectBase* self, QVObjectBase* other);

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

}  // namespace
