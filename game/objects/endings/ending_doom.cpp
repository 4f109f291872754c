// ending_doom: the doom ending of a run whose old god has none of its own,
// and the frame every ending scene but the fertility one is a child of: its
// alarm plays the scene's jingle, its step counts the wait down, and its
// draw is the scene every child without a draw of its own shows.
#include "game/objects/endings/Endings.h"

namespace {
constexpr kv_endings::Scene kDoom{17, kv_endings::kKeep, 20, kv_endings::Texts::Ending, 16,
                                  {kv_endings::Achievement(7, 1)}};
}  // namespace

KIV_EVENT(ending_doom, Create_0) { kv_endings::Create(frame, kDoom); }

// Five steps in: every sound stops again, the jingle starts at the music
// volume, and no combat message is left over the scene.
KIV_EVENT(ending_doom, Alarm_0) {
    Line(1); Call(audio_stop_all);
    Line(2); Call(audio_play_sound, Self(jingle), 100, false);
    Line(3); Call(audio_sound_gain, Self(jingle), kiv::Value(1) * G(volume_ini), 0);
    Line(4); With(kv_object::o_combat_message) Call(instance_destroy, Self(id));
}

KIV_EVENT(ending_doom, Step_0) { kv_endings::Countdown(frame); }

KIV_EVENT(ending_doom, Draw_0) {
    kv_endings::Draw(frame, 640, Eq(Self(timer), 0));
    if (kv_endings::Pressed(frame)) kv_endings::Leave(frame, true);
}
