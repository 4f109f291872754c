// screen_check(): the display settings applied to the window, view 0 and the
// application surface. Windowed: a 668 x 356 view at (1, -20) magnified by
// `screen_scale`. Full screen: a view of 1/scale of the display placed by
// fixed offsets against a 675 x 336 area (scales 1 to 4). Stretched full
// screen: a 666 x 356 view over a port of 683/666 by 336/356 of the display.
// Any other setting only centres the window.
#include "game/kiv.h"

namespace {

// The windowed set-up; its statements are lines base to base + 9 of the
// script, as each branch has its own copy.
void Windowed(kiv::Frame& frame, int base) {
    Line(base); Of(kv_object::overload, full).Quiet(0);
    Line(base + 1); Call(window_set_fullscreen, false);
    Line(base + 2); Script(__view_set, 2, 0, 668);
    Line(base + 3); Script(__view_set, 3, 0, 356);
    Line(base + 4); Script(__view_set, 0, 0, 1);
    Line(base + 5); Script(__view_set, 1, 0, -20);
    Line(base + 6); kiv::Value pw = Script(__view_set, 13, 0, Script(__view_get, 2, 0) * G(screen_scale));
    Line(base + 7); kiv::Value ph = Script(__view_set, 14, 0, Script(__view_get, 3, 0) * G(screen_scale));
    Line(base + 8); Call(window_set_size, pw, ph);
    Line(base + 9); Call(surface_resize, Self(application_surface), pw, ph);
}

// The full-screen set-up at scale s (1 to 4), lines base to base + 11.
void FullScreen(kiv::Frame& frame, int s, int base) {
    Line(base); Call(window_set_fullscreen, true);
    Line(base + 1); Self(xox) = Call(display_get_width);
    Line(base + 2); Self(yoy) = Call(display_get_height);
    Line(base + 3); Of(kv_object::overload, full).Quiet(1);
    Line(base + 4); kiv::Value vw = Script(__view_set, 2, 0, Self(xox) / kiv::Value(s));
    Line(base + 5); kiv::Value vh = Script(__view_set, 3, 0, Self(yoy) / kiv::Value(s));
    switch (s) {
    case 1:
        Line(base + 6); Script(__view_set, 0, 0, kiv::Value(-636) + Of(kv_object::overload, fixx));
        Line(base + 7); Script(__view_set, 1, 0, kiv::Value(-223) + Of(kv_object::overload, fixy));
        break;
    case 2:
        Line(base + 6); Script(__view_set, 0, 0, (kiv::Value(675) - vw) / kiv::Value(2));
        Line(base + 7); Script(__view_set, 1, 0, (kiv::Value(336) - vh) / kiv::Value(2));
        break;
    case 3:
        Line(base + 6); Script(__view_set, 0, 0, (kiv::Value(675) - vw) / kiv::Value(2) + kiv::Value(60));
        Line(base + 7); Script(__view_set, 1, 0, (kiv::Value(336) - vh) / kiv::Value(2));
        break;
    default:
        Line(base + 6); Script(__view_set, 0, 0, (kiv::Value(675) - vw) / kiv::Value(4));
        Line(base + 7); Script(__view_set, 1, 0, (kiv::Value(336) - vh) / kiv::Value(4));
        break;
    }
    Line(base + 8); kiv::Value pw = Script(__view_set, 13, 0, vw * kiv::Value(s));
    Line(base + 9); kiv::Value ph = Script(__view_set, 14, 0, vh * kiv::Value(s));
    Line(base + 10); Call(window_set_size, pw, ph);
    Line(base + 11); Call(surface_resize, Self(application_surface), pw, ph);
}

// The stretched full-screen set-up, lines base to base + 11.
void Stretched(kiv::Frame& frame, int base) {
    Line(base); Call(window_set_fullscreen, true);
    Line(base + 1); Self(xox) = Call(display_get_width);
    Line(base + 2); Self(yoy) = Call(display_get_height);
    Line(base + 3); Of(kv_object::overload, full).Quiet(1);
    Line(base + 4); Script(__view_set, 2, 0, 666);
    Line(base + 5); Script(__view_set, 3, 0, 356);
    Line(base + 6); Script(__view_set, 0, 0, 3);
    Line(base + 7); Script(__view_set, 1, 0, -20);
    Line(base + 8); kiv::Value pw = Script(__view_set, 13, 0, kiv::Value(683) * (Self(xox) / kiv::Value(666)));
    Line(base + 9); kiv::Value ph = Script(__view_set, 14, 0, kiv::Value(336) * (Self(yoy) / kiv::Value(356)));
    Line(base + 10); Call(window_set_size, pw, ph);
    Line(base + 11); Call(surface_resize, Self(application_surface), pw, ph);
}

}  // namespace

KIV_SCRIPT(screen_check) {
    Line(1); if (Eq(G(fullscreen_stretch), 0)) {
    Line(2);     if (Eq(G(screen_full), 0)) Windowed(frame, 3);
    Line(13);    if (Eq(G(screen_scale), 1) && Eq(G(screen_full), 1)) FullScreen(frame, 1, 14);
    Line(26);    if (Eq(G(screen_scale), 2) && Eq(G(screen_full), 1)) FullScreen(frame, 2, 27);
    Line(39);    if (Eq(G(screen_scale), 3) && Eq(G(screen_full), 1)) FullScreen(frame, 3, 40);
    Line(52);    if (Eq(G(screen_scale), 4) && Eq(G(screen_full), 1)) FullScreen(frame, 4, 53);
             } else {
    Line(65);    if (Eq(G(screen_full), 0)) Windowed(frame, 66);
    Line(76);    if (Eq(G(screen_full), 1)) Stretched(frame, 77);
             }
    Line(89); Call(window_center);
    return result;
}
