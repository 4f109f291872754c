// Pictures of the combat screen's first frame after the intro, as the
// player meets it, in English, French, German and Japanese, against one
// enemy and against two: each written out as a PNG beside the tests and
// held to the visibility check.
#include "CombatScreenPicture.h"

void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace fight_picture_test {

namespace {

constexpr int kW = 512, kH = 288;

class FightPicture : public CombatScreenPicture {
protected:
    static int Dark(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * kW + x] & 0xFF) < 0x40;
        return n;
    }
    // The first enemy's fight on the ground `ground` (a frame of the fight
    // grounds) in the look `bit` (1 one bit, 2 four greys), pictured whole
    // and its creature alone. The creature stands apart from its ground:
    // round its light shapes the ground is dark, in both looks; and the
    // ground shows its place in one bit too (light lines, lamps or dots at
    // the right, where no creature, panel or control stands) while it
    // stays quiet in four greys.
    void CreatureOnItsGround(int bit) {
        if (!started_) GTEST_SKIP() << "no EGL device can be created here";
        ASSERT_TRUE(StartTheScreen(0, [&] { SetGlobal(kv_global::bit_ini, bit); }));
        // The woods, the downtown street, the science room, the school pool,
        // the household's inner room, and the grounds drawn since to keep
        // their place in one bit: the forest path, the dead tree's clearing,
        // the school toilets, the school corridor, the residential lane, the
        // mushroom grove, the otherworld's angles, the barber's, the sewer,
        // the apartment block, the road with the minivan, the mansion's
        // garden, the abyss, the hospital ward, the apartment walkway, the
        // back alley, the mansion's hall, the village shrine, the cult's
        // chamber, the docks, the rice fields, the air ducts, the pond, the
        // empty stage, the back street under its lamp, the village hall, the
        // boiler room, the lighthouse, the classroom, the bedroom and the gym.
        for (int ground : {0, 1, 3, 17, 25, 4, 5, 6, 7, 8, 11, 13, 24, 26, 28, 30, 31, 35, 27, 22, 2, 20, 39, 19, 23, 34, 36, 9, 38, 14, 32, 15, 29, 21, 40, 16}) {
            QVObjectBase* f = FreshFight();
            ASSERT_NE(f, nullptr);
            Set(f, kv_self::my_background, ground);
            Mouse(20, 250, false);
            const std::string name = "test_fight_ground" + std::to_string(ground) + "_" + std::to_string(bit) + "bit";
            SCOPED_TRACE(name);
            std::vector<uint32_t> whole = Capture(name, kiv_Object_parent_newcombat_Draw_0, f);
            std::vector<uint32_t> alone = Capture(name + "_creature", [&] { Run(kiv_Script_combat_drawenemy, {}, f); });
            ASSERT_FALSE(whole.empty());
            ASSERT_FALSE(alone.empty());
            auto red = [](const std::vector<uint32_t>& p, int x, int y) { return p[(size_t)y * kW + x] & 0xFF; };
            // The creature's light pixels, and the ground's just round them
            // (within two pixels, not the creature's own).
            int light = 0, ring = 0, darkRing = 0;
            for (int y = 0; y < 160; ++y)
                for (int x = 130; x < 328; ++x) {
                    if (red(alone, x, y) > 0x80) {
                        ++light;
                        continue;
                    }
                    if (red(alone, x, y) != 0) continue;  // the creature's own dark lines
                    bool near = false;
                    for (int dy = -2; dy <= 2 && !near; ++dy)
                        for (int dx = -2; dx <= 2 && !near; ++dx) {
                            int nx = x + dx, ny = y + dy;
                            near = nx >= 0 && ny >= 0 && nx < kW && ny < kH && red(alone, nx, ny) > 0x80;
                        }
                    if (!near) continue;
                    ++ring;
                    darkRing += red(whole, x, y) < 0x60;
                }
            ASSERT_GT(light, 2000) << "the creature's light shapes";
            EXPECT_GT(darkRing * 10, ring * 9) << "the ground round the creature is dark: " << darkRing << " of " << ring;
            // The ground at the right, above the time bar.
            int lit = 0;
            long sum = 0;
            for (int y = 0; y < 176; ++y)
                for (int x = 332; x < kW; ++x) {
                    lit += red(whole, x, y) > 0x80;
                    sum += red(whole, x, y);
                }
            const int area = 176 * (kW - 332);
            if (bit == 1) {
                EXPECT_GT(lit, area / 100) << "the ground's place shows in one bit: " << lit << " light pixels";
            }
            EXPECT_LT(sum / area, 0x50) << "the ground stays dark and quiet";
        }
    }
    // A second enemy beside the first: its name, health, power and penalty.
    static void AddASecondEnemy(QVObjectBase* f) {
        Set(f, kv_self::second_enemy, true);
        Set(f, kv_self::s_enemy_name, "Twin");
        Set(f, kv_self::s_enemy_health, 6);
        Set(f, kv_self::s_enemy_power, 3);
        kiv::Var(f, kv_self::enemy_penalty.id).set(1, 0, 2);
        kiv::Var(f, kv_self::enemy_penalty.id).set(1, 1, "REA");
    }
};

