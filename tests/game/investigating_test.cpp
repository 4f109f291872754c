// The investigation transition on the real game: its side effects as it is
// made, each checked against the generator replayed, and the one draw of
// the place's card 75 steps later.
#include <algorithm>
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "runtime/core/Random.h"

void kiv_Object_o_investigating_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_investigating_ext_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_creep_Mouse_53(QVObjectBase* self, QVObjectBase* other);

namespace investigating_test {

namespace {

class Investigating : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::vekdemo, 1);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::body, 10);
        SetGlobal(kv_global::time_hour, 8);
        SetGlobal(kv_global::status_ontherun, 0);
        SetGlobal(kv_global::cigarettes, 0);
        SetGlobal(kv_global::item_cookbook, 0);
        SetGlobal(kv_global::status_insmasulook, 0);
        SetGlobal(kv_global::townstatus_flood, 0);
        SetGlobal(kv_global::townstatus_roadsclosed, 0);
        SetGlobal(kv_global::location, 1);
        errors().clear();
        Lines().clear();
    }
    void TearDown() override {
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    // The draws the transition makes after its triggers: the two pictures,
    // the four phases and the place's title.
    static void PresentationDraws() {
        B("choose", {2, 10});
        B("choose", {6, 11});
        Make(kv_object::o_curtain_big, 0, 0);  // the curtain's own set-up draws too
        for (int i = 0; i < 4; ++i) B("random", {1});
        B("choose", {0, 1, 2, 3, 4});
    }
};

TEST_F(Investigating, TheSideEffectsComeAsItIsMadeWithTheirDrawsInOrder) {
    SetGlobal(kv_global::status_nicotinerush, 1);
    struct Case { double cigarettes, cigarettecase; };
    for (const Case& c : {Case{1, 0}, Case{0, 0}, Case{3, 1}, Case{3, 2}}) {
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            SetGlobal(kv_global::cigarettes, c.cigarettes);
            SetGlobal(kv_global::item_cigarettecase, c.cigarettecase);
            Random_SetSeed(seed);
            Make(kv_object::o_investigating, 0, 0);
            kiv::Value after = B("irandom", {1000000});
            Random_SetSeed(seed);
            double used = 0;
            if (c.cigarettes > 0 && c.cigarettecase == 0) {
                used = 1;
                if (B("choose", {0, 1, 2, 3}).real() == 0) Run(kiv_Script_log, {"line"});
            } else if (c.cigarettes > 0 && c.cigarettecase == 1) {
                if (B("choose", {0, 0, 0, 0, 0, 0, 0, 1}).real() == 0) {
                    used = 1;
                    if (B("choose", {0, 1, 2, 3}).real() == 0) Run(kiv_Script_log, {"line"});
                } else {
                    Run(kiv_Script_log, {"line"});
                }
            }
            PresentationDraws();
            EXPECT_EQ(after.real(), B("irandom", {1000000}).real()) << c.cigarettes << " " << c.cigarettecase;
            EXPECT_EQ(Global(kv_global::cigarettes).real(), c.cigarettes - used);
            B("instance_destroy", {kv_object::o_investigating});
        }
    }
    SetGlobal(kv_global::cigarettes, 0);
    // The seaside: the flood's die, and 2.7 passes of the status as two.
    SetGlobal(kv_global::location, 4);
    SetGlobal(kv_global::townstatus_flood, 1);
    SetGlobal(kv_global::status_drenched, 1);
    SetGlobal(kv_global::status_insmasulook, 2.7);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SetGlobal(kv_global::doom, 10);
        Random_SetSeed(seed);
        Make(kv_object::o_investigating, 0, 0);
        kiv::Value after = B("irandom", {1000000});
        Random_SetSeed(seed);
        B("choose", {0, 0, 0, 1});
        double doom = 10;
        for (int pass = 0; pass < 2; ++pass)
            if (B("choose", {0, 0, 0, 0, 1}).real() == 1 && B("choose", {1, 2, 3}).real() == 2) doom += 1;
        PresentationDraws();
        EXPECT_EQ(after.real(), B("irandom", {1000000}).real()) << seed;
        EXPECT_EQ(Global(kv_global::doom).real(), doom) << seed;
        B("instance_destroy", {kv_object::o_investigating});
    }
    EXPECT_TRUE(HasLine("drenched wow"));
    SetGlobal(kv_global::townstatus_flood, 0);
    SetGlobal(kv_global::status_insmasulook, 0);
    // Closed roads cost doom at the forest, the manor and the village only.
    SetGlobal(kv_global::townstatus_roadsclosed, 1);
    for (double place : {1.0, 5.0, 6.0, 7.0, 9.0}) {
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::location, place);
        Make(kv_object::o_investigating, 0, 0);
        EXPECT_EQ(Global(kv_global::doom).real(), place >= 5 && place <= 7 ? 11 : 10) << place;
        B("instance_destroy", {kv_object::o_investigating});
    }
    // A custom mystery's status card applies both of its hooks.
    SetGlobal(kv_global::townstatus_roadsclosed, 0);
    kiv::Value row = B("array_create", {92, 0});
    B("array_set", {row, 84, "investigation_doom"});
    B("array_set", {row, 85, 2});
    B("array_set", {row, 86, "investigation_doom"});
    B("array_set", {row, 87, 3});
    SetGlobal(kv_global::custom_mystery, B("array_create", {1, row}));
    SetGlobal(kv_global::cusMys_id, 0);
    QVObjectBase* status = Make(kv_object::o_status_small, 0, 0);
    kiv::Var(status, kv_self::spell_name.id) = "CARD_AAA";
    SetGlobal(kv_global::doom, 10);
    Make(kv_object::o_investigating, 0, 0);
    EXPECT_EQ(Global(kv_global::doom).real(), 15);
    EXPECT_TRUE(HasLine("[modding]: AAA doom trigger"));
}

