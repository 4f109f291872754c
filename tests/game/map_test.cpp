// The town map on the real game: the mystery map's opening snapshot, the
// travel and investigation on a fixture mystery, the stage arrival check,
// the location actions by place and plan, the search grids' seeded
// searches, the caption, the book page's text drawer, and the endless
// map's turns, rewards and milestones.
#include <algorithm>
#include <cmath>

#include "BuiltinRecorder.h"
#include "MapMystery.h"
#include "game/PendingReport.h"

void kiv_Object_o_card_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_card_map_Alarm_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_card_map_endless_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_card_map_tutorial_Alarm_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class MapGame : public MapMystery<RealGame> {
protected:
    void SetUp() override {
        MapMystery<RealGame>::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::warstwa, 1);
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::target_platform, 0);
        SetGlobal(kv_global::endless_mode, 0);
        SetGlobal(kv_global::ygothaeg_gaze, 0);
        SetGlobal(kv_global::mystery_tip, false);
        // The run's set-up deals the places' threat.
        for (int place = 0; place <= 10; ++place) SetAt(kv_global::map_threat, place, 0);
        over_ = FirstInstance(kv_object::overload);
        // Whatever curtain the start left would hold back an investigation.
        B("instance_destroy", {kv_object::o_curtain_big});
        errors().clear();
        Lines().clear();
        builtin_recorder::Calls().clear();
    }
    void TearDown() override {
        builtin_recorder::StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        MapMystery<RealGame>::TearDown();
    }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static void SetAt(const VariableRef& global, int i, const kiv::Value& v) { kiv::Var(g_GlobalObject, global.id).set(i, v); }
    static std::string Row(int row, const VariableRef& grid) { return Text(Run(kiv_Script_scrScript, {row, Global(grid)})); }
    // The fixture mystery (MapMystery.h).
    void FixtureMystery() { StartFixtureMystery(); }
    QVObjectBase* NewMap() { return Make(kv_object::o_card_map, 0, 0); }
    // A press on the map at a room position: the pointer down over it for
    // one draw.
    static void Press(QVObjectBase* map, int x, int y, void (*draw)(QVObjectBase*, QVObjectBase*) = kiv_Object_o_card_map_Draw_0) {
        Mouse(x, y, true);
        draw(map, map);
        Mouse(x, y, false);
    }
    static void Hover(QVObjectBase* map, int x, int y, void (*draw)(QVObjectBase*, QVObjectBase*) = kiv_Object_o_card_map_Draw_0) {
        Mouse(x, y, false);
        draw(map, map);
    }
    static bool Alive(QVObjectBase* o) { return o && B("instance_exists", {V(o, kv_self::id)}).truth(); }
    QVObjectBase* over_ = nullptr;
};

// ---- Opening the map

