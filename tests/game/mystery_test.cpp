// The mystery framework on the real game with a hand-made run state: the
// start scripts (mystery 1's calls, the timeline, old gods 5 and 10, the
// medallion, the older initialiser), the stage books' place tables, the
// side quest's declaration and its reward, the completion's rewards and
// penalties, the closing card's button, the ending cards' options, and the
// custom mystery's start, ending card and closing object from a table row.
#include <set>

#include "BuiltinRecorder.h"
#include "MysteryRun.h"
#include "runtime/core/Random.h"

void kiv_Object_o_quest_end_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_quest_xxx_ending_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_END_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

using builtin_recorder::Called;
using builtin_recorder::CountStarting;

class Mystery : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        ASSERT_TRUE(BeginTheRun());
        over_ = Overload();
        PlainRunGlobals();
        // The first god, and what the run's set-up leaves for a mystery's end.
        SetGlobals({{&kv_global::chosen_god, 0.0}, {&kv_global::mystery_end_choice, 0.0}});
        EmptyDecks();
        errors().clear();
        Lines().clear();
        builtin_recorder::Calls().clear();
    }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static kiv::Value OverAt(const VariableRef& ref, int i) { return V(FirstInstance(kv_object::overload), ref)[i]; }
    static kiv::Value GlobalAt(const VariableRef& ref, int i) { return Global(ref)[i]; }
    // A quest object with no creation of its own: the start scripts set it up.
    static QVObjectBase* Quest() { return Make(kv_object::o_quest_000_tutorial, 0, 0); }
    static int CurseLines() {
        int n = 0;
        for (const std::string& line : Lines()) n += line.find("the deck of the kind \"curse\"") != std::string::npos;
        return n;
    }
    void StartMysteryOne(QVObjectBase* quest) {
        Run(kiv_Script_mystery_init_ext, {1, "THE JANITOR", 5, "zovar"}, quest);
        Run(kiv_Script_mystery_length, {8, "nothing"}, quest);
        Run(kiv_Script_mystery_soundtrack, {9, 10}, quest);
        Run(kiv_Script_mystery_text, {0, 5, "First page."}, quest);
        Run(kiv_Script_mystery_text, {1, 6, "The second page."}, quest);
    }
    QVObjectBase* over_ = nullptr;
};

TEST_F(Mystery, MysteryOnesStartClearsTheMysteryAndSetsTheQuestTheBookCountAndTheMusic) {
    for (int i = 0; i <= 6; ++i) kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(i, 7 + i);
    for (int i = 0; i <= 11; ++i) kiv::Var(g_GlobalObject, kv_global::map_travel.id).set(i, 2);
    SetGlobal(kv_global::music_mystery, 13);
    SetGlobal(kv_global::music_combat, 14);
    // The town hub, as the run's room places it (its own state aside).
    QVObjectBase* town = Make(kv_object::mac_town, 0, 0);
    SetV(town, kv_self::visible, true);
    errors().clear();
    SetV(over_, kv_self::additonal, 1);
    kiv::Var(over_, kv_self::special_location.id).set(1, 4);
    builtin_recorder::Record("audio_sound_gain");
    builtin_recorder::Record("audio_stop_sound");
    builtin_recorder::Record("audio_play_sound");
    builtin_recorder::Record("audio_sound_pitch");
    int tentacles = Count(kv_object::tentacle_up);
    QVObjectBase* quest = Quest();
    StartMysteryOne(quest);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();

    EXPECT_EQ(V(quest, kv_self::numer).real(), 1);
    EXPECT_EQ(Global(kv_global::mystery_numer).real(), 1);
    EXPECT_EQ(Text(V(quest, kv_self::quest_name)), "THE JANITOR");
    EXPECT_EQ(Text(V(quest, kv_self::card_pack)), "zovar");
    EXPECT_EQ(V(quest, kv_self::quest_image)[0].real(), 5);
    EXPECT_EQ(V(quest, kv_self::quest_image)[1].real(), 6);
    EXPECT_EQ(V(quest, kv_self::maxpart).real(), 1);
    EXPECT_EQ(V(quest, kv_self::length)[1].real(), 16);
    for (const VariableRef* zero : {&kv_self::part, &kv_self::characters, &kv_self::imm, &kv_self::hh, &kv_self::death})
        EXPECT_EQ(V(quest, *zero).real(), 0);
    EXPECT_EQ(Text(V(over_, kv_self::quest_name)), "THE JANITOR");
    EXPECT_EQ(V(over_, kv_self::event_teraz).real(), 0);
    EXPECT_EQ(V(over_, kv_self::event_max).real(), 8);
    EXPECT_EQ(V(over_, kv_self::additonal).real(), 0);
    EXPECT_EQ(OverAt(kv_self::special_location, 1).real(), 0);
    EXPECT_EQ(Text(Global(kv_global::mystery_location)), "nothing");
    EXPECT_EQ(Global(kv_global::mystery_clue_progress).real(), -1);
    EXPECT_EQ(Text(Global(kv_global::gossip_mystery)), Row(126, kv_global::LOC_dec));
    // Triggers 4 and 5 survive; 0 to 3 and 6 are cleared; every map kind is the town's.
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(GlobalAt(kv_global::mystery_trigger, i).real(), (i == 4 || i == 5) ? 7 + i : 0) << i;
    for (int i = 0; i <= 11; ++i) EXPECT_EQ(GlobalAt(kv_global::map_travel, i).real(), 0) << i;
    EXPECT_EQ(Global(kv_global::ygothaeg_gaze).real(), 0);
    EXPECT_FALSE(V(town, kv_self::visible).truth());
    EXPECT_EQ(Count(kv_object::tentacle_up), tentacles + 1);
    // The start sound at half the effects volume; the old loops stop and the
    // new pair starts, the combat loop silent, the other at its intro pitch.
    EXPECT_TRUE(Called("audio_sound_gain 30 0.25 0"));
    EXPECT_TRUE(Called("audio_stop_sound 56"));
    EXPECT_TRUE(Called("audio_stop_sound 13"));
    EXPECT_TRUE(Called("audio_stop_sound 14"));
    EXPECT_EQ(CountStarting("audio_play_sound 9 1"), 1);
    EXPECT_EQ(CountStarting("audio_play_sound 10 1"), 1);
    EXPECT_TRUE(Called("audio_sound_gain 10 0 0"));
    EXPECT_TRUE(Called("audio_sound_gain 9 0.75 0"));
    EXPECT_TRUE(Called("audio_sound_pitch 9 0.80"));
    EXPECT_EQ(Global(kv_global::music_mystery).real(), 9);
    EXPECT_EQ(Global(kv_global::music_combat).real(), 10);
}

