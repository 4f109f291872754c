// iintro: a picture in layers from the subimages of its own sprite. Its top
// layer flickers at random moments; once Up is held one layer slides down
// out of the picture, and when it is past the bottom a second slides up.
// Down starts the room again.
#include "game/kiv.h"

KIV_EVENT(iintro, Create_0) {
    Line(1); Self(move1) = 0;
             Self(move2) = 0;
             Self(yy1) = 0;
             Self(yy2) = 0;
             Self(chosen) = 0;
    Line(2); Self(alarm).set(0, Call(random, 20) + kiv::Value(10));
}

KIV_EVENT(iintro, Alarm_0) {
    Line(1); Self(chosen) = Call(choose, 0, 6);
    Line(2); if (Eq(Self(chosen), 0)) Self(alarm).set(0, Call(random, 20) + kiv::Value(20));
    Line(3); if (Eq(Self(chosen), 6)) Self(alarm).set(0, Call(random, 5) + kiv::Value(5));
}

KIV_EVENT(iintro, Keyboard_38) {
    Line(1); Self(move1) = 1;
}

KIV_EVENT(iintro, KeyPress_40) {
    Line(1); Call(room_restart);
}

KIV_EVENT(iintro, Step_0) {
    Line(1); if (Eq(Self(move1), 1)) Self(yy1) += 2;
    Line(2); if (Eq(Self(move2), 1)) Self(yy2) -= 2;
    Line(3); if (Gt(Self(yy1), 288)) Self(move2) = 1;
}

KIV_EVENT(iintro, Draw_0) {
    Line(1); Call(draw_sprite, Self(sprite_index), 5, 0, 0);
    Line(2); Call(draw_sprite, Self(sprite_index), 2, 0, 0);
    Line(3); Call(draw_sprite, Self(sprite_index), 4, 0, Self(yy2));
    Line(4); Call(draw_sprite, Self(sprite_index), 1, 0, 0);
    Line(5); Call(draw_sprite, Self(sprite_index), 3, 0, Self(yy1));
    Line(6); Call(draw_sprite, Self(sprite_index), Self(chosen), 0, 0);
}
