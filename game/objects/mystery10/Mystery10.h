// What the festival mystery's sites and endings share: their texts, the
// mystery's flags and the rest's rising doom cost.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/TranslText.h"

namespace kv_mystery10 {

// The festival's display text `trn_mystery10`[i] ("" before the text table
// has filled it).
inline kiv::Value Text(kiv::Frame& frame, int i) { return kv_text::Transl(frame, kv_self::trn_mystery10.id, i); }

// Element i of the running mystery's flags.
inline kiv::Value Trigger(int i) { return G(mystery_trigger)[i]; }

// The doom a rest costs is charged after its log lines, and the next rest
// costs one more.
inline void ChargeRest(kiv::Frame& frame) {
    Script(doom_add, Trigger(5));
    G(mystery_trigger).set(5, Trigger(5) + kiv::Value(1));
}

// An ending's music: the mystery's two loops fall silent and the ending's
// theme plays once, a little low, at the music volume. Lines 4 and 5 of the
// caller's frame.
inline void EndingMusic(kiv::Frame& frame) {
    Line(4); Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
             Call(audio_sound_gain, G(music_combat), kiv::Value(0) * G(volume_ini), 0);
    Line(5); Call(audio_play_sound, 53, 1, false);
             Call(audio_sound_pitch, 53, 0.9);
             Call(audio_sound_gain, 53, kiv::Value(1) * G(volume_ini), 0);
}

}  // namespace kv_mystery10
