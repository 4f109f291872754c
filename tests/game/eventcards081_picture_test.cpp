// Event cards 81 to 95 as a player meets them: the amateur priest dealt by
// downtown's deck at the end of the walk, its third option shown closed
// without Ryoko, answered and closed; and the park guest's scene from the
// pointer resting on its spot to the hand-over, pictured at its steps.
// Each picture is written beside the tests and held to the visibility
// check.
#include "EventCardPicture.h"
#include "game/objects/event_flow/EventCards.h"

void kiv_Object_evt_086_parkguest_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_investigating_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class EventCard081Picture : public EventCardPicture {};

TEST_F(EventCard081Picture, DowntownDealsThePriestHisClosedThirdOptionShowsAndTheClosingPressMovesOn) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::ally_ryoko, 0);
    DealFromDowntown(kv_object::evt_091_amateurpriest);
    ASSERT_EQ(Count(kv_object::evt_091_amateurpriest), 1);
    QVObjectBase* card = FirstInstance(kv_object::evt_091_amateurpriest);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 7);
    RunFrames(8);
    Picture("test_eventcard_priest_closed", card,
            {Element(card, 0), Element(card, 2), Element(card, 3).substr(0, 12), Element(card, 5).substr(0, 12)});

    // Helping with the altar: one stamina, the outcome and its closing button.
    const double body = Global(kv_global::body).real();
    Press(card, 250, 250);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_EQ(Global(kv_global::body).real(), body - 1);
    RunFrames(8);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    Picture("test_eventcard_priest_outcome", card, {Text(resolve[0])});

    // The closing press: the lighthouse's walk comes next.
    kiv::Value id = V(card, kv_self::id);
    Press(card, 100, 240);
    RunFrames(1);
    EXPECT_FALSE(B("instance_exists", {id}).truth());
    EXPECT_EQ(Count(kv_object::o_investigating), 1);
}

// The park guest with the pointer resting on its spot from the start: the
// build-up begins (step 1), the spot has darkened (72), the guest rises
// (144), the scare (178); 60 steps after it the run has moved on (238).
TEST_F(EventCard081Picture, TheParkGuestsSceneFromTheSpotToTheScare) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::volume_ini, 1);
    SetGlobal(kv_global::music_mystery, 7);
    QVObjectBase* over = FirstInstance(kv_object::overload);
    ASSERT_NE(over, nullptr);
    Set(over, kv_self::event_teraz, 0);  // the run is far from its last card
    Set(over, kv_self::event_max, 5);
    QVObjectBase* card = Make(kv_object::evt_086_parkguest, 0, 0);
    ASSERT_NE(card, nullptr);
    const std::string title = Text(V(card, kv_self::event_name));
    EXPECT_FALSE(title.empty());
    const double reason = Global(kv_global::sanity).real();
    Mouse(160, 160, false);
    struct Shot { int frames; double state; const char* name; };
    std::vector<uint32_t> pictures[4];
    const Shot shots[] = {{1, 1, "test_eventcard_parkguest_1"},
                          {71, 1, "test_eventcard_parkguest_72"},
                          {72, 2, "test_eventcard_parkguest_144"},
                          {34, 3, "test_eventcard_parkguest_178"}};
    for (int i = 0; i < 4; ++i) {
        RunFrames(shots[i].frames);
        ASSERT_EQ(V(card, kv_self::progres).real(), shots[i].state) << shots[i].name;
        pictures[i] = Picture(shots[i].name, kiv_Object_evt_086_parkguest_Draw_0, card, {title});
        ASSERT_FALSE(pictures[i].empty());
    }
    // The spot darkens in the build-up; the rise hides it; the scare brings
    // the dark spot back with its splatter.
    const int spot1 = Pixels(pictures[0], 160, 150, 175, 174, false);
    const int spot72 = Pixels(pictures[1], 160, 150, 175, 174, false);
    EXPECT_GT(spot72, spot1) << "the spot has darkened";
    EXPECT_NE(pictures[2], pictures[1]) << "the guest rises in place of the waiting picture";
    EXPECT_EQ(Count(kv_object::o_splatter), 1);
    EXPECT_EQ(Global(kv_global::sanity).real(), reason);
    RunFrames(60);
    EXPECT_EQ(Count(kv_object::evt_086_parkguest), 0);
    EXPECT_EQ(Global(kv_global::sanity).real(), reason - 2);
    ASSERT_EQ(Count(kv_object::o_investigating), 1) << "the lighthouse's walk comes next";
    Picture("test_eventcard_parkguest_238", kiv_Object_o_investigating_Draw_0, FirstInstance(kv_object::o_investigating),
            {"THE LIGHTHOUSE"});
}

// Every card of these rows as it opens, with its conditional option shown
// closed: the title, the scene and every option's label can be read.
TEST_F(EventCard081Picture, EachCardOpensWithItsTitleSceneAndLabelsInSight) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    EachCardOpens(kv_eventcards::Cards081(), {.range = "081", .lead = 12, .scene = true});
}

}  // namespace