// The generator is drawn in this order: the timeline (only when the run
// leaves it open), the tentacle wave's offsets, the card's shake and die,
// old god 5's gaze.
TEST_F(Mystery, ASeededStartDrawsTheTimelineTheCardAndTheGazeInOrder) {
    struct Case { double timeline, god; };
    const Case cases[] = {{99, 5}, {99, 0}, {0, 5}, {1, 0}};
    std::set<double> timelines;
    for (const Case& k : cases)
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SetGlobal(kv_global::timeline, k.timeline);
            SetGlobal(kv_global::chosen_god, k.god);
            QVObjectBase* quest = Quest();
            Random_SetSeed(seed);
            Run(kiv_Script_mystery_init_ext, {1, "X", 5, "zovar"}, quest);
            Random_SetSeed(seed);
            double timeline = k.timeline == 99 ? B("choose", {0, 1}).real() : k.timeline;
            // The tentacle wave's seven offsets, or the big curtain in its place.
            if (Global(kv_global::wavy_ini).real() == 1) {
                for (int s = 0; s < 7; ++s) B("choose", {-2, -4, 0, 2, 4, 8, 12, 14, -6});
            } else {
                B("choose", {0, 0, 0, 1});
                B("choose", {0, 1, 2, 3, 4, 5, 6, 7});
                B("random", {512});
                B("random", {288});
            }
            double a = B("random", {2}).real(), xx = B("random", {2}).real() - a;
            double b = B("random", {2}).real(), yy = B("random", {2}).real() - b;
            double roll = B("choose", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).real();
            double gaze = k.god == 5 ? B("choose", {2, 3, 4, 5, 6, 7, 8}).real() : 0;
            EXPECT_EQ(Global(kv_global::my_timeline).real(), timeline) << seed;
            EXPECT_EQ(V(quest, kv_self::xx).real(), xx) << seed;
            EXPECT_EQ(V(quest, kv_self::yy).real(), yy) << seed;
            EXPECT_EQ(V(quest, kv_self::roll).real(), roll) << seed;
            EXPECT_EQ(Global(kv_global::ygothaeg_gaze).real(), gaze) << seed;
            if (k.timeline == 99) timelines.insert(timeline);
            EXPECT_TRUE(HasLine("my timeline: " + std::to_string((int)timeline)));
        }
    EXPECT_EQ(timelines, (std::set<double>{0, 1}));
}

TEST_F(Mystery, OldGodTenFillsTheFirstFreeSlotGivesTheParasiteOnceAndLaysItAtEveryStart) {
    SetGlobal(kv_global::chosen_god, 10);
    Make(kv_object::o_newgod, 0, 0);
    kiv::Value list = B("ds_list_create", {});
    for (double e : {40, 41, 42, 43, 44, 45, 46}) B("ds_list_add", {list, e});
    SetGlobal(kv_global::zal_list, list);
    struct Case { std::vector<double> before, after; };
    const Case cases[] = {
        {{99, 99, 99, 99, 99}, {40, 99, 99, 99, 99}},
        {{3, 99, 5, 99, 99}, {3, 41, 5, 99, 99}},
        {{3, 1, 5, 0, 6}, {3, 1, 5, 0, 6}},
    };
    bool first = true;
    for (bool older : {false, true})
        for (const Case& k : cases) {
            for (int i = 0; i < 5; ++i) kiv::Var(g_GlobalObject, kv_global::zal_active.id).set(i, k.before[i]);
            B("instance_destroy", {kv_object::stat_059_miseryparasite});
            int entries = Count(kv_object::o_status_small);
            QVObjectBase* quest = Quest();
            if (older) Run(kiv_Script_mystery_init, {"X", "x", 10, 5, "zovar", 1}, quest);
            else Run(kiv_Script_mystery_init_ext, {1, "X", 5, "zovar"}, quest);
            for (int i = 0; i < 5; ++i) EXPECT_EQ(GlobalAt(kv_global::zal_active, i).real(), k.after[i]) << i;
            // The card is given only at the run's first start with the god.
            EXPECT_EQ(Count(kv_object::o_status_small), entries + (first ? 1 : 0));
            EXPECT_EQ(Global(kv_global::item_miseryparasite).real(), 1);
            first = false;
            ASSERT_EQ(Count(kv_object::stat_059_miseryparasite), 1);
            QVObjectBase* card = FirstInstance(kv_object::stat_059_miseryparasite);
            EXPECT_EQ(V(card, kv_self::x).real(), 16);
            EXPECT_EQ(V(card, kv_self::y).real(), 16);
        }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Mystery, TheOnyxMedallionGivesTwoCursesAndOneFreeCurse) {
    struct Case { double medallion; int curses; };
    for (const Case& k : {Case{0, 0}, Case{-1, 0}, Case{1, 2}, Case{3, 2}}) {
        SetGlobal(kv_global::item_onyxmedallion, k.medallion);
        SetGlobal(kv_global::free_curse, 4);
        Lines().clear();
        Run(kiv_Script_mystery_init_ext, {1, "X", 5, "zovar"}, Quest());
        EXPECT_EQ(CurseLines(), k.curses) << k.medallion;
        EXPECT_EQ(Global(kv_global::free_curse).real(), 4 + (k.curses ? 1 : 0)) << k.medallion;
    }
}

