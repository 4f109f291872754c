// The fights run on a clock of their own, the glitched magician's and the
// time warper's: each runs the turn with its own step, fires the first five
// queued rows as queued and the last three as glitches, ends the turn in its
// 68th step, awards the victory once in one form of line whatever the
// language, flickers its body, and ends the fight when the player falls.
#include <set>
#include <string>
#include <vector>

#include "CombatGame.h"

void kiv_Object_nenm_031_magicianglitched_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_nenm_051_timewarper_Step_0(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;

struct Clock {
    const char* name;
    int32_t object;
    void (*step)(QVObjectBase*, QVObjectBase*);
    std::set<double> pictures;
};

const std::vector<Clock>& Clocks() {
    static const std::vector<Clock> clocks = {
        {"glitched magician", kv_object::nenm_031_magicianglitched, kiv_Object_nenm_031_magicianglitched_Step_0,
         {124, 125, 126, 127, 128, 129, 130}},
        {"time warper", kv_object::nenm_051_timewarper, kiv_Object_nenm_051_timewarper_Step_0, {108, 109, 110, 111}},
    };
    return clocks;
}

class OwnClock : public CombatGame {
protected:
    void SetUp() override {
        CombatGame::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTheRun(true));
        PlainFightState();
        FreshTables();
        errors().clear();
    }
    void Begin(const Clock& c) {
        for (const Clock& o : Clocks()) B("instance_destroy", {o.object});
        B("instance_destroy", {kv_object::o_popup});
        fight_ = Make(c.object, 0, 0);
        ASSERT_NE(fight_, nullptr) << c.name;
        Set(kv_self::intro, 1);
        Set(kv_self::enemy_health, 10);
        B("instance_destroy", {kv_object::o_popup});
    }
    // Eight rows each buying the combat skill, which spends 5 experience.
    void QueueEightPurchases() {
        for (int k = 1; k <= 8; ++k) {
            kiv::Var(fight_, kv_self::slot.id).set(k, 0, 10);
            kiv::Var(fight_, kv_self::slot.id).set(k, 1, "CMB");
        }
        Set(kv_self::slot_now, 9);
        Set(kv_self::slot_taken, 80);
    }
    int LinesOf(const std::vector<std::string>& wanted) const {
        int n = 0;
        for (const std::string& l : Logged())
            for (const std::string& w : wanted) n += l == w;
        return n;
    }
    std::string Row(int row) const {
        return Text(Run(kiv_Script_scrScript, {row, Global(kv_global::LOC_cbt)}));
    }
};

TEST_F(OwnClock, AFullTurnFiresFiveRowsGlitchesThreeAndEndsInItsSixtyEighthStep) {
    for (const Clock& c : Clocks()) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Begin(c));
        EXPECT_EQ(V(kv_self::combat_specialmoves)[0].real(), 3) << "the ramble offered";
        QueueEightPurchases();
        SetGlobal(kv_global::experience, 100);
        SetGlobal(kv_global::status_weirdlump, 1);
        Set(kv_self::my_exp_bonus, 0);
        Set(kv_self::turn_active, true);
        Set(kv_self::move_dodge, 0);
        Set(kv_self::unik, 1);  // cleared by the enemy's answer at the turn's end
        int endedIn = 0;
        std::set<double> shown;
        for (int step = 1; step <= 70 && !endedIn; ++step) {
            c.step(fight_, fight_);
            shown.insert(V(kv_self::enemy_sprite)[0][3].real());
            if (Eq(V(kv_self::unik), 0)) endedIn = step;
        }
        EXPECT_EQ(endedIn, 68);
        EXPECT_EQ(Global(kv_global::experience).real(), 75) << "five purchases of 5";
        EXPECT_EQ(LinesOf({Row(178), Row(179)}), 3) << "one glitch line a row past the fifth";
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(Text(V(kv_self::slot)[k][1]), "") << "row " << k;
        EXPECT_EQ(V(kv_self::runner).real(), 310);
        EXPECT_FALSE(V(kv_self::turn_active).truth());
        EXPECT_EQ(V(kv_self::slot_max).real(), 180) << "the next budget less a weird lump";
        for (double p : shown) EXPECT_EQ(c.pictures.count(p), 1u) << "picture " << p;
        EXPECT_GT(shown.size(), 2u) << "the body flickers";
    }
}

