// The custom event card as a player meets it: three options, one locked by
// its requirement (white on its dark mark), the author line and the badges;
// a choice leaves its outcome with the result line and the one closing
// button. The triggered card draws the same way, here with the file's own
// text box over a full picture. Each picture is written beside the tests and
// held to the visibility check.
#include "CustomEventCardDeal.h"
#include "EventCardPicture.h"

void kiv_Object_evt_xxx_custom_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_xxx_custom_trigger_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class CustomEventCardPicture : public CustomEventPictureRun<EventCardPicture> {};

TEST_F(CustomEventCardPicture, TheCardShowsItsOptionsItsLockAndItsOutcome) {
    QVObjectBase* card = Deal({{0, "The Tide Bell"}, {1, "seaside"}, {2, "Mira Voss"}, {4, "A bell rings under the pier."},
                               {23, "3"}, {6, "Dive"}, {7, "strength"}, {8, "You find the bell."}, {11, "Cold water."},
                               {14, "Listen"}, {16, "It rings for you."}, {17, "funds"}, {18, "3"}, {24, "Ring back"},
                               {70, "Bell Rope"}, {71, "No rope"}});
    ASSERT_NE(card, nullptr);
    RunFrames(30);
    Picture("test_customevent_open", kiv_Object_evt_xxx_custom_Draw_0, card,
            {"THE TIDE BELL", "Dive", "Listen", "No rope", "A bell", "by: Mira Voss"}, {"Ring back"});

    Mouse(258, 248, true);
    kiv_Object_evt_xxx_custom_Mouse_53(card, card);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    RunFrames(30);
    Picture("test_customevent_outcome", kiv_Object_evt_xxx_custom_Draw_0, card,
            {"It rings", "(+3 funds)", Resolve(0)}, {"Dive", "No rope"});
    B("instance_destroy", {V(card, kv_self::id)});

    QVObjectBase* triggered = Deal({{0, "Below The Pier"}, {1, "seaside"}, {4, "The water is full of bells."}, {5, "2"}, {61, "60"},
                                    {62, "60"}, {63, "300"}, {64, "150"}, {6, "Surface"}},
                                   kv_object::evt_xxx_custom_trigger);
    ASSERT_NE(triggered, nullptr);
    kiv::Var(triggered, kv_self::event_image.id) = 93;  // a picture the game has, for the full-picture card
    RunFrames(30);
    Picture("test_customevent_triggered_box", kiv_Object_evt_xxx_custom_trigger_Draw_0, triggered,
            {"BELOW THE PIER", "The water", "Surface"});
}

}  // namespace
