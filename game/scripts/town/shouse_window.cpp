// shouse_window(): the apartment's window onto the town: the view of the
// town's weather (remembered in the caller's day), and the curtain hotspot,
// whose press opens the curtain with a line about the view, or closes it.
#include "game/scripts/town/TownTexts.h"

namespace {

// By weather 0 to 6: the window's frame of sprite 66; day is weather + 1.
constexpr int kView[7] = {0, 3, 4, 5, 6, 7, 1};

}  // namespace

KIV_SCRIPT(shouse_window) {
    Line(1); kiv::Value lines[7];
             for (int k = 0; k < 7; ++k) lines[k] = kv_town::Transl(frame, kv_self::trnsl_home, 19 + k, 61 + k, G(LOC_home));
             kiv::Value weather = Of(kv_object::mac_town, weather).getOr(0);
    Line(2); for (int w = 0; w <= 6; ++w) {
                 if (!Eq(weather, w)) continue;
                 Call(draw_sprite, 66, kView[w], 263, 48);
                 Self(day) = w + 1;
                 break;
             }
    Line(3); if (Eq(Self(thing_pressed), Str("curtain"))) {
                 Self(thing_pressed) = Str("");
                 if (Eq(Self(curtain), Str("closed"))) {
                     Script(audio_play_sound_ext, 64, 1, 0);
                     Self(curtain) = Str("open");
                     // Day d shows the line of entry 26 - d: day 7 entry 19, day 1 entry 25.
                     for (int d = 7; d >= 1; --d)
                         if (Eq(Self(day), d)) {
                             Script(log, lines[26 - d - 19]);
                             break;
                         }
                 } else {
                     Self(curtain) = Str("closed");
                     Script(audio_play_sound_ext, 64, 1, 0);
                 }
             }
    return result;
}
