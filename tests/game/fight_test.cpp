// The combat screen on the real game: the turn clock firing the queued
// actions and ending the turn, the banner of the next turn and the take-back
// of the last action; the rescue, the deaths and their endings, the rules of
// particular enemies, the victory's award and the fight's end with its
// reward card; the enemy panel's penalty texts; leaving a fight. The
// enemy's answer and its death skill are seen by what they do.
#include <string>
#include <tuple>
#include <vector>

#include "CombatGame.h"

void kiv_Object_parent_newcombat_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_parent_newcombat_Alarm_1(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_parent_newcombat_Alarm_4(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_parent_newcombat_Mouse_5(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;

class Fight : public CombatGame {
protected:
    void SetUp() override {
        CombatGame::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTheRun(true));
        PlainFightState();
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 1, 1, 1}));
        FreshTables();
        ASSERT_NO_FATAL_FAILURE(MakeTheFight());
        Set(kv_self::intro, 1);
        Set(kv_self::enemy_health, 10);
        errors().clear();
    }
    // The display name of the enemy whose set-up texts are `setup`.
    kiv::Value NameOf(const VariableRef& setup) const { return T(setup)[0]; }
    void Step() { kiv_Object_parent_newcombat_Step_0(fight_, fight_); }
    // The calls of the pending script `name` made since the errors were
    // last cleared.
    int CallsOf(const std::string& name) const {
        int n = 0;
        for (const std::string& m : errors().messages()) n += m.find("Script " + name + " is not") != std::string::npos;
        return n;
    }
    void Queue(std::vector<std::pair<double, const char*>> actions) {
        double taken = 0;
        for (size_t k = 0; k < actions.size(); ++k) {
            kiv::Var(fight_, kv_self::slot.id).set((int)k + 1, 0, actions[k].first);
            kiv::Var(fight_, kv_self::slot.id).set((int)k + 1, 1, actions[k].second);
            taken += actions[k].first;
        }
        Set(kv_self::slot_now, (double)actions.size() + 1);
        Set(kv_self::slot_taken, taken);
    }
    std::string SlotName(int k) const { return Text(V(kv_self::slot)[k][1]); }
    // A new fight in place of the old, won and at its end screen.
    void AWonFight() {
        B("instance_destroy", {kv_object::nenm_001_ribcagewoman});
        fight_ = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
        Set(kv_self::intro, 1);
        Set(kv_self::enemy_health, 0);
        Set(kv_self::won, 3);
    }
};

TEST_F(Fight, TheClockFiresEachQueuedActionWhenTheCursorPassesItsStartAndEndsTheTurn) {
    // Three purchases of the combat skill: each one fired spends 5
    // experience.
    Queue({{40, "CMB"}, {10, "CMB"}, {60, "CMB"}});
    SetGlobal(kv_global::experience, 15);
    Set(kv_self::my_exp_bonus, 0);
    Set(kv_self::turn_active, true);
    SetGlobal(kv_global::status_weirdlump, 1);
    Set(kv_self::move_dodge, 0);
    Set(kv_self::unik, 1);  // a blow already dodged: the enemy's answer only clears it
    std::vector<std::string> fired;  // "step:name" as each slot's name is cleared
    int endedIn = 0;
    for (int step = 1; step <= 70 && !endedIn; ++step) {
        std::vector<std::string> before = {SlotName(1), SlotName(2), SlotName(3)};
        Step();
        for (int k = 1; k <= 3; ++k)
            if (!before[k - 1].empty() && SlotName(k).empty()) fired.push_back(std::to_string(step) + ":" + before[k - 1]);
        if (Eq(V(kv_self::unik), 0)) endedIn = step;  // the enemy answers at the turn's end
    }
    EXPECT_EQ(fired, (std::vector<std::string>{"1:CMB", "15:CMB", "18:CMB"}));
    EXPECT_EQ(Global(kv_global::experience).real(), 0) << "each fired once";
    EXPECT_EQ(V(kv_self::my_exp_bonus).real(), 30);
    EXPECT_EQ(endedIn, 68);
    EXPECT_EQ(V(kv_self::runner).real(), 310);
    EXPECT_FALSE(V(kv_self::turn_active).truth());
    EXPECT_EQ(V(kv_self::slot_max).real(), 180) << "the budget less a weird lump";
    EXPECT_EQ(V(kv_self::slot_now).real(), 1);
    EXPECT_EQ(V(kv_self::slot_taken).real(), 0);

    // The next turn's banner: 20 steps after the end (the alarm the turn's
    // end arms), then 30 steps at full strength and 5 fading.
    kiv::Var(fight_, kv_self::alarm.id).set(1, 20);
    RunFrames(20);
    EXPECT_EQ(V(kv_self::turn).real(), 2);
    EXPECT_TRUE(V(kv_self::turn_display).truth());
    RunFrames(30);
    EXPECT_EQ(V(kv_self::turn_fade).real(), 1);
    EXPECT_TRUE(V(kv_self::turn_display).truth());
    RunFrames(5);
    EXPECT_FALSE(V(kv_self::turn_display).truth());
}

