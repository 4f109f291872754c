// The hospital mystery's floor map and corridor, the seaside cave and the
// mortuary, on the real game from a run state the test sets up: the floor
// map's stage texts, weather roll, package and buttons; the corridor by the
// case's progress; walks with the pointer through the frame loop from the
// floor map to both hospital endings and through the seaside cave to its
// closer; the mortuary's one or two ways. The fights are fixture enemy
// cards brought down by the test.
#include "BuiltinRecorder.h"
#include "MysteryRun.h"

void kiv_Object_q008_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q008_map_KeyPress_68(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q008_hospitalcorridor_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q013_cave_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q013_cave_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q014_mortuary_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q014_mortuary_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_action_treatment_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

using builtin_recorder::Calls;
using builtin_recorder::CountStarting;

class HospitalMystery8 : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        town_ = BeginATownMysteryNight({{&kv_global::chosen_mystery, 3.0}, {&kv_global::music_mystery, 6.0},
                                        {&kv_global::mystery_timer, 0.0}, {&kv_global::item_curiouspackage, 0.0},
                                        {&kv_global::sidequest_completed, 0.0}, {&kv_global::challenge, 0.0},
                                        {&kv_global::seedcode, 0.0}});
        ASSERT_NE(town_, nullptr);
        overload_ = Overload();
        SetGlobal(kv_global::mystery_location, "mystery 08");
        SetGlobal(kv_global::mystery_trigger, ArrayOf({1, "mystery08", 0, false, 0, 0, 0}));
        Mouse(0, 0, false);
        errors().clear();
    }
    // mystery08[k]: the array's entry once its table fills it, the grid row it copies before.
    static std::string M08(int k) {
        kiv::Value texts = V(FirstInstance(kv_object::_transl), kv_self::mystery08);
        if (B("is_array", {texts}).truth() && B("array_length", {texts}).real() > k && texts[k].isString()) return Text(texts[k]);
        return Row(287 + k, kv_global::LOC_mys);
    }
    static double Weather() { return V(FirstInstance(kv_object::mac_town), kv_self::weather).real(); }
    // The town plan's rest (row 0) and shop (row 1) actions.
    static void Plan(double rest, double shop) {
        kiv::Var(g_GlobalObject, kv_global::townaction.id).set(0, 0, rest);
        kiv::Var(g_GlobalObject, kv_global::townaction.id).set(1, 0, shop);
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& l : lines) out += l + "\n";
        return out;
    }
    // The pointer pressed at (x, y) in a frame of the screen's draw, then gone.
    static void Tap(int32_t screen, void (*draw)(QVObjectBase*, QVObjectBase*), int x, int y) {
        QVObjectBase* o = FirstInstance(screen);
        ASSERT_NE(o, nullptr);
        Mouse(x, y, true);
        draw(o, o);
        Mouse(300, 120, false);
    }
    // A fight brought down: the ending its scene chose, the enemy's health gone.
    static void Defeat(int32_t enemy) {
        QVObjectBase* fight = FirstInstance(enemy);
        ASSERT_NE(fight, nullptr);
        kiv::Var(fight, kv_self::enemy_health.id) = 0;
        B("instance_destroy", {enemy});
    }
    QVObjectBase* overload_ = nullptr;
    QVObjectBase* town_ = nullptr;
};

