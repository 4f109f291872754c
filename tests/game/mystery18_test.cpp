// The vigil (mystery 18) on the real game: its start, the house map's
// creation hour by hour, the texts it builds, the action bar's boxes, the
// clap ritual, the stat tests, exploring, and the endings from the last
// hour's corridor to the closing object; each screen drawn and pressed as a
// player presses it, from states the test sets up.
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "MysteryRun.h"
#include "runtime/core/Random.h"

void kiv_Object_q018_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q018_ending_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace mystery18_test {

namespace {

using builtin_recorder::Calls;

constexpr int kNowhereX = 300, kNowhereY = 100;

// The centre of a bar button: its column (1 to 6), its row, the layout.
struct Point {
    int x, y;
};
Point Button(int column, bool lower, int layout) {
    static const int kLeft[7] = {0, 70, 89, 108, 127, 151, 170};
    return {kLeft[column] - 57 * layout + 8, lower ? 273 : 254};
}

class Vigil : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        ASSERT_TRUE(BeginTheRun());
        SetGlobals({{&kv_global::debug, 0.0}, {&kv_global::doom, 30.0}, {&kv_global::sanity, 5.0},
                    {&kv_global::body, 5.0}, {&kv_global::language, 0.0}, {&kv_global::warstwa, 1.0},
                    {&kv_global::volume_ini, 1.0}, {&kv_global::vekdemo, 0.0}, {&kv_global::timeline, 0.0},
                    {&kv_global::item_onyxmedallion, 0.0}, {&kv_global::item_vigilpamphlet, 0.0},
                    {&kv_global::strength, 5.0}, {&kv_global::perception, 5.0}, {&kv_global::experience, 0.0},
                    {&kv_global::mystery_end_choice, -1.0}, {&kv_global::music_mystery, 13.0}});
        SetGlobals({{&kv_global::device, 99.0}, {&kv_global::time_hour, 22.0}, {&kv_global::sfxvolume_ini, 0.5},
                    {&kv_global::eventcards, 180.0}, {&kv_global::chosen_god, 0.0}, {&kv_global::status_ontherun, 0.0}});
        SetGlobals({{&kv_global::start_bonus, 0.0}, {&kv_global::time_day, 1.0}, {&kv_global::difficulty, 1.0},
                    {&kv_global::chosen_mystery, 18.0}, {&kv_global::combat_tutorial, 1.0}, {&kv_global::temp_death, 0.0},
                    {&kv_global::status_weirdlump, 0.0}, {&kv_global::status_collapsedlung, 0.0},
                    {&kv_global::status_alwaysthere, 0.0}, {&kv_global::status_catscuriosity, 0.0}});
        EmptyDecks();
        // The item and enemy tables the run's first screen builds.
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        SetGlobal(kv_global::item_eq_name, "No Weapon");
        NothingCarried();
        NoAchievements();
        SetGlobal(kv_global::mystery_location, "mystery 18");
        ASSERT_NE(Make(kv_object::o_quest_018_vek03, 0, 0), nullptr);
        B("instance_destroy", {kv_object::o_quest_018_vek03});
        errors().clear();
    }
    static std::string T(int i) { return Text(Run(kiv_Script_scrScript, {645 + i, Global(kv_global::LOC_mys)})); }
    static std::string EndRow(int i) { return Text(Run(kiv_Script_scrScript, {748 + i, Global(kv_global::LOC_mys)})); }
    static std::string Pamphlet(int i) {
        return Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_vigilpamphlet.id).get()[i]);
    }
    static kiv::Value Member(int k, int e) { return Global(kv_global::q18family_member)[k][e]; }
    static void SetMember(int k, bool present) { kiv::Var(g_GlobalObject, kv_global::q18family_member.id).set(k, 1, present); }
    static void SetPlace(int k, bool known) { kiv::Var(g_GlobalObject, kv_global::q18location.id).set(k, known); }
    static bool Place(int k) { return Global(kv_global::q18location)[k].truth(); }
    static kiv::Value Slot(QVObjectBase* m, const VariableRef& menu, int k, int e) { return V(m, menu)[k][e]; }

    // A fresh map at the hour, in the room, slid in and faded in.
    QVObjectBase* Map(double hour, double room = 0) {
        SetGlobal(kv_global::mystery_timer, hour);
        SetGlobal(kv_global::q18starting, room);
        QVObjectBase* m = Make(kv_object::q018_map, 0, 0);
        if (!m) return nullptr;
        kiv::Var(m, kv_self::xx.id) = 0;
        kiv::Var(m, kv_self::fade.id) = 12;
        return m;
    }
    static void Draw(QVObjectBase* m, int x = kNowhereX, int y = kNowhereY, bool press = false) {
        Mouse(x, y, press);
        kiv_Object_q018_map_Draw_0(m, m);
        Mouse(x, y, false);
    }
    // A player's press: the pointer rests on the button (its caption shows),
    // then presses it.
    static void Press(QVObjectBase* m, Point p) {
        Draw(m, p.x, p.y);
        Draw(m, p.x, p.y, true);
    }
    static bool Alive(QVObjectBase* o) { return B("instance_exists", {V(o, kv_self::id)}).truth(); }
    void ExpectNoScriptError() { for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e; }
};