TEST_F(Fight, ASlotStartingAtTheBarsEndNeverFiresAndTheRightPressTakesBackTheLastRow) {
    Queue({{200, "CMB"}, {10, "CMB"}});
    SetGlobal(kv_global::experience, 10);
    Set(kv_self::turn_active, true);
    Set(kv_self::move_dodge, 0);
    Set(kv_self::unik, 1);
    for (int step = 1; step <= 68; ++step) Step();
    EXPECT_EQ(Global(kv_global::experience).real(), 5) << "only the first";
    EXPECT_EQ(V(kv_self::unik).real(), 0) << "the turn ended with the second unfired";

    struct Case {
        bool running;
        int queued;
        double slotNowAfter, takenAfter;
    };
    for (const Case& c : {Case{false, 3, 3, 50}, Case{true, 3, 4, 110}, Case{false, 0, 1, 0}}) {
        std::vector<std::pair<double, const char*>> rows = {{40, "KICK"}, {10, "BOOST"}, {60, "PREPARE"}};
        rows.resize(c.queued);
        for (int k = 1; k <= 8; ++k) {
            kiv::Var(fight_, kv_self::slot.id).set(k, 0, 0);
            kiv::Var(fight_, kv_self::slot.id).set(k, 1, "");
        }
        Queue(rows);
        Set(kv_self::turn_active, c.running);
        kiv_Object_parent_newcombat_Mouse_5(fight_, fight_);
        EXPECT_EQ(V(kv_self::slot_now).real(), c.slotNowAfter) << c.running << c.queued;
        EXPECT_EQ(V(kv_self::slot_taken).real(), c.takenAfter) << c.running << c.queued;
        if (c.slotNowAfter == 3) {
            EXPECT_EQ(SlotName(3), "");
            EXPECT_EQ(V(kv_self::slot)[3][0].real(), 0);
        }
    }
}

