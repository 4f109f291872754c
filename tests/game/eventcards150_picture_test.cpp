// Cards 150-181 as a player meets them: life or limb dealt by downtown's
// deck at the end of the walk, its grimoire option shown closed, answered
// and closed; and the killer's face-to-face encounter and his notice, with
// their fixed looks. Each picture is written beside the tests and held to
// the visibility check.
#include "EventCardPicture.h"

namespace {

class EventCard150Picture : public EventCardPicture {};

TEST_F(EventCard150Picture, DowntownDealsLifeOrLimbWithItsGrimoireOptionClosed) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::item_cursedgrimoire, 0);
    DealFromDowntown(kv_object::evt_161_lifeorlimb);
    ASSERT_EQ(Count(kv_object::evt_161_lifeorlimb), 1);
    QVObjectBase* card = FirstInstance(kv_object::evt_161_lifeorlimb);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 7);
    RunFrames(8);
    Picture("test_eventcard_lifeorlimb_closed", card,
            {Element(card, 0), Element(card, 2).substr(0, 12), Element(card, 3).substr(0, 12),
             Element(card, 5).substr(0, 12)});

    // Bargaining: five doom, then two reason back; the outcome and its button.
    const double doom = Global(kv_global::doom).real();
    Press(card, 250, 250);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_EQ(Global(kv_global::doom).real(), doom + 5);
    RunFrames(8);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    Picture("test_eventcard_lifeorlimb_outcome", card, {Text(resolve[0])});

    kiv::Value id = V(card, kv_self::id);
    Press(card, 100, 240);
    RunFrames(1);
    EXPECT_FALSE(B("instance_exists", {id}).truth());
}

TEST_F(EventCard150Picture, TheKillersEncounterAndHisNoticeShowTheirTextsAndButtons) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::mystery_trigger, B("array_create", {4, 0}));
    QVObjectBase* face = Make(kv_object::evt_xxx_killerthree, 0, 0);
    ASSERT_NE(face, nullptr);
    RunFrames(40);
    Picture("test_eventcard_killer_face", face,
            {Element(face, 10), Element(face, 12).substr(0, 12), Element(face, 13).substr(0, 12)});
    B("instance_destroy", {V(face, kv_self::id)});

    QVObjectBase* notice = Make(kv_object::evt_xxx_killertwo, 0, 0);
    ASSERT_NE(notice, nullptr);
    RunFrames(40);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    Picture("test_eventcard_killer_notice", notice, {Element(notice, 8), Text(resolve[0])});
}

}  // namespace
