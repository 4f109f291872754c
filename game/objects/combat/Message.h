// What the two combat message pop-ups share: their set-up, their gamepad
// click state and their close button, which destroys the pop-up and plays
// the closing sound.
#pragma once

#include "game/kiv.h"

namespace kv_combat {

inline void MessageCreate(kiv::Frame& frame) {
    Line(1); Script(click_init);
    Line(2); Script(audio_play_sound_ext, 26, 1, 0);
    Line(3); Self(thing_pressed) = Str("");
}

inline void MessageClose(kiv::Frame& frame) {
    Line(7); if (Eq(Self(thing_pressed), Str("click"))) {
                 Script(thing);
                 Call(instance_destroy);
                 Script(audio_play_sound_ext, 27, 1, 0);
             }
}

}  // namespace kv_combat