// ---- The start

TEST_F(Vigil, TheStartRollsTheFamilyTheRitualAndTheTriggers) {
    builtin_recorder::Record("ds_list_shuffle");
    builtin_recorder::Record("choose");
    struct Case {
        double debug, timeline;
        int chooses;  // eight ritual steps, the first trigger, the second unless debug, the timeline when 99
    };
    for (const Case& c : {Case{0, 0, 10}, Case{1, 0, 9}, Case{0, 99, 11}, Case{1, 99, 10}}) {
        SetGlobal(kv_global::debug, c.debug);
        SetGlobal(kv_global::timeline, c.timeline);
        Calls().clear();
        ASSERT_NE(Make(kv_object::o_quest_018_vek03, 0, 0), nullptr);
        // The framework's own start draws first; the vigil's draws follow the
        // shuffle.
        auto shuffle = std::find_if(Calls().begin(), Calls().end(),
                                    [](const std::string& l) { return l.rfind("ds_list_shuffle", 0) == 0; });
        ASSERT_NE(shuffle, Calls().end());
        const auto chooses = std::count_if(shuffle, Calls().end(), [](const std::string& l) { return l.rfind("choose", 0) == 0; });
        EXPECT_EQ(chooses, c.chooses) << c.debug << " " << c.timeline;
        // Before the family's: the framework's one draw and the seven offsets
        // of the tentacle wave the start raises (the wavy drawing is on).
        EXPECT_EQ(std::count_if(Calls().begin(), shuffle, [](const std::string& l) { return l.rfind("choose", 0) == 0; }), 1 + 7)
            << "the framework's and the wave's draws before the family's";
        // The family: a permutation of the identities, each with its picture.
        std::set<double> ids;
        for (int k = 1; k <= 3; ++k) {
            const double id = Member(k, 0).real();
            ids.insert(id);
            EXPECT_EQ(Member(k, 3).real(), id == 0 ? 7 : id == 1 ? 8 : 12) << k;
            EXPECT_FALSE(Member(k, 1).truth());
        }
        EXPECT_EQ(ids, (std::set<double>{0, 1, 2}));
        for (int part = 0; part < 2; ++part)
            for (int step = 0; step < 4; ++step) {
                const std::string s = Text(Global(kv_global::q18ritual)[part][step]);
                EXPECT_TRUE(s == Pamphlet(6) || s == Pamphlet(7)) << part << step;
            }
        const kiv::Value trigger = Global(kv_global::mystery_trigger);
        EXPECT_EQ(Text(trigger[1]), Pamphlet(trigger[0].real() == 0 ? 8 : 9));
        if (c.debug == 1) { EXPECT_EQ(trigger[2].real(), 1); }
        EXPECT_EQ(Text(trigger[3]), T(trigger[2].real() == 0 ? 38 : 39));
        EXPECT_EQ(Text(Global(kv_global::mystery_location)), "mystery 18");
        EXPECT_EQ(Global(kv_global::mystery_timer).real(), 0);
        for (int k = 1; k <= 6; ++k) EXPECT_FALSE(Place(k)) << k;
        B("instance_destroy", {kv_object::o_quest_018_vek03});
    }
    // Seeded starts repeat.
    std::vector<double> first, second;
    for (std::vector<double>* run : {&first, &second}) {
        Random_SetSeed(18);
        Make(kv_object::o_quest_018_vek03, 0, 0);
        for (int k = 1; k <= 3; ++k) run->push_back(Member(k, 0).real());
        for (int step = 0; step < 4; ++step) run->push_back(Text(Global(kv_global::q18ritual)[0][step]) == Pamphlet(6));
    }
    EXPECT_EQ(first, second);
    ExpectNoScriptError();
}

