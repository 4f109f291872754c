// evt_119_seamstressstory: the seamstress's story steps and draws in place
// of the parent. The flash jitters over the card while its timer runs; once
// the spook has begun, her threads come down from the top of the screen a
// pixel a step to the buttons' edge, and the scene's text is a new one of
// her three whispers every step. The card's look follows the card's shake
// and slide.
#include "game/kiv.h"

KIV_EVENT(evt_119_seamstressstory, Step_0) {
    Line(1); Script(event_step);
             Script(click_load);
    Line(2); if (Gt(Self(spook_timer), 0)) Self(spook_timer) -= 1;
    Line(3); if (Eq(Self(spook), 1)) {
                 Self(event_flavor) = Call(choose, Self(card).get()[6], Self(card).get()[7], Self(card).get()[8]);
    Line(4);     if (Lt(Self(spook_y), 223)) Self(spook_y) += 1;
             }
}

KIV_EVENT(evt_119_seamstressstory, Draw_0) {
    Script(palette_basic);
    Line(1); Call(draw_sprite, 93, 149, 16, 53);
    Line(2); Script(pc88_image_draw, 0);
    Line(3); Call(draw_sprite, 115, Self(event_look), Self(xx), Self(yy) + Self(hh));
    Line(4); Script(event_draw_basic);
    Line(5); if (Eq(Self(spook), 1)) {
                 Script(draw_sprite_tiled_area, 115, 44, 0, 0, 0, 0, 512, Self(spook_y));
    Line(6);     Script(draw_sprite_tiled_area, 115, 48, 0, 0, 0, 0, 512, Self(spook_y) + kiv::Value(4));
             }
    Line(7); { kiv::Value a = Call(random, 1); Self(spook_xx) = a - Call(random, 1); }
    Line(8); kiv::Value timer = Self(spook_timer);
             if (Gt(timer, 20)) Call(draw_sprite, 115, 47, Self(spook_xx), 0);
             else if (Gt(timer, 5)) Call(draw_sprite, 115, 45, Self(spook_xx), 0);
             else if (Gt(timer, 0)) Call(draw_sprite, 115, 47, Self(spook_xx), 0);
}
