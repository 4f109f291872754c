// evt_086_parkguest: the park guest, a card with no options. A still
// picture of layers waits for the pointer to rest on one small spot; then
// the spot darkens, the guest rises, and the scare comes (a splatter, a jolt
// of the picture, two sounds, the mystery music back as it was). The scare
// costs 2 reason and hands the run on, after 60 steps or at once on a press
// on the card. It steps and draws in place of the parent.
#include "game/kiv.h"

KIV_EVENT(evt_086_parkguest, Create_0) {
    Line(1); Script(event_status_ini);
    Line(2); Script(event_cardview_ini, 86);
    Line(3); Script(event_init, Str("PARK GUEST"), Str("school"), 0, 86, Str("zovar"), 1);
    // The music sinks and slows while the guest waits.
    Line(4); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.2) * G(volume_ini), 15);
    Line(5); Call(audio_sound_pitch, G(music_mystery), 0.8);
    Line(6); Self(event_name) = kiv::TargetVar(kv_object::_transl, kv_self::evt086.id).get()[0];
    Line(7); Self(event_flavor) = Str("");
    Line(8); Self(trigger) = 1;
             Self(progres) = 0;
             Self(death) = 0;
             Self(trig) = 0;
}

// Waiting (0), the build-up (1: `trigger` to 2), the rise (2: `trig` to 1),
// the scare (3).
KIV_EVENT(evt_086_parkguest, Step_0) {
    Line(1); if (Eq(Self(progres), 1)) Self(trigger) += 0.007;
    Line(2); if (Ge(Self(trigger), 2) && Eq(Self(progres), 1)) Self(progres) = 2;
    Line(3); if (Lt(Self(alfa), 1)) Self(alfa) += 0.02;
    Line(4); if (Gt(Self(hh), 0)) Self(hh) -= 0.5;
    Line(5); if (Eq(Self(progres), 2) && Lt(Self(trig), 1)) Self(trig) += 0.03;
    Line(6); if (Eq(Self(progres), 2) && Ge(Self(trig), 1)) {
                 Self(progres) = 3;
                 Script(instance_create, 0, 0, kv_object::o_splatter);
                 Self(alfa) = 0.9;
                 Self(hh) = 3;
                 Call(audio_sound_pitch, G(music_mystery), 1);
                 Call(audio_sound_gain, G(music_mystery), G(volume_ini), 0);
                 Script(audio_play_sound_ext, 38, 1, 0);
                 Script(audio_play_sound_ext, 71, 1, 0);
                 Call(audio_sound_pitch, 71, 0.7);
                 Self(alarm).set(11, 60);
             }
}

KIV_EVENT(evt_086_parkguest, Draw_0) {
    Script(palette_basic);
    const kiv::Value white = 16777215;
    kiv::Value x = Self(xx) + Self(hh), y = Self(yy) + Self(hh);
    kiv::Value spotX = kiv::Value(157) + Self(hh), spotY = kiv::Value(145) + Self(hh);
    const bool rising = Eq(Self(progres), 2);
    Line(1); Call(draw_sprite_ext, 96, 6, x, y, 1, 1, 0, white, 1);
    Line(2); if (!rising)
                 Call(draw_sprite_ext, 96, 9, x - kiv::Value(64), y + kiv::Value(40), 1, 1, 0,
                      Call(merge_color, 0, white, Self(alfa)), 1);
    // The spot darkens layer by layer as the build-up passes each mark.
    Line(3); if (!rising && Gt(Self(trigger), 1.25)) Call(draw_sprite, 77, 4, spotX, spotY);
    Line(4); if (!rising && Gt(Self(trigger), 1.2)) Call(draw_sprite, 77, 6, spotX, spotY);
    Line(5); if (!rising && Gt(Self(trigger), 1.15)) Call(draw_sprite, 77, 7, spotX, spotY);
    Line(6); if (!rising && Gt(Self(trigger), 1.1)) Call(draw_sprite, 77, 8, spotX, spotY);
    Line(7); if (!rising && Gt(Self(trigger), 1.05)) Call(draw_sprite, 77, 9, spotX, spotY);
    Line(8); if (!rising && Gt(Self(trigger), 1)) Call(draw_sprite, 77, 10, spotX, spotY);
    Line(9); if (rising && Lt(Self(trig), 1))
                 Call(draw_sprite_ext, 96, 10, x + kiv::Value(4), y + kiv::Value(72) - kiv::Value(20) * Self(trig), 0.8,
                      0.8, 0, white, 1);
    Line(10); if (Eq(Self(progres), 3)) Call(draw_sprite_ext, 96, 8, x, y, 1, 1, 0, white, 1);
    Line(11); Call(draw_sprite_ext, 96, 7, x, y, 1, 1, 0, white, 1);
    // Resting the pointer on the spot starts the build-up; no press needed.
    Line(12); if (Gt(Self(mouse_x), 155) && Gt(Self(mouse_y), 147) && Lt(Self(mouse_x), 178) &&
                  Lt(Self(mouse_y), 176) && Eq(Self(progres), 0))
                  Self(progres) = 1;
    Line(13); Script(text_init, 7, 0, 0, 0);
              Call(draw_text, 37, kiv::Value(11) + Self(hh), Call(string_hash_to_newline, Self(event_name)));
    Line(14); Call(draw_set_colour, 0);
              Script(draw_script_event_location);
              Script(draw_cardpack);
              Script(draw_timecard);
}

// The scare's time is up: the run goes on and the fright costs its reason.
KIV_EVENT(evt_086_parkguest, Alarm_11) {
    Line(1); Self(death) = 1;
    Line(2); Script(draw_card, 0);
    Line(3); G(sanity) -= 2;
    Line(4); Call(instance_destroy);
}

// A press on the card during the scare ends it at once (the hand-on has
// destroyed the card, so its timer never fires).
KIV_EVENT(evt_086_parkguest, Mouse_4) {
    Line(1); if (!Eq(Self(progres), 3)) return;
    Line(2); Self(death) = 1;
    Line(3); Script(draw_card, 0);
    Line(4); G(sanity) -= 2;
}
