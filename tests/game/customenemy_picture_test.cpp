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
    static void Set(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static kiv::Value List(const std::vector<kiv::Value>& values) {
        kiv::Value l = B("ds_list_create", {});
        for (const kiv::Value& v : values) B("ds_list_add", {l, v});
        return l;
    }
    static void CopyExample(const char* name) {
        std::ifstream in(std::filesystem::path(KV_SOURCE_DIR) / "game/mods/examples/custom" / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        SaveFile(std::string("custom/") + name, ss.str());
    }
    // `n` frames of the game, each with the fight's draw while it lasts.
    void Frames(QVObjectBase* f, int n) {
        for (int i = 0; i < n; ++i) {
            RunFrames(1);
            if (Count(kv_object::nenm_xxx_custom) > 0) kiv_Object_parent_newcombat_Draw_0(f, f);
        }
    }
};

TEST_F(CustomEnemyFight, TheForestDealsTheExampleEnemyWhoseFightShowsItsArtAndGivesItsItem) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAFightsRun());
    for (const char* f : {"mossman.ekr", "mossman_a.png", "mossman_b.png"}) CopyExample(f);
    SetGlobal(kv_global::mod_folder, "custom");
    SetGlobal(kv_global::combat_tutorial, 1);
    SetGlobal(kv_global::sanity, 10);
    SetGlobal(kv_global::body, 10);
    SetGlobal(kv_global::time_hour, 8);
    SetGlobal(kv_global::endless_mode, 0);
    SetGlobal(kv_global::vekdemo, 1);  // no additional cards
    SetGlobal(kv_global::doom, 20);
    SetGlobal(kv_global::challenge, 0);  // the side panel's entry of the prize reads it
    QVObjectBase* over = FirstInstance(kv_object::overload);
    if (!over) over = Make(kv_object::overload, 0, 0);
    Set(over, kv_self::forest_deck, List({kv_object::evt_078_loanman}));
    Set(over, kv_self::forest_deck_enemies, List({kiv::Value("mossman.ekr")}));
    Set(over, kv_self::currentcard_forest, 0);
    Set(over, kv_self::currentcard_forest_enemies, 0);
    Set(over, kv_self::maxcard_forest, 0);
    Set(over, kv_self::maxcard_forest_enemies, 0);
    Set(over, kv_self::howoften_forest_enemies, 1);
    Set(over, kv_self::enemies_howoften, 4);
    QVObjectBase* caller = Make(kv_object::evt_078_loanman, 0, 0);
    Lines().clear();
    Run(kiv_Script_draw_card, {5}, caller);
    B("instance_destroy", {kv_object::evt_078_loanman});
    QVObjectBase* f = FirstInstance(kv_object::nenm_xxx_custom);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(HasLine("mossman.ekr"));
    errors().clear();
    RunFrames(1);  // alarm 2 reads the file
    ASSERT_EQ(RealGame::V(f, kv_self::active).real(), 1);
    EXPECT_EQ(Text(RealGame::V(f, kv_self::enemy_name)), "Moss Man");
    EXPECT_GT(RealGame::V(f, kv_self::custom_art).real(), 228);

    RecordVisibility();
    Mouse(20, 20, false);
    std::vector<uint32_t> intro = Capture("test_custom_enemy_intro", kiv_Object_parent_newcombat_Draw_0, f);
    ASSERT_FALSE(intro.empty());
    ExpectEveryBoxSeen("test_custom_enemy_intro", intro);
    Mouse(256, 144, true);
    kiv_Object_parent_newcombat_Draw_0(f, f);
    Mouse(20, 250, false);
    ASSERT_EQ(RealGame::V(f, kv_self::intro).real(), 1) << "the click on the intro starts the fight";
    Frames(f, 40);
    EXPECT_EQ(Text(RealGame::V(f, kv_self::subtitle)), "It smells of rain and old bark.");
    std::vector<uint32_t> fight = Capture("test_custom_enemy_fight", kiv_Object_parent_newcombat_Draw_0, f);
    ASSERT_FALSE(fight.empty());
    ExpectEveryBoxSeen("test_custom_enemy_fight", fight);

    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
    // The last blow lands; the won fight's "win" gives the item. (The item's
    // side-panel entry then steps in a hub this fixture does not build, so
    // the frames after it are not run.)
    Set(f, kv_self::enemy_health, 0);
    Frames(f, 60);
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