TEST_F(Investigating, TheCardOfThePlaceIsDrawnOnceAtStepSeventyFive) {
    QVObjectBase* over = FirstInstance(kv_object::overload);
    kiv::Value deck = B("ds_list_create", {});
    B("ds_list_add", {deck, 262});
    kiv::Var(over, kv_self::downtown_deck.id) = deck;
    kiv::Var(over, kv_self::currentcard_downtown.id) = 0;
    kiv::Var(over, kv_self::maxcard_downtown.id) = 0;
    kiv::Var(over, kv_self::howoften_downtown_enemies.id) = 100;
    kiv::Var(over, kv_self::event_teraz.id) = 0;
    kiv::Var(over, kv_self::event_max.id) = 5;
    Make(kv_object::o_investigating, 0, 0);
    int before = Count(262);
    RunFrames(74);
    EXPECT_EQ(Count(kv_object::o_investigating), 1);
    EXPECT_EQ(Count(262), before);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::o_investigating), 0);
    EXPECT_EQ(Count(262), before + 1);
    EXPECT_EQ(Global(kv_global::time_hour).real(), 9);
    EXPECT_TRUE(HasLine("my location: 1"));
    RunFrames(5);
    EXPECT_EQ(Global(kv_global::time_hour).real(), 9);
}

