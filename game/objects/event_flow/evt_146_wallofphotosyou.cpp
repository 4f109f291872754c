// evt_146_wallofphotosyou: the lighthouse's wall of photos, a memory quiz.
// Its four buttons show, shuffled, the names of the first four enemies the
// player fought in the run; only the second one fought is the right answer.
// Either way the climb goes on.
#include "game/kiv.h"
#include "game/scripts/event_flow/EventFlow.h"

KIV_EVENT(evt_146_wallofphotosyou, Create_0) {
    Line(1); Script(event_status_ini);
    Line(2); Script(event_threat_ini, 99);
    Line(3); Script(event_cardview_ini, 146);
    Line(4); Script(event_init, Str("GARBLED MEMORIES"), Str("lighthouse"), 128, 146, Str("zovar"), 4);
    Line(5); Self(event_look) = 57;
             Self(event_choices) = 8;
    Line(6); Self(card) = kiv::TargetVar(kv_object::_transl, kv_self::evt146.id).get();
             Self(event_name) = Self(card).get()[0];
             Self(event_flavor) = Self(card).get()[1];
    Line(7); Self(temp_deck) = Call(ds_list_create);
             Call(ds_list_add, Self(temp_deck), G(lighthouse_enemy)[1], G(lighthouse_enemy)[2],
                  G(lighthouse_enemy)[3], G(lighthouse_enemy)[4]);
             Call(ds_list_shuffle, Self(temp_deck));
    Line(8); for (int i = 1; i <= 4; ++i)
                 Script(event_button, i, Call(ds_list_find_value, Self(temp_deck), i - 1), 12, Str("story"));
    Line(9); Self(flavor_success).set(1, Self(card).get()[2]);
             Self(flavor_failure).set(1, Self(card).get()[3]);
    // The list has served once its names are on the buttons.
    Line(10); Call(ds_list_destroy, Self(temp_deck));
}

// A press: the closing button climbs on; an answer is checked by its text
// against the second enemy fought, so a name that came up twice is right on
// both buttons, and the outcome is always told as the first option's.
KIV_EVENT(evt_146_wallofphotosyou, Mouse_53) {
    const int i = kv_event::OwnPress(frame, 4);  // lines 1-4
    if (i == 0) return;
    Line(5); if (Eq(Self(event)[i][0], G(lighthouse_enemy)[2])) {
                 Script(event_success, 1, Str("continue climbing"));
                 G(experience) += 10;
    Line(6); } else {
                 Script(event_failure, 1, Str("continue climbing"));
                 Script(doom_add, 5);
             }
}
