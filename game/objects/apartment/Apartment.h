// What the apartment's screens share: their texts from the text object, the
// music loop's gain, and the way back home.
#pragma once

#include "game/scripts/town/TownTexts.h"

namespace kv_apartment {

// `_transl`.home[i] and `_transl`.trnsl_home[i] both stand for row 42 + i of
// the home grid.
inline kiv::Value HomeText(kiv::Frame& frame, int i) { return kv_town::Transl(frame, kv_self::home, i, 42 + i, G(LOC_home)); }
inline kiv::Value TrHomeText(kiv::Frame& frame, int i) {
    return kv_town::Transl(frame, kv_self::trnsl_home, i, 42 + i, G(LOC_home));
}
// A row of the home grid.
inline kiv::Value HomeRow(kiv::Frame& frame, int row) { return Script(scrScript, row, G(LOC_home)); }

// The pointer lies over the box.
inline bool Over(kiv::Frame& frame, int x1, int y1, int x2, int y2) {
    return Script(check_mousehover, x1, y1, x2, y2).truth();
}

// The town's and the apartment's music loop at `share` of the music volume.
inline void Music(kiv::Frame& frame, double share) { Call(audio_sound_gain, 56, kiv::Value(share) * G(volume_ini), 0); }

// The location-action cards' fade (lines 1 to 4 of their step): in while
// the card lives, out once it is dying, gone below 0.1; and the slow wave.
inline void CardFade(kiv::Frame& frame) {
    Line(1); if (Lt(Self(alfa), 1) && Eq(Self(death), 0)) Self(alfa) += 0.02;
    Line(2); if (Eq(Self(death), 1)) Self(alfa) -= 0.05;
    Line(3); if (Lt(Self(alfa), 0.1) && Eq(Self(death), 1)) Call(instance_destroy);
    Line(4); Self(sinus) += 0.01;
}

// The rest card's text: its body and mind lines, then the restoration and
// the doom cost, in the order of the card's language.
kiv::Value RestLines(kiv::Frame& frame);

}  // namespace kv_apartment
