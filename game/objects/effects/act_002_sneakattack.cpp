// act_002_sneakattack: the sneak attack action card. It names itself and
// draws the backdrop alone. Nothing in the game places it.
#include "game/kiv.h"

KIV_EVENT(act_002_sneakattack, Create_0) {
    Line(1); Self(spell_name) = Str("SNEAK ATTACK");
}

KIV_EVENT(act_002_sneakattack, Draw_0) {
    Line(1); Call(draw_sprite, 72, 0, 0, 0);
}
