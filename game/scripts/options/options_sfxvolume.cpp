// options_sfxvolume(direction): one step of the effect level, "down" or "up",
// along 0, 0.15, 0.4, 0.6, 0.8, 1 (not the music scale). A level off the
// scale goes to 0 down and 1 up. The click of the press sounds at the old
// level, the sample after it at the new one.
#include "game/scripts/options/LevelStep.h"

namespace {
const double kEffectScale[] = {0, 0.15, 0.4, 0.6, 0.8, 1};
}  // namespace

KIV_SCRIPT(options_sfxvolume) {
    Line(1); Script(thing);
    kv_options::StepLevel(frame, G(sfxvolume_ini).get(), kEffectScale);  // lines 2-3
    Line(4); G(sfxvolume_ini) = Self(new_value).get();
    Line(5); Script(audio_play_sound_ext, 70, 1, 0);
    return result;
}
