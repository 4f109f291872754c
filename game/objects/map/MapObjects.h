// What the two town map objects share: the storage page behind the map and
// the way back from it, and the opening of a map.
#pragma once

#include "game/PendingReport.h"
#include "game/scripts/map/Map.h"

namespace kv_mapobj {

// The storage page and its "back": the mystery music and the town's loop
// come back at the music volume, the page sound plays and the storage loop
// stops. While the storage screen is not built, the press is made for the
// player in play, so the map comes back rather than an empty page.
inline void StoragePage(kiv::Frame& frame, bool endless) {
    Script(scriptstorage_basic);
    if (kv_pending::CurrentMode() == kv_pending::Mode::ReportInPlay && kv_pending::IsReported("scriptstorage_basic"))
        Self(thing_pressed) = Str("back");
    if (!Pressed(frame, "back")) return;
    Script(thing);
    Self(page) = 0;
    Call(audio_sound_gain, G(music_mystery), G(volume_ini), 0);
    Call(audio_sound_gain, 56, G(volume_ini), 0);
    Script(audio_play_sound_ext, 60, 1, 0);
    if (endless) Call(audio_sound_gain, 67, G(volume_ini), 0);
    Call(audio_stop_sound, 67);
}

// The old god's gaze falls on a new pattern (1 to 8) at every map; none
// stays none.
inline void RerollGaze(kiv::Frame& frame) {
    if (Gt(G(ygothaeg_gaze), 0)) G(ygothaeg_gaze) = Call(choose, 1, 2, 3, 4, 5, 6, 7, 8);
}

}  // namespace kv_mapobj
