// The rainy village mystery on the real game: its start and the goals it
// deals, the village map's stages as its creation and its recomputation
// build them, a road through the map's places and scenes as a player
// presses them (the bus's fight, the inn's pages, the school's slide, the
// forest and the village, the inn's exit to the last stage and the rock's
// fight), and the closing card of each ending.
#include <algorithm>
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "MysteryRun.h"
#include "runtime/core/Random.h"

void kiv_Object_o_vek_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_vek_map_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_vek_map_Alarm_1(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_vek_school_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace mystery16_test {

namespace {

using builtin_recorder::Calls;

constexpr int kNowhereX = 470, kNowhereY = 40;

class Village : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        ASSERT_TRUE(BeginTheRun());
        RestedEveningGlobals();
        EmptyDecks();
        // The item and enemy tables as the run's first room makes them, and
        // the state a plain fight starts in.
        FreshTables();
        SetGlobal(kv_global::combat_tutorial, 1);
        SetGlobals({&kv_global::status_weirdlump, &kv_global::status_collapsedlung, &kv_global::status_alwaysthere,
                    &kv_global::status_catscuriosity, &kv_global::temp_death, &kv_global::experience},
                   0);
        HiddenTown();
        SetGlobals({{&kv_global::debug, 0.0}, {&kv_global::doom, 30.0}, {&kv_global::sanity, 5.0},
                    {&kv_global::body, 5.0}, {&kv_global::language, 0.0}, {&kv_global::warstwa, 1.0},
                    {&kv_global::device, 99.0}, {&kv_global::volume_ini, 1.0}, {&kv_global::vekdemo, 0.0},
                    {&kv_global::endless_mode, 0.0}, {&kv_global::challenge, 0.0}, {&kv_global::chosen_god, 1.0}});
        SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
        MysteryLength(99);
        hub_ = OpenHub();
        ASSERT_NE(hub_, nullptr);
        SetGlobal(kv_global::mystery_location, "mystery 16");
        errors().clear();
    }
    static void SetTriggers(std::vector<kiv::Value> v) { SetGlobal(kv_global::mystery_trigger, ArrayOf(v)); }
    static std::string MapText(int k) {
        return Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::trn_mystery16_map.id).get()[k]);
    }
    static bool Allowed(QVObjectBase* m, int k) { return V(m, kv_self::allow)[k].truth(); }
    static std::string Allows(QVObjectBase* m) {
        std::string s;
        for (int k = 0; k < 6; ++k) s += Allowed(m, k) ? '1' : '0';
        return s;
    }
    static double Drops(QVObjectBase* m) { return B("ds_list_size", {V(m, kv_self::rainlist)}).real() / 3; }
    static void Quiet() {
        for (int32_t o : {kv_object::o_curtain_big, kv_object::o_curtain, kv_object::o_curtain_event,
                          kv_object::o_curtain_square, kv_object::obj_clickable})
            B("instance_destroy", {o});
    }
    QVObjectBase* Map(double timer) {
        SetGlobal(kv_global::mystery_timer, timer);
        QVObjectBase* m = Make(kv_object::o_vek_map, 0, 0);
        EXPECT_NE(m, nullptr);
        Quiet();
        return m;
    }
    static void Draw(QVObjectBase* m, int x = kNowhereX, int y = kNowhereY, bool press = false) {
        Mouse(x, y, press);
        kiv_Object_o_vek_map_Draw_0(m, m);
        Mouse(x, y, false);
        Quiet();
    }
    static void Press(QVObjectBase* m, int x, int y) { Draw(m, x, y, true); }
    static void Step(QVObjectBase* m) { kiv_Object_o_vek_map_Step_0(m, m); }
    // The deck's return to the mystery, from a card that ends.
    static QVObjectBase* BackToTheMap() {
        QVObjectBase* card = Make(kv_object::o_curtain, 0, 0);
        Run(kiv_Script_draw_card, {0}, card);
        Quiet();
        return FirstInstance(kv_object::o_vek_map);
    }
    QVObjectBase* hub_ = nullptr;
};

