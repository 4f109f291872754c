// event_status_ini(): the first step of an event card's set-up: the curtains,
// a fresh presentation and die, the card fully shown, no button pressed; a
// playing cassette moves on by one event.
#include "game/scripts/event_flow/EventFlow.h"

KIV_SCRIPT(event_status_ini) {
    Line(1); if (kv_event::DuringRun(frame)) Self(alarm).set(1, 1);
    Line(2); Script(click_init);
    Line(3); Script(instance_create, 0, 0, kv_object::o_curtain);
             Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(4); Script(new_card);
    Line(5); Self(alfa) = 1;
             Self(hh) = 0;
             Self(death) = 0;
             Self(freq) = 0;
             Self(amp_mix) = 0;
             Self(button_pressed) = 0;
             Self(my_font) = 2;
             Self(additional_card) = 0;
             // The event drawing reads the card's place even with the
             // threat rules off; no place until the threat set-up names one.
             Self(my_location) = 0;
    Line(6); if (kv_event::DuringRun(frame) && Call(variable_global_exists, Str("item_casssetteplayer")).truth() &&
                 Call(variable_global_exists, Str("playing_cassette")).truth() && Gt(G(item_casssetteplayer), 0) &&
                 Ne(G(playing_cassette)[0], 0))
                 G(playing_cassette).set(1, G(playing_cassette)[1] + G(playing_cassette)[2]);
    return result;
}
