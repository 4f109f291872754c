// audio_play_sound_ext(sound, priority, loop): a sound effect at the player's
// effects volume. The gain goes to the sound asset, so every voice of it
// takes the volume at once.
#include "game/kiv.h"

KIV_SCRIPT(audio_play_sound_ext) {
    Line(1); kiv::Value volume = G(sfxvolume_ini);
    Line(2); Call(audio_play_sound, Arg(0), Arg(1), Arg(2));
    Line(3); Call(audio_sound_gain, Arg(0), volume, 0);
    return result;
}