// The places' box centres.
constexpr int kBus[] = {390, 243}, kRock[] = {382, 183}, kInn[] = {191, 163}, kSchool[] = {169, 114},
              kVillage[] = {179, 75}, kForest[] = {61, 150};
// The inn's buttons and the scenes' "continue".
constexpr int kRest[] = {12, 275}, kExit[] = {35, 275}, kInnOn[] = {58, 275}, kFirstOn[] = {484, 272},
              kBusOn[] = {306, 261}, kRockOn[] = {68, 272};

// ---- The start

TEST_F(Village, TheStartDealsTheGoalsAndRegistersTheMystery) {
    builtin_recorder::Record("ds_list_shuffle");
    builtin_recorder::Record("random");
    builtin_recorder::Record("irandom");
    builtin_recorder::Record("choose");
    std::vector<std::vector<double>> countsSeen, placesSeen;
    for (int seed = 1; seed <= 40; ++seed) {
        Random_SetSeed(seed);
        SetTriggers({9, 9, 9, 9, 9, 9, 9});
        kiv::Var(Overload(), kv_self::special_location.id).set(1, 5);
        SetGlobal(kv_global::mystery_timer, 6);
        Calls().clear();
        QVObjectBase* quest = Make(kv_object::o_quest_016_vek, 0, 0);
        ASSERT_NE(quest, nullptr);
        // The tentacle wave the start raises draws its seven offsets first;
        // after the framework's start, the goals draw nothing but the two
        // shuffles.
        ASSERT_GE(Calls().size(), 2u) << seed;
        EXPECT_EQ(Calls()[Calls().size() - 2].rfind("ds_list_shuffle ", 0), 0u);
        EXPECT_EQ(Calls().back().rfind("ds_list_shuffle ", 0), 0u);
        std::vector<std::string> names;
        for (const std::string& c : Calls()) names.push_back(c.substr(0, c.find(' ')));
        EXPECT_EQ(names, (std::vector<std::string>{"choose", "choose", "choose", "choose", "choose", "choose", "choose",
                                                   "random", "random", "random", "random", "choose", "ds_list_shuffle",
                                                   "ds_list_shuffle"}))
            << seed;
        std::vector<double> counts{Trigger(1), Trigger(2), Trigger(3)}, places{Trigger(4), Trigger(5), Trigger(6)};
        EXPECT_EQ(Trigger(0), 0);
        std::vector<double> c = counts, p = places;
        std::sort(c.begin(), c.end());
        std::sort(p.begin(), p.end());
        EXPECT_EQ(c, (std::vector<double>{2, 2, 3})) << seed;
        EXPECT_EQ(p, (std::vector<double>{0, 1, 2})) << seed;
        if (std::find(countsSeen.begin(), countsSeen.end(), counts) == countsSeen.end()) countsSeen.push_back(counts);
        if (std::find(placesSeen.begin(), placesSeen.end(), places) == placesSeen.end()) placesSeen.push_back(places);
        EXPECT_EQ(Global(kv_global::mystery_timer).real(), 0);
        EXPECT_EQ(V(Overload(), kv_self::special_location)[1].real(), 0);
        EXPECT_EQ(V(quest, kv_self::maxpart).real(), 2);
        B("instance_destroy", {kv_object::o_quest_016_vek});
    }
    EXPECT_EQ(countsSeen.size(), 3u);
    EXPECT_EQ(placesSeen.size(), 6u);
    // The same seed deals the same goals.
    std::vector<double> first;
    for (int round = 0; round < 2; ++round) {
        Random_SetSeed(77);
        QVObjectBase* quest = Make(kv_object::o_quest_016_vek, 0, 0);
        std::vector<double> dealt;
        for (int k = 1; k <= 6; ++k) dealt.push_back(Trigger(k));
        if (round == 0) {
            first = dealt;
        } else {
            EXPECT_EQ(dealt, first);
        }
        EXPECT_EQ(V(quest, kv_self::numer).real(), 17);
        EXPECT_EQ(V(quest, kv_self::quest_image)[1].real(), 22);
        B("instance_destroy", {kv_object::o_quest_016_vek});
    }
    EXPECT_EQ(Text(Global(kv_global::mystery_location)), "mystery 16");
    EXPECT_EQ(V(Overload(), kv_self::event_max).real(), 99);
    // The deck's return opens the map and starts the clock at 1 only.
    for (double timer : {0.0, 3.0}) {
        SetGlobal(kv_global::mystery_timer, timer);
        QVObjectBase* card = Make(kv_object::o_curtain, 0, 0);
        Run(kiv_Script_draw_card, {0}, card);
        EXPECT_EQ(Global(kv_global::mystery_timer).real(), timer == 0 ? 1 : timer);
        EXPECT_EQ(Count(kv_object::o_vek_map), 1);
        B("instance_destroy", {kv_object::o_vek_map});
    }
    ExpectNoScriptError();
}

