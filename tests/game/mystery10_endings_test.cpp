// The festival mystery's sites and endings on the real game, from a run
// state the test sets up (the play script from the title walks one road
// through them): the inn's layouts, its painting and third option, the rests of the
// inn and the hot spring with their rising doom and log lines, the factory's
// clock over both timelines, the captured card's costume, the morning and
// endings A and B, each handing on to the next screen.
#include "MysteryRun.h"

void kiv_Object_q010_inn_Mouse_53(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_inn_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_onsen_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_factory_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_factory_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_endcaptured_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_factorymorning_Mouse_53(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_endinga_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_endinga_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_q010_endingb_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class FestivalEndings : public MysteryRun {
protected:
    void SetUp() override {
        MysteryRun::SetUp();
        ASSERT_TRUE(BeginTheRun());
        SetGlobals({{&kv_global::debug, 0.0}, {&kv_global::vekdemo, 0.0}, {&kv_global::language, 0.0},
                    {&kv_global::warstwa, 1.0}, {&kv_global::device, 99.0}, {&kv_global::doom, 10.0},
                    {&kv_global::sanity, 5.0}, {&kv_global::body, 5.0}, {&kv_global::time_hour, 22.0},
                    {&kv_global::mystery_rested, 0.0}, {&kv_global::my_timeline, 0.0},
                    {&kv_global::status_ontherun, 0.0}, {&kv_global::chosen_god, 0.0},
                    {&kv_global::volume_ini, 0.5}, {&kv_global::sfxvolume_ini, 0.5},
                    {&kv_global::eventcards, 180.0}, {&kv_global::mystery_timer, 5.0},
                    {&kv_global::start_bonus, 0.0}, {&kv_global::time_day, 1.0}, {&kv_global::difficulty, 1.0},
                    {&kv_global::backstory, 0.0}, {&kv_global::char_portrait, 1.0}, {&kv_global::chosen_mystery, 3.0},
                    {&kv_global::target_platform, 0.0}, {&kv_global::ally_queue, 0.0}, {&kv_global::ally_quene_max, 2.0}});
        // The run's ally queue, which a fresh village map reads, and the decks
        // and town hub the closing card reaches.
        AllyQueue({&kv_self::ally01, &kv_self::ally02});
        EmptyDecks();
        HiddenTown();
        // The mystery's length as its start sets it: the night is under way.
        MysteryLength(8);
        SetGlobal(kv_global::mystery_location, "mystery 10");
        NothingCarried();
        // The festival's flags as its start leaves them.
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 0, 0, 0, 0, 1}));
        NoAchievements();
        // As in play: the cards meet the clock card, not built yet.
        AsInPlay();
        Mouse(0, 0, false);
        errors().clear();
    }
    static std::string M10(int i) { return Text(V(FirstInstance(kv_object::_transl), kv_self::trn_mystery10)[i]); }
    // The message log's lines since the test began, the pending notices aside.
    static std::vector<std::string> LogLines() {
        std::vector<std::string> out;
        for (const std::string& line : Logged())
            if (line.rfind("Not built yet: ", 0) != 0) out.push_back(line);
        return out;
    }
    static void ClearLog() { B("instance_destroy", {kv_object::o_popup}); }
    // A press on the inn's option i, as event_choice leaves it with the pointer off every box.
    static void PressOption(QVObjectBase* inn, int i) {
        kiv::Var(inn, kv_self::button_pressed.id) = i;
        kiv_Object_q010_inn_Mouse_53(inn, inn);
    }
};