// The stage's header, sub-header and text, fixed at Create; outside the six
// stages the default text under empty headers; stage 6 always storms.
TEST_F(HospitalMystery8, EachStageSetsItsTexts) {
    struct Case {
        int stage, header, low, text;  // mystery08 entries; -1 an empty text
    };
    const Case cases[] = {{1, 12, 18, 24}, {2, 13, 19, 11}, {3, 14, 20, 25}, {4, 15, 21, 11},
                          {5, 16, 22, 11}, {6, 17, 23, 26}, {0, -1, -1, 11}, {7, -1, -1, 11}};
    SetGlobal(kv_global::item_curiouspackage, 1);  // no package to give at stage 3
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        SetTrigger(0, c.stage);
        QVObjectBase* map = Make(kv_object::q008_map, 0, 0);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(Text(V(map, kv_self::my_header)), c.header < 0 ? "" : M08(c.header));
        EXPECT_EQ(Text(V(map, kv_self::low_head)), c.low < 0 ? "" : M08(c.low));
        EXPECT_EQ(Text(V(map, kv_self::my_text)), M08(c.text));
        EXPECT_NE(M08(c.text), "");
        EXPECT_EQ(V(map, kv_self::tab).real(), 0);
        if (c.stage == 6) {
            EXPECT_EQ(Weather(), 4);
        }
        // The texts stay as they were when the stage moves on.
        SetTrigger(0, c.stage + 1);
        kiv_Object_q008_map_Draw_0(map, map);
        EXPECT_EQ(Text(V(map, kv_self::my_text)), M08(c.text));
        B("instance_destroy", {kv_object::q008_map});
    }
    EXPECT_TRUE(Errors().empty()) << Joined(Errors());
}

// Every opening draws the weather once, from the five skies; the roll
// stands except at stage 6.
TEST_F(HospitalMystery8, EveryOpeningRollsTheWeather) {
    builtin_recorder::Calls().clear();
    builtin_recorder::Record("choose");
    builtin_recorder::Answer("choose", {3}, true);  // the fourth sky: 4
    SetTrigger(0, 2);
    Make(kv_object::q008_map, 0, 0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"choose 0 1 2 4 6"});
    EXPECT_EQ(Weather(), 4);
    B("instance_destroy", {kv_object::q008_map});
    builtin_recorder::Answer("choose", {4}, true);
    Make(kv_object::q008_map, 0, 0);
    EXPECT_EQ(Weather(), 6);
    B("instance_destroy", {kv_object::q008_map});
    builtin_recorder::Answer("choose", {1}, true);
    SetTrigger(0, 6);
    Make(kv_object::q008_map, 0, 0);
    EXPECT_EQ(CountStarting("choose"), 3);
    EXPECT_EQ(Weather(), 4) << "stage 6 storms whatever the roll";
}

// At stage 3 the package comes once, to a player who holds none, and the
// next visit goes straight into the hospital.
TEST_F(HospitalMystery8, StageThreeGivesThePackageOnce) {
    SetTrigger(0, 3);
    const int32_t packages = Count(kv_object::o_item_small);
    Make(kv_object::q008_map, 0, 0);
    EXPECT_EQ(Count(kv_object::o_item_small), packages + 1);
    EXPECT_TRUE(Global(kv_global::mystery_trigger)[3].truth());
    B("instance_destroy", {kv_object::q008_map});
    // Opened again before the hospital clears the flag: nothing more.
    SetGlobal(kv_global::item_curiouspackage, 0);
    Make(kv_object::q008_map, 0, 0);
    EXPECT_EQ(Count(kv_object::o_item_small), packages + 1);
    B("instance_destroy", {kv_object::q008_map});
    // A player who holds one is given none, and the flag keeps its value.
    SetGlobal(kv_global::item_curiouspackage, 1);
    SetTrigger(3, false);
    Make(kv_object::q008_map, 0, 0);
    EXPECT_EQ(Count(kv_object::o_item_small), packages + 1);
    EXPECT_FALSE(Global(kv_global::mystery_trigger)[3].truth());
    EXPECT_TRUE(Errors().empty()) << Joined(Errors());
}