// ---- The map's creation and recomputation

TEST_F(Village, EachStageOffersItsPlacesBannerGoalAndRain) {
    struct Case {
        double timer, points;
        std::vector<kiv::Value> counts, codes;
        const char* allow;
        int banner;  // text index, -1 none, 8 the goals' list
        int goal;
        double drops;
        int panels;
        std::vector<double> codesAfter;
    };
    const Case cases[] = {
        {1, 0, {2, 2, 3}, {0, 1, 2}, "100000", -1, 16, 200, 0, {0, 1, 2}},
        {2, 1, {2, 2, 3}, {0, 1, 2}, "011000", 0, 15, 400, 0, {0, 1, 2}},
        {3, 2, {2, 2, 3}, {0, 1, 2}, "011100", 1, 14, 550, 0, {0, 1, 2}},
        {4, 4, {2, 2, 3}, {1, 2, 0}, "011111", 8, 13, 600, 1, {1, 2, 0}},
        // Two goals reached at stage 4: the notes' panel, then one per goal.
        {4, 4, {0, 2, 0}, {1, 2, 0}, "011111", 8, 13, 600, 3, {99, 2, 99}},
        // An announced goal stays quiet.
        {6, 6, {0, 1, 3}, {99, 2, 0}, "011111", 8, 13, 700, 0, {99, 2, 0}},
        {10, 6, {1, 1, 3}, {0, 1, 2}, "001000", 9, 12, 900, 0, {0, 1, 2}},
        {10, 22, {1, 1, 3}, {0, 1, 2}, "010000", 10, 12, 900, 0, {0, 1, 2}},
        {5, 22, {0, 1, 3}, {99, 1, 2}, "010000", 10, 12, 650, 0, {99, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<kiv::Value> t{c.points};
        t.insert(t.end(), c.counts.begin(), c.counts.end());
        t.insert(t.end(), c.codes.begin(), c.codes.end());
        SetTriggers(t);
        const int before = Count(kv_object::o_combat_message);
        QVObjectBase* m = Map(c.timer);
        const std::string at = "timer " + std::to_string((int)c.timer) + " points " + std::to_string((int)c.points);
        EXPECT_EQ(Allows(m), c.allow) << at;
        std::string banner = c.banner < 0 ? "" : MapText(c.banner);
        if (c.banner == 8)
            for (int k = 0; k < 3; ++k)
                if (c.counts[k].real() >= 1)
                    banner += "#" + MapText(5 + k) + " (" + MapText(2 + (int)c.codes[k].real()) + ")";
        EXPECT_EQ(Text(V(m, kv_self::top_show)), banner) << at;
        EXPECT_EQ(Text(V(m, kv_self::my_goal)), MapText(c.goal)) << at;
        EXPECT_EQ(Drops(m), c.drops) << at;
        EXPECT_EQ(Count(kv_object::o_combat_message) - before, c.panels) << at;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Trigger(4 + k), c.codesAfter[k]) << at << " goal " << k;
        if (c.panels == 3) {
            std::vector<std::string> texts;
            for (int i = 0; i < 3; ++i)
                texts.push_back(Text(V(Instance_FindById(B("instance_find", {kv_object::o_combat_message, i}).int32()), kv_self::my_text)));
            std::sort(texts.begin(), texts.end());
            std::vector<std::string> expected{MapText(17), MapText(11) + ": " + MapText(5) + "!", MapText(11) + ": " + MapText(7) + "!"};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(texts, expected) << at;
        }
        B("instance_destroy", {kv_object::o_vek_map});
        B("instance_destroy", {kv_object::o_combat_message});
    }
    ExpectNoScriptError();
}

TEST_F(Village, TheAnnouncementEndsAsTheLanguageWrites) {
    for (auto [language, mark] : {std::pair{0, "!"}, {1, ""}, {2, "\xEF\xBC\x81"}, {3, "\xEF\xBC\x81"}, {6, "!"}}) {
        SetGlobal(kv_global::language, language);
        SetTriggers({0, 2, 0, 3, 0, 1, 2});
        Map(5);
        QVObjectBase* panel = FirstInstance(kv_object::o_combat_message);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Text(V(panel, kv_self::my_text)), MapText(11) + ": " + MapText(6) + mark) << language;
        B("instance_destroy", {kv_object::o_vek_map});
        B("instance_destroy", {kv_object::o_combat_message});
    }
}