// ---- The map's creation, hour by hour

TEST_F(Vigil, EachHourBuildsTheVisit) {
    struct Case {
        double hour;
        bool clapped, drug;
        int32_t enemy;  // the enemy made in the map's place, -1: none
        double hourAfter;
        bool lock, bodyMissing, intro;
    };
    const Case cases[] = {
        {0, false, false, -1, 0, false, false, false}, {1, false, false, -1, 1, false, false, false},
        {2, false, false, -1, 2, false, false, false},
        {3, false, false, -1, 3, false, false, false}, {4, false, false, -1, 4, true, true, false},
        {5, false, false, 0, 6, false, true, false},   {5, true, false, -1, 5, false, true, false},
        {6, false, false, -1, 6, false, true, false},  {7, true, false, 1, 8, false, true, false},
        {7, true, true, -1, 7, false, true, false},    {8, true, true, -1, 8, false, true, true},
    };
    for (const Case& c : cases) {
        // Row 1 is the heiress (457), row 2 Hawado (458).
        kiv::Var fm(g_GlobalObject, kv_global::q18family_member.id);
        fm.set(1, 0, 0);
        fm.set(2, 0, 1);
        SetMember(1, false);
        SetMember(2, false);
        for (int k = 1; k <= 4; ++k) SetPlace(k, true);
        kiv::Var(g_GlobalObject, kv_global::q18ritual_success.id).set(0, c.clapped);
        SetGlobal(kv_global::q18ritual_drugipart, c.drug);
        B("instance_destroy", {kv_object::nenm_053_heiress});
        B("instance_destroy", {kv_object::nenm_054_hawado});
        QVObjectBase* m = Map(c.hour);
        ASSERT_NE(m, nullptr) << c.hour;
        const int32_t enemies[2] = {kv_object::nenm_053_heiress, kv_object::nenm_054_hawado};
        for (int e = 0; e < 2; ++e) EXPECT_EQ(Count(enemies[e]), c.enemy == e ? 1 : 0) << c.hour;
        EXPECT_EQ(Alive(m), c.enemy < 0) << c.hour;
        EXPECT_EQ(Global(kv_global::mystery_timer).real(), c.hourAfter) << c.hour;
        EXPECT_EQ(V(m, kv_self::lock).truth(), c.lock) << c.hour;
        EXPECT_EQ(V(m, kv_self::body_missing).truth(), c.bodyMissing) << c.hour;
        EXPECT_EQ(V(m, kv_self::intro).truth(), c.intro) << c.hour;
        EXPECT_EQ(Slot(m, kv_self::i1con, 1, 1).real(), c.bodyMissing ? 0 : 134) << c.hour;
        // The arrivals: the first member at hour 1, the second at hour 2 and
        // again at hour 7 after the drug step.
        EXPECT_EQ(Member(1, 1).truth(), c.hour == 1) << c.hour;
        EXPECT_EQ(Member(2, 1).truth(), c.hour == 2 || (c.hour == 7 && c.drug)) << c.hour;
        if (c.hour == 8) {
            for (int k : {1, 3, 4}) EXPECT_FALSE(Place(k)) << "only the corridor stays open";
            EXPECT_TRUE(Place(2));
            EXPECT_EQ(Alarm(m, 0), 1);
        }
        if (Alive(m)) B("instance_destroy", {V(m, kv_self::id)});
    }
    ExpectNoScriptError();
}