TEST_F(FightPicture, TheFirstFrameShowsThePanelTheControlsAndTheWheelInEachLanguage) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheScreen(1));
    struct Language {
        int number;
        const char* name;
    };
    std::vector<uint32_t> english[2];
    for (const Language& l : {Language{0, "english"}, Language{5, "french"}, Language{6, "german"},
                              Language{1, "japanese"}}) {
        SetGlobal(kv_global::language, l.number);
        for (int enemies = 1; enemies <= 2; ++enemies) {
            QVObjectBase* f = FreshFight();
            ASSERT_NE(f, nullptr);
            if (enemies == 2) AddASecondEnemy(f);
            Mouse(20, 250, false);
            std::string name = std::string("test_fight_") + l.name + "_" + std::to_string(enemies);
            std::vector<uint32_t> pic = Capture(name, kiv_Object_parent_newcombat_Draw_0, f);
            ASSERT_FALSE(pic.empty()) << name;
            std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(name, pic);
            int wheel = 0, texts = 0;
            bool launchLabel = false;
            for (const visibility_check::Box& b : boxes) {
                wheel += !b.text && b.x1 >= 444 && b.y1 >= 207 && b.x2 <= 504 && b.y2 <= 267;
                texts += b.text && b.x1 < 90 && b.y1 >= 29 && b.y1 < 90;
                launchLabel = launchLabel || (b.text && b.y1 >= 255 && b.y1 <= 276 && b.x1 > 260 && b.x2 < 374);
            }
            EXPECT_EQ(wheel, 8) << name << ": the wheel's eight buttons";
            EXPECT_GE(texts, 3) << name << ": the first enemy's health, penalty and power";
            EXPECT_TRUE(launchLabel) << name;
            // The panel's black numbers on its light ground.
            EXPECT_GT(Dark(pic, 4, 29, 40, 85), 20) << name;
            if (enemies == 2) {
                EXPECT_GT(Dark(pic, 4, 103, 40, 160), 20) << name << ": the second enemy's rows";
            }
            if (l.number == 0) {
                english[enemies - 1] = pic;
                continue;
            }
            EXPECT_GT(Differing(english[enemies - 1], pic, 0, 0, kW, kH), 0) << name << " differs from English";
        }
    }
    EXPECT_GT(Differing(english[0], english[1], 0, 96, 90, 165), 0) << "the second enemy's rows";
}

// The fight's creature on five of its grounds, in the one-bit look a new
// player starts in and in four greys (CreatureOnItsGround): the ground shows
// its place in one bit without crowding the creature's light edges.
TEST_F(FightPicture, TheCreatureStandsApartFromItsGroundAndTheGroundShowsItsPlaceInOneBit) { CreatureOnItsGround(1); }
TEST_F(FightPicture, TheCreatureStandsApartFromItsQuietGroundInFourGreys) { CreatureOnItsGround(2); }

// The time bar in the one-bit palette, where its queued sections and the
// names under them are both black: two kicks queued, each name stands clear
// of its section, a row of the strip's white between them.
TEST_F(FightPicture, TheTimeBarsNamesStandClearOfTheirSectionsInTheOneBitPalette) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheScreen(0, [&] { SetGlobal(kv_global::bit_ini, 1); }));
    QVObjectBase* f = FreshFight();
    ASSERT_NE(f, nullptr);
    for (int k = 1; k <= 2; ++k) {
        kiv::Var(f, kv_self::slot.id).set(k, 0, 55);
        kiv::Var(f, kv_self::slot.id).set(k, 1, "KICK");
    }
    Mouse(20, 250, false);
    std::vector<uint32_t> pic = Capture("test_fight_timebar_1bit", kiv_Object_parent_newcombat_Draw_0, f);
    ASSERT_FALSE(pic.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_fight_timebar_1bit", pic);
    const visibility_check::Screen screen = ScreenOf(pic);
    std::vector<visibility_check::Box> names;
    for (const visibility_check::Box& b : boxes)
        if (b.text && visibility_check::TextBody(b) == "\"KICK\"" && b.x1 >= 312 && b.y1 >= 180 && b.y1 < 200) names.push_back(b);
    ASSERT_EQ(names.size(), 2u) << "the two queued kicks' names on the bar";
    for (const std::string& u : visibility_check::UnderALineOfTheirColour(screen, names))
        ADD_FAILURE() << "a name run into its section: " << u;
}

