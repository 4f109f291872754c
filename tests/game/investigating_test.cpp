// The investigation transition on the real game: its side effects as it is
// made, each checked against the generator replayed, and the one draw of
// the place's card 75 steps later.
#include "RealGame.h"
#include "game/PendingReport.h"
#include "runtime/core/Random.h"

namespace {

class Investigating : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        B("instance_destroy", {kv_object::omenu_front});
        RunFrames(1);
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::vekdemo, 1);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::body, 10);
        SetGlobal(kv_global::time_hour, 8);
        SetGlobal(kv_global::status_ontherun, 0);
        SetGlobal(kv_global::cigarettes, 0);
        SetGlobal(kv_global::item_cookbook, 0);
        SetGlobal(kv_global::status_insmasulook, 0);
        SetGlobal(kv_global::townstatus_flood, 0);
        SetGlobal(kv_global::townstatus_roadsclosed, 0);
        SetGlobal(kv_global::location, 1);
        errors().clear();
        Lines().clear();
    }
    void TearDown() override {
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    static kiv::Value V(QVObjectBase* o, const VariableRef& ref) { return kiv::Var(o, ref.id).get(); }
    // The draws the transition makes after its triggers: the two pictures,
    // the four phases and the place's title.
    static void PresentationDraws() {
        B("choose", {2, 10});
        B("choose", {6, 11});
        Make(kv_object::o_curtain_big, 0, 0);  // the curtain's own set-up draws too
        for (int i = 0; i < 4; ++i) B("random", {1});
        B("choose", {0, 1, 2, 3, 4});
    }
};

TEST_F(Investigating, TheSideEffectsComeAsItIsMadeWithTheirDrawsInOrder) {
    SetGlobal(kv_global::status_nicotinerush, 1);
    struct Case { double cigarettes, cigarettecase; };
    for (const Case& c : {Case{1, 0}, Case{0, 0}, Case{3, 1}, Case{3, 2}}) {
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            SetGlobal(kv_global::cigarettes, c.cigarettes);
            SetGlobal(kv_global::item_cigarettecase, c.cigarettecase);
            Random_SetSeed(seed);
            Make(kv_object::o_investigating, 0, 0);
            kiv::Value after = B("irandom", {1000000});
            Random_SetSeed(seed);
            double used = 0;
            if (c.cigarettes > 0 && c.cigarettecase == 0) {
                used = 1;
                if (B("choose", {0, 1, 2, 3}).real() == 0) Run(kiv_Script_log, {"line"});
            } else if (c.cigarettes > 0 && c.cigarettecase == 1) {
                if (B("choose", {0, 0, 0, 0, 0, 0, 0, 1}).real() == 0) {
                    used = 1;
                    if (B("choose", {0, 1, 2, 3}).real() == 0) Run(kiv_Script_log, {"line"});
                } else {
                    Run(kiv_Script_log, {"line"});
                }
            }
            PresentationDraws();
            EXPECT_EQ(after.real(), B("irandom", {1000000}).real()) << c.cigarettes << " " << c.cigarettecase;
            EXPECT_EQ(Global(kv_global::cigarettes).real(), c.cigarettes - used);
            B("instance_destroy", {kv_object::o_investigating});
        }
    }
    SetGlobal(kv_global::cigarettes, 0);
    // The seaside: the flood's die, and 2.7 passes of the status as two.
    SetGlobal(kv_global::location, 4);
    SetGlobal(kv_global::townstatus_flood, 1);
    SetGlobal(kv_global::status_drenched, 1);
    SetGlobal(kv_global::status_insmasulook, 2.7);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SetGlobal(kv_global::doom, 10);
        Random_SetSeed(seed);
        Make(kv_object::o_investigating, 0, 0);
        kiv::Value after = B("irandom", {1000000});
        Random_SetSeed(seed);
        B("choose", {0, 0, 0, 1});
        double doom = 10;
        for (int pass = 0; pass < 2; ++pass)
            if (B("choose", {0, 0, 0, 0, 1}).real() == 1 && B("choose", {1, 2, 3}).real() == 2) doom += 1;
        PresentationDraws();
        EXPECT_EQ(after.real(), B("irandom", {1000000}).real()) << seed;
        EXPECT_EQ(Global(kv_global::doom).real(), doom) << seed;
        B("instance_destroy", {kv_object::o_investigating});
    }
    EXPECT_TRUE(HasLine("drenched wow"));
    SetGlobal(kv_global::townstatus_flood, 0);
    SetGlobal(kv_global::status_insmasulook, 0);
    // Closed roads cost doom at the forest, the manor and the village only.
    SetGlobal(kv_global::townstatus_roadsclosed, 1);
    for (double place : {1.0, 5.0, 6.0, 7.0, 9.0}) {
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::location, place);
        Make(kv_object::o_investigating, 0, 0);
        EXPECT_EQ(Global(kv_global::doom).real(), place >= 5 && place <= 7 ? 11 : 10) << place;
        B("instance_destroy", {kv_object::o_investigating});
    }
    // A custom mystery's status card applies both of its hooks.
    SetGlobal(kv_global::townstatus_roadsclosed, 0);
    kiv::Value row = B("array_create", {92, 0});
    B("array_set", {row, 84, "investigation_doom"});
    B("array_set", {row, 85, 2});
    B("array_set", {row, 86, "investigation_doom"});
    B("array_set", {row, 87, 3});
    SetGlobal(kv_global::custom_mystery, B("array_create", {1, row}));
    SetGlobal(kv_global::cusMys_id, 0);
    QVObjectBase* status = Make(kv_object::o_status_small, 0, 0);
    kiv::Var(status, kv_self::spell_name.id) = "CARD_AAA";
    SetGlobal(kv_global::doom, 10);
    Make(kv_object::o_investigating, 0, 0);
    EXPECT_EQ(Global(kv_global::doom).real(), 15);
    EXPECT_TRUE(HasLine("[modding]: AAA doom trigger"));
}

TEST_F(Investigating, TheCardOfThePlaceIsDrawnOnceAtStepSeventyFive) {
    QVObjectBase* over = FirstInstance(kv_object::overload);
    kiv::Value deck = B("ds_list_create", {});
    B("ds_list_add", {deck, 262});
    kiv::Var(over, kv_self::downtown_deck.id) = deck;
    kiv::Var(over, kv_self::currentcard_downtown.id) = 0;
    kiv::Var(over, kv_self::maxcard_downtown.id) = 0;
    kiv::Var(over, kv_self::howoften_downtown_enemies.id) = 100;
    kiv::Var(over, kv_self::event_teraz.id) = 0;
    kiv::Var(over, kv_self::event_max.id) = 5;
    Make(kv_object::o_investigating, 0, 0);
    int before = Count(262);
    RunFrames(74);
    EXPECT_EQ(Count(kv_object::o_investigating), 1);
    EXPECT_EQ(Count(262), before);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::o_investigating), 0);
    EXPECT_EQ(Count(262), before + 1);
    EXPECT_EQ(Global(kv_global::time_hour).real(), 9);
    EXPECT_TRUE(HasLine("my location: 1"));
    RunFrames(5);
    EXPECT_EQ(Global(kv_global::time_hour).real(), 9);
}

}  // namespace