// The scene as it is drawn: the place's picture (the school and the manor
// by their own pick, the special place by its entry, the locked apartment
// as picture 9 with nobody walking), the party, the overlay and the title
// in the order of the language; the mystery maps' variant always draws the
// place's own picture, the party and the label first.
TEST_F(Investigating, TheSceneDrawsThePlaceThePartyAndTheTitleOfThePlace) {
    using namespace builtin_recorder;
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    kiv::Var(transl, kv_self::trn_mystery21.id) = ArrayOf({"BEHIND#THE DOOR"});
    SetGlobal(kv_global::isCharacter_custom, 99);
    SetGlobal(kv_global::char_portrait, 157);
    SetGlobal(kv_global::ally, ArrayOf({0, 3, 0, 0, 0, 0}));
    QVObjectBase* over = FirstInstance(kv_object::overload);
    struct Case {
        int32_t object;
        double location, special, special_picture, meme, language;
        int picture;
        bool party;
        const char* title;
        int figure = 2;
    };
    const Case cases[] = {
        {kv_object::o_investigating, 2, 0, 0, 0, 0, 10, true, "THE PIER: INVESTIGATING"},
        {kv_object::o_investigating, 6, 0, 0, 0, 0, 11, true, "THE PIER: INVESTIGATING"},
        {kv_object::o_investigating, 10, 91, 7, 0, 0, 7, true, "THE PIER: INVESTIGATING"},
        {kv_object::o_investigating, 10, 1408, 7, 0, 0, 9, false, "BEHIND\r\nTHE DOOR"},
        {kv_object::o_investigating, 4, 1408, 7, 0, 0, 4, false, "BEHIND\r\nTHE DOOR"},
        {kv_object::o_investigating, 20, 1408, 7, 0, 0, 12, false, "THE LIGHTHOUSE: CLIMBING TOWARDS THE LIGHT"},
        {kv_object::o_investigating, 30, 0, 0, 0, 0, 13, true, "THE OTHERWORLD: THE GROUND IS NOT GROUND"},
        {kv_object::o_investigating, 8, 0, 0, 3, 1, 8, true, "INVESTIGATING: THE PIER", 37},
        {kv_object::o_investigating, 9, 0, 0, 2, 0, 9, true, "THE PIER: INVESTIGATING"},
        {kv_object::o_investigating_ext, 2, 1408, 7, 0, 0, 2, true, "INVESTIGATING: THE PIER"},
        {kv_object::o_investigating_ext, 20, 0, 0, 3, 0, 20, true, "INVESTIGATING: THE PIER", 37},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::location, c.location);
        SetGlobal(kv_global::status_meme, c.meme);
        SetGlobal(kv_global::language, c.language);
        kiv::Var(over, kv_self::special_location.id) = ArrayOf({"PLACE", c.special, 0, 0, c.special_picture});
        QVObjectBase* scene = Make(c.object, 0, 0);
        kiv::Var(scene, kv_self::school_img.id) = 10;
        kiv::Var(scene, kv_self::mansion_img.id) = 11;
        kiv::Var(scene, kv_self::my_loc.id) = "THE PIER";
        Record("draw_sprite");
        Record("draw_text");
        Calls().clear();
        if (c.object == kv_object::o_investigating) kiv_Object_o_investigating_Draw_0(scene, scene);
        else kiv_Object_o_investigating_ext_Draw_0(scene, scene);
        std::vector<std::string> calls = Calls();
        StopRecording();
        std::string what = std::to_string(c.object) + " at " + std::to_string((int)c.location);
        ASSERT_GE(calls.size(), 3u) << what;
        EXPECT_EQ(calls.front(), "draw_sprite 640 " + std::to_string(c.picture) + " 105 83") << what;
        EXPECT_EQ(calls.back(), std::string("draw_text 105 71 ") + c.title) << what;
        int figures = 0;
        bool player = false;
        for (const std::string& call : calls) {
            figures += call.rfind("draw_sprite 149 ", 0) == 0;
            player = player || call.rfind("draw_sprite 149 " + std::to_string(c.figure) + " 244 ", 0) == 0;
        }
        EXPECT_EQ(figures, c.party ? 6 : 0) << what;
        EXPECT_EQ(player, c.party) << what;
        EXPECT_TRUE(std::find(calls.begin(), calls.end(), "draw_sprite 640 0 105 83") != calls.end()) << what;
        B("instance_destroy", {c.object});
    }
}

// A special place whose mystery names no picture for it (the janitor's
// boiler house: its quest writes entries 0 to 3 of the special place, and a
// run's first mystery finds nothing in entry 4) is walked into, not stopped
// by an error on the draw: the school's special place (code 91) before the
// school grounds behind the sports field, another with the overlay alone; a
// picture left by an earlier mystery of the run is still shown.
TEST_F(Investigating, ASpecialPlaceWithNoPictureOfItsOwnIsWalkedIntoWithoutAnError) {
    using namespace builtin_recorder;
    SetGlobal(kv_global::isCharacter_custom, 99);
    SetGlobal(kv_global::char_portrait, 157);
    SetGlobal(kv_global::ally, ArrayOf({0, 0, 0, 0, 0, 0}));
    SetGlobal(kv_global::status_meme, 0);
    SetGlobal(kv_global::language, 0);
    SetGlobal(kv_global::location, 10);
    QVObjectBase* over = FirstInstance(kv_object::overload);
    struct Case {
        kiv::Value special;
        int picture;
    };
    const Case cases[] = {
        {ArrayOf({"THE BOILER HOUSE", 91, 12, "#THE BOILER HOUSE"}), 14},
        {ArrayOf({"THE BOILER HOUSE", 91, 12, "#THE BOILER HOUSE", kiv::Value()}), 14},
        {ArrayOf({"THE ROUTE", 151, 24, "#THE ROUTE"}), 0},
        {ArrayOf({"THE BOILER HOUSE", 91, 12, "#THE BOILER HOUSE", 2}), 2},
    };
    for (const Case& c : cases) {
        kiv::Var(over, kv_self::special_location.id) = c.special;
        QVObjectBase* scene = Make(kv_object::o_investigating, 0, 0);
        kiv::Var(scene, kv_self::my_loc.id) = "THE BOILER HOUSE";
        errors().clear();
        Record("draw_sprite");
        Calls().clear();
        kiv_Object_o_investigating_Draw_0(scene, scene);
        std::vector<std::string> calls = Calls();
        StopRecording();
        EXPECT_EQ(ScriptErrors(), std::vector<std::string>{}) << c.picture;
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "draw_sprite 640 " + std::to_string(c.picture) + " 105 83");
        B("instance_destroy", {kv_object::o_investigating});
    }
}

