// Pictures of a run's end on a real graphics device: the doom scene once its
// wait is over, and the hub's end-of-run screen after each kind of ending
// (every other end, a saved run, a closed mystery, the good ending), each
// written out as a PNG beside the tests and held to the visibility check.
#include <cstdlib>

#include "PictureGame.h"

void kiv_Object_ending_doom_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

constexpr int kW = 683, kH = 336;

class EndingsPicture : public PictureGame {
protected:
    EndingsPicture() : PictureGame(kW, kH) {}
    bool StartAnEndingRun() {
        if (!StartARun()) return false;
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::diruzodi_gaze, 0);
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::timeline, 0);
        SetGlobal(kv_global::body, 20);
        SetGlobal(kv_global::sanity, 20);
        SetGlobal(kv_global::doom, 40);
        SetGlobal(kv_global::difficulty, 1);
        kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(8, 0);
        SetGlobal(kv_global::townaction_selected, 0);
        SetGlobal(kv_global::char_portrait, 152);
        SetGlobal(kv_global::cloth, 3);
        SetGlobal(kv_global::item_eq_name, "No Weapon");
        SetGlobal(kv_global::item_acc_name, "Nothing");
        SetGlobal(kv_global::item_sml_name, "Nothing");
        hub_ = Make(kv_object::o_newgod, 512, 0);
        if (!hub_) return false;
        kiv::Var(hub_, kv_self::alarm.id).set(0, -1);
        kiv::Var(hub_, kv_self::temp_newachievements.id) = 3;  // as the run's recording leaves it
        return true;
    }
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * kW + x] & 0xFF) > 0xC0;
        return n;
    }
    QVObjectBase* hub_ = nullptr;
};

// The doom scene: its picture with the heading above and the closing text
// below, white on black outlines.
TEST_F(EndingsPicture, TheDoomSceneShowsItsPictureAndBothTexts) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAnEndingRun());
    QVObjectBase* scene = Make(kv_object::ending_doom, 0, 0);
    ASSERT_NE(scene, nullptr);
    RunFrames(31);
    RecordVisibility();
    std::vector<uint32_t> p = Capture("test_ending_doom", kiv_Object_ending_doom_Draw_0, scene);
    ASSERT_FALSE(p.empty());
    ExpectEveryBoxSeen("test_ending_doom", p);
    EXPECT_GT(Light(p, 200, 0, 480, 14), 20) << "the heading";
    EXPECT_GT(Light(p, 100, 308, 580, 322), 20) << "the closing text";
    // The 550-pixel picture stands in the middle of the screen, and the
    // heading in the middle of the picture (it stood at the left with an
    // empty strip to its right, the heading centred on the screen).
    int pictures = 0, headings = 0;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(test_output::Path("test_ending_doom.vis"), true)) {
        if (b.plate && b.what.find("\"spr_endings\"") != std::string::npos) {
            ++pictures;
            EXPECT_EQ(b.x2 - b.x1, 550) << b.what;
            EXPECT_LE(std::abs(b.x1 - (kW - b.x2)), 1) << "the picture stands off the middle: " << b.what;
        }
        if (b.text && b.y1 < 20) {
            ++headings;
            EXPECT_LE(std::abs((b.x1 + b.x2) - (67 + 617)), 4) << "the heading stands off the picture's middle: " << b.what;
            EXPECT_GE(b.x1, 67) << b.what;
            EXPECT_LE(b.x2, 617) << b.what;
        }
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_GT(headings, 0);
}

// The end-of-run screen after each kind of ending (drawn alone: over the
// hub it covers the hub's own panel): heading, summary, the portrait in its
// window and "continue".
TEST_F(EndingsPicture, TheEndScreenShowsEachLayout) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAnEndingRun());
    kiv::Var(hub_, kv_self::endscreen.id) = true;
    RecordVisibility();
    for (int screen : {0, 7, 8, 99}) {
        SetGlobal(kv_global::death_screen, screen);
        const std::string name = "test_endscreen_" + std::to_string(screen);
        std::vector<uint32_t> p = Capture(name, [&] { Run(kiv_Script_endscreen_draw, {}, hub_); });
        ASSERT_FALSE(p.empty()) << screen;
        ExpectEveryBoxSeen(name, p);
        EXPECT_GT(Light(p, 150, 28, 350, 60), 20) << screen << ": the heading and the summary";
        EXPECT_GT(Light(p, 470, 169, 587, 186), 200) << screen << ": the continue button";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
