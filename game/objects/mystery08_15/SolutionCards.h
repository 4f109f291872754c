// What the seaside cave and the mortuary share: two-page solution cards on
// the ending card's scripts, whose second page asks for the decision that
// starts the mystery's last fight.
#pragma once

#include "game/objects/mystery08_15/Mysteries8to15.h"

namespace kv_solution_cards {

// Page `p`: picture, card back (5 one button, 4 two), title, text, captions.
inline void Page(kiv::Frame& frame, int p, int image, int back, const kiv::Value& name, const kiv::Value& text,
                 const kiv::Value& option1, const kiv::Value* option2) {
    Self(quest_image).set(p, image);
    Self(quest_back).set(p, back);
    Self(quest_name).set(p, name);
    Self(quest_flavor).set(p, text);
    Self(quest_button).set(p, 1, option1);
    if (option2) Self(quest_button).set(p, 2, *option2);
}

// The mystery music at `factor` of the music volume, at once.
inline void Music(kiv::Frame& frame, double factor) {
    Call(audio_sound_gain, G(music_mystery), kiv::Value(factor) * G(volume_ini), 0);
}

// Every step: the first page's wave calms; on the second page a picture of
// the animated run (frames 25 to 31) moves on and stays on its last.
inline void Step(kiv::Frame& frame) {
    Line(1); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.01;
                 Self(amp_mix) += 0.01;
             }
    Line(2); if (Eq(Self(teraz), 1) && Gt(Self(quest_image)[1], 24) && Lt(Self(quest_image)[1], 31.5))
                 Self(quest_image).set(1, Self(quest_image)[1] + kiv::Value(0.2));
}

// The first page's button turns to the second page, the music back to full.
inline void TurnPage(kiv::Frame& frame) {
    if (!Eq(Self(teraz), 0) || !Eq(Self(thing_pressed), Str("option1"))) return;
    Script(thing);
    Self(teraz) = 1;
    Music(frame, 1);
}

}  // namespace kv_solution_cards
