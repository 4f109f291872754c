// Event cards 165 to 183 as a player meets them: the crumbling reality open
// among its glitches, answered and closed; the echoes of the past with its
// grave closed for want of a shovel; and mystery 17's path to the village
// dealt by the investigation's walk, its checks showing no stat, answered.
// Each picture is written beside the tests and held to the visibility check.
#include "EventCardPicture.h"

namespace {

class EventCard165Picture : public EventCardPicture {};

TEST_F(EventCard165Picture, TheCrumblingRealityOpensAmongItsGlitchesAndClosesOnItsOutcome) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    QVObjectBase* card = Make(kv_object::evt_183_crumblingreality, 0, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Count(kv_object::o_glitch), 20);
    RunFrames(8);
    Picture("test_eventcard_crumblingreality", card,
            {Element(card, 0), Element(card, 2).substr(0, 8), Element(card, 3).substr(0, 8), Element(card, 4).substr(0, 8)});
    // Looking for the seam (the third option), failed: two stamina.
    const double body = Global(kv_global::body).real();
    kiv::Var(card, kv_self::roll.id) = 12;
    Press(card, 420, 250);
    ASSERT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_EQ(Global(kv_global::body).real(), body - 2);
    RunFrames(8);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    Picture("test_eventcard_crumblingreality_outcome", card, {Text(resolve[0])});
}

TEST_F(EventCard165Picture, TheEchoesOfThePastShowTheirGraveClosedWithoutAShovel) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::item_shovel, 0);
    QVObjectBase* card = Make(kv_object::evt_175_echoesofthepast, 0, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 7);
    RunFrames(8);
    Picture("test_eventcard_echoes_closed", card, {Element(card, 0), Element(card, 2), Element(card, 5).substr(0, 12)});
}

TEST_F(EventCard165Picture, ThePathToTheVillageIsDealtByTheWalkAndShowsItsChecksBare) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::mystery_location, Str("mystery 17"));
    SetGlobal(kv_global::mystery_trigger, ArrayOf({8, 0, 0, 0}));
    SetGlobal(kv_global::location, 7);
    SetGlobal(kv_global::investigation, ArrayOf({(double)kv_object::evt_q17_pathtothevillage}));
    ASSERT_NE(Make(kv_object::o_investigating_ext, 0, 0), nullptr);
    RunFrames(75);
    ASSERT_EQ(Count(kv_object::evt_q17_pathtothevillage), 1);
    QVObjectBase* card = FirstInstance(kv_object::evt_q17_pathtothevillage);
    RunFrames(8);
    Picture("test_eventcard_pathtothevillage", card, {Element(card, 0), Element(card, 2), Element(card, 3)});
    // Outrunning them (the second check), failed: the blood and the injury.
    kiv::Var(card, kv_self::roll.id) = 12;
    Press(card, 250, 250);
    ASSERT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), 1);
    RunFrames(8);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    Picture("test_eventcard_pathtothevillage_outcome", card, {Text(resolve[0])});
}

}  // namespace
