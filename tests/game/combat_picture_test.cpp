// Pictures of a fight on a real graphics device, as the player meets it: the
// intro panel of enemy 1's fight, the frame of the click and the first frame
// after it, the tutorial's three panels with their marks blinking, and the
// two message pop-ups, each written out as a PNG beside the tests and held
// to the visibility check.
#include <set>

#include "CombatScreenPicture.h"
#include "RosterPairs.h"
#include "game/objects/combat/EnemyRoster.h"

void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_combat_message_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_combatmessage_big_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace combat_picture_test {

namespace {

constexpr int kW = 512, kH = 288;

class CombatPicture : public CombatScreenPicture {
protected:
    // A run's state with the enemy table built and nothing that changes a
    // fight.
    bool StartAFightsRun() {
        if (!StartARun()) return false;
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::music_mystery, 56);
        SetGlobal(kv_global::music_combat, 56);
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        return FirstInstance(kv_object::dtb) != nullptr;
    }
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * kW + x] & 0xFF) > 0xC0;
        return n;
    }
};

TEST_F(CombatPicture, TheIntroWaitsForAClickAndThenTheFightIsShown) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAFightsRun());
    RecordVisibility();
    QVObjectBase* f = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
    ASSERT_NE(f, nullptr);
    auto draw = [&] { kiv_Object_parent_newcombat_Draw_0(f, f); };

    // The intro: the enemy's intro text, white on black, across the middle.
    Mouse(20, 20, false);
    std::vector<uint32_t> intro = Capture("test_combat_intro", draw);
    ASSERT_FALSE(intro.empty());
    ExpectEveryBoxSeen("test_combat_intro", intro);
    EXPECT_GT(Light(intro, 40, 120, 472, 170), 100) << "the intro text";
    EXPECT_EQ(Light(intro, 0, 0, kW, 100), 0) << "the panel is dark above the text";
    EXPECT_EQ(V(f, kv_self::intro).real(), 0);

    // The frame of the click still shows the panel and starts the fight.
    Mouse(256, 144, true);
    std::vector<uint32_t> click = Capture("test_combat_intro_click", draw);
    Mouse(256, 144, false);
    EXPECT_EQ(V(f, kv_self::intro).real(), 1);
    EXPECT_EQ(Differing(intro, click, 40, 120, 472, 170), 0) << "the click's frame is the panel";
    EXPECT_EQ(Count(kv_object::o_curtain_big) > 0, true);

    // The first frame after it: the combat screen, with the enemy's layers
    // and the four tabs.
    std::vector<uint32_t> after = Capture("test_combat_after_intro", draw);
    ASSERT_FALSE(after.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_combat_after_intro", after);
    int tabs = 0;
    for (const visibility_check::Box& b : boxes)
        tabs += !b.text && b.x1 >= 312 && b.y1 >= 210 && b.x2 <= 349 && b.y2 <= 247;
    EXPECT_EQ(tabs, 4) << "the four tabs are offered";
    // The enemy's figure where the text was, and light tabs.
    EXPECT_GT(Light(after, 200, 0, 328, 160), 1000) << "the enemy";
    // The intro text is gone: beside the enemy's figure hardly a pixel the
    // text lit stays lit (the ground's own light lines and dots, which show
    // its place in the one-bit look, fall on a few).
    int textLit = 0, stillLit = 0;
    for (int y = 120; y < 170; ++y)
        for (int x = 40; x < 472; ++x) {
            if (x >= 200 && x < 328) continue;
            const size_t at = (size_t)y * kW + x;
            if ((intro[at] & 0xFF) <= 0xC0) continue;
            ++textLit;
            stillLit += (after[at] & 0xFF) > 0xC0;
        }
    EXPECT_GT(textLit, 100) << "the intro text beside the enemy";
    EXPECT_LT(stillLit * 10, textLit) << "the intro text is gone: " << stillLit << " of its " << textLit << " pixels still lit";
    EXPECT_GT(Light(after, 312, 210, 348, 246), 400) << "the tabs";
    // Deeper than the hub, the fight is the first thing its frame draws.
    ExpectAlikeFirstInFrame("test_combat_screen", kiv_Object_parent_newcombat_Draw_0, f);
    EXPECT_EQ(Count(kv_object::nenm_001_ribcagewoman), 1);
}