// The help line under the pointer says what each offered button does; a
// button not offered is a blank square that says nothing.
TEST_F(HospitalMystery8, TheButtonsOfferedAndTheirHelp) {
    struct Case {
        int stage, timer;
        bool dog;
        double rest_plan, shop_plan;
        int x;
        std::string help;
    };
    const std::string enter = Row(117, kv_global::LOC_dec), shop = Row(118, kv_global::LOC_dec),
                      rest = Row(119, kv_global::LOC_dec), storage = Tr(kv_self::evt_storage, 0),
                      corridor = Tr(kv_self::trnsl_add_treatment, 5);
    const Case cases[] = {
        {1, 0, false, 1, 1, 340, enter}, {1, 0, false, 1, 1, 392, storage}, {1, 0, false, 1, 1, 418, shop},
        {1, 0, false, 1, 1, 444, rest},  {3, 0, false, 1, 1, 444, ""},      {1, 0, true, 1, 1, 418, ""},
        {1, 0, false, 1, 0, 418, ""},    {1, 0, false, 0, 1, 444, ""},      {1, 0, false, 1, 1, 366, ""},
        {1, 1, false, 1, 1, 366, corridor}, {1, 7, false, 1, 1, 366, corridor}, {1, 8, false, 1, 1, 366, ""},
        {1, 0, false, 1, 1, 300, ""},
    };
    SetGlobal(kv_global::item_curiouspackage, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + " " + std::to_string(c.timer) + " " + std::to_string(c.x));
        SetTrigger(0, c.stage);
        SetGlobal(kv_global::mystery_timer, c.timer);
        SetGlobal(kv_global::townstatus_dog, c.dog);
        Plan(c.rest_plan, c.shop_plan);
        QVObjectBase* map = Make(kv_object::q008_map, 0, 0);
        Mouse(c.x, 274, false);
        kiv_Object_q008_map_Draw_0(map, map);
        EXPECT_EQ(Text(V(map, kv_self::shown)), c.help);
        B("instance_destroy", {kv_object::q008_map});
    }
    EXPECT_FALSE(enter.empty() || shop.empty() || rest.empty() || corridor.empty());
    EXPECT_TRUE(Errors().empty()) << Joined(Errors());
}

// Each press and where it leads; one press acts in a frame; the bag shows
// the storage box at once with the music lowered, and back raises it.
TEST_F(HospitalMystery8, EachPressLeadsOn) {
    struct Case {
        const char* name;
        int32_t opens;
        bool curtain;
    };
    // The rest screen opens behind curtains of its own.
    const Case cases[] = {{"enter", kv_object::card_action_treatment, true},
                          {"dog", kv_object::card_shop, true},
                          {"rest", kv_object::card_action_rest, false},
                          {"corridor", kv_object::q008_hospitalcorridor, true}};
    SetGlobal(kv_global::mystery_timer, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVObjectBase* map = Make(kv_object::q008_map, 0, 0);
        kiv::Var(overload_, kv_self::additonal.id) = 5;
        B("instance_destroy", {kv_object::o_curtain_big});
        Press(map, c.name, kiv_Object_q008_map_Draw_0);
        EXPECT_FALSE(Exists(map));
        EXPECT_EQ(Count(c.opens), 1);
        if (c.curtain) {
            EXPECT_GT(Count(kv_object::o_curtain_big), 0);
        }
        const bool resets = std::string(c.name) == "enter" || std::string(c.name) == "dog";
        EXPECT_EQ(V(overload_, kv_self::additonal).real(), resets ? 0 : 5);
        B("instance_destroy", {c.opens});
        // The shop stocks itself from a run's decks, which this fixture does not build.
        if (c.opens == kv_object::card_shop) errors().clear();
        EXPECT_TRUE(Errors().empty()) << Joined(Errors());
    }
    builtin_recorder::Calls().clear();
    builtin_recorder::Record("audio_sound_gain");
    QVObjectBase* map = Make(kv_object::q008_map, 0, 0);
    Press(map, "bag", kiv_Object_q008_map_Draw_0);
    EXPECT_TRUE(Exists(map));
    EXPECT_EQ(V(map, kv_self::tab).real(), 1);
    EXPECT_EQ(Count(kv_object::o_curtain_square), 1);
    Press(map, "back", kiv_Object_q008_map_Draw_0);
    EXPECT_EQ(V(map, kv_self::tab).real(), 0);
    const std::string track = "audio_sound_gain " + Text(Global(kv_global::music_mystery)) + " ";
    std::vector<std::string> music;
    for (const std::string& call : Calls())
        if (call.rfind(track, 0) == 0) music.push_back(call.substr(track.size()));
    EXPECT_EQ(music, (std::vector<std::string>{"0.45 0", "0.75 0"}));
    EXPECT_TRUE(Errors().empty()) << Joined(Errors());
}

