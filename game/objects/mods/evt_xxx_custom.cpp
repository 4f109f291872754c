// evt_xxx_custom: the event card that plays an event mod file a deck dealt
// by name. It reads the file one step after it comes into play, then shows
// the event; a press on an option runs its test and one outcome, and the
// press on the closing button draws the next card, ends the custom mystery,
// or hands over to the triggered event or the fight a prize named.
#include "game/objects/mods/CustomEventCard.h"

using namespace kv_custom_event;

KIV_EVENT(evt_xxx_custom, Create_0) {
    Create(frame);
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