// The mystery maps' transition ends in the card chosen for it, with no
// draw and no doom; when what was chosen is no card it draws the place's
// card, so the player is not left before an empty screen.
TEST_F(Investigating, TheMapsTransitionEndsInItsChosenCardOrThePlacesCardWhenNoneIsChosen) {
    QVObjectBase* over = FirstInstance(kv_object::overload);
    kiv::Var(over, kv_self::downtown_deck.id) = B("ds_list_create", {});
    kiv::Var(over, kv_self::currentcard_downtown.id) = 0;
    kiv::Var(over, kv_self::maxcard_downtown.id) = 0;
    kiv::Var(over, kv_self::howoften_downtown_enemies.id) = 100;
    kiv::Var(over, kv_self::event_teraz.id) = 0;
    kiv::Var(over, kv_self::event_max.id) = 5;
    // Plain objects stand for the cards: the chosen one and the place's.
    const int32_t chosen = kv_object::object493, placed = kv_object::o_mark;
    struct Case { kiv::Value chosen; int32_t card; double doom; };
    const Case cases[] = {
        {ArrayOf({chosen}), chosen, 10},    // the chosen card, no draw
        {kiv::Value(0), placed, 11},        // no array: the place's card, its draw's doom
        {ArrayOf({"a card"}), placed, 11},  // a text: the same
        {ArrayOf({}), placed, 11},          // nothing in it: the same
        {ArrayOf({123456}), placed, 11},    // no such object: the same
    };
    for (const Case& c : cases) {
        // A collection may finish in any of the frames before: the cases'
        // arrays, held here only, must come through it whole.
        GC_CollectAll();
        B("ds_list_clear", {kiv::Var(over, kv_self::downtown_deck.id).get()});
        B("ds_list_add", {kiv::Var(over, kv_self::downtown_deck.id).get(), placed});
        kiv::Var(over, kv_self::currentcard_downtown.id) = 0;
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::investigation, c.chosen);
        Make(kv_object::o_investigating_ext, 0, 0);
        int before = Count(c.card), other = Count(c.card == chosen ? placed : chosen);
        errors().clear();
        RunFrames(75);
        EXPECT_EQ(ScriptErrors(), std::vector<std::string>{});
        EXPECT_EQ(Count(kv_object::o_investigating_ext), 0);
        EXPECT_EQ(Count(c.card), before + 1) << Text(c.chosen);
        EXPECT_EQ(Count(c.card == chosen ? placed : chosen), other) << Text(c.chosen);
        EXPECT_EQ(Global(kv_global::doom).real(), c.doom) << Text(c.chosen);
        EXPECT_EQ(Global(kv_global::location).real(), 1);
        B("instance_destroy", {chosen});
        B("instance_destroy", {placed});
    }
}