TEST_F(CombatPicture, TheTutorialsPanelsShowTheirTextsAndTheFirstBlinksItsMarks) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAFightsRun());
    RecordVisibility();
    QVObjectBase* f = Make(kv_object::parent_newcombat, 0, 0);
    ASSERT_NE(f, nullptr);
    std::vector<uint32_t> shown[4][2];
    for (int stage = 1; stage <= 3; ++stage)
        for (int blink = 0; blink <= 1; ++blink) {
            kiv::Var(f, kv_self::combat_tutorial.id) = stage;
            kiv::Var(f, kv_self::extra_show.id) = blink;
            std::string name = "test_combat_tutorial_" + std::to_string(stage) + "_" + std::to_string(blink);
            shown[stage][blink] = Capture(name, [&] { Run(kiv_Script_combat_draw_tutorial, {}, f); });
            ASSERT_FALSE(shown[stage][blink].empty()) << name;
            ExpectEveryBoxSeen(name, shown[stage][blink]);
            // The body text: white on the panel's dark page.
            EXPECT_GT(Light(shown[stage][blink], 65, 56, 270, 110), 80) << name;
        }
    // Stage 1's two marks stand on their light cells exactly while
    // `extra_show` is 1.
    EXPECT_EQ(Light(shown[1][1], 219, 160, 224, 165), 0);
    EXPECT_EQ(Light(shown[1][1], 205, 140, 220, 145), 0);
    EXPECT_EQ(Light(shown[1][0], 219, 160, 224, 165), 25);
    EXPECT_EQ(Light(shown[1][0], 205, 140, 220, 145), 75);
    // The other stages have no marks, and each stage its own text.
    for (int stage = 2; stage <= 3; ++stage)
        EXPECT_EQ(Differing(shown[stage][0], shown[stage][1], 0, 0, kW, kH), 0) << stage;
    EXPECT_GT(Differing(shown[1][0], shown[2][0], 65, 56, 270, 200), 0);
    EXPECT_GT(Differing(shown[2][0], shown[3][0], 65, 56, 270, 200), 0);
}

TEST_F(CombatPicture, ThePopUpsShowTheirTextsAndCloseButtons) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAFightsRun());
    RecordVisibility();
    struct Case {
        const char* name;
        int32_t object;
        void (*draw)(QVObjectBase*, QVObjectBase*);
        int by1;  // the close button's top
        bool title;
    };
    for (const Case& c : {Case{"test_combat_message_big", kv_object::o_combatmessage_big,
                               kiv_Object_o_combatmessage_big_Draw_0, 169, true},
                          Case{"test_combat_message", kv_object::o_combat_message, kiv_Object_o_combat_message_Draw_0,
                               171, false}}) {
        QVObjectBase* p = Make(c.object, 0, 0);
        ASSERT_NE(p, nullptr);
        kiv::Var(p, kv_self::my_text.id) = "The lights go out.#Something breathes beside you.";
        kiv::Var(p, kv_self::my_textbig.id) = "A NEW TOWN STATUS";
        Mouse(20, 20, false);
        std::vector<uint32_t> pic = Capture(c.name, c.draw, p);
        ASSERT_FALSE(pic.empty()) << c.name;
        std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(c.name, pic);
        bool title = false, body = false;
        for (const visibility_check::Box& b : boxes) {
            title = title || (b.text && b.what.find("A NEW TOWN STATUS") != std::string::npos);
            body = body || (b.text && b.what.find("Something breathes") != std::string::npos);
        }
        EXPECT_EQ(title, c.title) << c.name;
        EXPECT_TRUE(body) << c.name;
        // The close button is light on the dark panel.
        EXPECT_GT(Light(pic, 493, c.by1 + 1, 507, c.by1 + 15), 100) << c.name;
        B("instance_destroy", {c.object});
    }
}