// The older initialiser: the number third, the stage count and story value
// its own, the start sound at the music volume, and no timeline, trigger,
// gaze or special place touched.
TEST_F(Mystery, TheOlderInitialiserTakesItsOwnOrderAndLeavesTheMysteryState) {
    SetGlobal(kv_global::timeline, 99);
    SetGlobal(kv_global::my_timeline, 7);
    SetGlobal(kv_global::chosen_god, 5);
    SetGlobal(kv_global::ygothaeg_gaze, 3);
    SetGlobal(kv_global::music_mystery, 13);
    kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(0, 5);
    kiv::Var(over_, kv_self::special_location.id).set(1, 4);
    builtin_recorder::Record("audio_sound_gain");
    builtin_recorder::Record("audio_sound_pitch");
    QVObjectBase* quest = Quest();
    Run(kiv_Script_mystery_init, {"FESTIVAL", "fest", 10, 7, "zovar", 3}, quest);
    EXPECT_EQ(V(quest, kv_self::numer).real(), 10);
    EXPECT_EQ(Text(V(quest, kv_self::quest_short)), "fest");
    EXPECT_EQ(V(quest, kv_self::quest_image)[0].real(), 7);
    EXPECT_EQ(V(quest, kv_self::maxpart).real(), 3);
    EXPECT_EQ(Text(V(over_, kv_self::quest_short)), "fest");
    EXPECT_EQ(V(over_, kv_self::queststory).real(), 164);
    EXPECT_EQ(V(over_, kv_self::event_max).real(), 8);
    EXPECT_EQ(V(over_, kv_self::event_teraz).real(), 0);
    EXPECT_EQ(Global(kv_global::my_timeline).real(), 7);
    EXPECT_EQ(Global(kv_global::ygothaeg_gaze).real(), 3);
    EXPECT_EQ(GlobalAt(kv_global::mystery_trigger, 0).real(), 5);
    EXPECT_EQ(OverAt(kv_self::special_location, 1).real(), 4);
    EXPECT_TRUE(Called("audio_sound_gain 30 0.38 0") || Called("audio_sound_gain 30 0.375 0"));
    EXPECT_TRUE(Called("audio_sound_gain 13 0.75 0"));
    EXPECT_TRUE(Called("audio_sound_pitch 13 0.80"));
}

// A run starts with no mystery: the stage counter and count are both the
// empty text, so no place deals a card until a mystery sets them.
TEST_F(Mystery, NoCardIsDrawnUntilTheFirstMysteryStarts) {
    QVObjectBase* fresh = Make(kv_object::overload, 0, 0);
    EXPECT_EQ(Text(V(fresh, kv_self::event_teraz)), "");
    EXPECT_EQ(Text(V(fresh, kv_self::event_max)), "");
    B("instance_destroy", {V(over_, kv_self::id)});
    RunFrames(1);
    SetV(fresh, kv_self::curses_deck, B("ds_list_create", {}));
    SetV(fresh, kv_self::injuries_deck, B("ds_list_create", {}));
    double hour = Global(kv_global::time_hour).real();
    QVObjectBase* caller = Make(kv_object::o_event, 0, 0);
    Run(kiv_Script_draw_card, {1}, caller);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour);
    EXPECT_FALSE(V(caller, kv_self::death).truth());
    StartMysteryOne(Quest());
    EXPECT_EQ(V(fresh, kv_self::event_teraz).real(), 0);
    EXPECT_EQ(V(fresh, kv_self::event_max).real(), 8);
}

TEST_F(Mystery, TheStageBooksStorePlacesByTheirOwnTables) {
    struct Case { kiv::Value place; kiv::Value ext, old, custom; };
    const Case cases[] = {
        {"downtown", 1, 1, 1},     {"village", 7, 7, 7},        {"apartments", 9, 9, 9}, {"apartment", 9, 8, 9},
        {"mortuary", 99, 8, 99},   {"manor", "manor", 8, 6},     {"ending", "ending", 8, 99},
        {"Forest", "Forest", 8, "Forest"}, {"", "", 8, ""},       {10, 10, 8, 10},
    };
    auto same = [](const kiv::Value& a, const kiv::Value& b) { return a.isString() ? Text(a) == Text(b) : a.real() == b.real(); };
    for (const Case& k : cases) {
        Run(kiv_Script_script_mystery_ext, {3, k.place, "a", "b", 2, 4});
        EXPECT_TRUE(same(k.ext, OverAt(kv_self::mystery_array, 3))) << Text(B("string", {k.place}));
        Run(kiv_Script_script_mystery, {3, k.place, "a", "b"});
        EXPECT_TRUE(same(k.old, OverAt(kv_self::mystery_array, 3))) << Text(B("string", {k.place}));
        Run(kiv_Script_script_mystery_custom, {3, k.place, "c"});
        EXPECT_TRUE(same(k.custom, OverAt(kv_self::mystery_array, 3))) << Text(B("string", {k.place}));
    }
    // A stage's six values, its intro cleared; stage 0 writes its place only.
    kiv::Var(over_, kv_self::intro_visible.id).set(2, 0, true);
    Run(kiv_Script_script_mystery_ext, {3, "forest", "first", "second", 2, 4});
    EXPECT_EQ(OverAt(kv_self::mystery_array, 3).real(), 5);
    EXPECT_EQ(Text(OverAt(kv_self::quest_flavora, 2)), "first");
    EXPECT_EQ(Text(OverAt(kv_self::quest_flavorb, 2)), "second");
    EXPECT_EQ(OverAt(kv_self::s_back, 2).real(), 2);
    EXPECT_EQ(OverAt(kv_self::s_book, 2).real(), 4);
    EXPECT_FALSE(OverAt(kv_self::intro_visible, 2)[0].truth());
    EXPECT_EQ(Text(OverAt(kv_self::intro_visible, 2)[1]), "");
    Run(kiv_Script_script_mystery_ext, {0, "school", "zero", "zero", 9, 9});
    EXPECT_EQ(OverAt(kv_self::mystery_array, 0).real(), 2);
    EXPECT_EQ(Text(OverAt(kv_self::quest_flavora, 2)), "first");
    // The custom stage: one text, both pictures 0.
    Run(kiv_Script_script_mystery_custom, {10, "ending", "last"});
    EXPECT_EQ(OverAt(kv_self::mystery_array, 10).real(), 99);
    EXPECT_EQ(Text(OverAt(kv_self::quest_flavora, 9)), "last");
    EXPECT_EQ(OverAt(kv_self::s_back, 9).real(), 0);
    EXPECT_EQ(OverAt(kv_self::s_book, 9).real(), 0);
    // The tutorial's book: the special place, the closing stage's own values.
    Run(kiv_Script_scenario_16_tutorial, {});
    EXPECT_EQ(OverAt(kv_self::mystery_array, 1).real(), 1);
    EXPECT_EQ(OverAt(kv_self::mystery_array, 4).real(), 10);
    EXPECT_EQ(Text(OverAt(kv_self::mystery_array, 8)), "end");
    EXPECT_EQ(Text(OverAt(kv_self::quest_flavorb, 7)), "");
    EXPECT_EQ(OverAt(kv_self::s_book, 7).real(), 3);
    EXPECT_EQ(OverAt(kv_self::s_back, 2).real(), 14);
    EXPECT_EQ(Text(OverAt(kv_self::quest_flavorb, 1)), "Let's check out for\r\n\tany clues there.");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Mystery, ASideQuestsTypeDecidesWhatItsDeclarationResets) {
    struct Case { const char* type; kiv::Value place; double location; bool resets; };
    const Case cases[] = {
        {"investigate", "forest", 5, true}, {"investigate", "manor", 3, true}, {"investigate", "", 3, true},
        {"spell", "discard", 0, true},      {"spell", "forest", 3, true},       {"gossip", "forest", 0, true},
        {"item", 0, 0, true},               {"study", 0, 0, true},              {"nothing", "forest", 3, false},
    };
    for (const Case& k : cases) {
        SetV(over_, kv_self::additonal_quest_location, 3);
        SetV(over_, kv_self::additional_quest_goal, 9);
        SetV(over_, kv_self::additional_quest_progress, 4);
        SetGlobal(kv_global::sidequest, 1);
        Run(kiv_Script_sidequest_init, {"Title", k.type, k.place, 2, "What to do."});
        EXPECT_EQ(Text(V(over_, kv_self::additional_quest_name)), "Title");
        EXPECT_EQ(Text(V(over_, kv_self::additional_quest_type)), k.type);
        EXPECT_EQ(Text(V(over_, kv_self::additional_quest_flavor)), "What to do.");
        EXPECT_EQ(V(over_, kv_self::additonal_quest_location).real(), k.location) << k.type << " " << Text(B("string", {k.place}));
        EXPECT_EQ(V(over_, kv_self::additional_quest_goal).real(), k.resets ? 2 : 9) << k.type;
        EXPECT_EQ(V(over_, kv_self::additional_quest_progress).real(), k.resets ? 0 : 4) << k.type;
        EXPECT_EQ(Global(kv_global::sidequest).real(), k.resets ? 0 : 1) << k.type;
    }
}

