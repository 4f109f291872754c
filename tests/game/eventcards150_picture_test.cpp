// Cards 150-181 as a player meets them: life or limb dealt by downtown's
// deck at the end of the walk, its grimoire option shown closed, answered
// and closed; the killer's face-to-face encounter and his notice, with
// their fixed looks; and the cards whose pictures lie past the event sheet's
// first 151 frames, each showing its own in both looks. Each picture is
// written beside the tests and held to the visibility check.
#include "EventCardPicture.h"

namespace {

class EventCard150Picture : public EventCardPicture {
protected:
    // The share of the pixels of the card's picture window (its frame's
    // edge aside) that two pictures draw alike.
    static double WindowAlike(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int same = 0, all = 0;
        for (int y = 57; y < 213; ++y)
            for (int x = 20; x < 207; ++x, ++all) same += a[(size_t)y * kW + x] == b[(size_t)y * kW + x];
        return (double)same / all;
    }
};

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

// The cards naming a picture past the event sheet's first 151 frames open on
// it in both looks: FINE PRINT the agent and his contract (194), SUMMERTIME
// the coat on the sand (185), BAD BLOOD the red palm (197). A sheet short of
// them draws each card the frame its index wraps to (FINE PRINT the smog in
// the school corridor, 43), which the window must not show.
TEST_F(EventCard150Picture, CardsPastTheSheetsFirstFramesShowTheirOwnPictureInBothLooks) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    const double frames = B("sprite_get_number", {93}).real();
    EXPECT_GE(frames, 199) << "the event sheet holds every picture its cards name";
    struct Case {
        int32_t object;
        const char* name;
        int picture;
    };
    for (const Case& c : {Case{kv_object::evt_166_fineprint, "fineprint", 194}, Case{kv_object::evt_162_summertime, "summertime", 185},
                          Case{kv_object::evt_170_badblood, "badblood", 197}}) {
        QVObjectBase* card = Make(c.object, 0, 0);
        ASSERT_NE(card, nullptr) << c.name;
        EXPECT_EQ(V(card, kv_self::event_image).real(), c.picture) << c.name;
        RunFrames(80);  // slid in, the picture revealed band by band
        const int wrapped = c.picture % 151;
        for (double bits : {2, 1}) {
            SetGlobal(kv_global::bit_ini, bits);
            const std::string look = std::string("test_eventcard150_") + c.name + (bits == 2 ? "_2bit" : "");
            std::vector<uint32_t> open = Picture(look, card, {Element(card, 0)});
            auto frame = [&](int f) {
                return Capture(look + "_frame" + std::to_string(f), [f] { B("draw_sprite", {93, f, 16, 53}); });
            };
            const std::vector<uint32_t> own = frame(c.picture), other = frame(wrapped);
            ASSERT_FALSE(open.empty() || own.empty() || other.empty()) << look;
            EXPECT_GT(WindowAlike(open, own), 0.95) << look << ": the window shows frame " << c.picture;
            EXPECT_LT(WindowAlike(open, other), 0.9) << look << ": the window shows frame " << wrapped << ", the index wrapped";
        }
        B("instance_destroy", {V(card, kv_self::id)});
        RunFrames(1);
    }
}

}  // namespace
