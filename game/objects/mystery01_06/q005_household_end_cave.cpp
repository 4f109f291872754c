// q005_household_end_cave: the cave under the mansion, where the household
// mystery's ending is chosen. Untuned, its first button leaves (ending 2)
// and its second looks closer: a second view, lit by the player's light,
// where a light source shows the old radio's dial. Tuned to the run's
// frequency, the cave wakes what sleeps in it: the fight of ending 1.
#include "game/scripts/mystery/MysteryCards.h"

using kv_mysteries::T;

namespace {

const VariableRef& kCave = kv_self::trn_mystery05_ending;

// Page 0: the untuned cave, then the tuned one (two tests in this order).
void CavePage(kiv::Frame& frame) {
    if (Ne(G(mystery_trigger)[0], G(mystery_trigger)[1]))
        kv_mysteries::Page(frame, 0, 8, 4, T(frame, kCave, 3), T(frame, kCave, 4), T(frame, kCave, 5), T(frame, kCave, 6));
    if (Eq(G(mystery_trigger)[0], G(mystery_trigger)[1])) {
        Self(quest_image).set(0, 8);
        Self(quest_back).set(0, 5);
        Self(quest_name).set(0, T(frame, kCave, 3));
        Self(quest_flavor).set(0, T(frame, kCave, 7));
        Self(quest_button).set(0, 1, T(frame, kCave, 8));
    }
}

// Page 1: the dark view, then the lit one.
void ClosePage(kiv::Frame& frame, const kiv::Value& caption) {
    if (Eq(G(item_flashlight), 0) && Eq(G(item_torch), 0))
        kv_mysteries::Page(frame, 1, 39, 5, T(frame, kCave, 9), T(frame, kCave, 10), caption, Str(""));
    if (Gt(G(item_flashlight), 0) || Gt(G(item_torch), 0))
        kv_mysteries::Page(frame, 1, 38, 5, T(frame, kCave, 9), T(frame, kCave, 11), T(frame, kCave, 12), Str(""));
}

}  // namespace

KIV_EVENT(q005_household_end_cave, Create_0) {
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); kv_mysteries::MusicGain(frame, 0.5);
    Line(3); Script(endcard_init, Str("zovar"));
    Line(4); CavePage(frame);
    Line(5); ClosePage(frame, caption);
}

KIV_EVENT(q005_household_end_cave, Draw_0) {
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    Line(2); if (Eq(Self(teraz), 0)) {
                 if (Eq(Self(thing_pressed), Str("option1"))) {
                     kv_mysteries::Acknowledge(frame);
                     Call(instance_destroy);
                     kv_mysteries::MusicGain(frame, 1);
                     // The road is read from the caption: the tuned page's is the fight's.
                     if (Ne(Self(quest_button)[0][1], T(frame, kCave, 8))) {
                         G(mystery_end_choice) = 2;
                         Script(instance_create, 0, 0, kv_object::q005_household_END);
                     } else {
                         G(mystery_end_choice) = 1;
                         Script(instance_create, 0, 0, kv_object::nenm_050_ootarutheinnercoil);
                     }
                     Script(audio_play_sound_ext, 38, 1, 0);
                     Script(new_card);
                 }
                 if (Eq(Self(thing_pressed), Str("option2"))) {
                     kv_mysteries::Acknowledge(frame);
                     Self(teraz) = 1;
                     if (Script(checkfor_lightsource).truth()) Self(special) = 1;
                     ClosePage(frame, Script(scrScript, 12, G(LOC_ui)));
                     kv_mysteries::TurnSounds(frame);
                     Script(instance_create, 0, 0, kv_object::o_curtain_white);
                     Script(new_card);
                 }
             }
    Line(3); if (Eq(Self(teraz), 1)) {
                 if (Eq(Self(thing_pressed), Str("option1"))) {
                     kv_mysteries::Acknowledge(frame);
                     Self(teraz) = 0;
                     Self(special) = 0;
                     Script(audio_play_sound_ext, 39, 1, 0);
                     Script(instance_create, 0, 0, kv_object::o_curtain_white);
                     Script(new_card);
                     if (Eq(G(mystery_trigger)[1], G(mystery_trigger)[0])) kv_mysteries::MusicGain(frame, 0.1);
                     CavePage(frame);
                 }
                 if (Eq(Self(special), 1)) {
                     Script(clickable, 436, 212, 456, 222, Str("up"));
                     Script(clickable, 436, 225, 456, 235, Str("down"));
                     Script(text_init, 2, 16777215, 0, 0);
                     Call(draw_text, 384, 216, Call(string, G(mystery_trigger)[0]) + Str("Hz"));
                     if (Eq(Self(thing_pressed), Str("up"))) {
                         G(mystery_trigger).set(0, G(mystery_trigger)[0] + kiv::Value(1));
                         Script(thing);
                     }
                     if (Eq(Self(thing_pressed), Str("down"))) {
                         G(mystery_trigger).set(0, G(mystery_trigger)[0] - kiv::Value(1));
                         Script(thing);
                     }
                 }
             }
}
