// scr_mysteryboard_display(slot, name, mystery): the detail of one board
// slot: its name, six ending marks (reached endings over the positions the
// mystery has no ending at) and the ending list, a reached ending by its
// name and any other as "??".
#include "game/kiv.h"

KIV_SCRIPT(scr_mysteryboard_display) {
    int32_t s = Arg(0).int32();
    Line(1); Script(text_init, 2, 0, 1, 0);
    Line(2); Script(draw_text_hext, 359, 253, Arg(1), Self(sep), 280);
    Line(3); for (int k = 0; k <= 5; ++k)
                 if (Eq(Self(ending)[s][k], false)) Call(draw_sprite, 251, 1, 496 - 8 * k, 244);
    Line(4); for (int k = 0; k <= 5; ++k)
                 if (Eq(Self(ending_seen)[s][k], true)) Call(draw_sprite, 251, 0, 496 - 8 * k, 244);
    Line(5); bool east = Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4);
    Line(6); Call(draw_sprite_ext, 75, 0, 10, 230, 190, east ? 62 : 52, 0, 16777215, 1);
    Line(7); Script(text_init, east ? 2 : 4, 16777215, 0, 0);
    Line(8); for (int k = 0; k <= 4; ++k) {
                 if (!Gt(Self(ending)[s][99], k)) continue;
                 kiv::Value u = Eq(Self(ending_seen)[s][k], true) ? Call(string, G(mystery_endname)[Arg(2).int32()][k + 1])
                                                                 : kiv::Value(Str("??"));
                 Script(draw_text_zel, 10, east ? 230 + 12 * k : 230 + 10 * k, u, 1);
             }
    return result;
}