TEST_F(OwnClock, TheVictoryIsAwardedOnceInOneFormOfLineAndHaltsTheClock) {
    for (const Clock& c : Clocks()) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Begin(c));
        SetGlobal(kv_global::language, 6);  // the combat screen's own line would end " ERF]"
        SetGlobal(kv_global::experience, 0);
        Set(kv_self::enemy_exp, 12);
        Set(kv_self::turn_active, true);
        Set(kv_self::runner, 400);
        Set(kv_self::enemy_health, 0);
        for (int step = 1; step <= 3; ++step) c.step(fight_, fight_);
        std::string line = Text(T(kv_self::combat)[2]) + " " + Text(V(kv_self::enemy_name)) + ". [+12 EXP]";
        EXPECT_EQ(LinesOf({line}), 1) << line;
        EXPECT_EQ(Global(kv_global::experience).real(), 12);
        EXPECT_EQ(V(kv_self::won).real(), 1);
        EXPECT_EQ(V(kv_self::runner).real(), 310);
        EXPECT_FALSE(V(kv_self::turn_active).truth());
        EXPECT_EQ(V(kv_self::slot_max).real(), 200);
    }
}

TEST_F(OwnClock, ThePlayerFallingMidTurnEndsTheFightInTheirEnding) {
    struct Fall {
        const char* name;
        double body, sanity;
        int alwaysThere;
        bool alive;
        int reason, stamina;
    };
    for (const Clock& c : Clocks())
        for (const Fall& f : {Fall{"stamina gone", 0, 5, 0, false, 0, 1}, Fall{"reason gone", 5, 0, 0, false, 1, 0},
                              Fall{"rescued", 0, 5, 1, true, 0, 0}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + f.name);
            for (int32_t o : {kv_object::ending_reason, kv_object::ending_stamina}) B("instance_destroy", {o});
            ASSERT_NO_FATAL_FAILURE(Begin(c));
            QueueEightPurchases();
            SetGlobal(kv_global::experience, 100);
            SetGlobal(kv_global::status_alwaysthere, f.alwaysThere);
            Set(kv_self::turn_active, true);
            for (int step = 1; step <= 10; ++step) c.step(fight_, fight_);
            SetGlobal(kv_global::body, f.body);
            SetGlobal(kv_global::sanity, f.sanity);
            c.step(fight_, fight_);
            EXPECT_EQ(Count(c.object) > 0, f.alive);
            EXPECT_EQ(Count(kv_object::ending_reason), f.reason);
            EXPECT_EQ(Count(kv_object::ending_stamina), f.stamina);
            if (f.alive) {
                EXPECT_EQ(Global(kv_global::body).real(), 8) << "brought back";
            }
            SetGlobal(kv_global::body, 5);
            SetGlobal(kv_global::sanity, 5);
        }
}

TEST_F(OwnClock, TheFrameLoopRunsTheCardsOwnStepInPlaceOfTheCombatScreens) {
    for (const Clock& c : Clocks()) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Begin(c));
        QueueEightPurchases();
        SetGlobal(kv_global::experience, 100);
        Set(kv_self::turn_active, true);
        RunFrames(40);
        // The combat screen's own step would have fired all eight rows.
        EXPECT_EQ(Global(kv_global::experience).real(), 75);
        EXPECT_EQ(LinesOf({Row(178), Row(179)}), 3);
        EXPECT_EQ(c.pictures.count(V(kv_self::enemy_sprite)[0][3].real()), 1u);
    }
}

}  // namespace
