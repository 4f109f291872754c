// A fight as the player plays it: a weapon attack chosen on the wheel,
// launched and fired by the clock, its line in the log and the enemy's
// health down; then a flight chosen, fired, the fight's end panel and its
// button leading back to the town map. The pictures are written out beside
// the tests and held to the visibility check.
#include <string>

#include "FightPicture.h"

void kiv_Object_parent_newcombat_Alarm_4(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_popup_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;

class ActionsPicture : public FightPicture {
protected:
    void Launch() {
        Set(kv_self::thing_pressed, "launch");
        Draw();
        ASSERT_TRUE(V(kv_self::turn_active).truth());
    }
    // Steps the clock until the first slot has fired.
    void StepUntilFired() {
        for (int step = 0; step < 80 && Text(V(kv_self::slot)[1][1]) != ""; ++step)
            Step();
    }
    // The combat screen, with the log's popup `line` over it (0 the first
    // still shown) or none (-1).
    std::vector<uint32_t> Picture(const std::string& name, int line = -1) {
        return Capture(name, [&] {
            Draw();
            if (line < 0) return;
            QVObjectBase* popup = Instance_FindById(B("instance_find", {kv_object::o_popup, line}).int32());
            if (popup) kiv_Object_o_popup_Draw_0(popup, popup);
        });
    }
};

TEST_F(ActionsPicture, AnAttackFromTheWheelHitsAndAFlightLeadsBackToTheTownMap) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheFight());
    SetGlobal(kv_global::doom, 10);
    Set(kv_self::enemy_reward, "");
    Set(kv_self::can_run, true);
    kiv::Value bat = kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_woodenbat.id).get()[0];
    SetGlobal(kv_global::item_eq_name, bat);
    SetGlobal(kv_global::item_eq_attack, ArrayOf({"", "BASH", "BASH"}));
    SetGlobal(kv_global::item_eq_damage, 4);
    SetGlobal(kv_global::item_eq_basechance, 70);
    SetGlobal(kv_global::item_eq_type, "blunt");
    // The attack's time as the help over the wheel fixes it.
    Set(kv_self::attack_timer, 48);
    RecordVisibility();

    Press("wheelup", 0);
    EXPECT_EQ(V(kv_self::slot)[1][0].real(), 48);
    EXPECT_EQ(Text(V(kv_self::slot)[1][1]), "ATK");
    Launch();
    rec::Answer("random", {5});
    StepUntilFired();
    std::string name = Text(V(kv_self::enemy_name));
    kiv::Value words = kiv::Var(FirstInstance(kv_object::_transl), kv_self::combat.id).get();
    std::string line = Text(words[8]) + " " + name + "! (-5 damage)";
    EXPECT_EQ(line, "You ram into " + name + "! (-5 damage)");
    // Its weapon is the enemy's weakness: a point more, and the player is told.
    EXPECT_EQ(V(kv_self::enemy_health).real(), 5);
    ASSERT_GE(Logged().size(), 2u);
    EXPECT_EQ(Logged()[Logged().size() - 2], line);
    EXPECT_EQ(Logged().back(), "It recoils: your weapon strikes its weakness!");
    // The panel shows the health left; the log shows the blow.
    std::vector<uint32_t> hit = Picture("test_actions_hit");
    ASSERT_FALSE(hit.empty());
    ExpectEveryBoxSeen("test_actions_hit", hit);
    std::vector<uint32_t> told = Picture("test_actions_hit_log", Count(kv_object::o_popup) - 2);
    ASSERT_FALSE(told.empty());
    ExpectEveryBoxSeen("test_actions_hit_log", told);
    // The popup lies deeper than the fight: the first thing its frame draws.
    QVObjectBase* popup = Instance_FindById(B("instance_find", {kv_object::o_popup, Count(kv_object::o_popup) - 2}).int32());
    ASSERT_NE(popup, nullptr);
    ExpectAlikeFirstInFrame("test_actions_log_popup", kiv_Object_o_popup_Draw_0, popup);

    // The turn runs out (the enemy's answer still to come), then a flight.
    for (int step = 0; step < 80 && V(kv_self::turn_active).truth(); ++step)
        Step();
    ASSERT_FALSE(V(kv_self::turn_active).truth());
    Press("wheelup", 2);
    EXPECT_EQ(Text(V(kv_self::slot)[1][1]), "ESCAPE");
    Launch();
    StepUntilFired();
    EXPECT_EQ(Global(kv_global::doom).real(), 15);
    EXPECT_EQ(V(kv_self::enemy_run).real(), 1);
    Step();
    EXPECT_EQ(V(kv_self::won).real(), 1);
    Draw();
    EXPECT_EQ(Alarm(fight_, 4), 5) << "the end's sequence armed, with no reward to take";
    kiv_Object_parent_newcombat_Alarm_4(fight_, fight_);
    EXPECT_EQ(V(kv_self::won).real(), 3);
    std::vector<uint32_t> end = Picture("test_actions_flight");
    ASSERT_FALSE(end.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_actions_flight", end);
    bool leave = false;
    for (const visibility_check::Box& b : boxes) leave = leave || (!b.text && b.x1 == 311 && b.y1 == 234);
    EXPECT_TRUE(leave) << "the button that leaves the fight";

    EXPECT_TRUE(ScriptErrors().empty()) << "before leaving: " << ScriptErrors()[0];
    errors().clear();
    // Its button: the fight is gone and the town map is dealt.
    Set(kv_self::thing_pressed, "win");
    Draw();
    EXPECT_TRUE(ScriptErrors().empty()) << "leaving: " << ScriptErrors()[0];
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::nenm_001_ribcagewoman), 0);
    EXPECT_EQ(Count(kv_object::o_card_map), 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

}  // namespace
