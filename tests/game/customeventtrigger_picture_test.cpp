// The triggered card as a player meets it: the example's second event read
// from the file the first one hands over to, its picture named from the
// game's folder, its one option; then its outcome with the fight's closing
// button. Each picture is held to the visibility check.
#include <string>

#include "CustomEventCardDeal.h"
#include "EventCardPicture.h"

void kiv_Object_evt_xxx_custom_trigger_Alarm_5(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_xxx_custom_trigger_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class CustomEventTriggerPicture : public CustomEventPictureRun<EventCardPicture> {};

TEST_F(CustomEventTriggerPicture, TheDarkStreetShowsItsPictureItsOptionAndItsFightButton) {
    for (const char* f : {"lamplighter_dark.ekr", "lamplighter.png"}) SaveFile(std::string("custom/") + f, CustomExample(f));
    SetGlobal(kv_global::triggered_event, "custom\\lamplighter_dark.ekr");
    QVObjectBase* card = Make(kv_object::evt_xxx_custom_trigger, 0, 0);
    ASSERT_NE(card, nullptr);
    kiv::Var(card, kv_self::alarm.id).set(5, -1);
    kiv_Object_evt_xxx_custom_trigger_Alarm_5(card, card);
    ASSERT_TRUE(V(card, kv_self::has_image).truth());
    RunFrames(30);
    Picture("test_customevent_triggered_dark", kiv_Object_evt_xxx_custom_trigger_Draw_0, card,
            {"THE DARK STREET", "Stand your ground", "The last lamp"});

    Mouse(256, 248, true);
    kiv_Object_evt_xxx_custom_trigger_Mouse_53(card, card);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    RunFrames(30);
    Picture("test_customevent_triggered_fight", kiv_Object_evt_xxx_custom_trigger_Draw_0, card,
            {"It comes at you", Resolve(6)}, {"Stand your ground"});
}

}  // namespace