TEST_F(Mystery, TheSideQuestRewardIsGrantedOncePerRewardDeclared) {
    QVObjectBase* map = Make(kv_object::o_event, 0, 0);
    builtin_recorder::Record("audio_play_sound");
    struct Case { const char* message; const char* type; double prize, progress, sanity; bool granted; };
    const Case cases[] = {
        {"Done!", "reason", 2, 2, 12, true}, {"Done!", "reason", -1, 3, 9, true}, {"", "reason", 0, 2, 10, true},
        {"Done!", "nothing", 0, 2, 10, true}, {"Done!", "shoes", 0, 2, 10, true}, {"Done!", "reason", 2, 1, 10, false},
    };
    for (const Case& k : cases) {
        SetGlobal(kv_global::sanity, 10);
        B("instance_destroy", {kv_object::o_combat_message});
        SetV(map, kv_self::bbb, -4);
        Run(kiv_Script_sidequest_init, {"Title", "gossip", "", 2, "x"});
        Run(kiv_Script_sidequest_reward, {k.message, k.type, k.prize});
        SetV(over_, kv_self::additional_quest_progress, k.progress);
        builtin_recorder::Calls().clear();
        for (int check = 0; check < 2; ++check) Run(kiv_Script_sidequest_check, {}, map);
        EXPECT_EQ(CountStarting("audio_play_sound 34"), k.granted ? 1 : 0) << k.type << " " << k.progress;
        EXPECT_EQ(Global(kv_global::sidequest).real(), k.granted ? 1 : 0);
        EXPECT_EQ(Global(kv_global::sidequest_completed).real(), k.granted ? 1 : 0);
        EXPECT_EQ(Global(kv_global::sanity).real(), k.sanity) << k.type << " " << k.prize;
        bool popup = k.granted && std::string(k.message) != "";
        EXPECT_EQ(Count(kv_object::o_combat_message), popup ? 1 : 0) << k.message;
        if (popup) {
            EXPECT_EQ(Text(V(Instance_FindById(V(map, kv_self::bbb).int32()), kv_self::my_text)), k.message);
        } else {
            EXPECT_EQ(V(map, kv_self::bbb).real(), -4);
        }
    }
    // An undefined goal grants nothing; a new reward may be granted again.
    SetV(over_, kv_self::additional_quest_goal, kiv::Value());
    Run(kiv_Script_sidequest_reward, {"", "nothing", 0});
    Run(kiv_Script_sidequest_check, {}, map);
    EXPECT_EQ(Global(kv_global::sidequest_completed).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// "quest02" draws one column for each of the grid's three rows, in row order.
TEST_F(Mystery, TheForestPrizeSearchesOneDrawnCellOfEachRow) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 4; ++c) kiv::Var(g_GlobalObject, kv_global::mystery_map.id).set(r, c, true);
        kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(0, 10);
        Run(kiv_Script_sidequest_reward, {"", "quest02", 0});
        SetV(over_, kv_self::additional_quest_goal, 1);
        SetV(over_, kv_self::additional_quest_progress, 1);
        Random_SetSeed(seed);
        Run(kiv_Script_sidequest_check, {}, Make(kv_object::o_event, 0, 0));
        Random_SetSeed(seed);
        for (int r = 1; r <= 3; ++r) {
            int drawn = B("choose", {1, 2, 3, 4}).int32();
            for (int c = 1; c <= 4; ++c)
                EXPECT_EQ(Global(kv_global::mystery_map)[r][c].truth(), c != drawn) << seed << " " << r << " " << c;
        }
        EXPECT_EQ(GlobalAt(kv_global::mystery_trigger, 0).real(), 7);
    }
    EXPECT_TRUE(HasLine("quest02 map updated"));
}

// The completion on a closing object of a hand-made run.
class Completion : public Mystery {
protected:
    void SetUp() override {
        Mystery::SetUp();
        AsInPlay();
        SetGlobals({{&kv_global::difficulty, 1.0}, {&kv_global::backstory, 0.0}, {&kv_global::char_portrait, 1.0},
                    {&kv_global::mystery_rested, 1.0}, {&kv_global::mystery_end_choice, 0.0}, {&kv_global::time_day, 3.0},
                    {&kv_global::experience, 40.0}, {&kv_global::funds, 5.0}});
    }
    QVObjectBase* Solve() {
        QVObjectBase* end = Make(kv_object::o_event, 0, 0);
        Run(kiv_Script_endmystery_init, {"zovar", 2}, end);
        return end;
    }
    double Doom() { return Global(kv_global::doom).real(); }
};