TEST_F(Vigil, TheLastHourOffersTheOldManOrTheEnd) {
    struct Case {
        bool copied, first, second;
        double slot3, slot4;  // the corridor's icons
    };
    for (const Case& c : {Case{true, true, true, 45, 0}, Case{false, true, true, 0, 0}, Case{true, true, false, 0, 0},
                          Case{true, false, false, 0, 7}, Case{false, false, false, 0, 7}}) {
        SetGlobal(kv_global::q18pamphletcopy, c.copied);
        SetMember(1, c.first);
        SetMember(2, c.second);
        QVObjectBase* m = Map(8, 2);
        EXPECT_EQ(Slot(m, kv_self::i2con, 3, 1).real(), c.slot3);
        if (c.slot3) { EXPECT_EQ(Text(Slot(m, kv_self::i2con, 3, 2)), T(6)); }
        EXPECT_EQ(Slot(m, kv_self::i2con, 4, 1).real(), c.slot4) << c.first << c.second;
        if (c.slot4) { EXPECT_EQ(Text(Slot(m, kv_self::i2con, 4, 2)), T(0)); }
        B("instance_destroy", {kv_object::q018_map});
    }
    ExpectNoScriptError();
}

// ---- The texts

TEST_F(Vigil, TheBaseTextsFollowTheClockAndTheFlags) {
    QVObjectBase* m = Map(0);
    const int label[10] = {41, 42, 43, 49, 50, 51, 52, 53, 54, 55};
    for (int hour = 0; hour <= 9; ++hour) {
        SetGlobal(kv_global::mystery_timer, hour);
        kiv::Var(m, kv_self::corridor_text.id) = "kept";
        Run(kiv_Script_sq18_basetext, {}, m);
        EXPECT_EQ(Text(V(m, kv_self::fm_time)), T(label[hour])) << hour;
        const std::string stamp = "##" + T(label[hour]);
        EXPECT_EQ(Text(V(m, kv_self::corridor_progress)[1]), T(76) + stamp);
        EXPECT_EQ(Text(V(m, kv_self::corridor_progress)[6]), T(label[hour]));
        EXPECT_EQ(Text(V(m, kv_self::fm_hawado)[3]), T(93) + stamp);
        static const int corridor[9] = {74, 75, 77, 0, 81, 83, 84, 85, 86};
        if (hour != 3 && hour != 9) { EXPECT_EQ(Text(V(m, kv_self::corridor_text)), T(corridor[hour])) << hour; }
        if (hour == 9) { EXPECT_EQ(Text(V(m, kv_self::corridor_text)), "kept"); }
    }
    // Hour 3 by the first trigger's text; hour 4 after the missing body.
    SetGlobal(kv_global::mystery_timer, 3);
    for (int t : {8, 9}) {
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(1, kiv::Value(Pamphlet(t).c_str()));
        Run(kiv_Script_sq18_basetext, {}, m);
        EXPECT_EQ(Text(V(m, kv_self::corridor_text)), T(t == 8 ? 79 : 80));
    }
    SetGlobal(kv_global::mystery_timer, 4);
    SetGlobal(kv_global::q18missing, true);
    Run(kiv_Script_sq18_basetext, {}, m);
    EXPECT_EQ(Text(V(m, kv_self::corridor_text)), T(82));
    EXPECT_EQ(Text(V(m, kv_self::corridor_progress)[4]), T(50));
    ExpectNoScriptError();
}

// ---- The action bar

