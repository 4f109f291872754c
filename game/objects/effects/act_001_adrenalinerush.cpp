// act_001_adrenalinerush: the adrenaline rush action card. It names itself
// and draws the backdrop, its picture and its frame, both tinted from black
// up to their own colours by its fade. Nothing in the game places it; one
// placed is given its picture, offsets and fade before it first draws.
#include "game/kiv.h"

KIV_EVENT(act_001_adrenalinerush, Create_0) {
    Line(1); Self(spell_name) = Str("ADRENALINE RUSH");
}

KIV_EVENT(act_001_adrenalinerush, Draw_0) {
    Line(1); Call(draw_sprite, 72, 0, 0, 0);
    Line(2); Call(draw_sprite_ext, 94, Self(spell_image), Self(x).get() + 16 + Self(xx).get(),
                  Self(y).get() + 36 + Self(yy).get(), 1, 1, 0, Call(merge_color, 0, 16777215, Self(alfa)), 1);
    Line(3); Call(draw_sprite_ext, 179, 4, Self(x).get() + Self(xx).get(), Self(y).get() + Self(yy).get(), 1, 1, 0,
                  Call(merge_color, 0, 16777215, Self(alfa)), 1);
}