// In play a walk whose place deals nothing (an empty deck, a card not built
// yet, the mystery at its last stage) does not leave the player before the
// curtain alone: the town map it left comes back (the endless one in
// endless mode), or, while that map is not built, the town; a mystery that
// has run its length gives its solution card instead. A walk that dealt its
// card, or that brought up the end of the run, leaves the town hidden.
TEST_F(Investigating, InPlayAWalkWhosePlaceDealsNothingGoesBackToTheTown) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    QVObjectBase* over = FirstInstance(kv_object::overload);
    QVObjectBase* town = FirstInstance(kv_object::mac_town);
    if (!town) town = Make(kv_object::mac_town, 0, 0);
    ASSERT_NE(town, nullptr);
    kiv::Value deck = B("ds_list_create", {});
    kiv::Var(over, kv_self::downtown_deck.id) = deck;
    kiv::Var(over, kv_self::howoften_downtown_enemies.id) = 100;
    // A plain object with no event of its own stands for a card not built
    // yet, and the creep (whose events are built, and which needs no card
    // set-up) for one that is.
    const int32_t pending = kv_object::object493, built = kv_object::o_creep;
    struct Case {
        const char* what;
        int32_t walk;
        std::vector<double> cards;  // the downtown deck
        double stage, sanity, endless;
        bool back;       // the town map or the town comes back
        int32_t dealt;   // an object made in its place (0: none)
        double solution = -1;  // the mystery's solution card
    };
    const Case cases[] = {
        {"an empty deck", kv_object::o_investigating, {}, 0, 10, 0, true, 0},
        {"an empty deck, endless", kv_object::o_investigating, {}, 0, 10, 1, true, 0},
        {"a card not built yet", kv_object::o_investigating, {(double)pending}, 0, 10, 0, true, 0},
        {"the last stage", kv_object::o_investigating, {(double)built}, 5, 10, 0, true, 0},
        {"the maps' walk, nothing chosen", kv_object::o_investigating_ext, {}, 0, 10, 0, true, 0},
        {"a card dealt", kv_object::o_investigating, {(double)built}, 0, 10, 0, false, built},
        {"the reason gone", kv_object::o_investigating, {}, 0, 0, 0, false, kv_object::ending_reason},
        {"the last stage, its solution card", kv_object::o_investigating, {(double)built}, 5, 10, 0, false, built, (double)built},
    };
    // The map reads the run's dealt threat and the running mystery.
    for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);
    SetGlobal(kv_global::target_platform, 0);
    SetGlobal(kv_global::mystery_tip, false);
    QVObjectBase* quest = Make(kv_object::o_quest_000_tutorial, 0, 0);
    Run(kiv_Script_mystery_init_ext, {1, "THE JANITOR", 5, "zovar"}, quest);
    Run(kiv_Script_mystery_length, {5, "nothing"}, quest);
    Run(kiv_Script_script_mystery_ext, {1, "downtown", "A clue", "downtown", 0, 0}, quest);
    for (int stage = 0; stage <= 5; ++stage)
        for (const VariableRef* pages : {&kv_self::s_back, &kv_self::s_book}) kiv::Var(over, pages->id).set(stage, 0);
    for (int32_t o : {kv_object::o_quest_000_tutorial, kv_object::o_curtain_big}) B("instance_destroy", {o});
    for (const Case& c : cases) {
        B("ds_list_clear", {deck});
        for (double card : c.cards) B("ds_list_add", {deck, card});
        kiv::Var(over, kv_self::currentcard_downtown.id) = 0;
        kiv::Var(over, kv_self::maxcard_downtown.id) = (double)c.cards.size() - 1;
        kiv::Var(over, kv_self::event_teraz.id) = c.stage;
        kiv::Var(over, kv_self::event_max.id) = 5;
        kiv::Var(over, kv_self::quest_solution_card.id) = c.solution;
        SetGlobal(kv_global::sanity, c.sanity);
        SetGlobal(kv_global::endless_mode, c.endless);
        SetGlobal(kv_global::investigation, ArrayOf({}));
        SetGlobal(kv_global::location, 1);
        kiv::Var(town, kv_self::visible.id) = false;
        const int32_t map = c.endless == 1 ? kv_object::o_card_map_endless : kv_object::o_card_map;
        int dealt = c.dealt ? Count(c.dealt) : 0;
        kv_pending::ForgetReported();
        Lines().clear();
        errors().clear();
        Make(c.walk, 0, 0);
        RunFrames(75);
        EXPECT_EQ(ScriptErrors(), std::vector<std::string>{}) << c.what;
        EXPECT_EQ(Count(c.walk), 0) << c.what;
        // The town map (or, were it not built, its report and the town).
        bool mapBack = Count(map) == 1;
        bool townBack = kiv::Var(town, kv_self::visible.id).get().truth();
        EXPECT_EQ(mapBack || townBack, c.back) << c.what;
        if (townBack) {
            EXPECT_TRUE(HasLine(std::string("Object ") + (c.endless == 1 ? "o_card_map_endless" : "o_card_map") +
                                " is not built yet"))
                << c.what;
        }
        if (c.dealt) {
            EXPECT_EQ(Count(c.dealt), dealt + 1) << c.what;
        }
        for (int32_t o : {map, built, kv_object::ending_reason}) B("instance_destroy", {o});
        RunFrames(1);
    }
}