TEST_F(Completion, TheDifficultyLabelsTheSummaryAndRefundsDoom) {
    struct Case { double difficulty; int row; double doom; };
    for (const Case& k : {Case{0, 143, -4}, Case{1, 144, -3}, Case{2, 145, -2}, Case{3, 146, 0}, Case{4, 147, -5}, Case{7, 0, 0}}) {
        SetGlobal(kv_global::difficulty, k.difficulty);
        SetGlobal(kv_global::doom, 20);
        QVObjectBase* end = Solve();
        EXPECT_EQ(Text(V(end, kv_self::diff)), k.row ? Row(k.row, kv_global::LOC_ui) : "") << k.difficulty;
        EXPECT_EQ(Doom(), 20 + k.doom) << k.difficulty;
    }
    QVObjectBase* end = Solve();
    EXPECT_EQ(Global(kv_global::time_day).real(), 3 + 7);
    EXPECT_TRUE(Global(kv_global::mystery_completed).truth());
    EXPECT_EQ(V(end, kv_self::temp_exp).real(), 30);
    EXPECT_EQ(Text(V(end, kv_self::card_pack)), "zovar");
    EXPECT_EQ(V(end, kv_self::can_i_click).real(), 60);
    EXPECT_EQ(Text(V(end, kv_self::aa_time)), Row(150, kv_global::LOC_ui));
    EXPECT_EQ(Text(V(end, kv_self::aa_rested)), "");
}

TEST_F(Completion, BackgroundSevenWantsTheEndingItsClosingObjectExempts) {
    SetGlobal(kv_global::backstory, 7);
    SetGlobal(kv_global::difficulty, 3);
    struct Case { int32_t closing; double choice; bool penalty; };
    const Case cases[] = {
        {kv_object::q002_forest_END, 2, false}, {kv_object::q002_forest_END, 0, true},
        {kv_object::q004_coma_END, 1, false},   {kv_object::q004_coma_END, 2, true},
        {-1, 0, false},                         {-1, 1, true},
    };
    for (const Case& k : cases) {
        B("instance_destroy", {kv_object::q002_forest_END});
        B("instance_destroy", {kv_object::q004_coma_END});
        if (k.closing >= 0) Make(k.closing, 0, 0);
        SetGlobal(kv_global::mystery_end_choice, k.choice);
        SetGlobal(kv_global::doom, 20);
        Solve();
        EXPECT_EQ(Doom(), k.penalty ? 26 : 20) << k.closing << " " << k.choice;
    }
}

TEST_F(Completion, FaithCountsForTheOneCharacterAndRisesByThree) {
    SetGlobal(kv_global::char_portrait, 154);
    struct Case { double faith, experience; bool restores; };
    for (const Case& k : {Case{-6, 30, false}, Case{-5, 35, false}, Case{0, 40, false}, Case{5, 50, false}, Case{6, 60, true}}) {
        SetGlobal(kv_global::ruza_faith, k.faith);
        SetGlobal(kv_global::experience, 40);
        SetGlobal(kv_global::sanity, 5);
        Solve();
        EXPECT_EQ(Global(kv_global::experience).real(), k.experience) << k.faith;
        EXPECT_EQ(Global(kv_global::ruza_faith).real(), k.faith + 3);
        EXPECT_EQ(Global(kv_global::sanity).real() > 5, k.restores) << k.faith;
    }
}

// Strength in numbers: the reason lost below three allies, its line only
// below two.
TEST_F(Completion, StrengthInNumbersCostsReasonWithFewAllies) {
    SetGlobal(kv_global::status_strengthinnumbers, 1);
    struct Case { double allies, sanity; bool line; };
    for (const Case& k : {Case{1, 8, true}, Case{2, 8, false}, Case{3, 10, false}}) {
        SetGlobal(kv_global::allies, k.allies);
        SetGlobal(kv_global::sanity, 10);
        QVObjectBase* end = Solve();
        EXPECT_EQ(Global(kv_global::sanity).real(), k.sanity) << k.allies;
        std::string line = Text(V(end, kv_self::aa_zizavaeffect));
        EXPECT_EQ(line.empty(), !k.line) << k.allies;
        if (k.line) {
            EXPECT_NE(line.find("]: -2 " + Row(152, kv_global::LOC_ui)), std::string::npos) << line;
        }
    }
}

// Every optional line of the summary opens a line of its own, so
// with all of them earned none runs on at the end of the line before it
// (a reporter ally's line after the strength in numbers' reason read as
// "-2 REASONHiroyuki files his story...").
TEST_F(Completion, EverySummaryLineStartsOnALineOfItsOwn) {
    SetGlobals({&kv_global::upgrade_ammostash, &kv_global::upgrade_hauntingdreams, &kv_global::upgrade_freshmeat,
                &kv_global::upgrade_daddysgirl, &kv_global::upgrade_contract, &kv_global::upgrade_ghostconnection,
                &kv_global::status_holes, &kv_global::sidequest, &kv_global::upgrade_doomeffigy, &kv_global::ally_eimi,
                &kv_global::ally_hiroyuki, &kv_global::ally_reiko, &kv_global::status_strengthinnumbers,
                &kv_global::status_survivorsguilt, &kv_global::status_insomnia},
               1);
    SetGlobal(kv_global::mystery_rested, 0);
    SetGlobal(kv_global::allies, 1);
    QVObjectBase* end = Solve();
    const VariableRef* const lines[] = {
        &kv_self::aa_side,         &kv_self::aa_rested,       &kv_self::aa_time,        &kv_self::aa_zizavaeffect,
        &kv_self::hole,            &kv_self::temp_ghostconnection, &kv_self::zizava_contract, &kv_self::temp_ammostash,
        &kv_self::temp_daddysgirl, &kv_self::temp_hauntingdreams, &kv_self::temp_freshmeat, &kv_self::temp_survivorsguilt,
        &kv_self::temp_insomnia,   &kv_self::aa_eimi,         &kv_self::aa_hiroyuki,    &kv_self::aa_effi,
        &kv_self::aa_reiko,
    };
    for (const VariableRef* line : lines) {
        std::string text = Text(V(end, *line));
        EXPECT_GT(text.size(), 1u) << line->name << ": the line is not earned";
        // A line break is "#" in a built text and "\r\n" in a row of the grids.
        EXPECT_TRUE(text.rfind("#", 0) == 0 || text.rfind("\r\n", 0) == 0) << line->name << ": " << text;
    }
}