TEST_F(Fight, TheOutcomeRescuesKillsOrAwardsByTheStateOfTheStep) {
    struct Case {
        const char* name;
        double body, sanity;
        int alwaysThere, tempDeath;
        const VariableRef* enemy;  // the enemy by its set-up texts, or none
        bool alive;
        int endingReason, endingStamina, endingOther;
    };
    const int32_t none = -1;
    struct Full {
        Case c;
        int32_t other;
    };
    const Full cases[] = {
        {{"rescue", 0, 5, 1, 0, nullptr, true, 0, 0, 0}, none},
        {{"reason and stamina gone", 0, 0, 0, 0, nullptr, false, 1, 0, 0}, none},
        {{"stamina gone", 0, 5, 0, 0, nullptr, false, 0, 1, 0}, none},
        {{"stamina -6, both blocks", -6, -6, 0, 0, nullptr, false, 1, 1, 0}, none},
        {{"enemy 59 waits at -5", -5, 5, 0, 0, &kv_self::e59_setup, true, 0, 0, 0}, none},
        {{"enemy 59 at -6", -6, 5, 0, 0, &kv_self::e59_setup, false, 0, 1, 0}, none},
        {{"enemy 59 at reason -5", 5, -5, 0, 0, &kv_self::e59_setup, false, 1, 0, 0}, none},
        {{"enemy 9", 0, 5, 0, 0, &kv_self::e09_setup, false, 0, 1, 1}, kv_object::ending_scissorwoman},
        {{"enemy 87", 5, 0, 0, 0, &kv_self::e87_setup, false, 1, 0, 1}, kv_object::ending_fertiliy},
        {{"enemy 27", 0, 5, 0, 0, &kv_self::e27_setup, false, 0, 1, 1}, kv_object::ending_otherworld},
    };
    for (const Full& f : cases) {
        const Case& c = f.c;
        for (int32_t o : {kv_object::ending_reason, kv_object::ending_stamina, kv_object::ending_scissorwoman,
                          kv_object::ending_fertiliy, kv_object::ending_otherworld, kv_object::nenm_001_ribcagewoman})
            B("instance_destroy", {o});
        fight_ = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
        Set(kv_self::intro, 1);
        Set(kv_self::enemy_health, 10);
        if (c.enemy) {
            ASSERT_FALSE(Text(NameOf(*c.enemy)).empty()) << c.name;
            Set(kv_self::enemy_name, NameOf(*c.enemy));
        }
        SetGlobal(kv_global::body, c.body);
        SetGlobal(kv_global::sanity, c.sanity);
        SetGlobal(kv_global::status_alwaysthere, c.alwaysThere);
        SetGlobal(kv_global::status_catscuriosity, 0);
        SetGlobal(kv_global::temp_death, c.tempDeath);
        SetGlobal(kv_global::doom, 10);
        Step();
        EXPECT_EQ(Count(kv_object::nenm_001_ribcagewoman) > 0, c.alive) << c.name;
        EXPECT_EQ(Count(kv_object::ending_reason), c.endingReason) << c.name;
        EXPECT_EQ(Count(kv_object::ending_stamina), c.endingStamina) << c.name;
        if (f.other != none) {
            EXPECT_EQ(Count(f.other), c.endingOther) << c.name;
        }
        if (c.alwaysThere) {
            EXPECT_EQ(Global(kv_global::body).real(), 8) << c.name;
            EXPECT_EQ(Global(kv_global::sanity).real(), 5) << c.name;
            EXPECT_EQ(Global(kv_global::status_catscuriosity).real(), 1) << c.name;
            EXPECT_EQ(Global(kv_global::doom).real(), 15) << c.name;
        }
    }
}

TEST_F(Fight, AVictoryAwardsOnceInTheLanguagesLineAndTheFightsEndGivesItsReward) {
    struct Case {
        int language;
        const char* line;  // the log line, NAME for the enemy's name
    };
    const Case cases[] = {
        {0, "NAME. [+7 EXP]"},
        {1, "あなたはNAMEを撃破した。[EXP+7]"},
        {4, "NAME을/를 쓰러트렸다. [경험치+7]"},
        {6, "NAME. [+7 ERF]"},
        {7, "NAME. [+7 EXP]"},
    };
    for (const Case& c : cases) {
        B("instance_destroy", {kv_object::nenm_001_ribcagewoman});
        B("instance_destroy", {kv_object::o_popup});
        fight_ = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
        Set(kv_self::intro, 1);
        Set(kv_self::enemy_health, 0);
        Set(kv_self::enemy_exp, 7);
        Set(kv_self::enemy_name, "Ribs");
        SetGlobal(kv_global::language, c.language);
        SetGlobal(kv_global::experience, 3);
        Step();
        Step();
        EXPECT_EQ(Global(kv_global::experience).real(), 10) << "once: " << c.language;
        EXPECT_EQ(V(kv_self::won).real(), 1);
        std::string want = c.line;
        want.replace(want.find("NAME"), 4, "Ribs");
        bool found = false;
        for (const std::string& l : Logged()) found = found || l.find(want) != std::string::npos;
        EXPECT_TRUE(found) << c.language << " " << want;
    }

    // The fight's end: its reward card at (519, 0) named as the reward.
    Set(kv_self::enemy_reward, "Old Key");
    Set(kv_self::enemy_reward_type, "item");
    Set(kv_self::enemy_reward_name, "Old Key");
    kiv_Object_parent_newcombat_Alarm_4(fight_, fight_);
    EXPECT_EQ(V(kv_self::won).real(), 3);
    QVObjectBase* card = FirstInstance(kv_object::o_item_small);
    ASSERT_NE(card, nullptr);
    EXPECT_GT(kiv::Var(card, kv_self::x.id).get().real(), 500) << "in the side panel, where it was made at 519";
    EXPECT_EQ(Text(kiv::Var(card, kv_self::spell_name.id).get()), "Old Key");
}

