// Event cards 141 to 164 as a player meets them: the dead end dealt by
// downtown's deck at the end of the walk, its doom paid on arrival; every
// card of the rows as it opens; the lighthouse's wall of photos with its
// four names and its answer; and the work shed without a light. Each
// picture is written beside the tests and held to the visibility check.
#include "EventCardPicture.h"
#include "game/objects/event_flow/EventCards.h"

void kiv_Object_evt_146_wallofphotosyou_Mouse_53(QVObjectBase* self, QVObjectBase* other);

namespace {

class EventCard141Picture : public EventCardPicture {};

TEST_F(EventCard141Picture, DowntownDealsTheDeadEndWhichCostsItsDoomOnArrival) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    const double doom = Global(kv_global::doom).real();
    DealFromDowntown(kv_object::evt_163_deadend);
    ASSERT_EQ(Count(kv_object::evt_163_deadend), 1);
    QVObjectBase* card = FirstInstance(kv_object::evt_163_deadend);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 3);
    EXPECT_GE(Global(kv_global::doom).real() - doom, 7);
    RunFrames(8);
    Picture("test_eventcard_deadend_open", card,
            {Element(card, 0), Element(card, 2).substr(0, 12), Element(card, 3).substr(0, 12),
             Element(card, 4).substr(0, 12)});
}

// Every card of these rows as it opens, its gated option shown shut: the
// title, the scene and every option's label can be read.
TEST_F(EventCard141Picture, EachCardOpensWithItsTitleSceneAndLabelsInSight) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    EachCardOpens(kv_eventcards::Cards141(), {.range = "141", .lead = 12, .scene = true});
}

// The wall of photos: four enemies' names on four buttons, then the right
// answer told with the climb's closing label.
TEST_F(EventCard141Picture, TheWallOfPhotosShowsFourNamesAndItsAnswer) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::lighthouse_enemy,
              ArrayOf({kiv::Value(""), kiv::Value("GHOUL"), kiv::Value("HOUND"), kiv::Value("DROWNED"),
                       kiv::Value("PALE MAN"), kiv::Value("")}));
    QVObjectBase* card = Make(kv_object::evt_146_wallofphotosyou, 0, 0);
    ASSERT_NE(card, nullptr);
    RunFrames(8);
    Picture("test_eventcard_146_open", card, {Element(card, 0), "GHOUL", "HOUND", "DROWNED", "PALE MAN"});
    int right = 1;
    while (right <= 4 && Text(V(card, kv_self::event)[right][0]) != "HOUND") ++right;
    ASSERT_LE(right, 4);
    const double experience = Global(kv_global::experience).real();
    Mouse(0, 0, false);
    Set(card, kv_self::button_pressed, right);
    kiv_Object_evt_146_wallofphotosyou_Mouse_53(card, card);
    EXPECT_EQ(Global(kv_global::experience).real(), experience + 10);
    RunFrames(8);
    const std::string climb = Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_climb.id).get()[0]);
    Picture("test_eventcard_146_answered", card, {climb});
}

// The work shed without a light: the flashlight's button and the shut one.
TEST_F(EventCard141Picture, TheWorkShedWithoutALightShowsItsShutButton) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    SetGlobal(kv_global::item_flashlight, 0);
    SetGlobal(kv_global::item_torch, 0);
    QVObjectBase* card = Make(kv_object::evt_q11_workshed, 0, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 5);
    RunFrames(8);
    kiv::Value texts = kiv::Var(FirstInstance(kv_object::_transl), kv_self::trn_mystery11_evt.id).get();
    Picture("test_eventcard_workshed_open", card,
            {Text(texts[0]), Text(texts[2]).substr(0, 12), Text(texts[4]).substr(0, 12)});
}

}  // namespace