TEST_F(Vigil, TheBarFollowsItsLayoutAndTheSlide) {
    QVObjectBase* m = Map(1, 0);
    struct Case {
        int layout, xx, room;
        int uncleLeft, action1Left;
    };
    for (const Case& c : {Case{0, 0, 0, 89, 151}, Case{0, -5, 0, 84, 146}, Case{1, 0, 1, 32, 94}, Case{1, -5, 1, 27, 89}}) {
        kiv::Var(m, kv_self::xx.id) = c.xx;
        kiv::Var(m, kv_self::my_location.id) = c.room;
        Draw(m);
        EXPECT_EQ(V(m, kv_self::aa)[2][1].real(), c.uncleLeft) << c.layout << c.xx;
        EXPECT_EQ(V(m, kv_self::aa)[2][2].real(), c.uncleLeft + 17);
        EXPECT_EQ(V(m, kv_self::aa)[5][1].real(), c.action1Left);
    }
    ExpectNoScriptError();
}

// The slots' icons are frames of the card sheet (sprite 0), the covers over
// unknown places the last frame of the house's icon sheet (sprite 1), each a
// frame its sheet has: a frame past the end would wrap round to another
// picture. (The cover was once the introduction's 668 x 336 portrait frame,
// stamped over the bar.)
TEST_F(Vigil, TheBarDrawsItsIconsFromTheCardSheetAndItsCoversFromTheHouseSheet) {
    builtin_recorder::Record("draw_sprite");
    struct Case {
        double hour, room;
        std::vector<std::string> drawn;  // "sprite frame x y"
    };
    const Case cases[] = {
        // The uncle's room with the body: the two beats of the clap ritual;
        // the closed rooms 5 and 6 covered on the narrow panel.
        {2, 1, {"0 134 94 246", "0 135 113 246", "1 133 51 265", "1 133 70 265"}},
        // The corridor at 11 PM: the first of the family; the covers on the
        // wide panel.
        {1, 2, {"0 130 151 246", "1 133 108 265", "1 133 127 265"}},
        // The cellar: its search.
        {6, 3, {"0 60 94 246"}},
    };
    for (const Case& c : cases) {
        for (int k = 1; k <= 6; ++k) SetPlace(k, k <= 4);
        QVObjectBase* m = Map(c.hour, c.room);
        ASSERT_NE(m, nullptr) << c.hour;
        builtin_recorder::Calls().clear();
        Draw(m);
        const std::vector<std::string> calls = builtin_recorder::Calls();
        for (const std::string& d : c.drawn) {
            const bool drawn = std::find(calls.begin(), calls.end(), "draw_sprite " + d) != calls.end();
            EXPECT_TRUE(drawn) << "room " << c.room << " does not draw " << d;
        }
        for (const std::string& call : calls) {
            std::istringstream in(call);
            std::string name;
            double sprite = -1, image = -1;
            in >> name >> sprite >> image;
            EXPECT_NE(sprite, 133) << "room " << c.room << ": " << call;
            if (sprite == 0 || sprite == 1) {
                EXPECT_LT(image, B("sprite_get_number", {sprite}).real()) << "room " << c.room << ": " << call;
            }
        }
        B("instance_destroy", {kv_object::q018_map});
    }
    ExpectNoScriptError();
}