// Old god 10's toll sums its five criteria over the values the completion
// left (the contract's funds among them), then is logged in either order.
TEST_F(Completion, OldGodTensTollIsTakenLastAndLoggedInEachLanguage) {
    SetGlobal(kv_global::chosen_god, 10);
    SetGlobal(kv_global::difficulty, 3);
    SetGlobal(kv_global::upgrade_contract, 1);
    SetGlobal(kv_global::allies, 2);
    SetGlobal(kv_global::items, 3);
    SetGlobal(kv_global::active_curses, 4);
    for (int i = 0; i < 5; ++i) kiv::Var(g_GlobalObject, kv_global::zal_active.id).set(i, std::vector<double>{1, 0, 2, 6, 9}[i]);
    SetGlobal(kv_global::doom, 20);
    Solve();
    // 2 x 7 funds (5 and the contract's 2), 2 x 2 allies, 2 x 3 items, 4 curses.
    EXPECT_EQ(Doom(), 20 + 14 + 4 + 6 + 4);
    std::string a = Row(93, kv_global::LOC_ichi), b = Row(94, kv_global::LOC_ichi);
    for (double language : {0.0, 1.0}) {
        for (int i = 0; i < 5; ++i) kiv::Var(g_GlobalObject, kv_global::zal_active.id).set(i, 9);
        SetGlobal(kv_global::language, language);
        B("instance_destroy", {kv_object::o_popup});
        SetGlobal(kv_global::doom, 20);
        Solve();
        EXPECT_EQ(Doom(), 20);
        std::string want = language == 1 ? a + " (" + b + " +0%)" : a + " (+0% " + b + ")";
        bool found = false;
        for (int i = 0; i < Count(kv_object::o_popup); ++i)
            found |= Text(V(Instance_FindById(B("instance_find", {kv_object::o_popup, i}).int32()), kv_self::my_text)) == want;
        EXPECT_TRUE(found) << want;
    }
}

// The endless mode's quest object: mystery 99, two intro pages of picture
// 24, eight stages from no place, the investigation music.
TEST_F(Mystery, TheEndlessMysteryStartsWithTwoIntroPages) {
    QVObjectBase* quest = Make(kv_object::o_quest_xxx_endless, 0, 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(V(quest, kv_self::numer).real(), 99);
    EXPECT_EQ(Text(V(quest, kv_self::quest_name)), Row(862, kv_global::LOC_mys));
    EXPECT_EQ(Text(V(quest, kv_self::quest_flavor)[1]), Row(864, kv_global::LOC_mys));
    EXPECT_EQ(V(quest, kv_self::maxpart).real(), 1);
    for (int p = 0; p <= 1; ++p) EXPECT_EQ(V(quest, kv_self::quest_image)[p].real(), 24);
    EXPECT_EQ(V(over_, kv_self::event_teraz).real(), 0);
    EXPECT_EQ(V(over_, kv_self::event_max).real(), 8);
    EXPECT_EQ(Global(kv_global::music_mystery).real(), 7);
    EXPECT_EQ(Global(kv_global::music_combat).real(), 8);
}

// The closing card's button: the left button strictly inside its box.
TEST_F(Mystery, TheClosingCardsButtonTakesOnlyPressesStrictlyInside) {
    struct Case { int x, y; bool leaves; };
    for (const Case& k : {Case{400, 255, true}, Case{375, 255, false}, Case{504, 255, false}, Case{400, 247, false}, Case{400, 262, false}}) {
        QVObjectBase* card = Make(kv_object::o_quest_end, 0, 0);
        SetV(card, kv_self::sprite_index, 113);
        for (const VariableRef* zero : {&kv_self::sinus, &kv_self::freq, &kv_self::amp_mix}) SetV(card, *zero, 0);
        SetV(card, kv_self::hh, 0);
        SetV(card, kv_self::death, 0);
        SetV(card, kv_self::alfa, 1);
        SetV(card, kv_self::quest_image, 0);
        SetV(card, kv_self::quest_name, "T");
        SetV(card, kv_self::quest_flavor, "F");
        SetV(card, kv_self::location, kv_object::tentacle_up);
        int tentacles = Count(kv_object::tentacle_up);
        Mouse(k.x, k.y, true);
        kiv_Object_o_quest_end_Draw_0(card, card);
        Mouse(k.x, k.y, false);
        EXPECT_EQ(V(card, kv_self::death).real(), k.leaves ? 1 : 0) << k.x << "," << k.y;
        EXPECT_EQ(Count(kv_object::tentacle_up), tentacles + (k.leaves ? 1 : 0));
        // Left, it fades by a tenth a step and goes in the step it drops below 0.1.
        if (k.leaves) {
            int steps = 0;
            double id = V(card, kv_self::id).real();
            while (B("instance_exists", {id}).truth() && steps < 20) {
                ++steps;
                RunFrames(1);
            }
            EXPECT_EQ(steps, 10);
        }
        B("instance_destroy", {kv_object::o_quest_end});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The ending card's second option is drawn and taken only on a back with
// two options (frame 4).
TEST_F(Mystery, TheEndingCardOffersTheSecondOptionOnlyOnBackFour) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    SetGlobal(kv_global::mystery_end_choice, 0);
    for (double back : {4.0, 5.0}) {
        QVObjectBase* card = Make(kv_object::o_quest_xxx_ending, 0, 0);
        Run(kiv_Script_endcard_init, {"zovar"}, card);
        kiv::Var(card, kv_self::quest_back.id).set(0, back);
        kiv::Var(card, kv_self::quest_image.id).set(0, 1);
        kiv::Var(card, kv_self::quest_name.id).set(0, "T");
        kiv::Var(card, kv_self::quest_flavor.id).set(0, "F");
        kiv::Var(card, kv_self::quest_button.id).set(0, 1, "ONE");
        kiv::Var(card, kv_self::quest_button.id).set(0, 2, "TWO");
        SetV(card, kv_self::thing_pressed, "");
        Mouse(440, 260, true);
        Run(kiv_Script_endcard_draw, {}, card);
        Mouse(440, 260, false);
        EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), back == 4 ? "option2" : "") << back;
        SetV(card, kv_self::thing_pressed, "");
        Mouse(300, 260, true);
        Run(kiv_Script_endcard_draw, {}, card);
        Mouse(300, 260, false);
        EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "option1") << back;
        B("instance_destroy", {V(card, kv_self::id)});
    }
    EXPECT_EQ(Count(kv_object::o_card_map), 0);
    // A card in a mystery's middle leaves the map and halves the music.
    for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);  // the run's set-up deals it
    SetGlobal(kv_global::target_platform, 0);
    SetGlobal(kv_global::mystery_tip, false);
    SetGlobal(kv_global::ygothaeg_gaze, 0);
    SetGlobal(kv_global::cusMys_active, false);
    SetGlobal(kv_global::mystery_numer, 0);
    SetGlobal(kv_global::location, 0);
    SetV(over_, kv_self::event_teraz, 0);
    SetV(over_, kv_self::event_max, 8);
    for (const VariableRef* pages : {&kv_self::s_back, &kv_self::s_book}) kiv::Var(over_, pages->id).set(0, 0);
    SetGlobal(kv_global::music_mystery, 9);
    Make(kv_object::o_card_map, 0, 0);
    SetGlobal(kv_global::music_combat, 10);
    builtin_recorder::Record("audio_sound_gain");
    QVObjectBase* mid = Make(kv_object::o_quest_xxx_ending, 0, 0);
    builtin_recorder::Calls().clear();
    Run(kiv_Script_midend_init, {"MIDDLE", "zovar", 19}, mid);
    EXPECT_EQ(Count(kv_object::o_card_map), 1);
    EXPECT_EQ(V(mid, kv_self::quest_image).real(), 19);
    EXPECT_EQ(Text(V(mid, kv_self::quest_name)), "MIDDLE");
    EXPECT_EQ(V(mid, kv_self::teraz).real(), 0);
    EXPECT_TRUE(Called("audio_sound_gain 9 0.38 0") || Called("audio_sound_gain 9 0.375 0"));
    EXPECT_TRUE(Called("audio_sound_gain 10 0 0"));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Custom mysteries from one row of the table the mod loader fills.
