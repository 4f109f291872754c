// q018_map: the house of the vigil, one fresh instance per visit. The Create
// rebuilds the visit from the vigil's globals: the family's arrivals, a
// member turning on the player when a ritual was missed (the map gives way
// to the member's enemy card), the finale at hour 8, the room the visit
// opens in and the four rooms' action slots. The Step runs the slides, the
// fade, the clap flash and the hint's blink; Alarm 0 starts the finale's
// ambience, muted until the intro card is dismissed.
#include "game/scripts/mystery18/Vigil.h"

namespace {

using kv_vigil::SetSlot;

// The enemy a member of identity 0, 1 or 2 turns into.
int32_t Enemy(const kiv::Value& identity) {
    if (Eq(identity, 1)) return kv_object::nenm_054_hawado;
    if (Eq(identity, 2)) return kv_object::nenm_055_sotomura;
    return kv_object::nenm_053_heiress;
}

// Member row m turns: the map is gone, the hour moves on, the enemy comes.
void Turn(kiv::Frame& frame, int m) {
    Call(instance_destroy);
    G(mystery_timer) += 1;
    G(q18family_member).set(m, 1, false);
    Script(instance_create, 0, 0, Enemy(G(q18family_member)[m][0]));
}

}  // namespace

KIV_EVENT(q018_map, Create_0) {
    const kiv::Value empty = Str("");
    Line(1); Self(intro) = false;
             Self(highlight) = false;
             Self(highlight_timer) = 30;
    Line(2); Script(click_init);
             Script(sq18_basetext);
    // The family arrives at hours 1 and 2; the second member comes back at
    // hour 7 when the drug part of the ritual was done.
    Line(3); if (Eq(G(mystery_timer), 1)) G(q18family_member).set(1, 1, true);
             if (Eq(G(mystery_timer), 2)) G(q18family_member).set(2, 1, true);
             if (Eq(G(mystery_timer), 7) && G(q18ritual_drugipart).truth()) G(q18family_member).set(2, 1, true);
    Line(4); if (Eq(G(mystery_timer), 5) && !G(q18ritual_success)[0].truth()) {
                 Turn(frame, 1);
             } else if (Eq(G(mystery_timer), 7) && !G(q18ritual_drugipart).truth()) {
                 Turn(frame, 2);
             } else if (Eq(G(mystery_timer), 8)) {
                 Script(create_glitch, 10);
                 Self(intro) = true;
                 G(q18location).set(1, false);
                 G(q18location).set(3, false);
                 G(q18location).set(4, false);
                 Call(audio_sound_gain, G(music_mystery), 0, 0);
                 Self(alarm).set(0, 1);
             }
    Line(5); Self(my_location) = G(q18starting);
             Self(xx) = -60;
             Self(thing_pressed) = empty;
             Self(fade) = 0;
             Self(extra_image) = 0;
             Self(clapped) = 0;
             Self(claps_total) = 0;
             Self(clap_correct) = 0;
             Self(lock) = false;
             Self(sinus) = 0;
    Line(6); if (Eq(G(mystery_timer), 4)) Self(lock) = true;
    Line(7); Self(body_missing) = Gt(G(mystery_timer), 3);
    // The uncle's room: the clap ritual's two beats and the pamphlet while
    // the body is there.
    Line(8); if (!Self(body_missing).truth()) {
                 SetSlot(Self(i1con), 1, 134, Self(texxt_q18)[2]);
                 SetSlot(Self(i1con), 2, 135, Self(texxt_q18)[3]);
                 if (Gt(G(item_vigilpamphlet), 0)) SetSlot(Self(i1con), 3, 45, Self(texxt_q18)[9]);
                 else SetSlot(Self(i1con), 3, 0, empty);
             } else {
                 for (int k = 1; k <= 3; ++k) SetSlot(Self(i1con), k, 0, empty);
             }
             SetSlot(Self(i1con), 4, 0, empty);
    Line(9); for (int k = 1; k <= 4; ++k) SetSlot(Self(i2con), k, 0, empty);
             SetSlot(Self(i3con), 1, 60, Self(texxt_q18)[1]);
             for (int k = 2; k <= 4; ++k) SetSlot(Self(i3con), k, 0, empty);
             for (int k = 1; k <= 4; ++k) SetSlot(Self(i4con), k, 0, empty);
    // The finale: the old man waits behind the copied pamphlet while both
    // members stand in the corridor.
    Line(10); if (Eq(G(mystery_timer), 8) && G(q18pamphletcopy).truth() && Ne(G(q18family_member)[2][1], false) &&
                  Ne(G(q18family_member)[1][1], false))
                  SetSlot(Self(i2con), 3, 45, kv_vigil::Text(frame, 6));
    // With neither member left in the house (both turned, or fled when the
    // body went missing) the corridor would offer nothing at hour 8 and the
    // player could go nowhere: it offers the end, as the last death does.
    Line(11); if (Eq(G(mystery_timer), 8) && !kv_vigil::Present(1) && !kv_vigil::Present(2))
                  SetSlot(Self(i2con), 4, 7, kv_vigil::Text(frame, 0));
}

KIV_EVENT(q018_map, Alarm_0) {
    Line(1); Call(audio_play_sound, 6, 1, 1);
             Call(audio_sound_gain, 6, 0, 0);
}

KIV_EVENT(q018_map, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (Lt(Self(xx), 0)) Self(xx) += 1;
    Line(3); if (Lt(Self(fade), 12)) Self(fade) += 1;
    Line(4); if (Gt(Self(clapped), 0)) Self(clapped) -= 1;
    Line(5); Self(sinus) += 0.05;
    Line(6); Self(highlight_timer) -= 1;
             if (Eq(Self(highlight_timer), 0)) {
                 Self(highlight_timer) = 30;
                 Self(highlight) = !Self(highlight).truth();
             }
}
