// Pictures of the special fights as the player meets them: the school's
// fight with a burst of glitches over it, the gardener's first phase with
// his story moves on the one tab it leaves, then the plant he turns into,
// and the player's double wearing two characters' faces. Each is written
// out as a PNG beside the tests and held to the visibility check.
#include <string>
#include <vector>

#include "FightPicture.h"

void kiv_Object_nenm_088_rodovezoschool_Alarm_2(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;

class SpecialFightsPicture : public FightPicture {
protected:
    // The fixture's fight replaced by one against `object`, past its intro.
    bool Against(int32_t object) {
        if (!StartAFightsRun()) return false;
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 0, 0, 0}));
        SetGlobal(kv_global::sidequest_completed, 0);
        fight_ = Make(object, 0, 0);
        if (!fight_) return false;
        Set(kv_self::intro, 1);
        Set(kv_self::combat_tutorial, 0);
        return true;
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x1, int y1, int x2,
                         int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += a[(size_t)y * 512 + x] != b[(size_t)y * 512 + x];
        return n;
    }
    // The fight and the glitches over it, as the frame draws them.
    void DrawWithGlitches() {
        Draw();
        for (int i = 0; i < Count(kv_object::o_glitch); ++i) {
            QVObjectBase* g = Instance_FindById(B("instance_find", {kv_object::o_glitch, i}).int32());
            B("draw_sprite", {RealGame::V(g, kv_self::sprite_index), RealGame::V(g, kv_self::image_index),
                              RealGame::V(g, kv_self::x), RealGame::V(g, kv_self::y)});
        }
    }
};

TEST_F(SpecialFightsPicture, TheSchoolsFightFlickersUnderABurstOfGlitches) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Against(kv_object::nenm_088_rodovezoschool));
    RecordVisibility();
    B("instance_destroy", {kv_object::o_glitch});
    std::vector<uint32_t> calm = Capture("test_specialfights_school", [&] { Draw(); });
    ASSERT_FALSE(calm.empty());
    ExpectEveryBoxSeen("test_specialfights_school", calm);
    // A burst of seven over the whole screen, placed by a seeded generator.
    B("random_set_seed", {116});
    rec::Answer("choose", {2, 0}, true);
    kiv_Object_nenm_088_rodovezoschool_Alarm_2(fight_, fight_);
    rec::StopRecording();
    ASSERT_EQ(Count(kv_object::o_glitch), 7);
    std::vector<uint32_t> glitched = Capture("test_specialfights_school_glitch", [&] { DrawWithGlitches(); });
    ASSERT_FALSE(glitched.empty());
    EXPECT_GT(Differing(calm, glitched, 0, 0, 512, 288), 48) << "the glitches show";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(SpecialFightsPicture, TheGardenersFirstPhaseLeavesOneTabOfStoryMovesThenThePlantFights) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Against(kv_object::nenm_062_shirothegardener));
    SetGlobal(kv_global::sidequest, 1);
    RecordVisibility();
    // His story moves on the one tab left, queued from the wheel.
    Press("wheelupleft", 1);
    Press("wheelup", 1);
    EXPECT_EQ(Text(V(kv_self::slot)[1][1]), "PROTECT SHIRO");
    EXPECT_EQ(Text(V(kv_self::slot)[2][1]), "LEAD SHIRO");
    Mouse(20, 250, false);
    std::vector<uint32_t> first = Capture("test_specialfights_gardener", [&] { Draw(); });
    ASSERT_FALSE(first.empty());
    ExpectEveryBoxSeen("test_specialfights_gardener", first);

    // "SHIRO WHAT": the plant, on the first tab again.
    Run(kiv_Script_combat_action, {"SHIRO WHAT"}, fight_);
    B("instance_destroy", {kv_object::o_curtain_white});
    B("instance_destroy", {kv_object::o_combat_message});
    std::vector<uint32_t> plant = Capture("test_specialfights_plant", [&] { Draw(); });
    ASSERT_FALSE(plant.empty());
    ExpectEveryBoxSeen("test_specialfights_plant", plant);
    EXPECT_GT(Differing(first, plant, 0, 0, 512, 288), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(SpecialFightsPicture, ThePlayersDoubleWearsTheRunsCharactersFace) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    std::vector<uint32_t> faces[2];
    ASSERT_TRUE(Against(kv_object::nenm_075_youquestionmark));
    RecordVisibility();
    int n = 0;
    for (double portrait : {307.0, 316.0}) {
        SetGlobal(kv_global::char_portrait, portrait);
        B("instance_destroy", {kv_object::nenm_075_youquestionmark});
        fight_ = Make(kv_object::nenm_075_youquestionmark, 0, 0);
        ASSERT_NE(fight_, nullptr);
        Set(kv_self::intro, 1);
        Set(kv_self::combat_tutorial, 0);
        std::string name = "test_specialfights_double_" + std::to_string((int)portrait);
        faces[n] = Capture(name, [&] { Draw(); });
        ASSERT_FALSE(faces[n].empty());
        ExpectEveryBoxSeen(name, faces[n]);
        ++n;
    }
    EXPECT_GT(Differing(faces[0], faces[1], 247, 0, 480, 184), 200) << "two faces";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

}  // namespace
