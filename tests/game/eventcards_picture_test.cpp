// The gruesome altar as a player meets it: downtown's deck deals it at the
// end of the walk; it opens with its second-sight option shown closed (and
// open for a player with the perk), the base game's pack badge on it; a
// press on the story option shows its outcome and one closing button, and
// the closing press moves on to the next place's walk. Each picture is
// written beside the tests and held to the visibility check.
#include "EventCardPicture.h"

void kiv_Object_evt_011_illusionshattered_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_029_noneuclidan_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

TEST_F(EventCardPicture, DowntownDealsTheAltarItsGatedOptionShowsAndTheClosingPressMovesOn) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::upgrade_secondsight, 0);
    // The walk deals the altar: without second sight its fourth option is
    // closed (layout 9) and names what it wants.
    DealFromDowntown(kv_object::evt_001_gruesomealtar);
    ASSERT_EQ(Count(kv_object::evt_001_gruesomealtar), 1);
    QVObjectBase* card = FirstInstance(kv_object::evt_001_gruesomealtar);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 9);
    EXPECT_EQ(Text(V(card, kv_self::card_pack)), "zovar");
    RunFrames(8);
    Picture("test_eventcard_altar_closed", card, {Element(card, 0), Element(card, 2), Element(card, 10)});

    // With second sight the same card offers the reading (layout 8).
    SetGlobal(kv_global::upgrade_secondsight, 1);
    QVObjectBase* seer = Make(kv_object::evt_001_gruesomealtar, 0, 0);
    EXPECT_EQ(V(seer, kv_self::event_choices).real(), 8);
    EXPECT_EQ(Text(V(seer, kv_self::event)[4][0]), Element(seer, 11));
    RunFrames(8);
    Picture("test_eventcard_altar_open", seer, {Element(seer, 11)});
    B("instance_destroy", {V(seer, kv_self::id)});

    // The third option, a story choice: its outcome and the closing button.
    RunFrames(2);
    const double body = Global(kv_global::body).real();
    Press(card, 100, 260);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_EQ(Global(kv_global::body).real(), body - 1);
    RunFrames(8);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    Picture("test_eventcard_altar_outcome", card, {Text(resolve[0])});

    // The closing press: the lighthouse's walk comes next.
    kiv::Value id = V(card, kv_self::id);
    Press(card, 100, 240);
    RunFrames(1);
    EXPECT_FALSE(B("instance_exists", {id}).truth());
    EXPECT_EQ(Count(kv_object::o_investigating), 1);
}

// The two cards that draw themselves: the shattered illusion with its
// swaying look over a whole picture, the lecture with its wavy layer over
// the revealed one; both show their title and options.
TEST_F(EventCardPicture, TheIllusionAndTheLectureDrawTheirOwnSwayingLayers) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetGlobal(kv_global::warstwa, 1);
    SetGlobal(kv_global::map_threat, ArrayOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    SetGlobal(kv_global::ally_voded, 1);
    SetGlobal(kv_global::eventcards, 180);
    struct Case { int32_t card; const char* name; void (*draw)(QVObjectBase*, QVObjectBase*); };
    const Case cases[] = {{kv_object::evt_011_illusionshattered, "test_eventcard_illusion",
                           kiv_Object_evt_011_illusionshattered_Draw_0},
                          {kv_object::evt_029_noneuclidan, "test_eventcard_lecture", kiv_Object_evt_029_noneuclidan_Draw_0}};
    for (const Case& c : cases) {
        QVObjectBase* card = Make(c.card, 0, 0);
        ASSERT_NE(card, nullptr);
        RunFrames(20);
        EXPECT_GT(V(card, kv_self::sinus).real(), 0.9) << c.name << ": the layer sways every step";
        std::vector<uint32_t> picture = Capture(c.name, c.draw, card);
        ASSERT_FALSE(picture.empty());
        std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(c.name, picture);
        ExpectNoPlaceholderLabel(c.name, picture);
        for (const std::string& what : {Element(card, 0), Element(card, 2)}) {
            bool found = false;
            for (const visibility_check::Box& b : boxes) found = found || b.what.find(what) != std::string::npos;
            EXPECT_TRUE(found) << c.name << " records no " << what;
        }
        B("instance_destroy", {V(card, kv_self::id)});
    }
}

}  // namespace