TEST_F(Vigil, TheClapRitualCountsFourBeatsFromEitherButton) {
    kiv::Var ritual(g_GlobalObject, kv_global::q18ritual.id);
    // The pamphlet's first part: bow, bow, sing, sing.
    for (int s = 0; s < 4; ++s) ritual.set(0, s, kiv::Value(Pamphlet(s < 2 ? 6 : 7).c_str()));
    const Point bow = Button(5, false, 1), sing = Button(6, false, 1);
    struct Case {
        std::vector<Point> claps;
        bool success;
        int lastLine;
    };
    const Case cases[] = {
        {{bow, bow, sing, sing}, true, 19},
        {{bow, bow, sing, bow}, false, 20},
        {{bow, bow, sing, sing, bow}, true, 21},
    };
    for (const Case& c : cases) {
        kiv::Var(g_GlobalObject, kv_global::q18ritual_success.id).set(0, false);
        SetPlace(1, true);
        QVObjectBase* m = Map(2, 1);
        for (const Point& p : c.claps) Press(m, p);
        EXPECT_EQ(V(m, kv_self::claps_total).real(), 4);
        EXPECT_EQ(Global(kv_global::q18ritual_success)[0].truth(), c.success);
        const std::vector<std::string> logged = Logged();
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back(), T(c.lastLine));
        B("instance_destroy", {kv_object::q018_map});
        B("instance_destroy", {kv_object::o_popup});
    }
    ExpectNoScriptError();
}

TEST_F(Vigil, TheCorridorsStatTestPassesAtTheStat) {
    struct Case {
        double roll;
        int box;
    };
    for (const Case& c : {Case{5, 11}, Case{6, 12}}) {
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(0, 0);
        SetPlace(2, true);
        QVObjectBase* m = Map(3, 2);
        Draw(m);  // the hour's slot: the coffin to carry
        builtin_recorder::Record("irandom");
        builtin_recorder::Answer("irandom", {c.roll});
        Press(m, Button(5, true, 0));
        builtin_recorder::StopRecording();
        EXPECT_EQ(V(m, kv_self::passed).truth(), c.roll <= 5);
        QVObjectBase* box = Instance_FindById(V(m, kv_self::bbb).int32());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Text(V(box, kv_self::my_text)), T(c.box));
        EXPECT_EQ(Global(kv_global::mystery_trigger)[0].real(), 2);
        B("instance_destroy", {kv_object::q018_map});
    }
    ExpectNoScriptError();
}

TEST_F(Vigil, ExploringRevealsTheRoomsInOrderAndMovesTheClock) {
    struct Case {
        double hour, from, startAfter;
        int revealed;
    };
    // From the hall at hour 0, then the corridor at hours 1, 2 and 3.
    for (const Case& c : {Case{0, 0, 2, 2}, Case{1, 2, 1, 1}, Case{2, 2, 1, 3}, Case{3, 2, 2, 4}}) {
        SetMember(1, false);
        QVObjectBase* m = Map(c.hour, c.from);
        Press(m, Button(1, false, 0));
        EXPECT_FALSE(Alive(m)) << c.hour;
        EXPECT_EQ(Count(kv_object::o_investigating), 1);
        EXPECT_EQ(Global(kv_global::mystery_timer).real(), c.hour + 1);
        EXPECT_EQ(Global(kv_global::q18starting).real(), c.startAfter) << c.hour;
        EXPECT_TRUE(Place(c.revealed)) << c.hour;
        EXPECT_TRUE(Member(1, 1).truth());
        B("instance_destroy", {kv_object::o_investigating});
    }
    // The last hour refuses it.
    QVObjectBase* m = Map(8, 2);
    kiv::Var(m, kv_self::intro.id) = false;
    Press(m, Button(1, false, 0));
    EXPECT_TRUE(Alive(m));
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), 8);
    ExpectNoScriptError();
}

// ---- The endings

TEST_F(Vigil, DeathsAtTheLastHourEndTheVigilOnTwoPages) {
    SetGlobal(kv_global::q18pamphletcopy, false);
    SetMember(1, true);
    SetMember(2, true);
    QVObjectBase* m = Map(8, 2);
    kiv::Var(m, kv_self::intro.id) = false;
    Draw(m);
    Press(m, Button(5, false, 0));  // the first member
    EXPECT_FALSE(Member(1, 1).truth());
    EXPECT_EQ(Slot(m, kv_self::i2con, 4, 1).real(), 0) << "one member still stands";
    Press(m, Button(6, false, 0));  // the second
    EXPECT_EQ(Slot(m, kv_self::i2con, 4, 1).real(), 7);
    Draw(m);
    Press(m, Button(6, true, 0));  // the end
    EXPECT_FALSE(Alive(m));
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 2);
    QVObjectBase* card = FirstInstance(kv_object::q018_ending);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(V(card, kv_self::teraz).real(), 0);
    EXPECT_EQ(Text(V(card, kv_self::quest_name)[0]), EndRow(0));
    EXPECT_EQ(V(card, kv_self::quest_image)[3].real(), 40);
    ExpectNoScriptError();
}

