// The otherworld's boreal expanse as a player meets it: dealt covered, a dark
// sheet and its prompt and nothing of the card; the first press anywhere
// uncovers it (its title, its scene typed out, three options on their
// buttons, its badges); a choice leaves its outcome and the one closing
// button. And the wired preacher with its fixed look, drawn by the parent.
// Each picture is written beside the tests and held to the visibility check.
#include "EventCardPicture.h"

void kiv_Object_o_event_OtherworldDraw(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_event_OtherworldPress(QVObjectBase* self, QVObjectBase* other);

namespace {

class EventCard065Picture : public EventCardPicture {
protected:
    // A left press at a room position, as the otherworld card's press takes it.
    void Press(QVObjectBase* card, int x, int y) {
        Mouse(x, y, true);
        kiv_Object_o_event_OtherworldPress(card, card);
    }
};

TEST_F(EventCard065Picture, TheBorealExpanseOpensCoveredThenShowsItsOptionsAndItsOutcome) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    if (!FirstInstance(kv_object::o_newgod)) Make(kv_object::o_newgod, 512, 0);
    SetGlobal(kv_global::warstwa, 1);
    QVObjectBase* card = Make(kv_object::evt_071_snowwaste, 0, 0);
    ASSERT_NE(card, nullptr);
    RunFrames(8);
    std::string prompt = Text(Run(kiv_Script_scrScript, {157, Global(kv_global::LOC_ui)}));
    prompt = prompt.substr(0, prompt.find_first_of("\r\n"));
    ASSERT_FALSE(prompt.empty());
    Picture("test_eventcard_boreal_covered", kiv_Object_o_event_OtherworldDraw, card, {prompt},
            {Element(card, 0), Element(card, 2)});

    Press(card, 90, 248);
    EXPECT_EQ(V(card, kv_self::intro).real(), 1);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 3) << "the uncovering press chooses nothing";
    RunFrames(40);
    Picture("test_eventcard_boreal_open", kiv_Object_o_event_OtherworldDraw, card,
            {Element(card, 0), Element(card, 2), Element(card, 3), Element(card, 4)}, {prompt});

    RunFrames(2);
    Press(card, 425, 248);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    RunFrames(40);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    Picture("test_eventcard_boreal_outcome", kiv_Object_o_event_OtherworldDraw, card, {Text(resolve[0])},
            {Element(card, 2)});

    QVObjectBase* preacher = Make(kv_object::evt_078_loanman, 0, 0);
    ASSERT_NE(preacher, nullptr);
    RunFrames(40);
    Picture("test_eventcard_preacher", kiv_Object_o_event_Draw_0, preacher,
            {Element(preacher, 0), Element(preacher, 2), Element(preacher, 3), Element(preacher, 4)});
}

}  // namespace
