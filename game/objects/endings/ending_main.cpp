// ending_main: the bare ending picture, wherever it is made: it moves to
// (85, 24) behind one curtain, silences every sound and draws frame 8 of its
// sprite there. It records nothing and never leaves by itself.
#include "game/kiv.h"

KIV_EVENT(ending_main, Create_0) {
    Line(1); Self(x) = 85;
             Self(y) = 24;
    Line(2); Self(aa) = Script(instance_create, Self(x), Self(y), kv_object::o_curtain_big);
             Of(Self(aa), depth) = -1000;
    Line(3); Self(hh) = 0;
    Line(4); Call(audio_stop_all);
    Line(5); Self(alarm).set(0, 5);
    Line(6); Self(timer) = 30;
}

KIV_EVENT(ending_main, Draw_0) { Line(1); Call(draw_sprite, Self(sprite_index), 8, Self(x), Self(y)); }