TEST_F(Village, ARecomputationMovesTheStageOnAndKeepsEarlierPlaces) {
    SetTriggers({0, 2, 2, 3, 0, 1, 2});
    QVObjectBase* m = Map(1);
    Step(m);
    EXPECT_EQ(Allows(m), "100000") << "no request, no change";
    SetGlobal(kv_global::mystery_timer, 2);
    kiv::Var(m, kv_self::update.id) = 1;
    Step(m);
    EXPECT_EQ(V(m, kv_self::update).real(), 0);
    EXPECT_EQ(Allows(m), "111000") << "the bus stays offered";
    EXPECT_EQ(Text(V(m, kv_self::top_show)), MapText(0));
    // The story points at 22 leave the rock, with the bus kept.
    SetTriggers({22, 2, 2, 3, 0, 1, 2});
    kiv::Var(m, kv_self::update.id) = 1;
    Step(m);
    EXPECT_EQ(Allows(m), "110000");
    EXPECT_EQ(Text(V(m, kv_self::my_goal)), MapText(12));
    EXPECT_EQ(Count(kv_object::o_combat_message), 0) << "a recomputation announces nothing";
    EXPECT_NEAR(V(m, kv_self::sinus).real(), 0.15, 1e-9);
    ExpectNoScriptError();
}

// ---- The rain