TEST_F(Fight, TheRulesOfParticularEnemiesApplyInTheStepAndAtTheTurnsStart) {
    // Enemy 59 heals back to 99 below 49, not at 49.
    Set(kv_self::enemy_name, NameOf(kv_self::e59_setup));
    for (auto [health, after] : {std::pair{48.0, 99.0}, std::pair{49.0, 49.0}}) {
        Set(kv_self::enemy_health, health);
        Step();
        EXPECT_EQ(V(kv_self::enemy_health).real(), after) << health;
    }
    // Enemy 15 is fled once the mystery's trigger passes 99.
    Set(kv_self::enemy_name, "someone");
    Set(kv_self::enemy_health, 10);
    Set(kv_self::my_card, T(kv_self::e15));
    for (auto [trigger, fled] : {std::pair{99, false}, std::pair{100, true}}) {
        SetGlobal(kv_global::mystery_trigger, ArrayOf({trigger, 1, 1, 1}));
        Step();
        EXPECT_EQ(V(kv_self::enemy_run).real(), fled ? 1 : 0) << trigger;
    }
    EXPECT_EQ(V(kv_self::enemy_health).real(), 0);
    EXPECT_EQ(V(kv_self::won).real(), 1);
    EXPECT_EQ(Global(kv_global::experience).real(), 0) << "an escape gives none";
    EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 1);

    // Enemy 50 warns after the first two turns and ends the run after the third.
    SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 1, 1, 1}));
    Set(kv_self::my_card, T(kv_self::e01));
    Set(kv_self::enemy_name, NameOf(kv_self::e50_setup));
    for (int turn = 1; turn <= 3; ++turn) {
        Set(kv_self::turn, turn);
        kiv_Object_parent_newcombat_Alarm_1(fight_, fight_);
        EXPECT_EQ(Count(kv_object::ending_oetaru), turn == 3 ? 1 : 0) << turn;
        EXPECT_TRUE(V(kv_self::turn_display).truth());
    }
}

TEST_F(Fight, ThePanelShowsEachPenaltyInTheLanguagesForm) {
    struct Case {
        int language;
        double amount, multi;
        const char* kind;
        const char* shown;
    };
    const Case cases[] = {
        {0, 2, 2, "STA", "-4STA"}, {6, 2, 2, "STA", "-4AUS"}, {1, 2, 2, "STA", "STA-4"},
        {0, 1, 1, "DOOM", "+1DOOM"}, {6, 1, 1, "DOOM", "+1VDBN"}, {6, 3, 1, "REA", "-3VNF"},
        {0, 9, 5, "XX", "-3XX"}, {1, 9, 5, "XX", "XX-3"},
    };
    rec::Record("draw_text");
    rec::Record("draw_text_ext");
    for (const Case& c : cases) {
        SetGlobal(kv_global::language, c.language);
        kiv::Var(fight_, kv_self::enemy_penalty.id).set(0, 0, c.amount);
        kiv::Var(fight_, kv_self::enemy_penalty.id).set(0, 1, c.kind);
        Set(kv_self::enemy_damage_multi, c.multi);
        rec::Calls().clear();
        kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
        bool found = false;
        for (const std::string& l : rec::Calls()) found = found || l.rfind(std::string("draw_text_ext 4 50 ") + c.shown + " ", 0) == 0;
        EXPECT_TRUE(found) << c.shown;
    }
}

TEST_F(Fight, LeavingAStoryFightRunsTheAfterEffectsAndEndsItWithoutACard) {
    Set(kv_self::enemy_health, 0);
    Set(kv_self::won, 3);
    Set(kv_self::story_combat, 1);
    Set(kv_self::monster_skill_name, T(kv_self::e40_setup)[2]);  // whose death takes 3 doom
    Set(kv_self::enemy_run, 0);
    Set(kv_self::thing_pressed, "win");
    // The hammer's after-effect: its draw answered 1, a point of stamina back.
    SetGlobal(kv_global::item_eq_name, T(kv_self::trnsl_carpenterhammer)[0]);
    rec::Answer("choose", {2}, true);
    kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
    EXPECT_EQ(Count(kv_object::nenm_001_ribcagewoman), 0);
    EXPECT_TRUE(HasLine("story combat 1"));
    EXPECT_TRUE(rec::Called("choose 0 0 1"));
    EXPECT_EQ(Global(kv_global::body).real(), 6);
    EXPECT_EQ(Global(kv_global::doom).real(), 7) << "the enemy's death skill ran";
}

