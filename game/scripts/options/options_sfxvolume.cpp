// options_sfxvolume(direction): one step of the effect level, "down" or "up",
// along 0, 0.15, 0.4, 0.6, 0.8, 1 (not the music scale). A level off the
// scale goes to 0 down and 1 up. The click of the press sounds at the old
// level, the sample after it at the new one.
#include "game/kiv.h"

namespace {
const double kEffectScale[] = {0, 0.15, 0.4, 0.6, 0.8, 1};
}  // namespace

KIV_SCRIPT(options_sfxvolume) {
    Line(1); Script(thing);
    Line(2); if (Eq(Arg(0), Str("down"))) {
                 Self(new_value) = 0;
                 for (int i = 5; i >= 1; --i)
                     if (Eq(G(sfxvolume_ini), kEffectScale[i])) {
                         Self(new_value) = kEffectScale[i - 1];
                         break;
                     }
             }
    Line(3); if (Eq(Arg(0), Str("up"))) {
                 Self(new_value) = 1;
                 for (int i = 0; i <= 4; ++i)
                     if (Eq(G(sfxvolume_ini), kEffectScale[i])) {
                         Self(new_value) = kEffectScale[i + 1];
                         break;
                     }
             }
    Line(4); G(sfxvolume_ini) = Self(new_value).get();
    Line(5); Script(audio_play_sound_ext, 70, 1, 0);
    return result;
}
