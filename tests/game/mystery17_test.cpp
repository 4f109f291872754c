// The train mystery on the real game: its start, the route map's stages,
// texts and presses as a player presses them (every step of the route,
// the presses that lead nowhere yet), the curious building's barrels in
// either order, and the map's rain going with it.
#include <string>
#include <vector>

#include "MysteryRun.h"

void kiv_Object_q017_vek02_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_q17_barrel_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace mystery17_test {

namespace {

class TrainRoute : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        ASSERT_TRUE(BeginTheRun());
        RestedEveningGlobals();
        EmptyDecks();
        ItemTable();
        HiddenTown();
        SetGlobals({{&kv_global::debug, 0.0}, {&kv_global::language, 0.0}, {&kv_global::warstwa, 1.0},
                    {&kv_global::device, 99.0}, {&kv_global::volume_ini, 1.0}, {&kv_global::vekdemo, 0.0},
                    {&kv_global::location, 0.0}});
        SetGlobal(kv_global::investigation, ArrayOf({0}));
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 0, 0, 0, 0, 0, 0}));
        hub_ = OpenHub();
        ASSERT_NE(hub_, nullptr);
        errors().clear();
    }
    static double Stage() { return Global(kv_global::mystery_trigger)[0].real(); }
    static void Quiet() {
        for (int32_t o : {kv_object::o_curtain_big, kv_object::o_curtain, kv_object::o_curtain_event,
                          kv_object::o_curtain_white, kv_object::o_effect_bloodsplat, kv_object::obj_clickable})
            B("instance_destroy", {o});
    }
    static QVObjectBase* Map(double stage) {
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(0, stage);
        QVObjectBase* m = Make(kv_object::q017_vek02_map, 0, 0);
        EXPECT_NE(m, nullptr);
        return m;
    }
    static void Draw(QVObjectBase* m, int x = 500, int y = 100, bool press = false) {
        Mouse(x, y, press);
        kiv_Object_q017_vek02_map_Draw_0(m, m);
        Mouse(x, y, false);
        Quiet();
    }
    // A press is recorded by the hotspot and taken by the next draw.
    static void Press(QVObjectBase* m, int x, int y) {
        Draw(m, x, y, true);
        Draw(m, x, y);
    }
    void ExpectNoScriptError() { EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front(); }
    QVObjectBase* hub_ = nullptr;
};

struct Spot {
    const char* name;
    int x, y;
};
constexpr Spot kTrain{"train", 416, 225}, kBooth{"booth", 369, 208}, kForest1{"forest1", 357, 158},
    kForest2{"forest2", 295, 156}, kVillage1{"village1", 302, 217}, kVillage2{"village2", 216, 195},
    kVillage3{"village3", 246, 256}, kLake{"lake", 149, 225}, kMansion1{"mansion1", 133, 176},
    kMansion2{"mansion2", 78, 200}, kBus{"bus", 37, 250};

TEST_F(TrainRoute, TheStartRegistersTheMysteryAndItsGossip) {
    QVObjectBase* quest = Make(kv_object::o_quest_017_vek02, 0, 0);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(V(quest, kv_self::numer).real(), 17);
    EXPECT_EQ(Text(V(quest, kv_self::quest_name)), "TRAGIC TALE OF A TRAINWAY TABLET");
    EXPECT_EQ(V(quest, kv_self::maxpart).real(), 3);
    EXPECT_EQ(V(quest, kv_self::quest_image)[0].real(), 21);
    EXPECT_EQ(V(quest, kv_self::quest_image)[3].real(), 22);
    EXPECT_EQ(Text(Global(kv_global::gossip_mystery)), "DUMPSTER\r\n\tDIVE");
    EXPECT_EQ(Text(Global(kv_global::mystery_location)), "mystery 17");
    EXPECT_EQ(Stage(), 0);
    ExpectNoScriptError();
}

