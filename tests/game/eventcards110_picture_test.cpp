// The seamstress's story as a player meets it: open with her two options;
// a passed test's flash, her face over the picture, then its outcome and
// the closing button; a failed one's spook, her threads come down to the
// buttons' edge and one of her whispers in place of the scene. And the
// raffle with its three buttons, drawn by the parent. Each picture is
// written beside the tests and held to the visibility check.
#include "EventCardPicture.h"

void kiv_Object_evt_119_seamstressstory_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class EventCard110Picture : public EventCardPicture {};

TEST_F(EventCard110Picture, TheSeamstressFlashesOnAPassAndSpooksOnAFailure) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    RecordVisibility();
    SetADowntownCardsRun();
    if (!FirstInstance(kv_object::o_newgod)) Make(kv_object::o_newgod, 512, 0);
    SetGlobal(kv_global::warstwa, 1);
    SetGlobal(kv_global::luck, 12);
    SetGlobal(kv_global::perception, 0);
    QVObjectBase* card = Make(kv_object::evt_119_seamstressstory, 0, 0);
    ASSERT_NE(card, nullptr);
    RunFrames(40);
    Picture("test_eventcard_seamstress_open", kiv_Object_evt_119_seamstressstory_Draw_0, card,
            {Element(card, 0), Element(card, 2), Element(card, 3)});

    // Her kit, on a sure roll: three steps into the flash, then its end.
    kiv::Var(card, kv_self::roll.id) = 2;
    Press(card, 128, 248);
    ASSERT_EQ(V(card, kv_self::event_choices).real(), 1);
    RunFrames(3);
    EXPECT_GT(V(card, kv_self::spook_timer).real(), 20);
    Picture("test_eventcard_seamstress_flash", kiv_Object_evt_119_seamstressstory_Draw_0, card, {Element(card, 0)});
    RunFrames(40);
    EXPECT_EQ(V(card, kv_self::spook_timer).real(), 0);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    Picture("test_eventcard_seamstress_outcome", kiv_Object_evt_119_seamstressstory_Draw_0, card, {Text(resolve[0])},
            {Element(card, 2)});
    B("instance_destroy", {V(card, kv_self::id)});

    // Her stitches, on a failed roll: the spook, its threads down at 223.
    QVObjectBase* spooked = Make(kv_object::evt_119_seamstressstory, 0, 0);
    RunFrames(40);
    kiv::Var(spooked, kv_self::roll.id) = 12;
    Press(spooked, 384, 248);
    ASSERT_EQ(V(spooked, kv_self::spook).real(), 1);
    RunFrames(230);
    EXPECT_EQ(V(spooked, kv_self::spook_y).real(), 223);
    const std::string whisper = Text(V(spooked, kv_self::event_flavor));
    EXPECT_TRUE(whisper == Element(spooked, 6) || whisper == Element(spooked, 7) || whisper == Element(spooked, 8));
    Picture("test_eventcard_seamstress_spook", kiv_Object_evt_119_seamstressstory_Draw_0, spooked,
            {Text(resolve[0]), whisper.substr(0, 10)}, {Element(spooked, 3)});
    B("instance_destroy", {V(spooked, kv_self::id)});

    QVObjectBase* raffle = Make(kv_object::evt_115_blackcoatraffle, 0, 0);
    ASSERT_NE(raffle, nullptr);
    RunFrames(40);
    Picture("test_eventcard_raffle", kiv_Object_o_event_Draw_0, raffle,
            {Element(raffle, 0), Element(raffle, 2), Element(raffle, 3), Element(raffle, 4)});
}

}  // namespace