TEST_F(MapGame, TheMapsOpeningTakesTheMysterysSnapshot) {
    FixtureMystery();
    struct Case {
        int stage, location;
        double gaze;
        bool tip;
        int myLocation, target;
        bool tipOpen, tipLeft;
    };
    const Case cases[] = {
        {0, 10, 0, true, 0, 3, true, true},   // place 10 stands at the apartment; the tip opens on the first stage
        {2, 5, 0, true, 5, 5, false, false},  // a later stage closes the tip for good
        {4, 3, 0, false, 3, 7, false, false}, // at the stage count the target is the stage's own place
    };
    for (const Case& c : cases) {
        SetV(over_, kv_self::event_teraz, c.stage);
        SetGlobal(kv_global::location, c.location);
        SetGlobal(kv_global::mystery_tip, c.tip);
        QVObjectBase* map = NewMap();
        EXPECT_EQ(V(map, kv_self::quest_progress).real(), c.stage) << c.stage;
        EXPECT_EQ(V(map, kv_self::quest_progress_max).real(), 4);
        EXPECT_EQ(V(map, kv_self::my_location).real(), c.myLocation) << c.stage;
        EXPECT_EQ(V(map, kv_self::target_location).real(), c.target) << c.stage;
        EXPECT_EQ(V(map, kv_self::loc_01).real(), 3);
        EXPECT_EQ(V(map, kv_self::loc_03).real(), 5);
        EXPECT_EQ(V(map, kv_self::info_progress).truth(), c.tipOpen) << c.stage;
        EXPECT_EQ(Global(kv_global::mystery_tip).truth(), c.tipLeft) << c.stage;
        EXPECT_EQ(Text(V(map, kv_self::additional_quest_name)), "ASK AROUND");
        EXPECT_EQ(Alarm(map, 0), 1) << "the side quest is looked at one step later";
        B("instance_destroy", {kv_object::o_card_map});
    }
    // A mod mystery takes no side quest and sets no alarm.
    SetGlobal(kv_global::cusMys_active, true);
    SetV(over_, kv_self::event_teraz, 0);
    QVObjectBase* custom = NewMap();
    EXPECT_TRUE(V(custom, kv_self::additional_quest_name).isUndefined());
    EXPECT_LT(Alarm(custom, 0), 0);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

TEST_F(MapGame, TheGazeIsRerolledToOneToEightAtEveryMapAndNoneStaysNone) {
    FixtureMystery();
    NewMap();
    EXPECT_EQ(Global(kv_global::ygothaeg_gaze).real(), 0);
    std::vector<int> seen(9, 0);
    B("random_set_seed", {77});
    for (int i = 0; i < 200; ++i) {
        SetGlobal(kv_global::ygothaeg_gaze, 3);
        NewMap();
        double g = Global(kv_global::ygothaeg_gaze).real();
        ASSERT_TRUE(g >= 1 && g <= 8 && g == std::floor(g)) << g;
        seen[(int)g]++;
        B("instance_destroy", {kv_object::o_card_map});
    }
    for (int g = 1; g <= 8; ++g) EXPECT_GT(seen[g], 0) << "gaze " << g << " never drawn";
    // The same seed draws the same patterns.
    B("random_set_seed", {77});
    SetGlobal(kv_global::ygothaeg_gaze, 3);
    NewMap();
    double first = Global(kv_global::ygothaeg_gaze).real();
    B("random_set_seed", {77});
    SetGlobal(kv_global::ygothaeg_gaze, 3);
    NewMap();
    EXPECT_EQ(Global(kv_global::ygothaeg_gaze).real(), first);
}

TEST_F(MapGame, AnItemSideQuestIsLookedAtEveryFifteenStepsAnyOtherOnce) {
    FixtureMystery();
    for (const char* type : {"item", "investigate"}) {
        SetV(over_, kv_self::additional_quest_type, type);
        QVObjectBase* map = NewMap();
        Lines().clear();
        kiv::Var(map, kv_self::alarm.id).set(0, -1);
        kiv_Object_o_card_map_Alarm_0(map, map);
        EXPECT_TRUE(HasLine("Checking for sidequest")) << type;
        EXPECT_EQ(Alarm(map, 0), std::string(type) == "item" ? 15 : -1) << type;
        B("instance_destroy", {kv_object::o_card_map});
    }
}

TEST_F(MapGame, TheTutorialsMapOpensBehindItsCurtainAndChecksTheSideQuest) {
    struct Case {
        const char* type;
        double progress;
        bool early;      // the quest is met as the map opens
        double repeat;   // alarm 0 after its first run
        int completed = 0;  // a reward already paid: only the map's own test marks the quest
    };
    const Case cases[] = {{"spell", 2, true, -1}, {"spell", 2, true, -1, 1}, {"spell", 1, false, -1}, {"item", 2, false, 15}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::sidequest_completed, c.completed);
        SetV(over_, kv_self::additional_quest_type, c.type);
        SetV(over_, kv_self::additional_quest_progress, c.progress);
        SetV(over_, kv_self::additional_quest_goal, 2);
        SetGlobal(kv_global::sidequest, 0);
        int curtains = Count(kv_object::o_curtain);
        QVObjectBase* map = Make(kv_object::o_card_map_tutorial, 0, 0);
        EXPECT_EQ(Count(kv_object::o_curtain), curtains + 1) << c.type;
        EXPECT_EQ(V(map, kv_self::additional_quest_goal).real(), 2);
        EXPECT_EQ(Alarm(map, 0), 1) << c.type;
        EXPECT_EQ(Global(kv_global::sidequest).real(), c.early ? 1 : 0) << c.type << " " << c.progress;
        kiv::Var(map, kv_self::alarm.id).set(0, -1);
        kiv_Object_o_card_map_tutorial_Alarm_0(map, map);
        EXPECT_EQ(Alarm(map, 0), c.repeat) << c.type;
        B("instance_destroy", {kv_object::o_card_map_tutorial});
    }
}

TEST_F(MapGame, TheStorageButtonSwapsTheMusicAndOpensTheStoragePage) {
    FixtureMystery();
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    SetGlobal(kv_global::volume_ini, 0.5);
    SetGlobal(kv_global::music_mystery, 9);
    QVObjectBase* map = NewMap();
    builtin_recorder::Record("audio_sound_gain");
    builtin_recorder::Record("audio_play_sound");
    builtin_recorder::Record("audio_stop_sound");
    builtin_recorder::Calls().clear();
    SetV(map, kv_self::thing_pressed, "storage");
    SetGlobal(kv_global::warstwa, 1);
    kiv_Object_o_card_map_Draw_0(map, map);
    // The storage page opened: the town's loop and the music silenced, the
    // page sound once and the storage loop, and the storage screen drawn
    // (no report of it missing); the page stays until its "back".
    EXPECT_TRUE(builtin_recorder::Called("audio_sound_gain 56 0 0"));
    EXPECT_TRUE(builtin_recorder::Called("audio_sound_gain 9 0 0"));
    EXPECT_EQ(builtin_recorder::CountStarting("audio_play_sound 67 1 1"), 1);
    EXPECT_EQ(builtin_recorder::CountStarting("audio_play_sound 60 "), 1) << "the page sound";
    EXPECT_FALSE(HasLine("scriptstorage_basic"));
    EXPECT_NE(V(map, kv_self::page).real(), 0);
    EXPECT_FALSE(builtin_recorder::Called("audio_stop_sound 67"));
}

// ---- Travel and investigation