TEST_F(Vigil, WithNobodyLeftTheLastHourStillEnds) {
    SetMember(1, false);
    SetMember(2, false);
    QVObjectBase* m = Map(8, 2);
    kiv::Var(m, kv_self::intro.id) = false;
    Draw(m);
    Press(m, Button(6, true, 0));
    EXPECT_FALSE(Alive(m));
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 2);
    EXPECT_NE(FirstInstance(kv_object::q018_ending), nullptr);
    ExpectNoScriptError();
}

TEST_F(Vigil, TheOldMansFightEndsOnItsOwnPage) {
    SetGlobal(kv_global::q18pamphletcopy, true);
    SetMember(1, true);
    SetMember(2, true);
    QVObjectBase* m = Map(8, 2);
    kiv::Var(m, kv_self::intro.id) = false;
    Draw(m);
    Press(m, Button(5, true, 0));
    EXPECT_FALSE(Alive(m));
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
    EXPECT_EQ(Count(kv_object::nenm_058_horribleoldman), 1);
    B("instance_destroy", {kv_object::nenm_058_horribleoldman});
    ExpectNoScriptError();
}

// The old man's fight fought to its end: the corridor's last hour opens
// it, its intro is clicked away, the fight runs, the last blow lands and
// the won panel's "win" leaves it for the ending card on the old man's
// page, whose button hands over to the closing object: ending a booked,
// the pamphlets gone from the side panel.
TEST_F(Vigil, TheOldMansFightIsFoughtToItsEndAndTheVigilCloses) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    // The run's hub, which the fight's end and the closing read.
    HubOnItems();
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::q18pamphletcopy, true);
    SetGlobal(kv_global::vek03_a, "");
    SetMember(1, true);
    SetMember(2, true);
    for (int i = 0; i < 2; ++i) kiv::Var(Make(kv_object::o_item_small, 0, 0), kv_self::spell_name.id) = kiv::Value(Pamphlet(0).c_str());
    QVObjectBase* m = Map(8, 2);
    kiv::Var(m, kv_self::intro.id) = false;
    Draw(m);
    Press(m, Button(5, true, 0));
    QVObjectBase* f = FirstInstance(kv_object::nenm_058_horribleoldman);
    ASSERT_NE(f, nullptr);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            RunFrames(1);
            if (Count(kv_object::nenm_058_horribleoldman) > 0) kiv_Object_parent_newcombat_Draw_0(f, f);
        }
    };
    frames(5);
    Mouse(256, 144, true);
    kiv_Object_parent_newcombat_Draw_0(f, f);
    Mouse(20, 250, false);
    ASSERT_EQ(V(f, kv_self::intro).real(), 1) << "the click on the intro starts the fight";
    frames(40);
    ASSERT_EQ(Count(kv_object::nenm_058_horribleoldman), 1) << "the fight is still on";
    kiv::Var(f, kv_self::enemy_health.id) = 0;
    frames(60);
    ASSERT_EQ(V(f, kv_self::won).real(), 3) << "the won fight's panel is up";
    Mouse(400, 252, true);
    kiv_Object_parent_newcombat_Draw_0(f, f);
    Mouse(20, 250, false);
    RunFrames(5);
    EXPECT_EQ(Count(kv_object::nenm_058_horribleoldman), 0);
    QVObjectBase* card = FirstInstance(kv_object::q018_ending);
    ASSERT_NE(card, nullptr) << "the fight hands over to the ending card";
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
    EXPECT_EQ(V(card, kv_self::teraz).real(), 1);
    kiv::Var(card, kv_self::thing_pressed.id) = "option1";
    kiv_Object_q018_ending_Draw_0(card, card);
    EXPECT_EQ(Count(kv_object::q018_ending), 0);
    ASSERT_EQ(Count(kv_object::q018_vigil_END), 1);
    EXPECT_EQ(Text(Global(kv_global::vek03_a)), "yes");
    EXPECT_EQ(Count(kv_object::o_item_small), 0) << "the pamphlet entries are gone";
    RunFrames(5);
    ExpectNoScriptError();
}

