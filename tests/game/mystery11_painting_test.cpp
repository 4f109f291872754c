// The painting mystery's map on the real game, from the state its start
// leaves: each visit as the mystery's place makes it, walked with the
// pointer as a player walks it (the talk pages turned, a place pressed),
// along every road to the mystery's close: the visit-8 ending, the visit-6
// fight once Eimi is lost, the painter at visit 6 into the last visit's
// fight (also from the sixth visit while Eimi is shown away from the
// painter), and the spacer count running out. Beside the roads: the visit
// table, the rain and its release, the moves' counters and log lines, the
// captions and the peek view.
#include <sstream>
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "CombatGame.h"
#include "MysteryRun.h"

void kiv_Object_q011_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q011_map_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q011_map_Alarm_1(QVObjectBase* self, QVObjectBase* other);

namespace {

struct Spot {
    const char* name;
    int x, y;
};
// The centre of each hotspot the map offers.
constexpr Spot kSpots[] = {{"page", 484, 269},    {"mansion", 75, 110}, {"forest", 472, 121}, {"peek", 282, 99},
                           {"shed", 294, 170},    {"dark", 152, 122},   {"painter", 244, 132}, {"back", 498, 274}};

class PaintingMap : public MysteryRunOn<CombatGame> {
protected:
    using RealGame::V;
    void SetUp() override {
        RealGame::SetUp();
        StartTheRun(true);
        FreshTables();
        PlainFightState();
        SetGlobals({{&kv_global::debug, 0.0}, {&kv_global::vekdemo, 0.0}, {&kv_global::volume_ini, 0.75},
                    {&kv_global::sfxvolume_ini, 0.5}, {&kv_global::timeline, 0.0}, {&kv_global::time_day, 1.0},
                    {&kv_global::difficulty, 1.0}, {&kv_global::chosen_god, 0.0}, {&kv_global::chosen_mystery, 11.0},
                    {&kv_global::mystery_rested, 0.0}, {&kv_global::endless_mode, 0.0}, {&kv_global::start_bonus, 0.0},
                    {&kv_global::backstory, 0.0}, {&kv_global::char_portrait, 1.0}, {&kv_global::target_platform, 0.0},
                    {&kv_global::warstwa, 1.0}, {&kv_global::device, 99.0}, {&kv_global::time_hour, 22.0},
                    {&kv_global::wavy_ini, 1.0}, {&kv_global::rain_trigger, 0.0}});
        NoAchievements();
        // The shed's card reads the places' threat.
        SetGlobal(kv_global::map_threat, ArrayOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        overload_ = Overload();
        ASSERT_NE(overload_, nullptr);
        EmptyDecks();
        HiddenTown();
        if (!FirstInstance(kv_object::o_newgod)) Make(kv_object::o_newgod, 0, 0);
        kiv::Var(FirstInstance(kv_object::o_newgod), kv_self::alarm.id).set(0, -1);
        // The map's texts, each naming its entry, so a page shows which one
        // it is.
        std::vector<kiv::Value> texts;
        for (int k = 0; k < 48; ++k) texts.push_back(kiv::Value(("P" + std::to_string(k)).c_str()));
        kiv::Var(transl_, kv_self::trn_mystery11.id) = ArrayOf(texts);
        AsInPlay();
        ASSERT_NE(Make(kv_object::o_quest_011_painting, 0, 0), nullptr);
        SetGlobal(kv_global::mystery_timer, 0);
        B("instance_destroy", {kv_object::o_popup});
        Quiet();
        errors().clear();
    }
    static void Quiet() {
        for (int32_t o : {kv_object::o_curtain_big, kv_object::o_curtain, kv_object::o_curtain_event,
                          kv_object::o_curtain_white, kv_object::obj_clickable})
            B("instance_destroy", {o});
    }
    static double Timer() { return Global(kv_global::mystery_timer).real(); }
    // The map's lines in the message log since the last call, its popups
    // put away; a line of following Eimi (46 or 47) reads "P4x".
    std::vector<std::string> Logged() {
        std::vector<std::string> out;
        while (QVObjectBase* popup = FirstInstance(kv_object::o_popup)) {
            std::string text = Text(V(popup, kv_self::my_text));
            if (text == "P46" || text == "P47") text = "P4x";
            if (text.rfind("P4", 0) == 0) out.push_back(text);
            B("instance_destroy", {V(popup, kv_self::id)});
        }
        logged_.insert(logged_.end(), out.begin(), out.end());
        return out;
    }
    static int LiveLists() {
        int live = 0;
        for (int i = 0; i < 4096; ++i) live += B("ds_exists", {i, 2}).truth();
        return live;
    }

    // A visit: the mystery's place raises the visit number and makes a
    // fresh map, as the location-deck draw does. Null when the map went at
    // once.
    QVObjectBase* Arrive() {
        SetGlobal(kv_global::mystery_timer, Timer() + 1);
        QVObjectBase* map = Make(kv_object::q011_map, 0, 0);
        lists_.push_back(map ? V(map, kv_self::rainlist) : kiv::Value());
        if (!map || !Exists(map)) return nullptr;
        return map;
    }
    // One frame of the map's Draw with the pointer at (x, y), pressed or not.
    static void Draw(QVObjectBase* map, int x = 10, int y = 280, bool press = false) {
        Mouse(x, y, press);
        kiv_Object_q011_map_Draw_0(map, map);
        Mouse(x, y, false);
        Quiet();
    }
    static void Press(QVObjectBase* map, const std::string& name) {
        for (const Spot& s : kSpots)
            if (name == s.name) return Draw(map, s.x, s.y, true);
        ADD_FAILURE() << "no spot " << name;
    }
    // Walks a road: visits separated by "|", each a list of presses. After a
    // move the card it opens is put away, as the player plays it through,
    // before the next visit. The last visit's map is left as it is.
    QVObjectBase* Walk(const std::string& road) {
        std::stringstream visits(road);
        QVObjectBase* map = nullptr;
        for (std::string visit; std::getline(visits, visit, '|');) {
            map = Arrive();
            if (!map) return nullptr;
            std::stringstream presses(visit);
            for (std::string press; presses >> press;) {
                if (press == "end") {
                    Draw(map);
                    continue;
                }
                EXPECT_TRUE(Exists(map)) << "before " << press << " in " << visit;
                Press(map, press);
            }
            for (int32_t o : {kv_object::o_investigating, kv_object::evt_q11_workshed})
                B("instance_destroy", {o});
            Logged();
        }
        return map;
    }
    // Every map gone so far took its rain with it.
    void ExpectEveryRainReleased() {
        for (const kiv::Value& list : lists_) {
            if (!list.isReal()) continue;
            EXPECT_FALSE(B("ds_exists", {list, 2}).truth()) << "rain list " << list.real();
        }
    }
    // The fight on screen is won: its enemy at no health, the card goes.
    static void WinTheFight(int32_t fight) {
        QVObjectBase* f = FirstInstance(fight);
        ASSERT_NE(f, nullptr);
        kiv::Var(f, kv_self::enemy_health.id) = 0;
        B("instance_destroy", {fight});
    }

    QVObjectBase* overload_ = nullptr;
    std::vector<kiv::Value> lists_;
    std::vector<std::string> logged_;
};

// The start of the mystery through visits 1 and 2 and the first showing of
// visit 3, then on from there.
const std::string kToThird = "page page mansion | page forest | page page page page page";

TEST_F(PaintingMap, EveryRoadEndsTheMysteryAsItShould) {
    std::string kSpacerRoad = "page page mansion";
    for (int move = 0; move < 12; ++move) kSpacerRoad += " | page mansion";
    kSpacerRoad += " | ";
    struct Road {
        const char* name;
        std::string walk;
        double choice;
        int32_t fight;  // 0: the closer comes at once
        double eimi;    // the Eimi counter at the end
        std::vector<std::string> logged;
    };
    const Road roads[] = {
        // Eimi followed to the painter for visit 6, the mansion, visits 7
        // and 8: the closer after the eighth visit's last page.
        {"the eighth visit",
         kToThird + " forest | mansion | page page dark | page dark | page painter | page page page mansion | painter "
                    "| page page page end",
         1, 0, 0, {"P4x", "P4x", "P42", "P4x", "P4x", "P42"}},
        // Eimi lost by the third move and a peek: visit 6 alone, the
        // painter's fight.
        {"the sixth visit alone", kToThird + " mansion | page page peek back dark | page painter | page page page end", 2,
         kv_object::nenm_080_ichirosan, 0, {"P42", "P42"}},
        // The painter at visit 6, Eimi beside him: the last visit, the
        // painting's fight.
        {"the painter at the sixth visit",
         kToThird + " forest | mansion | page page dark | page dark | page painter | page page page painter | page page "
                    "page end",
         0, kv_object::nenm_081_painting, 1, {"P4x", "P4x", "P42", "P4x", "P4x"}},
        // Eimi followed at visits 3 and 4, lost once at 5, then the painter:
        // visit 6 shows her away from him, and its painter leads on too.
        {"the sixth visit, Eimi away",
         kToThird + " forest | mansion | page page mansion | page page dark | page mansion | page painter | page page "
                    "page painter | page page page end",
         0, kv_object::nenm_081_painting, 1, {"P4x", "P4x", "P4x", "P4x", "P42", "P4x"}},
        // The second visit's mansion again and again: the count runs out.
        // The second visit's mansion again and again: the count runs out
        // on the next arrival.
        {"the spacer count", kSpacerRoad, 2, 0, 0, {"P42", "P4x", "P4x", "P42"}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Each road from the mystery's start.
        for (int32_t o : {kv_object::q011_map, kv_object::q011_painting_END, kv_object::nenm_080_ichirosan,
                          kv_object::nenm_081_painting})
            B("instance_destroy", {o});
        ASSERT_NE(Make(kv_object::o_quest_011_painting, 0, 0), nullptr);
        SetGlobal(kv_global::mystery_timer, 0);
        SetGlobal(kv_global::mystery_end_choice, -1);
        B("instance_destroy", {kv_object::o_popup});
        Logged();
        logged_.clear();
        lists_.clear();
        Walk(road.walk);
        EXPECT_EQ(Count(kv_object::q011_map), 0);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), road.choice);
        EXPECT_EQ(Trigger(2), road.eimi);
        if (road.fight) {
            EXPECT_EQ(Count(road.fight), 1);
            EXPECT_EQ(Count(kv_object::q011_painting_END), 0);
            WinTheFight(road.fight);
        }
        EXPECT_EQ(Count(kv_object::q011_painting_END), 1);
        Logged();
        EXPECT_EQ(logged_, road.logged);
        ExpectEveryRainReleased();
        EXPECT_TRUE(Errors().empty()) << Errors().front();
    }
}

// Each visit's table row, by visit number, spacer count and Eimi counter.
TEST_F(PaintingMap, EachVisitTakesItsPagesPlacesAndMark) {
    struct Case {
        double visit, spacer, eimi;
        int talk, last;
        std::vector<std::string> pages;
        const char* allow;
        double progress, at;
    };
    const Case cases[] = {
        {1, 1, 2, 0, 2, {"P0", "P1", "P2"}, "TFFFFF", 0, 99},
        {2, 2, 2, 0, 1, {"P3", "P4", ""}, "TTFFFF", 1, 99},
        {3, 3, 2, 1, 5, {"P5", "P6", "P7", "P8", "P9", "P10"}, "TTTFFF", 0, 1},
        {3, 4, 2, 1, 0, {"P11"}, "TTTFFF", 0, 0},
        {4, 5, 1, 0, 2, {"P12", "P13", "P14"}, "TTTTTF", 4, 0},
        {5, 6, 1, 0, 1, {"P17", "P18"}, "TFTFTT", 5, 4},
        {6, 7, 1, 3, 3, {"P19", "P20", "P21", "P22"}, "TFFFFT", 0, 5},
        {6, 8, 2, 3, 3, {"P19", "P20", "P21", "P22"}, "TFFFFT", 0, 5},
        {7, 9, 1, 0, 0, {"P23"}, "FFFFFT", 5, 99},
        {8, 10, 0, 4, 3, {"P24", "P25", "P26", ""}, "FFFFFT", 99, 99},
        {6, 8, 0, 4, 3, {"P27", "P28", "P29", ""}, "TFFFFT", 0, 5},
        {11, 10, 1, 4, 3, {"P30", "P31", "P32", ""}, "FFFFFT", 99, 99},
        {12, 13, 0, 4, 3, {"P30", "P31", "P32", ""}, "FFFFFT", 99, 99},
        // No row of the table: the sixth visit with Eimi stands in.
        {6, 9, 1, 3, 3, {"P19", "P20", "P21", "P22"}, "TFFFFT", 0, 99},
        {6, 6, 2, 3, 3, {"P19", "P20", "P21", "P22"}, "TFFFFT", 0, 4},
        {0, 1, 2, 3, 3, {"P19", "P20", "P21", "P22"}, "TFFFFT", 0, 99},
        {9, 11, 1, 3, 3, {"P19", "P20", "P21", "P22"}, "TFFFFT", 0, 99},
        {10, 12, 0, 3, 3, {"P19", "P20", "P21", "P22"}, "TFFFFT", 0, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("visit " + std::to_string((int)c.visit) + " spacer " + std::to_string((int)c.spacer) + " eimi " +
                     std::to_string((int)c.eimi));
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(4, c.spacer);
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(2, c.eimi);
        SetGlobal(kv_global::mystery_timer, c.visit - 1);
        Lines().clear();
        QVObjectBase* map = Arrive();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(V(map, kv_self::talk).real(), c.talk);
        EXPECT_EQ(V(map, kv_self::ttxt_max).real(), c.last);
        kiv::Value pages = V(map, kv_self::ttxt);
        ASSERT_EQ(B("array_length", {pages}).real(), (double)c.pages.size());
        for (size_t p = 0; p < c.pages.size(); ++p) EXPECT_EQ(Text(pages[(int)p]), c.pages[p]) << p;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(V(map, kv_self::allow)[k].truth(), c.allow[k] == 'T') << k;
        EXPECT_EQ(V(map, kv_self::my_progress).real(), c.progress);
        EXPECT_EQ(V(map, kv_self::eimi).real(), c.at);
        EXPECT_EQ(Text(V(map, kv_self::tab)), "main");
        EXPECT_EQ(V(map, kv_self::ttxt_teraz).real(), 0);
        // The arrival's two console lines.
        std::string lines;
        for (const std::string& l : Lines()) lines += l;
        std::ostringstream want;
        want << "spacer: " << (int)c.spacer << "/EIMI is at " << (int)c.at;
        EXPECT_NE(lines.find("timer: " + std::to_string((int)c.visit)), std::string::npos);
        EXPECT_NE(lines.find(want.str()), std::string::npos) << lines;
        B("instance_destroy", {kv_object::q011_map});
    }
    ExpectEveryRainReleased();
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The rain: 500 drops in the area at Create, still for five steps, then as
// the game's switch says; a map that ends the mystery on arrival leaves no
// list behind.
TEST_F(PaintingMap, TheRainFillsItsAreaWaitsFiveStepsAndGoesWithTheMap) {
    SetGlobal(kv_global::rain_trigger, 1);
    QVObjectBase* map = Arrive();
    ASSERT_NE(map, nullptr);
    kiv::Value list = V(map, kv_self::rainlist);
    ASSERT_EQ(B("ds_list_size", {list}).real(), 1500);
    for (int i = 0; i < 1500; i += 3) {
        double x = B("ds_list_find_value", {list, i}).real(), y = B("ds_list_find_value", {list, i + 1}).real(),
               z = B("ds_list_find_value", {list, i + 2}).real();
        ASSERT_TRUE(x >= 0 && x < 512 && y >= 0 && y < 288 && z >= 0 && z < 50) << i;
    }
    EXPECT_EQ(Alarm(map, 1), 5);
    EXPECT_FALSE(V(map, kv_self::rain_active).truth());
    kiv_Object_q011_map_Alarm_1(map, map);
    EXPECT_TRUE(V(map, kv_self::rain_active).truth());
    double sinus = V(map, kv_self::sinus).real();
    kiv_Object_q011_map_Step_0(map, map);
    EXPECT_NEAR(V(map, kv_self::sinus).real(), sinus + 0.05, 1e-9);
    B("instance_destroy", {kv_object::q011_map});
    EXPECT_FALSE(B("ds_exists", {list, 2}).truth());

    // The spacer count at 14: the closer, ending 2, and no rain left over.
    kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(4, 14);
    const int live = LiveLists();
    EXPECT_EQ(Arrive(), nullptr);
    EXPECT_EQ(LiveLists(), live);
    EXPECT_EQ(Count(kv_object::q011_map), 0);
    EXPECT_EQ(Count(kv_object::q011_painting_END), 1);
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 2);
    ExpectEveryRainReleased();
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The moves, each from one state: where it leads, what it does to the visit
// number, the spacer count and the Eimi counter.
TEST_F(PaintingMap, EachMoveCountsAsItShould) {
    struct Case {
        double visit, spacer, eimi;
        const char* press;
        double timer, nextSpacer, nextEimi, location;
        int32_t opened;
        const char* logged;  // "" none, "P42" lost, "P4x" followed
    };
    const Case cases[] = {
        // The marked place keeps the visit number, another lowers it.
        {4, 5, 2, "dark", 4, 6, 1, 6, kv_object::o_investigating, "P42"},
        {4, 5, 2, "mansion", 3, 6, 2, 6, kv_object::o_investigating, "P4x"},
        {4, 5, 2, "forest", 3, 6, 1, 5, kv_object::o_investigating, "P42"},
        // The first two moves never touch the Eimi counter.
        {2, 2, 2, "mansion", 1, 3, 2, 6, kv_object::o_investigating, ""},
        // Eimi no longer shown: no line, no change.
        {4, 5, 0, "forest", 3, 6, 0, 5, kv_object::o_investigating, ""},
        // The shed always lowers the visit number and loses Eimi from the
        // third move on.
        {4, 5, 2, "shed", 3, 6, 1, -1, kv_object::evt_q11_workshed, "P42"},
        {4, 2, 2, "shed", 3, 3, 2, -1, kv_object::evt_q11_workshed, ""},
        // The painter at the sixth visit jumps to the last visit.
        {6, 7, 1, "painter", 10, 8, 1, 6, kv_object::o_investigating, ""},
        {5, 7, 1, "painter", 5, 8, 1, 6, kv_object::o_investigating, "P4x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.press) + " at visit " + std::to_string((int)c.visit));
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(4, c.spacer);
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(2, c.eimi);
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(3, false);
        SetGlobal(kv_global::mystery_timer, c.visit - 1);
        SetGlobal(kv_global::location, -1);
        QVObjectBase* map = Arrive();
        ASSERT_NE(map, nullptr);
        kiv::Var(map, kv_self::ttxt_teraz.id) = V(map, kv_self::ttxt_max);
        for (int k = 0; k < 6; ++k) kiv::Var(map, kv_self::allow.id).set(k, true);
        Logged();
        Press(map, c.press);
        EXPECT_FALSE(Exists(map));
        EXPECT_EQ(Timer(), c.timer);
        EXPECT_EQ(Trigger(4), c.nextSpacer);
        EXPECT_EQ(Trigger(2), c.nextEimi);
        EXPECT_EQ(Global(kv_global::location).real(), c.location);
        EXPECT_EQ(Count(c.opened), 1);
        std::vector<std::string> logged = Logged();
        EXPECT_EQ(logged, c.logged[0] ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
        for (int32_t o : {kv_object::o_investigating, kv_object::evt_q11_workshed}) B("instance_destroy", {o});
    }
    // The shed once visited stays off the map, though the visit opens it.
    kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(3, false);
    for (bool visited : {false, true}) {
        SCOPED_TRACE(visited);
        SetGlobal(kv_global::mystery_timer, 3);
        QVObjectBase* map = Arrive();
        ASSERT_NE(map, nullptr);
        kiv::Var(map, kv_self::ttxt_teraz.id) = V(map, kv_self::ttxt_max);
        EXPECT_TRUE(V(map, kv_self::allow)[3].truth());
        Press(map, "shed");
        EXPECT_EQ(Exists(map), visited);
        EXPECT_EQ(Count(kv_object::evt_q11_workshed), visited ? 0 : 1);
        EXPECT_TRUE(Global(kv_global::mystery_trigger)[3].truth());
        B("instance_destroy", {kv_object::evt_q11_workshed});
        B("instance_destroy", {kv_object::q011_map});
    }
    B("instance_destroy", {kv_object::q011_map});
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The hover captions and Eimi's markers by where she stands and whether she
// is still shown; the last page's text under the map, where its scene puts
// it and as the language aligns it.
TEST_F(PaintingMap, TheCaptionsAndMarkersTellWhereEimiIs) {
    struct Case {
        double visit, spacer, eimi;
        const char* over;
        const char* caption;
        int marker;  // the Eimi marker frame drawn, -1 none
    };
    const Case cases[] = {
        {5, 7, 1, "painter", "P35 P44", 27},  // marked, Eimi there
        {5, 7, 1, "mansion", "P40 ", 27},     // neither
        {4, 5, 2, "mansion", "P40 P43", 23},  // Eimi at an unmarked place
        {4, 5, 2, "dark", "P36 P45", 23},     // marked, Eimi elsewhere
        {4, 5, 0, "mansion", "P40 ", -1},     // Eimi no longer shown
        {4, 5, 0, "dark", "P36 P45", -1},
    };
    builtin_recorder::Record("draw_sprite");
    builtin_recorder::Record("draw_text");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.over) + " at visit " + std::to_string((int)c.visit) + " eimi " +
                     std::to_string((int)c.eimi));
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(4, c.spacer);
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(2, c.eimi);
        SetGlobal(kv_global::mystery_timer, c.visit - 1);
        QVObjectBase* map = Arrive();
        ASSERT_NE(map, nullptr);
        kiv::Var(map, kv_self::ttxt_teraz.id) = V(map, kv_self::ttxt_max);
        builtin_recorder::Calls().clear();
        for (const Spot& s : kSpots)
            if (std::string(c.over) == s.name) Draw(map, s.x, s.y);
        EXPECT_TRUE(builtin_recorder::Called(std::string("draw_text 201 35 ") + c.caption));
        EXPECT_TRUE(builtin_recorder::Called("draw_sprite 218 6 0 0")) << "the hover plate";
        for (int marker : {18, 23, 24, 27})
            EXPECT_EQ(builtin_recorder::Called("draw_sprite 218 " + std::to_string(marker) + " 0 0"), marker == c.marker)
                << marker;
        B("instance_destroy", {kv_object::q011_map});
    }
    builtin_recorder::Record("draw_text_ext");
    for (double language : {0.0, 1.0}) {
        SCOPED_TRACE(language);
        SetGlobal(kv_global::language, language);
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(4, 7);
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(2, 1);
        SetGlobal(kv_global::mystery_timer, 5);
        QVObjectBase* map = Arrive();
        ASSERT_NE(map, nullptr);
        kiv::Var(map, kv_self::ttxt_teraz.id) = 3;
        builtin_recorder::Calls().clear();
        Draw(map);
        EXPECT_TRUE(builtin_recorder::Called("draw_sprite 218 30 0 0")) << "the backdrop of scene 3";
        EXPECT_EQ(builtin_recorder::CountStarting(language == 1 ? "draw_text_ext 323 157 P22" : "draw_text_ext 414 157 P22"), 1);
        EXPECT_EQ(builtin_recorder::CountStarting("draw_sprite 218 29 "), 0) << "no talk scene after the last page";
        B("instance_destroy", {kv_object::q011_map});
    }
    SetGlobal(kv_global::language, 0);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The peek: a view of its own, the Eimi counter lowered while she is shown,
// no move counted; "back" brings the map again.
TEST_F(PaintingMap, ThePeekIsAViewAndBackReturnsToTheMap) {
    kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(4, 1);
    SetGlobal(kv_global::mystery_timer, 3);
    QVObjectBase* map = Arrive();
    ASSERT_NE(map, nullptr);
    kiv::Var(map, kv_self::ttxt_teraz.id) = V(map, kv_self::ttxt_max);
    for (double eimi : {2.0, 1.0, 0.0}) {
        SCOPED_TRACE(eimi);
        EXPECT_EQ(Trigger(2), eimi);
        Press(map, "peek");
        EXPECT_EQ(Text(V(map, kv_self::tab)), "peek");
        EXPECT_EQ(Trigger(2), eimi > 0 ? eimi - 1 : 0);
        EXPECT_EQ(Trigger(4), 1);
        EXPECT_EQ(Timer(), 4);
        // A press where the map's places were does nothing in the peek.
        Press(map, "mansion");
        EXPECT_TRUE(Exists(map));
        Press(map, "back");
        EXPECT_EQ(Text(V(map, kv_self::tab)), "main");
    }
    B("instance_destroy", {kv_object::q011_map});
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