TEST_F(Village, TheRainStartsOnTheSwitchAndLandsDropsOnce) {
    SetTriggers({0, 2, 2, 3, 0, 1, 2});
    QVObjectBase* m = Map(1);
    EXPECT_FALSE(V(m, kv_self::rain).truth());
    SetGlobal(kv_global::rain_trigger, false);
    kiv_Object_o_vek_map_Alarm_1(m, m);
    EXPECT_FALSE(V(m, kv_self::rain).truth()) << "a new game's switch is off";
    SetGlobal(kv_global::rain_trigger, true);
    kiv_Object_o_vek_map_Alarm_1(m, m);
    ASSERT_TRUE(V(m, kv_self::rain).truth());
    // Drop 0 lands below 0 and goes; drop 1, at 0, moves into its place
    // and waits for the next frame; drop 2 is lowered by one.
    kiv::Value list = V(m, kv_self::rainlist);
    for (int i = 0; i < 200; ++i) B("ds_list_set", {list, 3 * i + 2, 30});
    B("ds_list_set", {list, 2, 0.5});
    B("ds_list_set", {list, 5, 0});
    const double x1 = B("ds_list_find_value", {list, 3}).real();
    const double z2 = B("ds_list_find_value", {list, 8}).real();
    Draw(m);
    EXPECT_EQ(B("ds_list_size", {list}).real(), 3 * 199);
    EXPECT_EQ(B("ds_list_find_value", {list, 0}).real(), x1);
    EXPECT_EQ(B("ds_list_find_value", {list, 2}).real(), 0);
    EXPECT_EQ(B("ds_list_find_value", {list, 5}).real(), z2 - 1);
    // The next frame tops up with a high drop, then drop 1 lands.
    Draw(m);
    EXPECT_EQ(B("ds_list_size", {list}).real(), 3 * 199);
    const double top = B("ds_list_find_value", {list, 3 * 198 + 2}).real();
    EXPECT_GE(top, 39);
    EXPECT_LT(top, 49);
    // Without rain the list is neither topped up nor aged.
    kiv::Var(m, kv_self::rain.id) = false;
    Draw(m);
    EXPECT_EQ(B("ds_list_size", {list}).real(), 3 * 199);
    EXPECT_EQ(B("ds_list_find_value", {list, 3 * 198 + 2}).real(), top);
    // The map's end frees its list.
    B("instance_destroy", {kv_object::o_vek_map});
    EXPECT_FALSE(B("ds_exists", {list, 2}).truth());
    ExpectNoScriptError();
}

// ---- A road through the mystery

