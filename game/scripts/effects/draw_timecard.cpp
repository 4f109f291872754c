// draw_timecard(): the clock card of the event screens: the day or the night
// picture at the card's offsets, and in English, while the pointer rests on
// the card's fixed place, "DAY" or "NIGHT" just right of the pointer.
#include "game/kiv.h"

KIV_SCRIPT(draw_timecard) {
    Line(1); bool night = Lt(G(time_hour), 7) || Gt(G(time_hour), 21);
             Call(draw_sprite, 0, night ? 26 : 24, Self(xx).get() + 11, Self(yy).get() + 59);
    Line(2); Script(text_init, 2, 0, 0, 0);
    Line(3); if (Script(check_mousehover, 11, 59, 29, 77).truth() && Eq(G(language), 0)) {
    Line(4);     Self(card_text) = night ? Str("NIGHT") : Str("DAY");
    Line(5);     if (!Eq(G(device), 99))
                     Script(draw_text_zel, Of(kv_object::o_cursor, x).get() + 9, Of(kv_object::o_cursor, y),
                            Self(card_text), 1, 0, 0);
    Line(6);     if (Eq(G(device), 99))
                     Script(draw_text_zel, Self(mouse_x).get() + 9, Self(mouse_y), Self(card_text), 1, 0, 0);
             }
    return result;
}