// The debug key steps the sky 0 to 5 and round, 6 back to 0; without the
// debug switch it does nothing.
TEST_F(HospitalMystery8, TheDebugKeyStepsTheWeather) {
    QVObjectBase* map = Make(kv_object::q008_map, 0, 0);
    kiv::Var(town_, kv_self::weather.id) = 2;
    kiv_Object_q008_map_KeyPress_68(map, map);
    EXPECT_EQ(Weather(), 2);
    SetGlobal(kv_global::debug, 1);
    std::vector<double> seen;
    kiv::Var(town_, kv_self::weather.id) = 0;
    for (int i = 0; i < 7; ++i) {
        kiv_Object_q008_map_KeyPress_68(map, map);
        seen.push_back(Weather());
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4, 5, 0, 1}));
    kiv::Var(town_, kv_self::weather.id) = 6;
    kiv_Object_q008_map_KeyPress_68(map, map);
    EXPECT_EQ(Weather(), 0);
}

// The corridor's picture and text by the case's progress; nothing drawn
// outside steps 1 to 7; the button answers inside its box only.
TEST_F(HospitalMystery8, TheCorridorFollowsTheProgress) {
    struct Case {
        int timer, package, image, text;  // image -1: nothing drawn
    };
    const Case cases[] = {{1, 0, 2, 10}, {2, 0, 2, 11}, {3, 0, 2, 11}, {4, 1, 2, 12}, {4, 0, 3, 12},
                          {5, 0, 2, 13}, {6, 0, 2, 12}, {7, 1, 3, 14}, {0, 0, -1, 0}, {8, 0, -1, 0}};
    QVObjectBase* corridor = Make(kv_object::q008_hospitalcorridor, 0, 0);
    ASSERT_NE(corridor, nullptr);
    EXPECT_EQ(Count(kv_object::o_curtain), 1);
    builtin_recorder::Record("draw_sprite");
    builtin_recorder::Record("draw_text");
    const std::string sprite = Text(V(corridor, kv_self::sprite_index));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        SetGlobal(kv_global::mystery_timer, c.timer);
        SetGlobal(kv_global::item_curiouspackage, c.package);
        Calls().clear();
        kiv_Object_q008_hospitalcorridor_Draw_0(corridor, corridor);
        if (c.image < 0) {
            EXPECT_EQ(CountStarting("draw_"), 0);
            continue;
        }
        EXPECT_TRUE(builtin_recorder::Called("draw_sprite " + sprite + " " + std::to_string(c.image) + " 0 0"));
        EXPECT_TRUE(builtin_recorder::Called("draw_text 371 105 " + M08(c.text)));
        EXPECT_TRUE(builtin_recorder::Called("draw_text 441 266 " + Row(12, kv_global::LOC_ui)));
    }
    builtin_recorder::StopRecording();
    // The border is outside the box; a press inside opens the floor map, at any progress.
    SetGlobal(kv_global::mystery_timer, 0);
    for (auto [x, y] : {std::pair{379, 270}, {507, 270}, {440, 253}, {440, 283}}) {
        Mouse(x, y, true);
        kiv_Object_q008_hospitalcorridor_Draw_0(corridor, corridor);
        EXPECT_TRUE(Exists(corridor)) << x << "," << y;
    }
    Mouse(380, 254, true);
    kiv_Object_q008_hospitalcorridor_Draw_0(corridor, corridor);
    EXPECT_FALSE(Exists(corridor));
    EXPECT_EQ(Count(kv_object::q008_map), 1);
    EXPECT_TRUE(Errors().empty()) << Joined(Errors());
}