TEST_F(Village, APlayerWalksTheVillageToTheRocksFight) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    Random_SetSeed(5);
    ASSERT_NE(Make(kv_object::o_quest_016_vek, 0, 0), nullptr);
    B("instance_destroy", {kv_object::o_quest_016_vek});
    // The goals: two visits at the school, two in the village, three in the forest.
    SetTriggers({0, 2, 2, 3, 0, 1, 2});
    QVObjectBase* m = BackToTheMap();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 1);
    // The bus: its scene, then its fight.
    Press(m, kBus[0], kBus[1]);
    EXPECT_EQ(V(m, kv_self::specjal).real(), 1);
    Press(m, kBusOn[0], kBusOn[1]);
    EXPECT_EQ(Count(kv_object::o_vek_map), 0);
    EXPECT_EQ(Count(kv_object::nenm_047_sweatyassailant), 1);
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 2);
    B("instance_destroy", {kv_object::nenm_047_sweatyassailant});
    // The inn: page 1's "continue" shows page 2 in the same frame, page 2's
    // shows page 3 and leaves for the map at stage 3.
    m = BackToTheMap();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Allows(m), "011000");
    Press(m, kInn[0], kInn[1]);
    EXPECT_EQ(V(m, kv_self::specjal).real(), 3);
    EXPECT_EQ(Text(V(m, kv_self::mini_Text)), MapText(31));
    Press(m, kFirstOn[0], kFirstOn[1]);
    EXPECT_EQ(Trigger(0), 1);
    EXPECT_EQ(Text(V(m, kv_self::mini_Text)), MapText(32));
    Draw(m, kRest[0], kRest[1]);
    EXPECT_EQ(Text(V(m, kv_self::my_show)), MapText(33));
    Press(m, kInnOn[0], kInnOn[1]);
    EXPECT_EQ(Trigger(0), 2);
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 3);
    EXPECT_EQ(Text(V(m, kv_self::mini_Text)), MapText(38));
    EXPECT_EQ(V(m, kv_self::specjal).real(), 0);
    Step(m);
    EXPECT_EQ(Allows(m), "011100");
    // The rock's talk changes only its text.
    Press(m, kRock[0], kRock[1]);
    EXPECT_EQ(V(m, kv_self::specjal).real(), 2);
    EXPECT_EQ(Text(V(m, kv_self::mini_Text)), MapText(26));
    Press(m, 300, 91);
    EXPECT_EQ(Text(V(m, kv_self::mini_Text)), MapText(29));
    Press(m, 360, 140);
    EXPECT_EQ(Text(V(m, kv_self::mini_Text)), MapText(30));
    EXPECT_EQ(V(m, kv_self::specjal).real(), 2) << "the scene's rock is not the map's";
    Press(m, kRockOn[0], kRockOn[1]);
    EXPECT_EQ(V(m, kv_self::specjal).real(), 0);
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 3);
    // The school: a visit, the slide, and the school's card on the 37th draw.
    Press(m, kSchool[0], kSchool[1]);
    EXPECT_EQ(Count(kv_object::o_vek_map), 0);
    EXPECT_EQ(Trigger(1), 1);
    EXPECT_EQ(Trigger(0), 4);
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 4);
    QVObjectBase* school = FirstInstance(kv_object::o_vek_school);
    ASSERT_NE(school, nullptr);
    Mouse(200, 144, false);
    kiv_Object_o_vek_school_Draw_0(school, school);
    EXPECT_EQ(V(school, kv_self::move).real(), 0) << "waits for the press";
    Mouse(200, 144, true);
    kiv_Object_o_vek_school_Draw_0(school, school);
    Mouse(200, 144, false);
    for (int i = 0; i < 35; ++i) kiv_Object_o_vek_school_Draw_0(school, school);
    EXPECT_EQ(Count(kv_object::o_vek_school), 1);
    EXPECT_NEAR(V(school, kv_self::xxx).real(), -158.4, 1e-6);
    EXPECT_NEAR(V(school, kv_self::yyy).real(), -36, 1e-9);
    // The school's card is drawn from its deck (stood in for here by the
    // end screen, on which the draw stops once it has cleared the panels).
    kiv::Var(hub_, kv_self::endscreen.id) = true;
    Make(kv_object::o_combat_message, 0, 0);
    kiv_Object_o_vek_school_Draw_0(school, school);
    EXPECT_EQ(Count(kv_object::o_vek_school), 0);
    EXPECT_EQ(Count(kv_object::o_combat_message), 0) << "the card draw ran";
    kiv::Var(hub_, kv_self::endscreen.id) = false;
    Quiet();
    // Stage 4: the research notes and their panel; the forest and the village.
    m = BackToTheMap();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Count(kv_object::o_combat_message), 1);
    B("instance_destroy", {kv_object::o_combat_message});
    Press(m, kForest[0], kForest[1]);
    EXPECT_EQ(Trigger(3), 2);
    EXPECT_EQ(Global(kv_global::location).real(), 5);
    EXPECT_EQ(Count(kv_object::o_investigating), 1);
    B("instance_destroy", {kv_object::o_investigating});
    m = BackToTheMap();
    Press(m, kVillage[0], kVillage[1]);
    EXPECT_EQ(Trigger(2), 1);
    EXPECT_EQ(Global(kv_global::location).real(), 7);
    B("instance_destroy", {kv_object::o_investigating});
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 6);
    // The inn's exit: with every goal still open it only logs.
    m = BackToTheMap();
    Press(m, kInn[0], kInn[1]);
    EXPECT_EQ(Text(V(m, kv_self::mini_Text)), MapText(41));
    Press(m, kExit[0], kExit[1]);
    EXPECT_EQ(Trigger(0), 4);
    EXPECT_EQ(V(m, kv_self::specjal).real(), 3);
    // A second school visit reaches goal 0, the next map announces it, and
    // the inn's exit leads to the last stage.
    B("instance_destroy", {kv_object::o_vek_map});
    m = BackToTheMap();
    Press(m, kSchool[0], kSchool[1]);
    EXPECT_EQ(Trigger(1), 0);
    B("instance_destroy", {kv_object::o_vek_school});
    m = BackToTheMap();
    EXPECT_EQ(Trigger(4), 99);
    EXPECT_EQ(Count(kv_object::o_combat_message), 1);
    B("instance_destroy", {kv_object::o_combat_message});
    Press(m, kInn[0], kInn[1]);
    Press(m, kExit[0], kExit[1]);
    EXPECT_EQ(Trigger(0), 22);
    EXPECT_EQ(V(m, kv_self::specjal).real(), 0);
    Step(m);
    EXPECT_EQ(Allows(m), "010000");
    // The rock: the last fight, with a goal left open.
    Press(m, kRock[0], kRock[1]);
    EXPECT_EQ(Count(kv_object::o_vek_map), 0);
    EXPECT_EQ(Count(kv_object::nenm_087_fertilitygoddess), 1);
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 1);
    ExpectNoScriptError();
}

