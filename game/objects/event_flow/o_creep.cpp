// o_creep: the scare that greets a player back after a long time away from
// the window during a run: a flash of its sprite for five steps (or until
// the next left press) with two sounds, the second low and slow. The first
// scare earns its achievement. The sounds play on after it goes.
#include "game/kiv.h"

KIV_EVENT(o_creep, Create_0) {
    Line(1); Self(alarm).set(0, 5);
    Line(2); Script(audio_play_sound_ext, 38, 1, 0);
    Line(3); Self(cc) = Call(audio_play_sound, 40, 1, 0);
    Line(4); Call(audio_sound_gain, Self(cc), G(sfxvolume_ini), 0);
    Line(5); Call(audio_sound_pitch, Self(cc), 0.7);
    Line(6); if (Eq(G(achiev)[2][6], Str(""))) Script(achievement_unlock, 2, 6);
}

KIV_EVENT(o_creep, Alarm_0) {
    Line(1); Call(instance_destroy);
}

KIV_EVENT(o_creep, Mouse_53) {
    Line(1); Call(instance_destroy);
}