TEST_F(Vigil, TheEndingCardOpensOnItsPageAndTheCloserBooksTheEnding) {
    struct Case {
        double choice, page;
        const VariableRef* flag;
    };
    for (const Case& c : {Case{2, 0, &kv_global::vek03_c}, Case{0, 1, &kv_global::vek03_a}, Case{1, 2, &kv_global::vek03_b}}) {
        SetGlobal(kv_global::mystery_end_choice, c.choice);
        for (const VariableRef* f : {&kv_global::vek03_a, &kv_global::vek03_b, &kv_global::vek03_c}) SetGlobal(*f, "");
        QVObjectBase* card = Make(kv_object::q018_ending, 0, 0);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(V(card, kv_self::teraz).real(), c.page);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(V(card, kv_self::quest_back)[p].real(), 5);
        // Two pamphlet entries and another item on the side panel.
        for (int i = 0; i < 3; ++i) {
            QVObjectBase* entry = Make(kv_object::o_item_small, 0, 0);
            kiv::Var(entry, kv_self::spell_name.id) = kiv::Value((i < 2 ? Pamphlet(0) : std::string("another")).c_str());
        }
        kiv::Var(card, kv_self::thing_pressed.id) = "option1";
        kiv_Object_q018_ending_Draw_0(card, card);
        if (c.page == 0) {
            EXPECT_EQ(V(card, kv_self::teraz).real(), 3);
            EXPECT_EQ(Count(kv_object::q018_vigil_END), 0);
            kiv::Var(card, kv_self::thing_pressed.id) = "option1";
            kiv_Object_q018_ending_Draw_0(card, card);
        }
        EXPECT_EQ(Count(kv_object::q018_vigil_END), 1);
        EXPECT_EQ(Text(Global(*c.flag)), "yes");
        EXPECT_EQ(Count(kv_object::o_item_small), 1) << "only the other item stays";
        QVObjectBase* closer = FirstInstance(kv_object::q018_vigil_END);
        EXPECT_EQ(Text(V(closer, kv_self::flavor)[c.choice == 0 ? 0 : c.choice == 1 ? 1 : 2][0]),
                  EndRow(9 + (int)c.choice));
        for (int32_t o : {kv_object::q018_vigil_END, kv_object::q018_ending, kv_object::o_item_small, kv_object::o_curtain_event})
            B("instance_destroy", {o});
    }
    ExpectNoScriptError();
}

// The ending card's picture starts in full waves and settles as the closing
// cards' step runs: in 50 steps the wave has died out and the card faded in.
TEST_F(Vigil, TheEndingCardsWaveSettles) {
    SetGlobal(kv_global::mystery_end_choice, 0);
    QVObjectBase* card = Make(kv_object::q018_ending, 0, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(V(card, kv_self::freq).real(), 0.5);
    EXPECT_EQ(V(card, kv_self::amp_mix).real(), 0);
    RunFrames(60);
    ASSERT_EQ(Count(kv_object::q018_ending), 1);
    EXPECT_NEAR(V(card, kv_self::freq).real(), 0, 1e-6);
    EXPECT_NEAR(V(card, kv_self::amp_mix).real(), 0.5, 1e-6);
    EXPECT_EQ(V(card, kv_self::teraz).real(), 1) << "still on the old man's page";
    B("instance_destroy", {kv_object::q018_ending});
    ExpectNoScriptError();
}

}  // namespace

}  // namespace mystery18_test
