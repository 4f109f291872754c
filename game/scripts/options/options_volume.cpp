// options_volume(direction): one step of the music level, "down" or "up",
// along 0, 0.1, ... 1. Each new level is a constant of the scale, so steps
// never drift; a level off the scale goes to 0 down and 1 up. The two title
// loops take the new level at once, their playing voices too.
#include "game/scripts/options/LevelStep.h"

namespace {
const double kMusicScale[] = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1};
}  // namespace

KIV_SCRIPT(options_volume) {
    Line(1); Script(thing);
    kv_options::StepLevel(frame, G(volume_ini).get(), kMusicScale);  // lines 2-3
    Line(4); G(volume_ini) = Self(new_value).get();
    Line(5); Call(audio_sound_gain, 51, G(volume_ini), 0);
    Line(6); Call(audio_sound_gain, 56, G(volume_ini), 0);
    return result;
}
