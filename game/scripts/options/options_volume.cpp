// options_volume(direction): one step of the music level, "down" or "up",
// along 0, 0.1, ... 1. Each new level is a constant of the scale, so steps
// never drift; a level off the scale goes to 0 down and 1 up. The two title
// loops take the new level at once, their playing voices too.
#include "game/kiv.h"

namespace {
const double kMusicScale[] = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1};
}  // namespace

KIV_SCRIPT(options_volume) {
    Line(1); Script(thing);
    Line(2); if (Eq(Arg(0), Str("down"))) {
                 Self(new_value) = 0;
                 for (int i = 10; i >= 1; --i)
                     if (Eq(G(volume_ini), kMusicScale[i])) {
                         Self(new_value) = kMusicScale[i - 1];
                         break;
                     }
             }
    Line(3); if (Eq(Arg(0), Str("up"))) {
                 Self(new_value) = 1;
                 for (int i = 0; i <= 9; ++i)
                     if (Eq(G(volume_ini), kMusicScale[i])) {
                         Self(new_value) = kMusicScale[i + 1];
                         break;
                     }
             }
    Line(4); G(volume_ini) = Self(new_value).get();
    Line(5); Call(audio_sound_gain, 51, G(volume_ini), 0);
    Line(6); Call(audio_sound_gain, 56, G(volume_ini), 0);
    return result;
}