// From the floor map at the last stage, with the pointer through the
// frames: into the hospital, through the dark reception to the ward, on to
// the fight; the fight won closes on ending A or B as the fight left it.
TEST_F(HospitalMystery8, TheWalksToBothEndings) {
    for (double choice : {0.0, 1.0}) {
        SCOPED_TRACE(choice);
        SetTrigger(0, 6);
        SetTrigger(2, 1);
        SetGlobal(kv_global::mystery_timer, 6);
        SetGlobal(kv_global::hospital_a, "");
        SetGlobal(kv_global::hospital_b, "");
        Make(kv_object::q008_map, 0, 0);
        RunFrames(40);
        Tap(kv_object::q008_map, kiv_Object_q008_map_Draw_0, 340, 274);  // enter
        ASSERT_EQ(Count(kv_object::q008_map), 0);
        ASSERT_EQ(Count(kv_object::card_action_treatment), 1);
        RunFrames(40);
        Tap(kv_object::card_action_treatment, kiv_Object_card_action_treatment_Draw_0, 494, 204);  // the ward door
        RunFrames(40);
        Tap(kv_object::card_action_treatment, kiv_Object_card_action_treatment_Draw_0, 436, 271);  // continue
        RunFrames(5);
        ASSERT_EQ(Count(kv_object::card_action_treatment), 0);
        ASSERT_EQ(Count(kv_object::nenm_075_youquestionmark), 1);
        EXPECT_EQ(Global(kv_global::mystery_timer).real(), 7);
        SetGlobal(kv_global::mystery_end_choice, choice);
        Defeat(kv_object::nenm_075_youquestionmark);
        ASSERT_EQ(Count(kv_object::q008_hospital_END), 1);
        EXPECT_EQ(Text(Global(kv_global::hospital_a)), choice == 0 ? "yes" : "");
        EXPECT_EQ(Text(Global(kv_global::hospital_b)), choice == 1 ? "yes" : "");
        B("instance_destroy", {kv_object::q008_hospital_END});
        B("instance_destroy", {kv_object::q010_END});
        RunFrames(2);
    }
    EXPECT_TRUE(Errors().empty()) << Joined(Errors());
}

// The seaside cave through the frames: the first page at half music, the
// turn at full, the thing's picture stirring from 25 to 31 and resting
// there, then the one way on into the fight, whose end closes the mystery.
TEST_F(HospitalMystery8, TheSeasideCaveToItsCloser) {
    SetGlobal(kv_global::volume_ini, 0.5);
    builtin_recorder::Record("audio_sound_gain");
    Calls().clear();
    QVObjectBase* cave = Make(kv_object::q013_cave, 0, 0);
    ASSERT_NE(cave, nullptr);
    EXPECT_EQ(Calls(), std::vector<std::string>{"audio_sound_gain 6 0.25 0"});
    EXPECT_EQ(V(cave, kv_self::quest_back)[0].real(), 5);
    EXPECT_EQ(V(cave, kv_self::quest_back)[1].real(), 5);
    EXPECT_EQ(Text(V(cave, kv_self::quest_name)[1]), Tr(kv_self::trn_mystery13_end, 3));
    EXPECT_EQ(Text(V(cave, kv_self::quest_button)[1][1]), Tr(kv_self::trn_mystery13_end, 5));
    RunFrames(60);
    EXPECT_EQ(V(cave, kv_self::quest_image)[1].real(), 25) << "still on the first page";
    EXPECT_LE(V(cave, kv_self::freq).real(), 0);
    Tap(kv_object::q013_cave, kiv_Object_q013_cave_Draw_0, 303, 260);
    EXPECT_EQ(V(cave, kv_self::teraz).real(), 1);
    EXPECT_TRUE(builtin_recorder::Called("audio_sound_gain 6 0.50 0"));
    std::vector<int> frames;
    for (int step = 0; step < 40; ++step) {
        int f = (int)V(cave, kv_self::quest_image)[1].real();
        if (frames.empty() || frames.back() != f) frames.push_back(f);
        kiv_Object_q013_cave_Step_0(cave, cave);
    }
    EXPECT_EQ(frames, (std::vector<int>{25, 26, 27, 28, 29, 30, 31}));
    EXPECT_NEAR(V(cave, kv_self::quest_image)[1].real(), 31.6, 1e-6);
    const int32_t glitches = Count(kv_object::o_glitch);
    Tap(kv_object::q013_cave, kiv_Object_q013_cave_Draw_0, 303, 260);
    EXPECT_FALSE(Exists(cave));
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
    ASSERT_EQ(Count(kv_object::nenm_082_meathorror), 1);
    EXPECT_EQ(kv_object::nenm_082_meathorror, 588);
    EXPECT_GE(Count(kv_object::o_glitch), glitches + 1);
    SetGlobal(kv_global::seaside_a, "");
    Defeat(kv_object::nenm_082_meathorror);
    EXPECT_EQ(Count(kv_object::q013_seaside_END), 1);
    EXPECT_EQ(Text(Global(kv_global::seaside_a)), "yes");
    EXPECT_TRUE(Errors().empty()) << Joined(Errors());
}

