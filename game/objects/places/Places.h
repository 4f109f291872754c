// What the town's places share beyond the location screens' frame: their
// texts, the name of the button pressed this frame, and the mystery music
// given back as the monument and the witch tree are left.
#pragma once

#include "game/objects/school/LocationScreen.h"
#include "game/scripts/town/TownTexts.h"

namespace kv_places {

// `_transl`.`array`[i], "" while its table has not filled it.
using kv_location::Text;

// The monument and the witch tree dim the mystery music and lower its pitch
// while they are open; every way out of them gives both back.
inline void MusicBack(kiv::Frame& frame) {
    Call(audio_sound_gain, G(music_mystery), G(volume_ini), 1);
    Call(audio_sound_pitch, G(music_mystery), 1);
}

}  // namespace kv_places