TEST_F(MapGame, PressingThePlaceAndInvestigatingThereReachesTheStage) {
    FixtureMystery();
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    // No gaze, then a gaze re-rolled under several seeds, so that patterns
    // over the hospital and away from it both come up.
    int covered = 0, away = 0;
    for (int seed = 0; seed <= 8; ++seed) {
        double gaze = seed == 0 ? 0 : 4;
        SetV(over_, kv_self::event_teraz, 0);
        SetGlobal(kv_global::location, 0);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::ygothaeg_gaze, gaze);
        B("random_set_seed", {seed});
        QVObjectBase* map = NewMap();
        double pattern = Global(kv_global::ygothaeg_gaze).real();
        builtin_recorder::Record("audio_play_sound");
        builtin_recorder::Calls().clear();
        // The hospital's button moves the player there, at no cost.
        Press(map, 340, 200);
        EXPECT_EQ(V(map, kv_self::my_location).real(), 3);
        EXPECT_EQ(Global(kv_global::location).real(), 3);
        EXPECT_EQ(Global(kv_global::doom).real(), 10);
        EXPECT_EQ(builtin_recorder::CountStarting("audio_play_sound 27 "), 1) << "the travel sound";
        EXPECT_EQ(Count(kv_object::o_curtain_small), 1);
        // Then "investigate".
        int before = Count(kv_object::o_investigating);
        Press(map, 220, 260);
        EXPECT_FALSE(Alive(map)) << "the map is gone";
        ASSERT_EQ(Count(kv_object::o_investigating), before + 1);
        QVObjectBase* walk = nullptr;
        for (int i = 0; i < Count(kv_object::o_investigating); ++i) walk = Instance_FindById(B("instance_find", {kv_object::o_investigating, i}).int32());
        EXPECT_EQ(V(walk, kv_self::location).real(), 3);
        EXPECT_EQ(V(over_, kv_self::event_teraz).real(), 1) << "the stage is reached";
        // Gaze doom only when the re-rolled pattern covers the hospital.
        bool covers = pattern == 3 || pattern == 4 || pattern == 7;
        EXPECT_EQ(Global(kv_global::doom).real(), covers ? 12 : 10) << "gaze " << pattern;
        (covers ? covered : away) += gaze > 0 ? 1 : 0;
        for (int32_t o : {kv_object::o_investigating, kv_object::o_curtain_small, kv_object::o_curtain_big}) B("instance_destroy", {o});
    }
    EXPECT_GT(covered, 0);
    EXPECT_GT(away, 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(MapGame, AnInvestigatePressWaitsAtHomeBehindACurtainOrOffTheLayer) {
    FixtureMystery();
    struct Case {
        const char* what;
        int location;
        int layer;
        bool curtain;
    };
    const Case cases[] = {{"at home", 0, 1, false}, {"off the layer", 3, 0, false}, {"behind the curtain", 3, 1, true}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::location, c.location);
        QVObjectBase* map = NewMap();
        if (c.curtain) Make(kv_object::o_curtain_big, 0, 0);
        SetGlobal(kv_global::warstwa, c.layer);
        SetV(map, kv_self::thing_pressed, "investigate");
        Hover(map, 10, 10);
        EXPECT_TRUE(Alive(map)) << c.what;
        EXPECT_EQ(Text(V(map, kv_self::thing_pressed)), "investigate") << c.what << ": the press waits";
        EXPECT_EQ(V(over_, kv_self::event_teraz).real(), 0) << c.what;
        // Once the condition holds the waiting press acts.
        SetGlobal(kv_global::warstwa, 1);
        B("instance_destroy", {kv_object::o_curtain_big});
        if (c.location > 0) {
            Hover(map, 10, 10);
            EXPECT_FALSE(Alive(map)) << c.what;
            EXPECT_EQ(V(over_, kv_self::event_teraz).real(), 1) << c.what;
            SetV(over_, kv_self::event_teraz, 0);
        }
        B("instance_destroy", {kv_object::o_card_map});
        B("instance_destroy", {kv_object::o_investigating});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
}

TEST_F(MapGame, TheStageCountsOnlyAtTheNextStagesPlaceOrTheSpecialPlace) {
    struct Case {
        int progress, location;
        bool counts;
    };
    // Stage places: 1 at 3, 2 at 1, 3 at 3 (twice the hospital), 11 at 7.
    const Case cases[] = {{0, 3, true}, {2, 3, true}, {1, 3, false}, {2, 1, false}, {0, 10, true}, {5, 10, true}, {10, 7, true},
                          {10, 3, false}, {11, 7, false}};
    QVObjectBase* map = Make(kv_object::o_quest_000_tutorial, 0, 0);  // any instance holds the map's variables
    const VariableRef* stages[] = {&kv_self::loc_01, &kv_self::loc_02, &kv_self::loc_03, &kv_self::loc_04, &kv_self::loc_05, &kv_self::loc_06,
                                   &kv_self::loc_07, &kv_self::loc_08, &kv_self::loc_09, &kv_self::loc_10, &kv_self::loc_11};
    const int places[] = {3, 1, 3, 2, 2, 2, 2, 2, 2, 2, 7};
    for (int k = 0; k < 11; ++k) SetV(map, *stages[k], places[k]);
    for (const Case& c : cases) {
        SetV(over_, kv_self::event_teraz, 4);
        SetV(map, kv_self::quest_progress, c.progress);
        SetV(map, kv_self::my_location, c.location);
        Run(kiv_Script_mapdraw_mysteryprogress, {}, map);
        EXPECT_EQ(V(over_, kv_self::event_teraz).real(), c.counts ? 5 : 4) << c.progress << " at " << c.location;
        EXPECT_EQ(V(map, kv_self::quest_progress).real(), c.progress);
    }
}

TEST_F(MapGame, AModMysterysForcedEventOpensTheTriggeredCardAtTheStagesTarget) {
    FixtureMystery();
    for (int c = 0; c <= 101; ++c) kiv::Var(g_GlobalObject, kv_global::custom_mystery.id).set(0, c, "");
    kiv::Var(g_GlobalObject, kv_global::custom_mystery.id).set(0, 16, "stage_two.ini");
    SetGlobal(kv_global::cusMys_id, 0);
    SetGlobal(kv_global::cusMys_active, true);
    struct Case {
        int stage, location;
        int32_t object;
    };
    // Stage 1's forced event (element 16) at its target downtown; away from
    // it, or on a stage without one, the ordinary walk.
    const Case cases[] = {{1, 1, kv_object::o_investigating_ext}, {1, 3, kv_object::o_investigating}, {0, 3, kv_object::o_investigating}};
    for (const Case& c : cases) {
        SetV(over_, kv_self::event_teraz, c.stage);
        SetGlobal(kv_global::location, c.location);
        SetGlobal(kv_global::triggered_event, "");
        QVObjectBase* map = NewMap();
        SetV(map, kv_self::thing_pressed, "investigate");
        int ext = Count(kv_object::o_investigating_ext), all = Count(kv_object::o_investigating);
        Hover(map, 10, 10);
        bool forced = c.object == kv_object::o_investigating_ext;
        EXPECT_EQ(Count(kv_object::o_investigating_ext), ext + (forced ? 1 : 0)) << c.stage << " at " << c.location;
        EXPECT_EQ(Count(kv_object::o_investigating), all + 1) << "the extended walk is a walk too";
        EXPECT_EQ(Text(Global(kv_global::triggered_event)), forced ? "stage_two.ini" : "");
        if (forced) { EXPECT_EQ(Global(kv_global::investigation)[0].real(), kv_object::evt_xxx_custom_trigger); }
        B("instance_destroy", {kv_object::o_investigating});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
}

TEST_F(MapGame, TheCaptionNamesThePlaceTheBlockOnANewLineAndKeepsItElsewhere) {
    QVObjectBase* map = Make(kv_object::o_quest_000_tutorial, 0, 0);
    kiv::Var(over_, kv_self::special_location.id).set(3, "THE OLD PIER");
    struct Case {
        int location;
        std::string caption;
    };
    const Case cases[] = {{3, " " + Row(97, kv_global::LOC_hal)}, {9, "#" + Row(102, kv_global::LOC_hal)},
                          {8, "#" + Row(102, kv_global::LOC_hal)}, {0, " " + Row(94, kv_global::LOC_hal)},
                          {10, "THE OLD PIER"}, {42, "THE OLD PIER"}};
    for (const Case& c : cases) {
        SetV(map, kv_self::my_location, c.location);
        Run(kiv_Script_script_map_timelocation, {}, map);
        EXPECT_EQ(Text(V(map, kv_self::locname)), c.caption) << c.location;
    }
    EXPECT_EQ(Row(97, kv_global::LOC_hal), "Hospital");
}

// The investigate button's caption: the word and the place's name with one
// blank between them (the place's caption brings its own), or on a line of
// its own for the block.
TEST_F(MapGame, TheInvestigateCaptionPutsOneBlankOrALineBreakBeforeThePlace) {
    FixtureMystery();
    QVObjectBase* map = NewMap();
    const std::string word = Row(218, kv_global::LOC_add);
    struct Case {
        int location, row;
        const char* between;
    };
    const Case cases[] = {{4, 98, " "}, {3, 97, " "}, {1, 95, " "}, {9, 102, "\r\n"}};
    builtin_recorder::Record("draw_text_ext");
    for (const Case& c : cases) {
        SetV(map, kv_self::my_location, c.location);
        builtin_recorder::Calls().clear();
        kiv_Object_o_card_map_Draw_0(map, map);
        std::string caption;
        for (const std::string& call : builtin_recorder::Calls())
            if (call.rfind("draw_text_ext 223 ", 0) == 0) caption = call;
        const std::string want = word + c.between + Row(c.row, kv_global::LOC_hal);
        EXPECT_NE(caption.find(want), std::string::npos) << c.location << ": " << caption;
        EXPECT_EQ(caption.find(word + "  "), std::string::npos) << c.location << ": " << caption;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The location actions

TEST_F(MapGame, TheActionPanelOffersThePlansActionsInTheirSlots) {
    FixtureMystery();
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    builtin_recorder::Record("draw_sprite");
    builtin_recorder::Record("draw_text");
    builtin_recorder::Record("draw_text_ext");
    struct Case {
        int place;
        std::vector<int> row;
        bool dog = false;
        int doom = 20;
        bool angry = false;
        bool cardView = false;
        // The buttons offered, bottom slot first ("-" for a face with no
        // button), their faces, the description over slot 0 and slot 1 (""
        // none), and the card the bottom button opens (-1 none).
        std::vector<std::string> buttons;
        std::vector<int> faces;
        std::string lower, upper;
        int32_t card;
    };
    auto add = [&](int row) { return Row(row, kv_global::LOC_add); };
    auto hal = [&](int row) { return Row(row, kv_global::LOC_hal); };
    const Case cases[] = {
        {0, {1, 1, 0, 0}, false, 20, false, false, {"rest", "prep"}, {9, 22}, add(123), hal(5), kv_object::card_action_rest},
        {0, {0, 1, 0, 0}, false, 20, false, false, {"prep"}, {22}, hal(5), "", kv_object::card_action_prepare},
        {1, {1, 1, 0, 0}, false, 20, false, false, {"shop", "police"}, {10, 13}, add(122), add(259), kv_object::card_shop},
        {1, {1, 1, 0, 0}, true, 20, false, false, {"fake_shop", "police"}, {5, 13}, add(122), add(259), -1},
        {1, {0, 1, 1, 0}, false, 20, false, false, {"police", "occult_shop"}, {13, 2}, add(259), add(122), kv_object::card_actionpolicestation},
        {1, {0, 0, 1, 1}, false, 20, false, false, {"occult_shop", "vending_shop"}, {2, 20}, add(122), add(122), kv_object::card_occultshop},
        {2, {1, 1, 0, 0}, false, 20, false, false, {"library", "gossip"}, {8, 7}, add(260), add(261), kv_object::card_action_library},
        {2, {0, 0, 1, 1}, false, 20, false, false, {"nurse", "club"}, {17, 19}, add(262), add(263), kv_object::card_action_schoolnurse},
        {3, {1, 1, 0, 0}, false, 20, false, false, {"treat", "pharma"}, {11, 18}, add(264), add(122), kv_object::card_action_treatment},
        {3, {0, 0, 0, 0}, false, 20, false, false, {}, {}, "", "", -1},
        {4, {1, 0, 1, 0}, false, 20, false, false, {"hardware", "den"}, {14, 16}, add(122), add(122), kv_object::card_actionhardwarestore},
        {4, {0, 1, 1, 0}, false, 20, false, false, {"monument_fake", "den"}, {5, 16}, add(266), add(122), -1},
        {4, {0, 1, 1, 0}, false, 21, false, false, {"monument", "den"}, {6, 16}, add(265), add(122), kv_object::card_actionmonument},
        {4, {0, 1, 0, 0}, false, 30, true, false, {"-"}, {4}, "", "", -1},
        {4, {0, 1, 0, 0}, false, 10, true, false, {"-"}, {4}, add(266), "", -1},
        {5, {1, 0, 0, 0}, false, 20, false, false, {"tree"}, {15}, add(267), "", kv_object::card_actiontree},
        {9, {1, 0, 0, 0}, false, 20, false, false, {"neighbor"}, {3}, add(268), "", kv_object::card_action_neighbor},
        {9, {0, 0, 0, 0}, false, 20, false, false, {}, {}, "", "", -1},
        {6, {1, 1, 1, 1}, false, 20, false, false, {}, {}, "", "", -1},
        // A card view open: faces and descriptions, no button.
        // (A press recorded is still acted on.)
        {1, {1, 1, 0, 0}, false, 20, false, true, {"shop", "police"}, {10, 13}, add(122), add(259), kv_object::card_shop},
    };
    for (const Case& c : cases) {
        std::string what = "place " + std::to_string(c.place) + " row " + std::to_string(c.row[0]) + std::to_string(c.row[1]) +
                           std::to_string(c.row[2]) + std::to_string(c.row[3]) + " doom " + std::to_string(c.doom);
        for (int k = 0; k < 4; ++k) kiv::Var(g_GlobalObject, kv_global::townaction.id).set(c.place, k, c.row[k]);
        SetGlobal(kv_global::townstatus_dog, c.dog);
        SetGlobal(kv_global::doom, c.doom);
        SetGlobal(kv_global::outerentity_angry, c.angry);
        SetGlobal(kv_global::location, c.place);
        QVObjectBase* map = NewMap();
        QVObjectBase* view = c.cardView ? Make(kv_object::o_treatment, 0, 0) : nullptr;
        for (int slot = 0; slot <= 1; ++slot) {
            B("instance_destroy", {kv_object::obj_clickable});
            builtin_recorder::Calls().clear();
            Mouse(70, slot == 0 ? 236 : 201, false);
            Run(kiv_Script_mapdraw_additionalaction, {}, map);
            // Faces and catchers.
            for (size_t b = 0; b < c.buttons.size(); ++b) {
                int y = 220 - 35 * (int)b;
                EXPECT_TRUE(builtin_recorder::Called("draw_sprite 122 " + std::to_string(c.faces[b]) + " 5 " + std::to_string(y)))
                    << what << ": face " << c.faces[b] << " in slot " << b;
            }
            EXPECT_EQ(builtin_recorder::CountStarting("draw_sprite 122 "), (int)c.buttons.size()) << what;
            std::vector<std::string> catchers;
            for (int i = 0; i < Count(kv_object::obj_clickable); ++i) {
                QVObjectBase* k = Instance_FindById(B("instance_find", {kv_object::obj_clickable, i}).int32());
                if (V(k, kv_self::x).real() == 5) catchers.push_back(Text(V(k, kv_self::strin)) + "@" + std::to_string((int)V(k, kv_self::y).real()));
            }
            std::vector<std::string> expected;
            if (!c.cardView)
                for (size_t b = 0; b < c.buttons.size(); ++b)
                    if (c.buttons[b] != "-") expected.push_back(c.buttons[b] + "@" + std::to_string(220 - 35 * (int)b));
            std::sort(catchers.begin(), catchers.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(catchers, expected) << what;
            // The description of the slot under the pointer.
            const std::string& want = slot == 0 ? c.lower : c.upper;
            const std::string at = "draw_text_ext 407 " + Text(kiv::Value(267) + Global(kv_global::newvalign)[0]) + " ";
            int described = builtin_recorder::CountStarting(at);
            EXPECT_EQ(described, want.empty() ? 0 : 1) << what << ": slot " << slot;
            if (!want.empty() && described == 1)
                for (const std::string& call : builtin_recorder::Calls())
                    if (call.rfind(at, 0) == 0) {
                        EXPECT_NE(call.find(want.substr(0, 12)), std::string::npos) << what << ": " << call;
                    }
        }
        // A press on the bottom button: the card, the big curtain, the map
        // gone; an inert button leaves the name and the map.
        if (!c.buttons.empty() && c.buttons[0] != "-") {
            int curtains = Count(kv_object::o_curtain_big);
            int cards = c.card >= 0 ? Count(c.card) : 0;
            SetV(map, kv_self::thing_pressed, kiv::Value(c.buttons[0].c_str()));
            Run(kiv_Script_mapdraw_additionalaction, {}, map);
            if (c.card >= 0) {
                EXPECT_EQ(Count(c.card), cards + 1) << what;
                EXPECT_GT(Count(kv_object::o_curtain_big), curtains) << what;
                EXPECT_FALSE(Alive(map)) << what;
                EXPECT_EQ(Text(V(map, kv_self::thing_pressed)), "") << what;
                B("instance_destroy", {c.card});
            } else {
                EXPECT_TRUE(Alive(map)) << what;
                EXPECT_EQ(Text(V(map, kv_self::thing_pressed)), c.buttons[0]) << what;
            }
        }
        if (view) B("instance_destroy", {kv_object::o_treatment});
        B("instance_destroy", {kv_object::o_card_map});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
}

// ---- The search grids

TEST_F(MapGame, AGridSearchFindsTheSolutionOnlyBelowTheThresholdAndAlwaysOnTheLastCell) {
    FixtureMystery();
    SetV(over_, kv_self::quest_solution_card, kv_object::o_quest_000_tutorial);
    struct Family {
        ScriptFunction script;
        int element, threshold, place;
    };
    const Family families[] = {{kiv_Script_script_q02_travel, 0, 8, 5}, {kiv_Script_script_q05_travel, 2, 6, 6},
                               {kiv_Script_script_q19_travel, 0, 5, 5}};
    for (const Family& f : families) {
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 4; ++j) kiv::Var(g_GlobalObject, kv_global::mystery_map.id).set(i, j, true);
        struct Case {
            double n;
            int seed;
            bool solves;
        };
        // n at or above the threshold never solves, whatever the roll; 0
        // always does, and so does a countdown a prize pushed below 0.
        const Case cases[] = {{(double)f.threshold, 1, false}, {(double)f.threshold + 3, 2, false}, {0, 3, true}, {-2, 4, true}};
        for (const Case& c : cases) {
            for (int s = 0; s < 10; ++s) {
                SetAt(kv_global::mystery_trigger, f.element, c.n);
                SetV(over_, kv_self::event_teraz, 3);
                SetGlobal(kv_global::location, 0);
                QVObjectBase* map = NewMap();
                SetV(map, kv_self::thing_pressed, "2,3");
                B("random_set_seed", {c.seed * 100 + s});
                int ext = Count(kv_object::o_investigating_ext), walks = Count(kv_object::o_investigating);
                Run(f.script, {"2,3", 2, 3}, map);
                EXPECT_FALSE(Alive(map));
                EXPECT_EQ(Global(kv_global::location).real(), f.place);
                if (c.solves) {
                    EXPECT_EQ(Count(kv_object::o_investigating_ext), ext + 1) << c.n;
                    EXPECT_EQ(Global(kv_global::investigation)[0].real(), kv_object::o_quest_000_tutorial);
                    EXPECT_EQ(V(over_, kv_self::event_teraz).real(), 3) << "the stage is left as it was";
                    EXPECT_EQ(Global(kv_global::mystery_trigger)[f.element].real(), c.n);
                    EXPECT_TRUE(Global(kv_global::mystery_map)[2][3].truth());
                } else {
                    EXPECT_EQ(Count(kv_object::o_investigating_ext), ext) << c.n;
                    EXPECT_EQ(Count(kv_object::o_investigating), walks + 1);
                    double stage = V(over_, kv_self::event_teraz).real();
                    EXPECT_TRUE(stage == 4 || stage == 5 || stage == 6) << stage;
                    EXPECT_EQ(Global(kv_global::mystery_trigger)[f.element].real(), c.n - 1);
                    EXPECT_FALSE(Global(kv_global::mystery_map)[2][3].truth());
                    kiv::Var(g_GlobalObject, kv_global::mystery_map.id).set(2, 3, true);
                }
                B("instance_destroy", {kv_object::o_investigating});
                B("instance_destroy", {kv_object::o_curtain_big});
            }
        }
        // A press on another cell, or none, changes nothing.
        SetAt(kv_global::mystery_trigger, f.element, 0);
        QVObjectBase* map = NewMap();
        SetV(map, kv_self::thing_pressed, "1,1");
        Run(f.script, {"2,3", 2, 3}, map);
        EXPECT_TRUE(Alive(map));
        EXPECT_EQ(Global(kv_global::mystery_trigger)[f.element].real(), 0);
        B("instance_destroy", {kv_object::o_card_map});
    }
    // A seeded search draws its roll, then its stage: the same seed, the same stage.
    std::vector<double> stages;
    for (int run = 0; run < 2; ++run) {
        SetAt(kv_global::mystery_trigger, 0, 11);
        QVObjectBase* map = NewMap();
        SetV(map, kv_self::thing_pressed, "1,1");
        B("random_set_seed", {31});
        Run(kiv_Script_script_q02_travel, {"1,1", 1, 1}, map);
        stages.push_back(V(over_, kv_self::event_teraz).real());
        stages.push_back(V(map, kv_self::chance).real());
    }
    EXPECT_EQ(stages[0], stages[2]);
    EXPECT_EQ(stages[1], stages[3]);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The book page's text

TEST_F(MapGame, TheBookTextIsOutlinedInTheContrastingColourAndSpacedByLanguage) {
    builtin_recorder::Record("draw_text_ext");
    builtin_recorder::Record("draw_set_colour");
    QVObjectBase* self = Make(kv_object::o_quest_000_tutorial, 0, 0);
    struct Case {
        int language;
        double colour;
        int extra;  // the language's extra line spacing; -1: nothing drawn
        int width;  // the page's width as wrapped (Japanese wraps 4 narrower)
    };
    const Case cases[] = {{0, 0, 0, 182}, {4, 0, 1, 182}, {1, 0, 0, 178}, {2, 16777215, 1, 182}, {0, 8421504, -1, 182}};
    const int base = Global(kv_global::line_separation)[0].int32();
    for (const Case& c : cases) {
        SetGlobal(kv_global::language, c.language);
        Run(kiv_Script_text_init, {5, c.colour, 1, 0}, self);
        builtin_recorder::Calls().clear();
        Run(kiv_Script_draw_text_mapbook, {200, 28, "A CLUE", 1}, self);
        std::vector<std::string> texts;
        for (const std::string& call : builtin_recorder::Calls())
            if (call.rfind("draw_text_ext", 0) == 0) texts.push_back(call);
        EXPECT_EQ(Text(V(self, kv_self::xtext)), "200") << "the anchor is kept whatever is drawn";
        if (c.extra < 0) {
            EXPECT_TRUE(texts.empty()) << "a grey has no outline style";
            continue;
        }
        ASSERT_EQ(texts.size(), 5u) << c.language;
        std::string s = " A CLUE " + std::to_string(base + c.extra) + " " + std::to_string(c.width);
        EXPECT_EQ(texts[0], "draw_text_ext 199 28" + s);
        EXPECT_EQ(texts[1], "draw_text_ext 201 28" + s);
        EXPECT_EQ(texts[2], "draw_text_ext 200 27" + s);
        EXPECT_EQ(texts[3], "draw_text_ext 200 29" + s);
        EXPECT_EQ(texts[4], "draw_text_ext 200 28" + s);
        std::string outline = c.colour == 0 ? "16777215" : "0", ink = c.colour == 0 ? "0" : "16777215";
        EXPECT_TRUE(builtin_recorder::Called("draw_set_colour " + outline));
        EXPECT_EQ(builtin_recorder::Calls().back(), "draw_text_ext 200 28" + s) << "the text itself comes last";
        EXPECT_TRUE(builtin_recorder::Called("draw_set_colour " + ink));
    }
}

// ---- The endless map

class EndlessMap : public MapGame {
protected:
    void SetUp() override {
        MapGame::SetUp();
        SetGlobal(kv_global::endless_mode, 1);
        SetGlobal(kv_global::endless_progress, 0);
        SetGlobal(kv_global::target_endless, 10);
    }
};

TEST_F(EndlessMap, ASeededTurnRepeatsItsDrawsAndPutsThePlayerWhereTheMapShows) {
    SetGlobal(kv_global::ygothaeg_gaze, 2);
    SetGlobal(kv_global::location, 6);
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        SetGlobal(kv_global::ygothaeg_gaze, 2);
        B("random_set_seed", {808});
        QVObjectBase* map = Make(kv_object::o_card_map_endless, 0, 0);
        std::string out;
        for (const VariableRef* v : {&kv_self::loc_01, &kv_self::my_location, &kv_self::s_back, &kv_self::s_book, &kv_self::bonus})
            out += Text(V(map, *v)) + " ";
        out += Text(Global(kv_global::ygothaeg_gaze));
        runs.push_back(out);
        EXPECT_EQ(Global(kv_global::location).real(), V(map, kv_self::my_location).real()) << "the run's place is the one shown";
        EXPECT_EQ(V(map, kv_self::target_location).real(), V(map, kv_self::loc_01).real());
        EXPECT_EQ(V(over_, kv_self::event_teraz).real(), 0);
        EXPECT_EQ(V(over_, kv_self::event_max).real(), 99);
        EXPECT_EQ(Text(Global(kv_global::mystery_location)), "nothing");
        std::string flavor = Text(V(map, kv_self::flavor));
        EXPECT_EQ(flavor.rfind("[0]\r\n", 0), 0u) << flavor;
        int target = (int)V(map, kv_self::loc_01).real();
        int first = 126 + 2 * (target == 9 ? 7 : target - 1);
        std::string rest = flavor.substr(5);
        EXPECT_TRUE(rest == Row(first, kv_global::LOC_chl) || rest == Row(first + 1, kv_global::LOC_chl)) << rest;
        B("instance_destroy", {kv_object::o_card_map_endless});
    }
    EXPECT_EQ(runs[0], runs[1]);
    // The draws, in their order: the target, the start, the page, the book.
    B("random_set_seed", {808});
    double gaze = B("choose", {1, 2, 3, 4, 5, 6, 7, 8}).real();
    double target = B("choose", {1, 2, 3, 4, 5, 6, 7, 9}).real();
    double start = B("choose", {1, 2, 3, 4, 5, 6, 7, 9}).real();
    double back = B("choose", {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}).real();
    double book = B("choose", {2, 3}).real();
    char want[96];
    std::snprintf(want, sizeof want, "%g %g %g %g 0 %g", target, start, back, book, gaze);
    EXPECT_EQ(runs[0], want);
}

TEST_F(EndlessMap, ARewardIsOfferedOnlyAtExactlyTheTargetAndTheMilestonesUnlockOnce) {
    struct Case {
        double progress, target;
        bool bonus;
        double targetAfter;
    };
    const Case cases[] = {{10, 10, true, 20}, {10, 20, false, 20}, {11, 10, false, 10}, {9, 10, false, 10}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::endless_progress, c.progress);
        SetGlobal(kv_global::target_endless, c.target);
        QVObjectBase* map = Make(kv_object::o_card_map_endless, 0, 0);
        double bonus = V(map, kv_self::bonus).real();
        EXPECT_EQ(bonus > 0, c.bonus) << c.progress << " of " << c.target;
        if (c.bonus) { EXPECT_TRUE(bonus == 1 || bonus == 2); }
        EXPECT_EQ(Global(kv_global::target_endless).real(), c.targetAfter);
        B("instance_destroy", {kv_object::o_card_map_endless});
    }
    // Progress 30, 40 and 50 unlock row 9's achievements 2, 3 and 4 once.
    auto mark = [&](int column) { return Text(Global(kv_global::achiev)[9][column]); };
    for (int column = 2; column <= 4; ++column) kiv::Var(g_GlobalObject, kv_global::achiev.id).set(9, column, "");
    struct Milestone {
        double progress;
        int column;  // the slot it unlocks; 0: none
    };
    for (const Milestone& m : {Milestone{35, 0}, Milestone{30, 2}, Milestone{40, 3}, Milestone{50, 4}}) {
        SetGlobal(kv_global::endless_progress, m.progress);
        SetGlobal(kv_global::target_endless, 100);
        Make(kv_object::o_card_map_endless, 0, 0);
        for (int column = 2; column <= 4; ++column)
            EXPECT_EQ(mark(column) == "yes", m.column != 0 && column <= m.column) << m.progress << ", slot " << column;
        B("instance_destroy", {kv_object::o_card_map_endless});
    }
    kiv::Var(g_GlobalObject, kv_global::achiev.id).set(9, 3, "held");
    SetGlobal(kv_global::endless_progress, 40);
    Make(kv_object::o_card_map_endless, 0, 0);
    EXPECT_EQ(mark(3), "held") << "a held achievement is not unlocked again";
}

TEST_F(EndlessMap, EachOfTheEightRewardsGivesItsOwnAndEndsTheChoice) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    struct Case {
        int kind, option;
    };
    const int boxes[4][2] = {{414, 228}, {436, 228}, {458, 228}, {491, 228}};
    for (int kind = 1; kind <= 2; ++kind)
        for (int option = 0; option < 4; ++option) {
            std::string what = "kind " + std::to_string(kind) + " option " + std::to_string(option + 1);
            SetGlobal(kv_global::doom, 30);
            SetGlobal(kv_global::funds, 5);
            SetGlobal(kv_global::sanity, 5);
            SetGlobal(kv_global::body, 5);
            SetGlobal(kv_global::backstory, 0);
            QVObjectBase* map = Make(kv_object::o_card_map_endless, 0, 0);
            SetV(map, kv_self::bonus, kind);
            if (!FirstInstance(kv_object::dtb)) Run(kiv_Script_database_items, {}, Make(kv_object::dtb, 0, 0));
            builtin_recorder::Record("instance_create_depth");
            builtin_recorder::Calls().clear();
            Lines().clear();
            kv_pending::ForgetReported();
            Press(map, boxes[option][0], boxes[option][1], kiv_Object_o_card_map_endless_Draw_0);
            EXPECT_EQ(V(map, kv_self::bonus).real(), 0) << what;
            bool doom = option == 3;
            EXPECT_EQ(Global(kv_global::doom).real(), doom ? 25 : 30) << what;
            EXPECT_EQ(Global(kv_global::funds).real(), kind == 1 && option == 2 ? 7 : 5) << what;
            EXPECT_EQ(Global(kv_global::body).real(), kind == 1 && option == 0 ? 9 : 5) << what;
            EXPECT_EQ(Global(kv_global::sanity).real(), kind == 1 && option == 1 ? 9 : 5) << what;
            bool kit = false;
            for (const std::string& call : builtin_recorder::Calls())
                kit = kit || (call.rfind("instance_create_depth ", 0) == 0 && call.size() > 4 && call.substr(call.size() - 4) == " 659");
            EXPECT_EQ(kit, kind == 2 && option == 1) << what << ": the medical kit";
            B("instance_destroy", {kv_object::o_card_map_endless});
        }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(EndlessMap, InvestigatingAtTheTargetCountsOnePointAndNoStage) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    for (bool atTarget : {true, false}) {
        SetGlobal(kv_global::endless_progress, 3);
        SetV(over_, kv_self::event_teraz, 0);
        QVObjectBase* map = Make(kv_object::o_card_map_endless, 0, 0);
        int target = (int)V(map, kv_self::loc_01).real();
        int there = atTarget ? target : (target == 1 ? 2 : 1);
        SetV(map, kv_self::my_location, there);
        SetGlobal(kv_global::location, there);
        SetV(map, kv_self::thing_pressed, "investigate");
        Hover(map, 10, 10, kiv_Object_o_card_map_endless_Draw_0);
        EXPECT_FALSE(Alive(map));
        EXPECT_EQ(Global(kv_global::endless_progress).real(), atTarget ? 4 : 3);
        EXPECT_EQ(V(over_, kv_self::event_teraz).real(), 0);
        B("instance_destroy", {kv_object::o_investigating});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
}

}  // namespace