// Once the mystery has run its length no place deals again: leaving a won
// fight then brings the mystery's end, its solution card (the creep, whose
// events need no set-up, stands for it), with no hour passing; while the
// mystery goes on the fight hands back to the current place.
TEST_F(Fight, LeavingAFightOnceTheMysteryHasRunItsLengthOpensItsSolutionCard) {
    QVObjectBase* over = FirstInstance(kv_object::overload);
    ASSERT_NE(over, nullptr);
    for (int32_t o : {kv_object::o_card_map, kv_object::card_home, kv_object::o_creep, kv_object::o_curtain_big})
        B("instance_destroy", {o});
    SetGlobal(kv_global::mystery_location, "home");
    kiv::Var(over, kv_self::quest_solution_card.id) = kv_object::o_creep;
    kiv::Var(over, kv_self::event_max.id) = 8;
    for (int stage : {8, 3}) {
        AWonFight();
        Set(kv_self::story_combat, 0);
        Set(kv_self::thing_pressed, "win");
        kiv::Var(over, kv_self::event_teraz.id) = stage;
        SetGlobal(kv_global::time_hour, 9);
        kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
        EXPECT_EQ(Count(kv_object::nenm_001_ribcagewoman), 0) << stage;
        EXPECT_EQ(Count(kv_object::o_creep), stage == 8 ? 1 : 0) << stage;
        EXPECT_EQ(Count(kv_object::card_home), stage == 8 ? 0 : 1) << stage;
        EXPECT_GE(Count(kv_object::o_curtain_big), 1) << stage;
        EXPECT_EQ(Global(kv_global::time_hour).real(), stage == 8 ? 9 : 10) << stage;
        for (int32_t o : {kv_object::card_home, kv_object::o_creep, kv_object::o_curtain_big}) B("instance_destroy", {o});
    }
}

TEST_F(Fight, TheFightsEndArmsItsSequenceOnceWithoutARewardAndOnEachPressWithOne) {
    Set(kv_self::enemy_health, 0);
    Set(kv_self::enemy_reward, "");
    for (int frame = 0; frame < 3; ++frame) {
        kiv::Var(fight_, kv_self::alarm.id).set(4, -1);
        kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
        EXPECT_EQ(Alarm(fight_, 4), frame == 0 ? 5 : -1) << "armed in the first frame only: " << frame;
    }
    EXPECT_EQ(V(kv_self::trig).real(), 1);

    Set(kv_self::enemy_reward, "Old Key");
    Set(kv_self::trig, 0);
    kiv::Var(fight_, kv_self::alarm.id).set(4, -1);
    kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
    EXPECT_EQ(Alarm(fight_, 4), -1) << "a reward waits for its press";
    Set(kv_self::thing_pressed, "gravy");
    kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
    EXPECT_EQ(Alarm(fight_, 4), 5);
    EXPECT_EQ(Text(V(kv_self::thing_pressed)), "");
}

TEST_F(Fight, LeavingAModFightGivesItsPrizeByKindOnlyAfterAVictoryAndWearsTheBoxCutter) {
    struct Case {
        const char* kind;
        int run;
        bool given;
    };
    for (const Case& c : {Case{"item", 0, true}, Case{"status", 0, true}, Case{"item", 1, false},
                          Case{"relic", 0, false}, Case{"", 0, false}}) {
        B("instance_destroy", {kv_object::nenm_001_ribcagewoman});
        B("instance_destroy", {kv_object::o_popup});
        fight_ = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
        Set(kv_self::intro, 1);
        Set(kv_self::enemy_health, 0);
        Set(kv_self::won, 3);
        Set(kv_self::enemy_run, c.run);
        Set(kv_self::custom, true);
        Set(kv_self::custom_prize, ArrayOf({c.kind, "Odd Relic"}));
        Set(kv_self::thing_pressed, "win");
        kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
        bool given = false;
        for (const std::string& l : Logged()) given = given || l.find("Odd Relic") != std::string::npos;
        EXPECT_EQ(given, c.given) << c.kind << " " << c.run;
        EXPECT_TRUE(HasLine("story combat 0")) << c.kind;
    }

    // The box cutter: one use left breaks it into the broken one, whose
    // next uses are drawn (2 here).
    kiv::Value cutter = T(kv_self::trnsl_boxcutter)[0], broken = T(kv_self::trnsl_boxcutterbroken)[0];
    ASSERT_FALSE(Text(cutter).empty());
    QVObjectBase* slot = Make(kv_object::o_item_small, 0, 0);
    ASSERT_NE(slot, nullptr);
    SetGlobal(kv_global::item_hidden, kiv::Var(slot, kv_self::id.id).get());
    rec::Record("choose", false, 1);
    for (auto [uses, after, breaks] : {std::tuple{2, 1, false}, std::tuple{1, 2, true}}) {
        AWonFight();
        Set(kv_self::story_combat, 1);
        Set(kv_self::thing_pressed, "win");
        SetGlobal(kv_global::item_eq_name, cutter);
        SetGlobal(kv_global::state_boxcutter, uses);
        kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
        EXPECT_EQ(Global(kv_global::state_boxcutter).real(), after) << uses;
        EXPECT_EQ(Text(Global(kv_global::item_eq_name)), Text(breaks ? broken : cutter)) << uses;
    }
    EXPECT_EQ(Text(kiv::Var(slot, kv_self::spell_name.id).get()), Text(broken));
}