TEST_F(TrainRoute, EachPressOnTheRouteTakesItsStepAndTheRestWait) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    struct Case {
        Spot spot;
        double stage, next;
        int32_t object;  // what the press creates; the map itself for a step that starts nothing
        double location, investigation;
    };
    const Case cases[] = {
        {kTrain, 0, 1, kv_object::evt_q17_train, 0, 0},
        {kBooth, 1, 2, kv_object::o_q17_barrel, 0, 0},
        {kForest1, 2, 3, kv_object::o_investigating, 5, 0},
        {kVillage1, 2, 8, kv_object::o_investigating_ext, 7, kv_object::evt_q17_pathtothevillage},
        {kForest2, 3, 4, kv_object::o_investigating, 5, 0},
        {kVillage2, 4, 5, kv_object::o_investigating, 7, 0},
        {kLake, 5, 13, kv_object::q017_vek02_map, 0, 0},
        {kMansion1, 5, 6, kv_object::q017_vek02_map, 0, 0},
        {kMansion2, 6, 7, kv_object::q017_vek02_map, 0, 0},
        {kVillage3, 8, 9, kv_object::o_investigating, 7, 0},
        {kLake, 9, 14, kv_object::q017_vek02_map, 0, 0},
        {kVillage2, 9, 10, kv_object::q017_vek02_map, 0, 0},
        {kLake, 10, 15, kv_object::q017_vek02_map, 0, 0},
        {kMansion1, 10, 11, kv_object::q017_vek02_map, 0, 0},
        {kMansion2, 11, 12, kv_object::q017_vek02_map, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string at = std::string(c.spot.name) + " at " + std::to_string((int)c.stage);
        SetGlobal(kv_global::location, 0);
        SetGlobal(kv_global::investigation, ArrayOf({0}));
        QVObjectBase* m = Map(c.stage);
        kiv::Var(FirstInstance(kv_object::overload), kv_self::event_teraz.id) = 4;
        Press(m, c.spot.x, c.spot.y);
        EXPECT_EQ(Stage(), c.next) << at;
        EXPECT_EQ(Global(kv_global::location).real(), c.location) << at;
        EXPECT_EQ(Global(kv_global::investigation)[0].real(), c.investigation) << at;
        EXPECT_EQ(Count(c.object), 1) << at;
        if (c.object == kv_object::q017_vek02_map) {
            // The step shows at once on a fresh map.
            QVObjectBase* fresh = FirstInstance(kv_object::q017_vek02_map);
            EXPECT_NE(fresh, m) << at;
            EXPECT_EQ(V(fresh, kv_self::path).real(), c.next) << at;
            EXPECT_EQ(V(FirstInstance(kv_object::overload), kv_self::event_teraz).real(), 0) << at;
        } else {
            EXPECT_EQ(Count(kv_object::q017_vek02_map), 0) << at;
        }
        for (int32_t o : {kv_object::q017_vek02_map, c.object}) B("instance_destroy", {o});
        Quiet();
    }
    // Presses the route has no step for: nothing happens and the press stays.
    for (auto [spot, stage] : {std::pair{kTrain, 1.0}, {kBus, 7.0}, {kBus, 13.0}, {kForest1, 4.0}}) {
        QVObjectBase* m = Map(stage);
        Press(m, spot.x, spot.y);
        EXPECT_EQ(Stage(), stage) << spot.name;
        EXPECT_EQ(Count(kv_object::q017_vek02_map), 1) << spot.name;
        EXPECT_EQ(Text(V(m, kv_self::thing_pressed)), spot.name);
        B("instance_destroy", {kv_object::q017_vek02_map});
    }
    ExpectNoScriptError();
}