// The enemy panel and the idle LAUNCH in the one-bit palette, against two
// enemies: under each of the six numbers (health, the damage a blow deals,
// power; the second enemy's rows below the first's) the panel names it, on
// the rows between the number and the next one, clear of both; and LAUNCH,
// not offered while nothing is planned, stands on the plate's plain light
// ground, none of the disabled pattern's dark dots (one dark colour with
// its letters here) among its letters.
TEST_F(FightPicture, TheEnemysNumbersAreNamedAndTheIdleLaunchReadsInTheOneBitPalette) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheScreen(0, [&] { SetGlobal(kv_global::bit_ini, 1); }));
    QVObjectBase* f = FreshFight();
    ASSERT_NE(f, nullptr);
    AddASecondEnemy(f);
    Mouse(20, 250, false);
    const std::string name = "test_fight_panel_1bit";
    std::vector<uint32_t> pic = Capture(name, kiv_Object_parent_newcombat_Draw_0, f);
    ASSERT_FALSE(pic.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(name, pic);
    for (int row : {29, 50, 71, 103, 124, 145}) {
        SCOPED_TRACE(row);
        EXPECT_GT(Dark(pic, 4, row, 40, row + 10), 15) << "the number";
        EXPECT_EQ(Dark(pic, 2, row + 10, 54, row + 12), 0) << "the number runs into its name";
        EXPECT_GT(Dark(pic, 4, row + 12, 30, row + 17), 15) << "the number's name under it";
        EXPECT_EQ(Dark(pic, 2, row + 17, 54, row + 19), 0) << "the name runs on below";
    }
    std::vector<visibility_check::Box> launch;
    for (const visibility_check::Box& b : boxes)
        if (b.text && visibility_check::TextBody(b) == "\"LAUNCH\"") launch.push_back(b);
    ASSERT_EQ(launch.size(), 1u) << "the LAUNCH label";
    for (const std::string& u : visibility_check::OnADitherOfTheirColour(ScreenOf(pic), launch))
        ADD_FAILURE() << "the idle LAUNCH stands on dots of its colour: " << u;
    // The plate still shows it idle: the pattern's dots beside the label.
    EXPECT_GT(Dark(pic, 262, 256, 290, 270), 10) << "the idle button's pattern beside its label";
}

// The load box's "L" shows only while its button is made: a saved sequence
// whose first name is set and an empty plan. Without a saved sequence, or
// with a move queued, the box stays as the frame leaves it.
TEST_F(FightPicture, TheLoadBoxShowsItsLOnlyWhileASavedSequenceCanBeLoaded) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheScreen(0));
    struct Case {
        const char* name;
        const char* first;
        bool queued;
    };
    // The case without a saved sequence first: the other two are held to it.
    const Case cases[] = {{"test_fight_load_none", "", false},
                          {"test_fight_load_saved", "KICK", false},
                          {"test_fight_load_queued", "KICK", true}};
    std::vector<uint32_t> none;
    for (const Case& c : cases) {
        for (int k = 1; k <= 8; ++k) kiv::Var(g_GlobalObject, kv_global::com_seq.id).set(k, "");
        kiv::Var(g_GlobalObject, kv_global::com_seq.id).set(1, c.first);
        QVObjectBase* f = FreshFight();
        ASSERT_NE(f, nullptr);
        if (c.queued) {
            kiv::Var(f, kv_self::slot.id).set(1, 0, 55);
            kiv::Var(f, kv_self::slot.id).set(1, 1, "KICK");
            Set(f, kv_self::slot_taken, 55);
            Set(f, kv_self::slot_now, 2);
        }
        Mouse(20, 250, false);
        std::vector<uint32_t> pic = Capture(c.name, kiv_Object_parent_newcombat_Draw_0, f);
        ASSERT_FALSE(pic.empty()) << c.name;
        ExpectEveryBoxSeen(c.name, pic);
        if (!c.first[0]) {
            none = pic;
        } else if (!c.queued) {
            EXPECT_GT(Differing(none, pic, 353, 230, 368, 246), 0) << c.name << ": the L in the load box";
        } else {
            EXPECT_EQ(Differing(none, pic, 353, 230, 368, 246), 0) << c.name << ": the load box left empty";
        }
    }
}

// The wheel under each of the four tabs marks the moves of that tab: the
// defensive tab's flight is not shown with the offensive tab's marks.
TEST_F(FightPicture, EachTabsWheelShowsTheMarksOfItsOwnMoves) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheScreen(0));
    QVObjectBase* f = FreshFight();
    ASSERT_NE(f, nullptr);
    Mouse(20, 250, false);
    std::vector<uint32_t> tabs[4];
    for (int style = 0; style < 4; ++style) {
        Set(f, kv_self::style, style);
        const std::string name = "test_fight_wheel_tab" + std::to_string(style);
        tabs[style] = Capture(name, kiv_Object_parent_newcombat_Draw_0, f);
        ASSERT_FALSE(tabs[style].empty()) << name;
        ExpectEveryBoxSeen(name, tabs[style]);
    }
    // The wheel's cells, right of the tabs.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_GT(Differing(tabs[a], tabs[b], 442, 204, 508, 270), 20) << "tabs " << a << " and " << b << " show one wheel";
}

}  // namespace

}  // namespace fight_picture_test