TEST_F(Fight, TheTurnControlsLaunchSaveLoadAndTheTutorialHoldsLaunchBack) {
    rec::Record("draw_sprite");
    struct Gate {
        int tutorial, kicks, improvs, slotNow;
        bool held;
    };
    for (const Gate& g : {Gate{1, 1, 0, 3, true}, Gate{1, 2, 0, 3, false}, Gate{2, 2, 0, 3, true},
                          Gate{2, 0, 1, 2, false}, Gate{0, 0, 0, 2, false}}) {
        Set(kv_self::combat_tutorial, g.tutorial);
        Set(kv_self::tutorial_kick, g.kicks);
        Set(kv_self::tutorial_improv, g.improvs);
        Set(kv_self::slot_now, g.slotNow);
        rec::Calls().clear();
        kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
        EXPECT_EQ(rec::Called("draw_sprite 187 7 0 0"), g.held) << g.tutorial << " " << g.kicks << " " << g.improvs;
    }
    Set(kv_self::combat_tutorial, 0);

    // Saving the plan keeps its names, "" past the last; loading an empty
    // plan replays the names it has a rule for ("BOOST" has none).
    Queue({{40, "KICK"}, {10, "BOOST"}});
    Set(kv_self::thing_pressed, "seq_save");
    kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
    kiv::Value saved = Global(kv_global::com_seq);
    EXPECT_EQ(Text(saved[1]) + "," + Text(saved[2]) + "," + Text(saved[3]) + "," + Text(saved[8]), "KICK,BOOST,,");
    EXPECT_EQ(Text(V(kv_self::thing_pressed)), "");
    Queue({});
    errors().clear();
    Set(kv_self::thing_pressed, "seq_load");
    kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
    EXPECT_EQ(SlotName(1), "KICK");
    EXPECT_EQ(V(kv_self::slot_now).real(), 2);
    EXPECT_TRUE(HasLine("loading sequence starting with KICK"));

    // Launch starts the turn; the eye display closes on its button.
    Set(kv_self::thing_pressed, "launch");
    kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
    EXPECT_TRUE(V(kv_self::turn_active).truth());
    EXPECT_EQ(Text(V(kv_self::thing_pressed)), "");
    Set(kv_self::eye_display, true);
    Set(kv_self::thing_pressed, "eyeexit");
    kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
    EXPECT_FALSE(V(kv_self::eye_display).truth());
}

TEST_F(Fight, RetargetingSwitchesOnlyToALivingEnemyAndTheStruggleFlagFollowsTheStats) {
    Set(kv_self::second_enemy, true);
    Set(kv_self::s_enemy_health, 5);
    struct Case {
        double first, second;
        int from, to;
    };
    for (const Case& c : {Case{5, 5, 0, 1}, Case{5, 5, 1, 0}, Case{5, 0, 0, 0}}) {
        Set(kv_self::enemy_health, c.first);
        Set(kv_self::s_enemy_health, c.second);
        Set(kv_self::second_target, c.from);
        Set(kv_self::thing_pressed, "retarget");
        kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
        EXPECT_EQ(V(kv_self::second_target).real(), c.to) << c.first << " " << c.second << " " << c.from;
    }
    struct Stats {
        double body, sanity;
        bool done, before, after;
    };
    for (const Stats& st : {Stats{3, 5, false, false, true}, Stats{5, 3, true, true, false},
                            Stats{5, 5, false, true, true}}) {
        SetGlobal(kv_global::body, st.body);
        SetGlobal(kv_global::sanity, st.sanity);
        Set(kv_self::desp_done, st.done);
        Set(kv_self::desperate_check, st.before);
        kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
        EXPECT_EQ(V(kv_self::desperate_check).truth(), st.after) << st.body << " " << st.sanity;
    }
}