TEST_F(TrainRoute, TheFirstStagesTellTheirStoryAndLabelTheirPlaces) {
    struct Case {
        double stage;
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        {0, "", "With people getting\r\nrestless, the train's\r\nconductor decides to\r\nwalk to the village and\r\nask for help..."},
        {1, "Curious passengers watch\r\nyou leave the compartment\r\nand head towards\r\nthe unknown village...", ""},
        {2, "\r\nW-What the hell\r\nwas that??",
         "Trying to catch your\r\nbreath, you suddenly wonder\r\nif walking straight into\r\nthe village is a good "
         "idea\r\nafter all. Maybe you can take\r\na forest path?.."},
        {3, "Hiding behind a tree, you\r\nspot a group of hooded figures,\r\nheading towards the train!",
         "You don't stand a chance\r\nalone, you must reach the road\r\nand flag down a passing\r\nvehicle!"},
        {4, "", ""},
        {16, "", ""},
    };
    for (double language : {0.0, 1.0}) {
        SetGlobal(kv_global::language, language);
        for (const Case& c : cases) {
            QVObjectBase* m = Map(c.stage);
            Draw(m);
            EXPECT_EQ(Text(V(m, kv_self::messagea)), c.a) << c.stage;
            EXPECT_EQ(Text(V(m, kv_self::messageb)), c.b) << c.stage;
            B("instance_destroy", {kv_object::q017_vek02_map});
        }
    }
    struct Label {
        double stage;
        Spot over;
        const char* shown;
    };
    for (const Label& l : {Label{0, kTrain, "TRAIN COMPARTMENT"}, Label{0, kBooth, ""}, Label{1, kTrain, "(can't go back)"},
                           Label{1, kBooth, "CURIOUS BUILDING"}}) {
        QVObjectBase* m = Map(l.stage);
        Draw(m, l.over.x, l.over.y);
        EXPECT_EQ(Text(V(m, kv_self::shown)), l.shown);
        B("instance_destroy", {kv_object::q017_vek02_map});
    }
    ExpectNoScriptError();
}

TEST_F(TrainRoute, TheBarrelsOpenInEitherOrderAndTheEndBringsTheMapBack) {
    for (bool firstFirst : {true, false}) {
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(0, 2);
        QVObjectBase* b = Make(kv_object::o_q17_barrel, 0, 0);
        ASSERT_NE(b, nullptr);
        const int first[2] = {330, 235}, second[2] = {448, 226};
        const int* order[2] = {firstFirst ? first : second, firstFirst ? second : first};
        for (int n = 0; n < 2; ++n) {
            Mouse(order[n][0], order[n][1], true);
            kiv_Object_o_q17_barrel_Draw_0(b, b);
            Mouse(order[n][0], order[n][1], false);
            EXPECT_EQ(V(b, kv_self::open).real(), n + 1);
            EXPECT_EQ(V(b, kv_self::barrel_open)[firstFirst == (n == 0) ? 0 : 1].truth(), true);
            EXPECT_EQ(Count(kv_object::o_curtain_event), 1);
            EXPECT_EQ(Count(kv_object::o_curtain_white), n == 1 ? 1 : 0);
            EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), n == 1 ? 1 : 0);
            Quiet();
        }
        EXPECT_EQ(V(b, kv_self::xx).real(), 4);
        Mouse(20, 20, true);
        kiv_Object_o_q17_barrel_Draw_0(b, b);
        Mouse(20, 20, false);
        EXPECT_EQ(Count(kv_object::o_q17_barrel), 0);
        QVObjectBase* m = FirstInstance(kv_object::q017_vek02_map);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(V(m, kv_self::path).real(), 2);
        B("instance_destroy", {kv_object::q017_vek02_map});
        Quiet();
    }
    ExpectNoScriptError();
}

TEST_F(TrainRoute, TheMapsRainIsFreshEachTimeAndGoesWithIt) {
    QVObjectBase* m = Map(0);
    kiv::Value list = V(m, kv_self::rainlist);
    EXPECT_EQ(B("ds_list_size", {list}).real(), 900);
    for (int i = 0; i < 300; ++i) {
        EXPECT_LT(B("ds_list_find_value", {list, 3 * i + 1}).real(), 320);
        EXPECT_LT(B("ds_list_find_value", {list, 3 * i + 2}).real(), 50);
    }
    Draw(m);
    EXPECT_EQ(Text(Global(kv_global::mystery_location)), "mystery 17");
    B("instance_destroy", {kv_object::q017_vek02_map});
    EXPECT_FALSE(B("ds_exists", {list, 2}).truth());
    ExpectNoScriptError();
}

}  // namespace

}  // namespace mystery17_test
