// card_peephole: the view through the apartment's peephole. Each opening
// picks one of three scenes over a gently waving picture with its line; in
// scene 1 a shape slides across until the view jolts with a sound. A click
// anywhere closes it and re-creates the screen that opened it. The music
// plays lower and slower while it is open.
#include "game/objects/apartment/Apartment.h"

namespace {

void Wavy(kiv::Frame& frame, int image, const kiv::Value& x, const kiv::Value& y) {
    Script(draw_wavy, x, y, Self(sprite_index), image, 1, 0.05, Self(sinus));
}

// The music loop, or the mystery's music while the loop is silent.
kiv::Value Playing(kiv::Frame& frame) {
    return Call(audio_is_playing, 56).truth() ? kiv::Value(56) : G(music_mystery).get();
}

}  // namespace

KIV_EVENT(card_peephole, Create_0) {
    Line(1); Script(click_init);
    Line(2); kiv::Value music = Playing(frame);
             Call(audio_sound_gain, music, kiv::Value(0.5) * G(volume_ini), 0);
             Call(audio_sound_pitch, music, 0.6);
    Line(3); Self(sinus) = 0;
    Line(4); Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(5); Self(view) = 2;
    Line(6); Self(scene) = Call(choose, 0, 1, 2);
    Line(7); Self(xx) = 0;
             Self(yy) = 0;
    Line(8); Self(trigx) = Eq(Self(scene), 1) ? -6 : 0;
    Line(9); Self(trigger) = 0;
}

KIV_EVENT(card_peephole, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.05;
    Line(3); if (Eq(Self(scene), 1)) {
                 if (Eq(Self(trigger), 0)) Self(trigx) += 0.4;
                 if (Gt(Self(trigx), 25) && Eq(Self(trigger), 0)) {
                     Self(trigger) = 1;
                     Self(xx) += 2;
                     Self(yy) += 2;
                     Script(audio_play_sound_ext, 38, 1, 0);
                 }
             }
    Line(4); if (Gt(Self(xx), 0)) Self(xx) -= 1;
             if (Gt(Self(yy), 0)) Self(yy) -= 1;
}

KIV_EVENT(card_peephole, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); Wavy(frame, Self(view).get().int32(), 0, 0);
    Line(2); Script(text_init, 2, 16777215, 1, 0);
    Line(3); int row = 15;
             kiv::Value x = Self(xx), y = Self(yy);
             if (Eq(Self(scene), 0)) {
                 Wavy(frame, 10, x, y);
             } else if (Eq(Self(scene), 1) && Eq(Self(trigger), 0)) {
                 Wavy(frame, 7, x, y);
                 Wavy(frame, 8, x + Self(trigx), y);
                 Wavy(frame, 9, x, y);
                 row = 16;
             } else if (Eq(Self(scene), 1)) {
                 Wavy(frame, 10, x, y);
                 row = 17;
             } else {
                 Wavy(frame, 2, x, y);
                 row = 18;
             }
             Call(draw_text, 256, 272, Call(string_hash_to_newline, kv_apartment::HomeRow(frame, row)));
    Line(4); Script(clickable_hidden, 1, 1, 511, 287, Str("back"));
    Line(5); if (Pressed(frame, "back")) {
                 Script(thing);
                 Call(audio_sound_pitch, 56, 1);
                 kv_apartment::Music(frame, 1);
                 if (!Call(audio_is_playing, 56).truth()) {
                     Call(audio_sound_gain, G(music_mystery), G(volume_ini), 0);
                     Call(audio_sound_pitch, G(music_mystery), 1);
                 }
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, G(peeplocation));
             }
}
