// thing(): a screen acknowledges the press it acted on: the input state is
// cleared for the rest of the step, the press forgotten, the click sounds.
#include "game/kiv.h"

KIV_SCRIPT(thing) {
    Line(1); Call(io_clear);
    Line(2); Self(thing_pressed) = Str("");
    Line(3); Script(audio_play_sound_ext, 61, 1, 0);
    return result;
}
