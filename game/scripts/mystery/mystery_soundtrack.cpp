// mystery_soundtrack(exploration, combat): the mystery's two loops. The
// playing pair stops first (and any custom mystery's streams are released);
// both new loops start together, the combat loop silent, the exploration
// loop at the music volume and at its intro pitch. The combat set-up swaps
// their gains.
#include "game/scripts/mystery/Mystery.h"

KIV_SCRIPT(mystery_soundtrack) {
    Line(1); Call(audio_stop_sound, G(music_mystery));
             Call(audio_stop_sound, G(music_combat));
             kv_mystery::ReleaseStreams(frame);
    Line(2); G(music_mystery) = Arg(0);
             G(music_combat) = Arg(1);
    Line(3); Call(audio_play_sound, G(music_mystery), 1, true);
             Call(audio_play_sound, G(music_combat), 1, true);
    Line(4); Call(audio_sound_gain, G(music_combat), kiv::Value(0) * G(volume_ini), 0);
             Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
             Call(audio_sound_pitch, G(music_mystery), 0.8);
    return result;
}
