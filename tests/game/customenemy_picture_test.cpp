// The example enemy mod as the player meets it: the forest's enemy deck
// deals its file name, the custom enemy card reads it one frame later, and
// its intro and its fight (background, pictures, subtitle) are pictured
// beside the tests and held to the visibility check; the won fight gives
// the mod's item.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FightPicture.h"

void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class CustomEnemyFight : public FightPicture {
protected:
    static void CopyExample(const char* name) {
        std::ifstream in(std::filesystem::path(KV_SOURCE_DIR) / "game/mods/examples/custom" / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        SaveFile(std::string("custom/") + name, ss.str());
    }
};

TEST_F(CustomEnemyFight, TheForestDealsTheExampleEnemyWhoseFightShowsItsArtAndGivesItsItem) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAFightsRun());
    for (const char* f : {"mossman.ekr", "mossman_a.png", "mossman_b.png"}) CopyExample(f);
    SetGlobal(kv_global::mod_folder, "custom");
    SetGlobal(kv_global::challenge, 0);  // the side panel's entry of the prize reads it
    // The forest draws from deck 5.
    QVObjectBase* f = PlaceDeals({5, kv_self::forest_deck, kv_self::forest_deck_enemies, kv_self::currentcard_forest,
                                  kv_self::currentcard_forest_enemies, kv_self::maxcard_forest, kv_self::maxcard_forest_enemies,
                                  kv_self::howoften_forest_enemies},
                                 kiv::Value("mossman.ekr"), kv_object::nenm_xxx_custom);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(HasLine("mossman.ekr"));
    errors().clear();
    RunFrames(1);  // alarm 2 reads the file
    ASSERT_EQ(RealGame::V(f, kv_self::active).real(), 1);
    EXPECT_EQ(Text(RealGame::V(f, kv_self::enemy_name)), "Moss Man");
    EXPECT_GT(RealGame::V(f, kv_self::custom_art).real(), 228);

    PictureTheStart(kv_object::nenm_xxx_custom, f, "test_custom_enemy");
    if (HasFatalFailure()) return;
    EXPECT_EQ(Text(RealGame::V(f, kv_self::subtitle)), "It smells of rain and old bark.");

    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
    // The last blow lands; the won fight's "win" gives the item. (The item's
    // side-panel entry then steps in a hub this fixture does not build, so
    // the frames after it are not run.)
    Set(f, kv_self::enemy_health, 0);
    Frames(kv_object::nenm_xxx_custom, f, 60);
    EXPECT_EQ(RealGame::V(f, kv_self::won).real(), 3) << "the won fight's panel is up";
    Capture("test_custom_enemy_won", kiv_Object_parent_newcombat_Draw_0, f);
    Mouse(400, 252, true);
    kiv_Object_parent_newcombat_Draw_0(f, f);
    Mouse(20, 250, false);
    bool given = false;
    for (const std::string& l : Logged()) given = given || l.find("CASSETTE A") != std::string::npos;
    EXPECT_TRUE(given);
    EXPECT_TRUE(HasLine("story combat 0"));
}

}  // namespace
