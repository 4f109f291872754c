// evt_xxx_custom: the event card that plays an event mod file a deck dealt
// by name. It reads the file one step after it comes into play, then shows
// the event; a press on an option runs its test and one outcome, and the
// press on the closing button draws the next card, ends the custom mystery,
// or hands over to the triggered event or the fight a prize named.
#include "game/objects/mods/CustomEventCard.h"

using namespace kv_custom_event;

KIV_EVENT(evt_xxx_custom, Create_0) {
    Line(1); Self(event_location) = Str("");
    Line(2); Self(active) = 0;
    Line(3); Self(event_index) = Call(choose, 0, 1, 2);
    Line(4); Self(alarm).set(5, 1);
    Line(5); Self(allow_require) = 0;
    Line(6); Self(allowA) = true;
             Self(allowB) = true;
             Self(allowC) = true;
}

KIV_EVENT(evt_xxx_custom, Alarm_5) {
    Line(1); Script(customevent_init, Self(my_card));
    // The reader always leaves the card active; a card it could not read
    // gives way to the location's next card rather than stay on screen unseen.
    Line(2); if (!Eq(Self(active), 1)) {
                 Call(show_debug_message, Str("custom event ") + Call(string, Self(my_card)) +
                                              Str(": the event was not read; the next card is drawn"));
                 Script(draw_card, 0);
             }
}

KIV_EVENT(evt_xxx_custom, Step_0) {
    Step(frame);
}

KIV_EVENT(evt_xxx_custom, Destroy_0) {
    Release(frame);
}

KIV_EVENT(evt_xxx_custom, Mouse_53) {
    OptionPress(frame, false);
}

KIV_EVENT(evt_xxx_custom, Draw_0) {
    Draw(frame);
}
