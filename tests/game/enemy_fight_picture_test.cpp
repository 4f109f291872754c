// Enemy fights as the player meets them: a town place's enemy deck deals the
// card, the game's own frames run its intro and its fight to the end, and
// the intro and the first frame of the fight are pictured beside the tests
// and held to the visibility check.
#include "FightPicture.h"

namespace {

class EnemyFight : public FightPicture {
protected:
    // A run in English at 10 stamina and reason, the fixture mystery under
    // way (its map is where a won fight leads), whose village (deck 7) deals
    // `enemy` as its next card. The fight is returned.
    QVObjectBase* VillageDeals(int32_t enemy) {
        if (!StartAFightsRun()) return nullptr;
        return PlaceDeals({7, kv_self::village_deck, kv_self::village_deck_enemies, kv_self::currentcard_village,
                           kv_self::currentcard_village_enemies, kv_self::maxcard_village, kv_self::maxcard_village_enemies,
                           kv_self::howoften_village_enemies},
                          enemy, enemy);
    }
};

// The village deals the twisted dog; its fight is drawn frame after frame
// from the intro to the won fight's panel, whose "win" leaves it.
TEST_F(EnemyFight, TheVillagesTwistedDogIsFoughtToTheEndWithoutAnError) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* f = VillageDeals(kv_object::nenm_078_twisteddog);
    ASSERT_NE(f, nullptr);
    errors().clear();
    PictureTheStart(kv_object::nenm_078_twisteddog, f, "test_enemy_twisteddog");
    if (HasFatalFailure()) return;
    // The last blow lands: the fight ends, its panel comes up, and its
    // "win" closes the fight.
    Set(f, kv_self::enemy_health, 0);
    Frames(kv_object::nenm_078_twisteddog, f, 60);
    EXPECT_EQ(RealGame::V(f, kv_self::won).real(), 3) << "the won fight's panel is up";
    Capture("test_enemy_twisteddog_won", kiv_Object_parent_newcombat_Draw_0, f);
    Mouse(400, 252, true);
    kiv_Object_parent_newcombat_Draw_0(f, f);
    Mouse(20, 250, false);
    RunFrames(30);
    EXPECT_EQ(Count(kv_object::nenm_078_twisteddog), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

// The heiress's arrival darkens the town: her fight starts with its line in
// the message log and 3 doom more.
TEST_F(EnemyFight, TheHeiressOpensHerFightWithItsLineAndThreeDoom) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* f = VillageDeals(kv_object::nenm_053_heiress);
    ASSERT_NE(f, nullptr);
    // The village's draw adds its own hour's doom; the heiress adds 3.
    EXPECT_EQ(Global(kv_global::doom).real(), 24);
    const std::string line = Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::e00_text.id).get()[8]);
    bool logged = false;
    for (const std::string& l : Logged()) logged = logged || l == line;
    EXPECT_TRUE(logged) << line;
    errors().clear();
    PictureTheStart(kv_object::nenm_053_heiress, f, "test_enemy_heiress");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

}  // namespace