// The inn's layout follows the episode and the painting: locked third
// option, unlocked, or gone once the episode is closed (by the option or by
// the staff quarters).
TEST_F(FestivalEndings, TheInnsLayoutFollowsItsEpisodeAndThePainting) {
    struct Case { double episode, painting, layout; int third; };
    const Case cases[] = {{0, 0, 7, 7}, {0, 1, 3, 8}, {1, 0, 2, -1}, {1, 1, 2, -1}, {2, 0, 2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + "/" + std::to_string(c.painting));
        SetTrigger(1, c.episode);
        SetTrigger(0, c.painting);
        QVObjectBase* inn = Make(kv_object::q010_inn, 0, 0);
        ASSERT_NE(inn, nullptr);
        EXPECT_EQ(V(inn, kv_self::event_choices).real(), c.layout);
        EXPECT_EQ(Text(V(inn, kv_self::event_name)), M10(4));
        EXPECT_EQ(Text(V(inn, kv_self::event_flavor)), M10(5));
        EXPECT_EQ(Text(V(inn, kv_self::event)[1][0]), M10(9));
        EXPECT_EQ(Text(V(inn, kv_self::event)[2][0]), M10(10));
        if (c.third >= 0) {
            EXPECT_EQ(Text(V(inn, kv_self::event)[3][0]), M10(c.third));
        }
        EXPECT_EQ(V(inn, kv_self::event_look).real(), 15);
        EXPECT_EQ(B("object_get_parent", {kv_object::q010_inn}).real(), kv_object::o_event);
        // The locked option, and the option a closed episode leaves out, take the press and do nothing.
        if (c.third != 8) {
            double sanity = Global(kv_global::sanity).real();
            PressOption(inn, 3);
            EXPECT_TRUE(Exists(inn));
            EXPECT_EQ(V(inn, kv_self::event_choices).real(), c.layout);
            EXPECT_EQ(Global(kv_global::sanity).real(), sanity);
        }
        B("instance_destroy", {kv_object::q010_inn});
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The painting logs its line and opens the inn afresh, the third option
// unlocked; the option costs 2 reason, splatters, closes the episode and
// grants its achievement only while the run does not hold it.
TEST_F(FestivalEndings, ThePaintingUnlocksTheThirdOptionWhichClosesTheEpisodeAndGrantsItsAchievementOnce) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "not held");
        SetTrigger(0, 0);
        SetTrigger(1, 0);
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(1, 4, held ? "yes" : "");
        SetGlobal(kv_global::sanity, 5);
        ClearLog();
        QVObjectBase* first = Make(kv_object::q010_inn, 0, 0);
        Press(first, "painting", kiv_Object_q010_inn_Draw_0);
        EXPECT_FALSE(Exists(first));
        ASSERT_EQ(Count(kv_object::q010_inn), 1);
        EXPECT_EQ(Trigger(0), 1);
        EXPECT_EQ(LogLines(), std::vector<std::string>{M10(11)});
        QVObjectBase* inn = FirstInstance(kv_object::q010_inn);
        EXPECT_EQ(V(inn, kv_self::event_choices).real(), 3);
        EXPECT_EQ(Text(V(inn, kv_self::event)[3][0]), M10(8));

        ClearLog();
        int splatters = Count(kv_object::o_splatter);
        PressOption(inn, 3);
        EXPECT_EQ(Global(kv_global::sanity).real(), 3);
        EXPECT_EQ(Count(kv_object::o_splatter), splatters + 1);
        EXPECT_EQ(V(inn, kv_self::event_look).real(), 17);
        EXPECT_EQ(V(inn, kv_self::eye_shadow).real(), 0);
        EXPECT_EQ(Trigger(1), 1);
        EXPECT_EQ(Text(Global(kv_global::achiev)[1][4]), "yes");
        EXPECT_EQ(LogLines().size(), held ? 0u : 1u);
        // The closing button over the outcome, which names no stat.
        EXPECT_EQ(V(inn, kv_self::event_choices).real(), 1);
        EXPECT_EQ(Text(V(inn, kv_self::event)[1][0]), Tr(kv_self::evt_resolve, 0));
        EXPECT_EQ(Text(V(inn, kv_self::event_flavor)), M10(12));
        B("instance_destroy", {kv_object::q010_inn});
        // The episode is closed: the next visit offers two options and no painting.
        QVObjectBase* later = Make(kv_object::q010_inn, 0, 0);
        EXPECT_EQ(V(later, kv_self::event_choices).real(), 2);
        Press(later, "", kiv_Object_q010_inn_Draw_0);
        EXPECT_EQ(Text(V(later, kv_self::thing_pressed)), "");
        B("instance_destroy", {kv_object::q010_inn});
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Every rest of the mystery logs its lines, then costs the rest counter in
// doom, and the counter rises: three inn rests and then the hot spring cost
// 1, 2, 3 and 4, each line naming the cost it charged.
TEST_F(FestivalEndings, EachRestLogsThenCostsOneDoomMoreThanTheLast) {
    const std::string stats0 = Tr(kv_self::transl_stats, 0), stats1 = Tr(kv_self::transl_stats, 1),
                      stats2 = Tr(kv_self::transl_stats, 2);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("inn rest " + std::to_string(n));
        ClearLog();
        double doom = Global(kv_global::doom).real(), sanity = Global(kv_global::sanity).real(),
               body = Global(kv_global::body).real();
        QVObjectBase* inn = Make(kv_object::q010_inn, 0, 0);
        PressOption(inn, 2);
        EXPECT_EQ(Global(kv_global::doom).real(), doom + n);
        EXPECT_EQ(Trigger(5), n + 1);
        EXPECT_EQ(Global(kv_global::mystery_rested).real(), 1);
        EXPECT_EQ(Global(kv_global::sanity).real(), sanity + 1);
        EXPECT_EQ(Global(kv_global::body).real(), body + 1);
        EXPECT_EQ(LogLines(), (std::vector<std::string>{
                                  M10(30) + " (+1 " + stats0 + " / +1 " + stats1 + ")",
                                  M10(31) + " (+" + std::to_string(n) + "% " + stats2 + ")"}));
        EXPECT_EQ(V(inn, kv_self::event_choices).real(), 1);
        EXPECT_EQ(Text(V(inn, kv_self::event_flavor)), M10(13));
        B("instance_destroy", {kv_object::q010_inn});
    }
    // The inn's first option opens the hot spring in its place.
    QVObjectBase* inn = Make(kv_object::q010_inn, 0, 0);
    PressOption(inn, 1);
    EXPECT_FALSE(Exists(inn));
    ASSERT_EQ(Count(kv_object::q010_onsen), 1);
    QVObjectBase* spring = FirstInstance(kv_object::q010_onsen);
    ClearLog();
    double doom = Global(kv_global::doom).real(), body = Global(kv_global::body).real();
    double timer = Global(kv_global::mystery_timer).real();
    // A press outside its button does nothing.
    Press(spring, "", kiv_Object_q010_onsen_Draw_0);
    EXPECT_TRUE(Exists(spring));
    Press(spring, "resolve", kiv_Object_q010_onsen_Draw_0);
    EXPECT_EQ(Global(kv_global::body).real(), body + 2);
    EXPECT_EQ(Global(kv_global::doom).real(), doom + 4);
    EXPECT_EQ(Trigger(5), 5);
    // The card draw takes the player back to the village map, a stage on.
    EXPECT_FALSE(Exists(spring));
    EXPECT_EQ(Global(kv_global::mystery_timer).real(), timer + 1);
    EXPECT_EQ(Count(kv_object::q010_map), 1);
    const std::string doomWord = Text(Run(kiv_Script_scrScript, {33, Global(kv_global::LOC_ui)}));
    EXPECT_EQ(LogLines(), (std::vector<std::string>{M10(69) + " (+2 " + M10(70) + ")", M10(71) + " (+4% " + doomWord + ")"}));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The hot spring's two lines in each word order: Japanese puts the word
// before the number, French spaces the percent sign.
TEST_F(FestivalEndings, TheHotSpringsLinesFollowTheLanguagesWordOrder) {
    struct Case { double language; const char* ouioui; int row; const VariableRef* grid; };
    const Case cases[] = {{0, "", 33, &kv_global::LOC_ui}, {1, "", 91, &kv_global::LOC_add}, {5, " ", 33, &kv_global::LOC_ui}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetGlobal(kv_global::language, c.language);
        SetGlobal(kv_global::ouioui, c.ouioui);
        SetTrigger(5, 3);
        ClearLog();
        QVObjectBase* spring = Make(kv_object::q010_onsen, 0, 0);
        Press(spring, "resolve", kiv_Object_q010_onsen_Draw_0);
        const std::string word = Text(Run(kiv_Script_scrScript, {c.row, Global(*c.grid)}));
        if (c.language == 1)
            EXPECT_EQ(LogLines(), (std::vector<std::string>{M10(69) + " (" + M10(70) + "+2)", M10(71) + " (" + word + "+3%)"}));
        else
            EXPECT_EQ(LogLines(), (std::vector<std::string>{M10(69) + " (+2 " + M10(70) + ")",
                                                            M10(71) + " (+3" + c.ouioui + "% " + word + ")"}));
        EXPECT_EQ(Trigger(5), 4);
        B("instance_destroy", {kv_object::q010_map});
        B("instance_destroy", {kv_object::q010_onsen});
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The factory's clock, step by step after the click: the hits at yy 99 and
// 297 (the layers' frames change, the shake restarts), the climax at
// trig[1] 31 and, in timeline 0, ending A at 181; in timeline 1 the climax
// hands over to the nameless horror at once, whose end hands on by the
// ending choice the fight leaves.
TEST_F(FestivalEndings, TheFactorysClockHitsTwiceAndEndsByTheTimeline) {
    struct Case { double timeline, choice; int32_t after; };
    const Case cases[] = {{0, -1, kv_object::q010_endinga}, {1, 2, kv_object::q010_END}, {1, 0, kv_object::q010_endinga}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeline) + " choice " + std::to_string(c.choice));
        SetGlobal(kv_global::my_timeline, c.timeline);
        QVObjectBase* factory = Make(kv_object::q010_factory, 0, 0);
        ASSERT_NE(factory, nullptr);
        // Waiting: only the sway moves, however long.
        for (int i = 0; i < 20; ++i) kiv_Object_q010_factory_Step_0(factory, factory);
        EXPECT_EQ(V(factory, kv_self::yy).real(), 0);
        Press(factory, "start", kiv_Object_q010_factory_Draw_0);
        EXPECT_EQ(V(factory, kv_self::start).real(), 1);
        EXPECT_EQ(V(factory, kv_self::yy).real(), 3);
        // A second click changes nothing.
        Press(factory, "start", kiv_Object_q010_factory_Draw_0);
        EXPECT_EQ(V(factory, kv_self::yy).real(), 3);
        std::vector<double> hits, backs, fronts, climax, end;
        int bloodsplats = Count(kv_object::o_effect_bloodsplat);
        for (int step = 0; step < 2000; ++step) {
            double back = V(factory, kv_self::immmg).real(), front = V(factory, kv_self::immg).real();
            double shake = V(factory, kv_self::yyy).real(), held = V(factory, kv_self::trig)[1].real();
            kiv_Object_q010_factory_Step_0(factory, factory);
            if (!Exists(factory)) {
                end.push_back(held + 1);
                break;
            }
            double yy = V(factory, kv_self::yy).real();
            if (V(factory, kv_self::yyy).real() > shake) hits.push_back(yy);
            if (back != V(factory, kv_self::immmg).real()) backs.push_back(yy);
            if (front != V(factory, kv_self::immg).real()) fronts.push_back(yy);
            if (V(factory, kv_self::trig)[2].real() == 1 && climax.empty()) climax.push_back(V(factory, kv_self::trig)[1].real());
            kiv_Object_q010_factory_Draw_0(factory, factory);
        }
        EXPECT_EQ(hits, (std::vector<double>{99, 297}));
        EXPECT_EQ(backs, std::vector<double>{99});
        EXPECT_EQ(fronts, std::vector<double>{297});
        if (c.timeline == 0) {
            EXPECT_EQ(climax, std::vector<double>{31});
            EXPECT_EQ(end, std::vector<double>{181});
            EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), bloodsplats + 1);
            EXPECT_EQ(Count(kv_object::nenm_072_namelesshorror), 0);
            EXPECT_EQ(Count(kv_object::q010_endinga), 1);
        } else {
            // Gone in the climax's step: the fight of object 476 in its place, no ending A.
            EXPECT_EQ(end, std::vector<double>{31});
            EXPECT_EQ(kv_object::nenm_072_namelesshorror, 476);
            ASSERT_EQ(Count(kv_object::nenm_072_namelesshorror), 1);
            EXPECT_EQ(Count(kv_object::q010_endinga), 0);
            QVObjectBase* fight = FirstInstance(kv_object::nenm_072_namelesshorror);
            SetGlobal(kv_global::mystery_end_choice, c.choice);
            kiv::Var(fight, kv_self::enemy_health.id) = 0;
            B("instance_destroy", {kv_object::nenm_072_namelesshorror});
            // A closing card not built yet is reported instead, and nothing is created.
            EXPECT_EQ(Count(c.after), kv_pending::ObjectPending(c.after) ? 0 : 1);
            EXPECT_EQ(Count(c.after == kv_object::q010_END ? kv_object::q010_endinga : kv_object::q010_END), 0);
            // The third ending's closing: two pages, the first shown, and its flag.
            if (c.after == kv_object::q010_END && Count(kv_object::q010_END) == 1) {
                QVObjectBase* closing = FirstInstance(kv_object::q010_END);
                EXPECT_EQ(V(closing, kv_self::teraz).real(), 0);
                EXPECT_EQ(V(closing, kv_self::flavormax)[2].real(), 1);
                EXPECT_EQ(Text(Global(kv_global::festival_c)), "yes");
            }
        }
        B("instance_destroy", {kv_object::q010_endinga});
        B("instance_destroy", {kv_object::q010_END});
    }
}