// The enemy panel holds its longest penalty line, "+1DOOM", with clear
// columns before its right outline (the line ended on the outline of a
// narrower panel).
TEST_F(CombatPicture, TheEnemyPanelHoldsItsPenaltyLine) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAFightsRun());
    QVObjectBase* f = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
    ASSERT_NE(f, nullptr);
    kiv::Var(f, kv_self::intro.id) = 1;
    kiv::Var(f, kv_self::enemy_penalty.id).set(0, 0, 1);
    kiv::Var(f, kv_self::enemy_penalty.id).set(0, 1, "DOOM");
    kiv::Var(f, kv_self::enemy_damage_multi.id) = 1;
    Mouse(20, 20, false);
    std::vector<uint32_t> p = Capture("test_combat_enemy_panel", [&] { kiv_Object_parent_newcombat_Draw_0(f, f); });
    ASSERT_EQ(p.size(), (size_t)kW * kH);
    auto dark = [&](int x, int y) { return (p[(size_t)y * kW + x] & 0xFF) < 0x40; };
    // The outline: the first column right of the line's start dark from the
    // panel's top to its foot.
    int outline = -1;
    for (int x = 8; x < 100 && outline < 0; ++x) {
        bool column = true;
        for (int y = 30; y < 86 && column; ++y) column = dark(x, y);
        if (column) outline = x;
    }
    ASSERT_GT(outline, 0) << "no panel outline";
    int last = -1;
    for (int y = 50; y < 62; ++y)
        for (int x = 4; x < outline; ++x)
            if (dark(x, y)) last = std::max(last, x);
    ASSERT_GT(last, 30) << "no penalty line";
    EXPECT_GE(outline - last, 3) << "the penalty line ends at " << last << ", the outline at " << outline;
}

// Every enemy's pictures as the fight draws them, at the screen's corner:
// the figure stands clear of the enemy panel and the name strip, and the
// two pictures a layer alternates between are one creature.
TEST_F(CombatPicture, EachEnemysPicturesShowOneCreatureClearOfTheEnemyPanel) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAFightsRun());
    auto picture = [&](int frame) {
        ClearScreen(Rgba(0, 0, 0));
        Run(kiv_Script_palette_basic, {});
        B("draw_sprite", {105, frame, 0, 0});
        Run(kiv_Script_pas_swap_reset, {});
        return ReadScreen(0, 0, kW, kH);
    };
    const std::set<std::pair<int, int>> pairs = AlternatingEnemyPictures();
    ASSERT_FALSE(pairs.empty());
    for (const auto& [first, second] : pairs) {
        const std::string what = "pictures " + std::to_string(first) + " and " + std::to_string(second);
        std::vector<uint32_t> a = picture(first), b = picture(second);
        ASSERT_EQ(a.size(), (size_t)kW * kH);
        ASSERT_GT(Light(a, 0, 0, kW, 180), 400) << what << ": a figure is drawn";
        for (const std::vector<uint32_t>* p : {&a, &b}) {
            EXPECT_EQ(Light(*p, 0, 26, 56, 90), 0) << what << ": under the enemy panel";
            EXPECT_EQ(Light(*p, 28, 3, 178, 21), 0) << what << ": under the name strip";
        }
        EXPECT_LT(Differing(a, b, 0, 0, kW, kH), Light(a, 0, 0, kW, kH) / 20) << what << ": one creature";
    }
    // The first pair side by side in one picture, to be looked at.
    Capture("test_combat_enemy_pair", [&] {
        B("draw_sprite", {105, pairs.begin()->first, -120, 0});
        B("draw_sprite", {105, pairs.begin()->second, 130, 0});
    });
}

}  // namespace

}  // namespace combat_picture_test
