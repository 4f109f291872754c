// Enemy fights as the player meets them: a town place's enemy deck deals the
// card, the game's own frames run its intro and its fight to the end, and
// the intro and the first frame of the fight are pictured beside the tests
// and held to the visibility check.
#include "FightPicture.h"

void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class EnemyFight : public FightPicture {
protected:
    static void Set(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static kiv::Value List(const std::vector<kiv::Value>& values) {
        kiv::Value l = B("ds_list_create", {});
        for (const kiv::Value& v : values) B("ds_list_add", {l, v});
        return l;
    }
    // A run in English at 10 stamina and reason, the fixture mystery under
    // way (its map is where a won fight leads), whose village deals
    // `enemy` as its next card: the deck's caller, an event card on screen,
    // draws from the village (deck 7). The fight is returned.
    QVObjectBase* VillageDeals(int32_t enemy) {
        if (!StartAFightsRun()) return nullptr;
        SetGlobal(kv_global::combat_tutorial, 1);
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::body, 10);
        SetGlobal(kv_global::time_hour, 8);
        SetGlobal(kv_global::endless_mode, 0);
        SetGlobal(kv_global::vekdemo, 1);  // no additional cards
        SetGlobal(kv_global::doom, 20);
        QVObjectBase* over = FirstInstance(kv_object::overload);
        if (!over) over = Make(kv_object::overload, 0, 0);
        Set(over, kv_self::village_deck, List({kv_object::evt_078_loanman}));
        Set(over, kv_self::village_deck_enemies, List({enemy}));
        Set(over, kv_self::currentcard_village, 0);
        Set(over, kv_self::currentcard_village_enemies, 0);
        Set(over, kv_self::maxcard_village, 0);
        Set(over, kv_self::maxcard_village_enemies, 0);
        Set(over, kv_self::howoften_village_enemies, 1);
        Set(over, kv_self::enemies_howoften, 4);
        QVObjectBase* caller = Make(kv_object::evt_078_loanman, 0, 0);
        Run(kiv_Script_draw_card, {7}, caller);
        // The dealing card leaves as the fight's curtain closes over it.
        B("instance_destroy", {kv_object::evt_078_loanman});
        return FirstInstance(enemy);
    }
    // `n` frames of the game, each with the fight's draw while it lasts.
    void Frames(int32_t enemy, QVObjectBase* f, int n) {
        for (int i = 0; i < n; ++i) {
            RunFrames(1);
            if (Count(enemy) > 0) kiv_Object_parent_newcombat_Draw_0(f, f);
        }
    }
    // The fight's intro pictured, clicked away, and the fight's first frame
    // after it pictured.
    void PictureTheStart(int32_t enemy, QVObjectBase* f, const std::string& name) {
        RecordVisibility();
        Mouse(20, 20, false);
        std::vector<uint32_t> intro = Capture(name + "_intro", kiv_Object_parent_newcombat_Draw_0, f);
        ASSERT_FALSE(intro.empty());
        ExpectEveryBoxSeen(name + "_intro", intro);
        Mouse(256, 144, true);
        kiv_Object_parent_newcombat_Draw_0(f, f);
        Mouse(20, 250, false);
        ASSERT_EQ(RealGame::V(f, kv_self::intro).real(), 1) << "the click on the intro starts the fight";
        Frames(enemy, f, 40);
        std::vector<uint32_t> first = Capture(name + "_fight", kiv_Object_parent_newcombat_Draw_0, f);
        ASSERT_FALSE(first.empty());
        ExpectEveryBoxSeen(name + "_fight", first);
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