// The mortuary: the side quest, tested once at Create, settles whether the
// second page offers one way or two; each way its ending and its fight.
TEST_F(HospitalMystery8, TheMortuaryOffersItsWays) {
    struct Case {
        double sidequest;
        const char* press;
        double back, choice;
        int32_t fight;
        int glitches;
    };
    const Case cases[] = {{0, "option1", 5, 1, kv_object::nenm_083_kabukikiller, 20},
                          {1, "option1", 4, 1, kv_object::nenm_083_kabukikiller, 20},
                          {1, "option2", 4, 0, kv_object::nenm_084_unfinishedchild, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.press) + " " + std::to_string(c.sidequest));
        SetGlobal(kv_global::sidequest_completed, c.sidequest);
        SetGlobal(kv_global::mystery_end_choice, -1);
        QVObjectBase* card = Make(kv_object::q014_mortuary, 0, 0);
        ASSERT_NE(card, nullptr);
        SetGlobal(kv_global::sidequest_completed, 1 - c.sidequest);  // tested once, at Create
        EXPECT_EQ(V(card, kv_self::quest_back)[0].real(), 5);
        EXPECT_EQ(V(card, kv_self::quest_back)[1].real(), c.back);
        EXPECT_EQ(V(card, kv_self::quest_image)[1].real(), 57);
        EXPECT_EQ(Text(V(card, kv_self::quest_button)[1][2]), c.back == 4 ? Tr(kv_self::trn_mystery14_ending, 10) : "");
        // The turning press cannot take the decision too.
        Press(card, "option1", kiv_Object_q014_mortuary_Draw_0);
        EXPECT_EQ(V(card, kv_self::teraz).real(), 1);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), -1);
        for (int i = 0; i < 10; ++i) kiv_Object_q014_mortuary_Step_0(card, card);
        EXPECT_EQ(V(card, kv_self::quest_image)[1].real(), 57) << "the mortuary's picture never moves";
        const int32_t glitches = Count(kv_object::o_glitch);
        ASSERT_TRUE(Errors().empty()) << Joined(Errors());
        Press(card, c.press, kiv_Object_q014_mortuary_Draw_0);
        // The fight's own set-up reads a run's combat state that this fixture
        // does not build; the card's part ends with the fight created.
        errors().clear();
        EXPECT_FALSE(Exists(card));
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), c.choice);
        ASSERT_EQ(Count(c.fight), 1);
        EXPECT_EQ(Count(kv_object::o_glitch) - glitches, c.glitches);
        Defeat(c.fight);
        EXPECT_EQ(Count(kv_object::q014_nails_END), 1);
        B("instance_destroy", {kv_object::q014_nails_END});
        B("instance_destroy", {kv_object::o_glitch});
    }
    EXPECT_TRUE(Errors().empty()) << Joined(Errors());
}

}  // namespace