// The captured card grants the costume's achievement only with both pieces
// on and only while the run does not hold it; its button opens the factory,
// whose own check then finds the mark set.
TEST_F(FestivalEndings, TheCapturedCardGrantsTheCostumeOnceAndOpensTheFactory) {
    const std::string mask = Tr(kv_self::trnsl_karukosamask, 0), robe = Tr(kv_self::trnsl_ritualrobe, 0);
    ASSERT_FALSE(mask.empty());
    ASSERT_FALSE(robe.empty());
    struct Case { std::string acc, sml, held; bool grants; };
    const Case cases[] = {{mask, robe, "", true}, {mask, "Nothing", "", false}, {"Nothing", robe, "", false}, {mask, robe, "yes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acc + " + " + c.sml + " held " + c.held);
        SetGlobal(kv_global::item_acc_name, c.acc.c_str());
        SetGlobal(kv_global::item_sml_name, c.sml.c_str());
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(1, 5, c.held.c_str());
        ClearLog();
        QVObjectBase* card = Make(kv_object::q010_endcaptured, 0, 0);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(Text(V(card, kv_self::quest_name)[0]), M10(76));
        EXPECT_EQ(Text(V(card, kv_self::quest_flavor)[0]), M10(74));
        EXPECT_EQ(Text(V(card, kv_self::quest_button)[0][1]), M10(75));
        EXPECT_EQ(V(card, kv_self::quest_image)[0].real(), 15);
        EXPECT_EQ(V(card, kv_self::quest_back)[0].real(), 5);
        EXPECT_EQ(Text(Global(kv_global::achiev)[1][5]), c.grants || c.held == "yes" ? "yes" : "");
        EXPECT_EQ(LogLines().size(), c.grants ? 1u : 0u);
        Press(card, "option2", kiv_Object_q010_endcaptured_Draw_0);
        EXPECT_TRUE(Exists(card));
        ClearLog();
        Press(card, "option1", kiv_Object_q010_endcaptured_Draw_0);
        EXPECT_FALSE(Exists(card));
        EXPECT_EQ(Count(kv_object::q010_factory), 1);
        EXPECT_TRUE(LogLines().empty()) << "the factory grants nothing more";
        B("instance_destroy", {kv_object::q010_factory});
    }
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Ending A: a click while the text types completes it, the next opens the
// closing card; the side quest counts and the choice is ending A.
TEST_F(FestivalEndings, EndingATypesItsTextAndTheClickAfterItOpensTheClosing) {
    SetGlobal(kv_global::sidequest, 0);
    SetGlobal(kv_global::mystery_end_choice, 2);
    QVObjectBase* ending = Make(kv_object::q010_endinga, 0, 0);
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
    EXPECT_EQ(Global(kv_global::sidequest).real(), 1);
    const double length = (double)B("string_length", {M10(73).c_str()}).real();
    ASSERT_GT(length, 4);
    EXPECT_EQ(V(ending, kv_self::length).real(), length);
    kiv_Object_q010_endinga_Step_0(ending, ending);
    kiv_Object_q010_endinga_Step_0(ending, ending);
    EXPECT_EQ(V(ending, kv_self::characters).real(), 4);
    Press(ending, "screen", kiv_Object_q010_endinga_Draw_0);
    EXPECT_TRUE(Exists(ending));
    EXPECT_EQ(V(ending, kv_self::characters).real(), length);
    EXPECT_EQ(Count(kv_object::q010_END), 0);
    Press(ending, "screen", kiv_Object_q010_endinga_Draw_0);
    EXPECT_FALSE(Exists(ending));
    EXPECT_EQ(Count(kv_object::q010_END), 1);
}

// After dawn: the morning takes any press and gives ending B, whose button
// opens the closing card and then costs 2 stamina; no side-quest bonus.
TEST_F(FestivalEndings, TheMorningLeadsToEndingBWhoseButtonOpensTheClosingForTwoStamina) {
    SetGlobal(kv_global::sidequest, 1);
    QVObjectBase* morning = Make(kv_object::q010_factorymorning, 0, 0);
    ASSERT_NE(morning, nullptr);
    kiv_Object_q010_factorymorning_Mouse_53(morning, morning);
    EXPECT_FALSE(Exists(morning));
    ASSERT_EQ(Count(kv_object::q010_endingb), 1);
    QVObjectBase* ending = FirstInstance(kv_object::q010_endingb);
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 1);
    EXPECT_EQ(Global(kv_global::sidequest).real(), 0);
    EXPECT_EQ(Text(V(ending, kv_self::quest_name)[0]), M10(28));
    EXPECT_EQ(Text(V(ending, kv_self::quest_flavor)[0]), M10(29));
    EXPECT_EQ(Text(V(ending, kv_self::quest_button)[0][1]), Text(Run(kiv_Script_scrScript, {12, Global(kv_global::LOC_ui)})));
    EXPECT_EQ(V(ending, kv_self::quest_image)[0].real(), 16);
    SetGlobal(kv_global::body, 5);
    Press(ending, "", kiv_Object_q010_endingb_Draw_0);
    EXPECT_TRUE(Exists(ending));
    EXPECT_EQ(Global(kv_global::body).real(), 5);
    Press(ending, "option1", kiv_Object_q010_endingb_Draw_0);
    EXPECT_FALSE(Exists(ending));
    EXPECT_EQ(Count(kv_object::q010_END), 1);
    // The closing's set-up runs first: an unrested night gives 1 stamina
    // back, then the ending takes its 2.
    EXPECT_EQ(Global(kv_global::body).real(), 5 + 1 - 2);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