class CustomMystery : public Mystery {
protected:
    void SetUp() override {
        Mystery::SetUp();
        AsInPlay();
        row_.assign(102, kiv::Value(Str("")));
        row_[0] = "THE MOD'S MYSTERY";
        for (int k = 1; k <= 10; ++k) {
            row_[3 * k + 8] = "school";
            row_[3 * k + 9] = "stage text";
        }
        row_[7] = "Intro one.";
        row_[9] = "Intro three.";
        row_[50] = "forest";
        SetGlobal(kv_global::cusMys_active, true);
        SetGlobal(kv_global::cusMys_id, 1);
        SetGlobal(kv_global::music_mystery, 2);
        SetGlobal(kv_global::music_combat, 4);
    }
    QVObjectBase* Start() {
        for (int c = 0; c < (int)row_.size(); ++c) kiv::Var(g_GlobalObject, kv_global::custom_mystery.id).set(1, c, row_[c]);
        return Make(kv_object::o_quest_xxx_custom, 0, 0);
    }
    std::vector<kiv::Value> row_;
};

TEST_F(CustomMystery, TheMusicIsAThemePairTwoPlainFilesOrTheDefaultPair) {
    // The folder the music files come from, with one file in it.
    std::string folder = KV_BUILD_DIR "/";
    std::filesystem::create_directories(folder + "mystery");
    std::ofstream(folder + "mystery/school") << "not really music";
    std::ofstream(folder + "mystery/forest") << "not really music";
    struct Case { const char* exploration; const char* combat; double sound, combatSound; bool streamed; };
    const Case cases[] = {
        {"forest", "forest", 13, 14, false}, {"theme", "theme", 21, 20, false}, {"forest", "school", 0, 0, true},
        {"forest", "", 9, 10, false},        {"", "", 9, 10, false},            {"forest", "missing", 9, 10, false},
        {"../x", "forest", 9, 10, false},     {"forest", "a/b", 9, 10, false},  {"forest", "a\\b", 9, 10, false},
    };
    for (const Case& k : cases) {
        row_[67] = k.exploration;
        row_[68] = k.combat;
        Start();
        double music = Global(kv_global::music_mystery).real(), combat = Global(kv_global::music_combat).real();
        if (k.streamed) {
            EXPECT_GE(music, 0);
            EXPECT_GE(combat, 0);
            EXPECT_NE(music, combat);
            EXPECT_FALSE(music >= 0 && music < 100) << "a stream, not a sound of the data file";
        } else {
            EXPECT_EQ(music, k.sound) << k.exploration << "/" << k.combat;
            EXPECT_EQ(combat, k.combatSound) << k.exploration << "/" << k.combat;
        }
    }
    // Streams of an earlier custom mystery are released when the next
    // soundtrack starts.
    row_[67] = "forest";
    row_[68] = "school";
    Start();
    double music = Global(kv_global::music_mystery).real(), combat = Global(kv_global::music_combat).real();
    builtin_recorder::Record("audio_destroy_stream");
    Run(kiv_Script_mystery_soundtrack, {9, 10});
    EXPECT_EQ(builtin_recorder::CountStarting("audio_destroy_stream " + std::to_string((int)music)), 1);
    EXPECT_EQ(builtin_recorder::CountStarting("audio_destroy_stream " + std::to_string((int)combat)), 1);
    Run(kiv_Script_mystery_soundtrack, {9, 10});
    EXPECT_EQ(builtin_recorder::CountStarting("audio_destroy_stream"), 2) << "each stream once";
    EXPECT_TRUE(HasLine("Custom mystery music refused (not a plain file name): ../x"));
    EXPECT_TRUE(HasLine("Custom mystery music cannot be streamed: mystery/missing"));
    std::filesystem::remove_all(folder + "mystery");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(CustomMystery, TheStageCountStopsBeforeTheFirstEmptyStageFromTheSecond) {
    struct Case { std::vector<int> empty; bool location; double count; };
    const Case cases[] = {{{}, false, 9}, {{10}, false, 9}, {{2}, false, 1}, {{7, 8, 9, 10}, true, 6}, {{1}, true, 9}};
    for (const Case& k : cases) {
        for (int s = 1; s <= 10; ++s) {
            row_[3 * s + 8] = "school";
            row_[3 * s + 9] = "stage text";
        }
        for (int s : k.empty) row_[3 * s + (k.location ? 8 : 9)] = "";
        Start();
        EXPECT_EQ(V(over_, kv_self::event_max).real(), k.count) << k.empty.front();
    }
    EXPECT_EQ(Text(OverAt(kv_self::mystery_array, 1)), "");
    EXPECT_EQ(OverAt(kv_self::mystery_array, 2).real(), 2);
}

TEST_F(CustomMystery, TheStartFillsTheIntroTheSolutionAndTheStartingStatusCards) {
    row_[92] = "start";
    row_[98] = "start";
    QVObjectBase* quest = Start();
    EXPECT_EQ(V(quest, kv_self::maxpart).real(), 2);
    EXPECT_EQ(Text(V(quest, kv_self::quest_flavor)[2]), "Intro three.");
    EXPECT_EQ(V(quest, kv_self::quest_image)[0].real(), 95);
    EXPECT_EQ(V(quest, kv_self::numer).real(), 0);
    EXPECT_EQ(Text(V(quest, kv_self::card_pack)), "mod");
    EXPECT_EQ(Text(Global(kv_global::mystery_name)), "THE MOD'S MYSTERY");
    EXPECT_EQ(Text(Global(kv_global::gossip_mystery)), "");
    EXPECT_EQ(Text(V(over_, kv_self::quest_solution_place)), "forest");
    EXPECT_EQ(V(over_, kv_self::quest_solution_card).real(), kv_object::o_quest_xxx_ending);
    auto names = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < Count(kv_object::o_status_small); ++i)
            out.push_back(Text(V(Instance_FindById(B("instance_find", {kv_object::o_status_small, i}).int32()), kv_self::spell_name)));
        return out;
    };
    std::vector<std::string> at = names();
    EXPECT_EQ(std::count(at.begin(), at.end(), "CARD_AAA"), 1);
    EXPECT_EQ(std::count(at.begin(), at.end(), "CARD_BBB"), 1);
    EXPECT_EQ(Text(V(Instance_FindById(V(quest, kv_self::a).int32()), kv_self::spell_name)), "CARD_BBB");

    // Solved: the closing object ends the mystery and takes both cards away.
    row_[6] = 77;
    row_[59] = "General ending.";
    row_[100] = "Ending b.";
    Start();
    B("instance_destroy", {kv_object::o_quest_xxx_custom});
    RunFrames(1);
    QVObjectBase* end = Make(kv_object::o_quest_xxx_END, 0, 0);
    RunFrames(1);
    std::vector<std::string> after = names();
    EXPECT_EQ(std::count(after.begin(), after.end(), "CARD_AAA"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "CARD_BBB"), 0);
    EXPECT_FALSE(Global(kv_global::cusMys_active).truth());
    EXPECT_TRUE(V(end, kv_self::custom).truth());
    EXPECT_EQ(V(end, kv_self::my_artt).real(), 77);
    EXPECT_EQ(Text(V(end, kv_self::flavor)[0][0]), "General ending.");
    EXPECT_EQ(Text(V(end, kv_self::flavor)[1][0]), "Ending b.");
    EXPECT_EQ(V(end, kv_self::flavormax)[3].real(), 0);
}