TEST_F(Village, TheRockAtTheLastStageFightsAndTheClosingCardBooksItsEnding) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    struct Case {
        double timer;
        std::vector<kiv::Value> triggers;
        double choice;
    };
    for (const Case& c : {Case{10, {6, 1, 0, 2, 0, 99, 2}, 1}, Case{8, {22, 0, 0, 0, 99, 99, 99}, 0}}) {
        SetTriggers(c.triggers);
        QVObjectBase* m = Map(c.timer);
        Draw(m);
        Press(m, kRock[0], kRock[1]);
        if (c.timer == 10) {
            // Stage 10 offers the inn alone; the rock is taken only when offered.
            EXPECT_EQ(Count(kv_object::nenm_087_fertilitygoddess), 0);
            kiv::Var(m, kv_self::allow.id).set(1, true);
            Press(m, kRock[0], kRock[1]);
        }
        EXPECT_EQ(Count(kv_object::nenm_087_fertilitygoddess), 1) << c.timer;
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), c.choice);
        B("instance_destroy", {kv_object::nenm_087_fertilitygoddess});
        Quiet();
    }
    // The closing card: choice 1 pages 43-45 and `vek_b`, choice 0 pages
    // 46-48 and `vek_a`; neither is ever cleared.
    SetGlobal(kv_global::vek_a, "");
    SetGlobal(kv_global::vek_b, "");
    SetGlobal(kv_global::vormelin, ArrayOf({0, 0, 0, 0, 0, 0, 0, 0, 0}));
    for (double choice : {1.0, 0.0}) {
        SetGlobal(kv_global::mystery_end_choice, choice);
        QVObjectBase* end = Make(kv_object::q016_vek_END, 0, 0);
        ASSERT_NE(end, nullptr);
        const int first = choice == 1 ? 43 : 46;
        for (int p = 0; p < 3; ++p) EXPECT_EQ(Text(V(end, kv_self::flavor)[(int)choice][p]), MapText(first + p));
        EXPECT_EQ(V(end, kv_self::flavormax)[(int)choice].real(), 2);
        EXPECT_EQ(V(end, kv_self::quest_image).real(), 21);
        B("instance_destroy", {kv_object::q016_vek_END});
        EXPECT_NE(Global(kv_global::death_screen).real(), 8) << "the switch is off";
    }
    EXPECT_EQ(Text(Global(kv_global::vek_a)), "yes");
    EXPECT_EQ(Text(Global(kv_global::vek_b)), "yes");
    // The demo books mystery 1 before the completion records it.
    SetGlobal(kv_global::vekdemo, 1);
    SetGlobal(kv_global::chosen_mystery, 7);
    Make(kv_object::q016_vek_END, 0, 0);
    EXPECT_EQ(Global(kv_global::chosen_mystery).real(), 1);
    ExpectNoScriptError();
}

}  // namespace

}  // namespace mystery16_test
