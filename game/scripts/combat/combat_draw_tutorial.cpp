// combat_draw_tutorial(): the panel of the combat tutorial's current stage
// (1 to 3): the panel sheet's frame of that stage, the shared title, in
// stage 1 two marks that blink with `extra_show`, and the stage's text. Any
// other stage draws nothing.
#include "game/scripts/combat/Combat.h"

KIV_SCRIPT(combat_draw_tutorial) {
    for (int k = 1; k <= 3; ++k) {
        Line(k); if (!Eq(Self(combat_tutorial), k)) continue;
        Line(4); Call(draw_sprite, 187, k, -5, 0);
        Line(5); Script(text_init, 2, 0, 1, 0);
        Line(6); Script(draw_text_hext, 167, 40 - G(newvalign)[1], TranslArray(combat_tutrial)[0], Self(sep), 250);
        Line(7); if (k == 1 && Eq(Self(extra_show), 1)) {
                     Call(draw_sprite_ext, 75, 0, 219, 160, 5, 5, 0, 16777215, 1);
                     Call(draw_sprite_ext, 75, 0, 205, 140, 15, 5, 0, 16777215, 1);
                 }
        Line(8); Script(text_init, 4, 16777215, 0, 0);
        Line(9); Script(draw_text_hext, 65, 56, TranslArray(combat_tutrial)[k], Self(sep), 205);
    }
    return result;
}
