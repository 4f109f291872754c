// ending_init(jingle): the set-up every ending scene starts with: its click
// state, its own end-screen flag and jingle, four curtain pieces over the
// screen (in front of the scene), the hud frame back to 0, every sound
// stopped, the jingle five steps away and the wait before the scene can be
// left at 30 steps.
#include "game/kiv.h"

KIV_SCRIPT(ending_init) {
    Line(1); Script(click_init);
    Line(2); Self(endscreen) = true;
    Line(3); Self(jingle) = Arg(0);
    Line(4); static const int corners[4][2] = {{0, 0}, {512, 0}, {0, 288}, {512, 288}};
             for (const auto& c : corners) {
                 Self(aa) = Script(instance_create, c[0], c[1], kv_object::o_curtain_big);
                 Of(Self(aa), depth) = -1000;
             }
    Line(8); Of(kv_object::overload, hud_sprite) = 0;
    Line(9); Self(hh) = 0;
    Line(10); Call(audio_stop_all);
    Line(11); Self(alarm).set(0, 5);
    Line(12); Self(depth) = -200;
    Line(13); Self(timer) = 30;
    return result;
}
