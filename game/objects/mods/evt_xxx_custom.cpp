// evt_xxx_custom: the event card that plays an event mod file a deck dealt
// by name. It reads the file one step after it comes into play, then shows
// the event; a press on an option runs its test and one outcome, and the
// press on the closing button draws the next card, ends the custom mystery,
// or hands over to the triggered event or the fight a prize named.
#include "game/objects/mods/CustomEventCard.h"

using namespace kv_custom_event;

namespace {

// The closing press of a one-button card, or option a's test.
void OneButton(kiv::Frame& frame, Press& press) {
    kiv::Value label = Caption(frame, 1);
    kiv::Value ending = Cell(frame, kEnding);
    Line(10); if (Eq(label, Resolve(frame, 0)) && !Eq(ending, 1)) {
                  // Only 1 ends the mystery; any other value closes the card as 0 does.
                  if (!Eq(ending, 0))
                      Call(show_debug_message, Str("custom event ") + Call(string, Self(my_card)) +
                                                   Str(": ending ") + Call(string, ending) +
                                                   Str(" is neither 0 nor 1; the card closes as 0"));
                  Script(draw_card, 0);
    Line(11); } else if (Eq(label, Resolve(frame, 0)) && Eq(ending, 1)) {
                  Script(instance_create, 0, 0, kv_object::o_curtain_big);
                  Self(death) = 1;
                  Self(depth) += 1;
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::o_quest_xxx_ending);
    Line(12); } else if (Eq(label, Resolve(frame, 5))) {
                  ToTriggeredEvent(frame);
    Line(13); } else if (Eq(label, Resolve(frame, 6))) {
                  ToFight(frame);
              } else {
    Line(14);     OptionTest(frame, press, 1, true);
              }
}

// A press on button 1, 2 or 3 of a card with several options.
void Options(kiv::Frame& frame, Press& press) {
    kiv::Value pressed = Self(button_pressed);
    for (int n = 1; n <= 3; ++n) {
        if (!Eq(pressed, n)) continue;
        Line(20 + n); if (Eq(Caption(frame, n), Resolve(frame, 0))) {
                          Script(draw_card, 0);
                      } else if (n == 1 && Eq(Caption(frame, 1), Resolve(frame, 5))) {
                          ToTriggeredEvent(frame);
                      } else {
                          OptionTest(frame, press, n, false);
                      }
        return;
    }
}

}  // namespace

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
    Line(1); if (Call(variable_instance_exists, Self(id), Str("sound_added")).truth())
                 Call(audio_destroy_stream, Self(sound_added));
}

KIV_EVENT(evt_xxx_custom, Mouse_53) {
    // A card that has not read its event yet has no row to copy from.
    Line(1); if (!Eq(Self(active), 1)) return;
    Line(2); Press press;
             Prepare(frame, press);
    Line(3); Script(event_canpress);
             if (!Eq(Self(canpress), true)) return;
    Line(4); Script(event_choice_ext);
    Line(5); if (Eq(Self(event_choices), 1) && Eq(Self(button_pressed), 1)) OneButton(frame, press);
    Line(6); if (Gt(Self(event_choices), 1)) Options(frame, press);
}

KIV_EVENT(evt_xxx_custom, Draw_0) {
    Draw(frame);
}
