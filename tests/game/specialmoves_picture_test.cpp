// The allies' attack and the assessment as the player plays them: both
// chosen on the wheel, launched and fired by the clock; the allies' call in
// the log, the enemy's health down and the assessment panel open over the
// fight. The pictures are written out beside the tests and held to the
// visibility check.
#include <string>

#include "FightPicture.h"

namespace {

namespace rec = builtin_recorder;

using SpecialMovesPicture = FightPicture;

TEST_F(SpecialMovesPicture, TheAlliesStrikeFromTheWheelAndTheAssessmentOpensOverTheFight) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheFight());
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
        Step();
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
    // The skill's name, drawn bold (again a pixel left), keeps its letters
    // apart: nine runs of ink for "[RIB CAGE]" (in the body font the copy
    // ran them into a few).
    int runs = -1;
    for (const visibility_check::Box& b : ExpectEveryBoxSeen("test_specialmoves_eye", shown)) {
        // The copy: the name alone, without the skill's text after it.
        if (!b.text || b.what.find("[RIB CAGE]") == std::string::npos || b.what.find("skill") != std::string::npos)
            continue;
        runs = LightRuns(shown, b);
    }
    EXPECT_EQ(runs, 9) << "the skill's name's letters run together";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

}  // namespace