// The cigarette, the cookbook and the flood log their texts from the text
// object; while those tables are empty the transition still runs its
// triggers and raises nothing.
TEST_F(Investigating, TriggersWhoseTextsAreNotFilledRunWithoutALine) {
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    for (const VariableRef* t : {&kv_self::trnsl_cigarettes, &kv_self::trnsl_cigarettecase, &kv_self::trnsl_cookbook,
                                 &kv_self::trnsl_townstatus_extra})
        kiv::Var(transl, t->id) = ArrayOf({});
    SetGlobal(kv_global::status_nicotinerush, 1);
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    for (double cigarettecase : {0.0, 1.0}) {
        SetGlobal(kv_global::item_cigarettecase, cigarettecase);
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SetGlobal(kv_global::cigarettes, 3);
            SetGlobal(kv_global::item_cookbook, 1);
            SetGlobal(kv_global::location, 4);
            SetGlobal(kv_global::townstatus_flood, 1);
            SetGlobal(kv_global::status_drenched, 1);
            B("instance_destroy", {kv_object::o_popup});
            errors().clear();
            Random_SetSeed(seed);
            Make(kv_object::o_investigating, 0, 0);
            EXPECT_EQ(ScriptErrors(), std::vector<std::string>{});
            EXPECT_EQ(Count(kv_object::o_popup), 0) << seed;
            B("instance_destroy", {kv_object::o_investigating});
        }
    }
    // With the texts there, a line is logged on the same roll.
    kiv::Var(transl, kv_self::trnsl_cigarettes.id) = ArrayOf({"", "", "", "", "", "", "", "A last drag."});
    SetGlobal(kv_global::item_cigarettecase, 0);
    SetGlobal(kv_global::item_cookbook, 0);
    SetGlobal(kv_global::townstatus_flood, 0);
    bool logged = false;
    for (uint32_t seed = 1; seed <= 12 && !logged; ++seed) {
        SetGlobal(kv_global::cigarettes, 3);
        Random_SetSeed(seed);
        Make(kv_object::o_investigating, 0, 0);
        logged = Count(kv_object::o_popup) > 0;
        B("instance_destroy", {kv_object::o_investigating});
    }
    EXPECT_TRUE(logged);
}

// The creep scare: five steps or the next left press; the achievement is
// asked for only while it is not held.
TEST_F(Investigating, TheCreepLastsFiveStepsOrUntilAPressAndAsksForItsAchievementOnce) {
    kiv::Value marks = ArrayOf({ArrayOf({}), ArrayOf({}), ArrayOf({"", "", "", "", "", "", ""})});
    SetGlobal(kv_global::achiev, marks);
    QVObjectBase* creep = Make(kv_object::o_creep, 0, 0);
    EXPECT_EQ(Alarm(creep, 0), 5);
    EXPECT_EQ(Text(Global(kv_global::achiev)[2][6]), "yes");
    RunFrames(4);
    EXPECT_EQ(Count(kv_object::o_creep), 1);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::o_creep), 0);
    // Held already: nothing asked; a press ends it at once.
    SetGlobal(kv_global::achiev, ArrayOf({ArrayOf({}), ArrayOf({}), ArrayOf({"", "", "", "", "", "", "yes"})}));
    B("instance_destroy", {kv_object::o_popup});
    creep = Make(kv_object::o_creep, 0, 0);
    EXPECT_EQ(Count(kv_object::o_popup), 0) << "no notice";
    kiv_Object_o_creep_Mouse_53(creep, creep);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::o_creep), 0);
}

}  // namespace

}  // namespace investigating_test
