// ending_fertiliy: the fertility ending, the third ending of the first demo
// mystery. It has its own four events: no second stop of all sound before
// its jingle, a step that only counts the click lock, and an "end" area
// offered from the first frame.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_fertiliy{17, 16, 34, Texts::Ending, 26, {EndingMark(18), FlagMark(kv_global::vek_c)}};
}  // namespace

KIV_EVENT(ending_fertiliy, Create_0) { Create(frame, kScene_ending_fertiliy); }

KIV_EVENT(ending_fertiliy, Alarm_0) {
    Line(1); Call(audio_play_sound, Self(jingle), 100, false);
    Line(2); Call(audio_sound_gain, Self(jingle), G(volume_ini), 0);
    Line(3); With(kv_object::o_combat_message) Call(instance_destroy, Self(id));
}

KIV_EVENT(ending_fertiliy, Step_0) { Line(1); Script(click_load); }

KIV_EVENT(ending_fertiliy, Draw_0) {
    Draw(frame, 640, true);
    if (Pressed(frame) && Eq(G(vekdemo), 0)) Leave(frame, true);
    if (Pressed(frame) && Eq(G(vekdemo), 1)) DemoLeave(frame);
}
