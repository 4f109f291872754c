// vekdemo_godselect(): the end of a summoning in the demo edition: the music
// restarted silent, old god 4 fixed for the run, the selection screen and
// its spiral and curtain gone, the town hub shown, and the town's sounds.
// Outside the demo edition it does nothing.
#include "game/kiv.h"

KIV_SCRIPT(vekdemo_godselect) {
    Line(1); if (Ne(G(vekdemo), 1)) Return(kiv::Value());
    Line(2); Script(script_menugod);
    Line(3); Call(audio_stop_sound, 6);
    Line(4); Call(audio_stop_sound, 5);
    Line(5); Call(audio_play_sound, G(music_mystery), 1, 1);
    Line(6); Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
    Line(7); Call(audio_sound_pitch, G(music_mystery), 1);
    Line(8); Call(audio_play_sound, G(music_combat), 1, 1);
    Line(9); Call(audio_sound_gain, G(music_combat), kiv::Value(0) * G(volume_ini), 0);
    Line(10); if (Eq(G(char_portrait), 156)) G(cloth) = 23;
    Line(11); G(chosen_god) = 4;
    Line(12); Call(instance_destroy);
    Line(13); With(kv_object::o_spiral_black) {
    Line(14);     Call(instance_destroy);
    Line(15);     Self(depth) = -4;
              }
    Line(16); With(kv_object::perm_curtain) {
    Line(17);     Call(instance_destroy);
    Line(18);     Self(depth) = -4;
              }
    Line(19); With(kv_object::mac_town) {
    Line(20);     Self(visible) = true;
    Line(21);     Self(logo_index) = 0;
              }
    Line(22); Script(audio_play_sound_ext, 62, 1, 0);
    Line(23); Call(audio_play_sound, 56, 1, 1);
    Line(24); Call(audio_sound_pitch, 56, 0.9);
    Line(25); Call(audio_sound_gain, 56, kiv::Value(1) * G(volume_ini), 0);
    return result;
}
