// The allies' attack and the assessment as the player plays them: both
// chosen on the wheel, launched and fired by the clock; the allies' call in
// the log, the enemy's health down and the assessment panel open over the
// fight. The pictures are written out beside the tests and held to the
// visibility check.
#include <string>

#include "BuiltinRecorder.h"
#include "MapMystery.h"
#include "PictureGame.h"

void kiv_Object_parent_newcombat_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;

class SpecialMovesPicture : public MapMystery<PictureGame> {
protected:
    SpecialMovesPicture() : MapMystery<PictureGame>(512, 288) {}
    void TearDown() override {
        rec::StopRecording();
        PictureGame::TearDown();
    }
    kiv::Value V(const VariableRef& ref) const { return kiv::Var(fight_, ref.id).get(); }
    void Set(const VariableRef& ref, const kiv::Value& v) { kiv::Var(fight_, ref.id) = v; }
    void Draw() { kiv_Object_parent_newcombat_Draw_0(fight_, fight_); }
    void Press(const char* button, int tab) {
        Set(kv_self::style, tab);
        Set(kv_self::thing_pressed, button);
        Run(kiv_Script_combat_clickactions, {}, fight_);
    }
    QVObjectBase* fight_ = nullptr;
};

TEST_F(SpecialMovesPicture, TheAlliesStrikeFromTheWheelAndTheAssessmentOpensOverTheFight) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetGlobal(kv_global::device, 99);
    SetGlobal(kv_global::language, 0);
    for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);
    SetGlobal(kv_global::warstwa, 1);
    SetGlobal(kv_global::target_platform, 0);
    SetGlobal(kv_global::mystery_tip, false);
    SetGlobal(kv_global::ygothaeg_gaze, 0);
    SetGlobal(kv_global::time_hour, 9);
    StartFixtureMystery();
    B("instance_destroy", {kv_object::dtb});
    Make(kv_object::dtb, 0, 0);
    RunFrames(1);
    fight_ = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
    ASSERT_NE(fight_, nullptr);
    Set(kv_self::intro, 1);
    Set(kv_self::combat_tutorial, 0);
    Set(kv_self::enemy_health, 10);
    Set(kv_self::enemy_power, 0);
    SetGlobal(kv_global::character_name, "ROOK");
    SetGlobal(kv_global::allies, 1);
    SetGlobal(kv_global::charisma, 2);
    SetGlobal(kv_global::level, 0);
    SetGlobal(kv_global::status_panic, 0);
    RecordVisibility();

    // The allies' blow on the first tab, the assessment on the second.
    Press("wheeldownleft", 0);
    Press("wheelupright", 1);
    ASSERT_EQ(Text(V(kv_self::slot)[1][1]), "ALLY ATK");
    EXPECT_EQ(V(kv_self::slot)[1][0].real(), 140 * V(kv_self::action_offensive).real() - 10);
    ASSERT_EQ(Text(V(kv_self::slot)[2][1]), "EYE");
    Set(kv_self::thing_pressed, "launch");
    Draw();
    ASSERT_TRUE(V(kv_self::turn_active).truth());
    rec::Answer("random", {5});
    rec::Answer("choose", {0, 0}, true);  // the full count, the first call
    for (int step = 0; step < 120 && Text(V(kv_self::slot)[2][1]) != ""; ++step)
        kiv_Object_parent_newcombat_Step_0(fight_, fight_);
    EXPECT_EQ(rec::Unanswered("random") + rec::Unanswered("choose"), 0u);

    std::string call = Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::dec_misc.id).get()[19]);
    std::string line = "ROOK: " + call + " (-2 damage)";
    EXPECT_EQ(call, "Now, all together!");
    EXPECT_EQ(V(kv_self::enemy_health).real(), 8);
    ASSERT_FALSE(Logged().empty());
    EXPECT_EQ(Logged().back(), line);
    EXPECT_TRUE(V(kv_self::eye_display).truth());

    // The panel over the fight.
    std::vector<uint32_t> shown = Capture("test_specialmoves_eye", [&] { Draw(); });
    ASSERT_FALSE(shown.empty());
    ExpectEveryBoxSeen("test_specialmoves_eye", shown);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

}  // namespace