TEST_F(Fight, ATabsHoverHelpJoinsItsNameMultiplierAndNoteInTheLanguagesSign) {
    kiv::Value texts = T(kv_self::combat_new);
    Set(kv_self::action_offensive, 1.5);
    for (auto [language, sign] : {std::pair{0, "x"}, std::pair{1, "倍"}}) {
        SetGlobal(kv_global::language, language);
        Mouse(320, 218, false);
        RunFrames(1);
        kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
        std::string want = Text(texts[4]) + "#[" + Text(texts[8]) + ": 1.50" + sign + "]\r\n" +
                           Text(Run(kiv_Script_scrScript, {10, Global(kv_global::LOC_cbt)}));
        EXPECT_EQ(Text(V(kv_self::shown)), want) << language;
    }
    // Straight from a move onto a tab: the move's title copies, drawn with
    // the help a pixel apart, go with it and do not stand over the tab's name.
    Set(kv_self::shown_double, "KICK");
    Set(kv_self::shown_jp, "KICK JP");
    Mouse(320, 237, false);
    RunFrames(1);
    kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
    EXPECT_EQ(Text(V(kv_self::shown)).rfind(Text(texts[6]), 0), 0u) << Text(V(kv_self::shown));
    EXPECT_EQ(Text(V(kv_self::shown_double)), "");
    EXPECT_EQ(Text(V(kv_self::shown_jp)), "");
}

TEST_F(Fight, TheWheelShowsTheFacesOfItsSituationAndTheExtraColumnOfParticularEnemies) {
    rec::Record("draw_sprite");
    struct Case {
        const char* name;
        int style;
        const char* type;
        bool normal;
        double specialA, specialB;  // combat_specialmoves[0] and [1]
        double number;
        std::vector<const char*> drawn, absent;
    };
    const Case cases[] = {
        {"a ghost without the crucifix", 0, "ghost", true, 0, 0, 1,
         {"draw_sprite 25 5 444 207", "draw_sprite 25 5 465 228", "draw_sprite 25 5 486 249"}, {}},
        {"the ghost's spiritual moves", 3, "ghost", true, 0, 0, 1,
         {"draw_sprite 25 16 444 228", "draw_sprite 25 17 444 249"}, {"draw_sprite 25 5 444 207"}},
        {"the special enemy, nothing unlocked", 0, "monster", false, 0, 0, 1,
         {"draw_sprite 25 9 444 207", "draw_sprite 25 12 465 207", "draw_sprite 25 11 465 228"}, {}},
        {"the escort fight", 1, "human", true, 5, 0, 1,
         {"draw_sprite 25 21 444 207", "draw_sprite 253 0 444 249"}, {"draw_sprite 25 22 444 249"}},
        {"a massive enemy", 0, "monster", true, 0, 2, 1,
         {"draw_sprite 25 5 444 207", "draw_sprite 25 5 486 207", "draw_sprite 25 3 423 207",
          "draw_sprite 25 7 423 228"},
         {}},
        {"enemy 75's run", 0, "monster", true, 0, 3, 75, {"draw_sprite 25 7 423 228"},
         {"draw_sprite 25 4 423 207", "draw_sprite 25 5 444 207"}},
        {"the janitor's burn, defensive", 2, "human", true, 0, 1, 1, {"draw_sprite 25 2 423 207"}, {}},
    };
    for (const Case& c : cases) {
        Set(kv_self::style, c.style);
        Set(kv_self::enemy_type, c.type);
        Set(kv_self::enemy_normal, c.normal);
        Set(kv_self::something_progressa, 0);
        Set(kv_self::something_progressb, 0);
        Set(kv_self::combat_specialmoves, ArrayOf({c.specialA, c.specialB}));
        Set(kv_self::my_number, c.number);
        SetGlobal(kv_global::sidequest, 0);
        rec::Calls().clear();
        kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
        for (const char* d : c.drawn) EXPECT_TRUE(rec::Called(d)) << c.name << ": " << d;
        for (const char* d : c.absent) EXPECT_FALSE(rec::Called(d)) << c.name << ": " << d;
    }
}

}  // namespace