// The custom closing object stands on the shared closing card: it shows the
// mod's picture and the chosen ending's text over the summary, and "end"
// books the mystery.
TEST_F(CustomMystery, TheClosingObjectShowsTheModsPictureAndEndsTheMysteryOnTheSharedCard) {
    row_[6] = 77;
    row_[100] = "Ending b.";
    Start();
    B("instance_destroy", {kv_object::o_quest_xxx_custom});
    RunFrames(1);
    SetGlobal(kv_global::mystery_end_choice, 1);
    SetGlobal(kv_global::vekdemo, 0);
    SetGlobal(kv_global::chosen_mystery, 0);
    SetGlobal(kv_global::festival_b, "");
    kiv::Var(g_GlobalObject, kv_global::mystery_solved.id).set(0, 0);
    QVObjectBase* end = Make(kv_object::o_quest_xxx_END, 0, 0);
    RunFrames(3);
    builtin_recorder::Record("draw_sprite_ext");
    builtin_recorder::Record("draw_text_ext");
    builtin_recorder::Calls().clear();
    kiv_Object_q010_END_Draw_0(end, end);
    EXPECT_EQ(CountStarting("draw_sprite_ext 77 0 286 10 "), 1);
    EXPECT_EQ(CountStarting("draw_sprite_ext 95 "), 0);
    EXPECT_EQ(CountStarting("draw_text_ext 144 151 Ending b."), 1);
    SetV(end, kv_self::thing_pressed, "end");
    kiv_Object_q010_END_Draw_0(end, end);
    EXPECT_EQ(Count(kv_object::o_quest_xxx_END), 0);
    EXPECT_EQ(GlobalAt(kv_global::mystery_solved, 0).real(), 1);
    EXPECT_EQ(Text(Global(kv_global::festival_b)), "");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The custom ending card: the chosen ending's picture, title and leading
// pages; a choice outside the three shows ending 0.
TEST_F(CustomMystery, TheEndingCardShowsTheChosenEndingsLeadingPages) {
    row_[44] = "a.png";
    row_[45] = 300;
    row_[58] = "ENDING A";
    row_[46] = "a0";
    row_[47] = "a1";
    row_[49] = "a3";
    row_[57] = "ENDING B";
    for (int c = 53; c <= 56; ++c) row_[c] = "b";
    row_[60] = "ENDING C";
    Start();
    struct Case { double choice; const char* title; double image, pages; };
    for (const Case& k : {Case{0, "ENDING A", 300, 1}, Case{1, "ENDING B", 98, 3}, Case{2, "ENDING C", 98, 0}, Case{7, "ENDING A", 300, 1}, Case{-1, "ENDING A", 300, 1}}) {
        SetGlobal(kv_global::mystery_end_choice, k.choice);
        QVObjectBase* card = Make(kv_object::o_quest_xxx_ending, 0, 0);
        EXPECT_EQ(Text(V(card, kv_self::quest_name)[3]), k.title) << k.choice;
        EXPECT_EQ(V(card, kv_self::quest_image)[0].real(), k.image) << k.choice;
        EXPECT_EQ(V(card, kv_self::max_quest).real(), k.pages) << k.choice;
        EXPECT_EQ(Text(V(card, kv_self::quest_button)[0][1]), Row(12, kv_global::LOC_ui));
        B("instance_destroy", {V(card, kv_self::id)});
    }
    // Pages turn on each press; the last press hands over to the closing object.
    SetGlobal(kv_global::mystery_end_choice, 1);
    QVObjectBase* card = Make(kv_object::o_quest_xxx_ending, 0, 0);
    double id = V(card, kv_self::id).real();
    for (int press = 0; press < 4; ++press) {
        EXPECT_EQ(V(card, kv_self::teraz).real(), press);
        SetV(card, kv_self::thing_pressed, "option1");
        kiv_Object_o_quest_xxx_ending_Draw_0(card, card);
        RunFrames(1);
    }
    EXPECT_FALSE(B("instance_exists", {id}).truth());
    EXPECT_EQ(Count(kv_object::o_quest_xxx_END), 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
