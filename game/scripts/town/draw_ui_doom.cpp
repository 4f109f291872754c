// draw_ui_doom(variant): a doom meter at the caller: "DOOM", the value with
// " %" and a bar that grows with doom. Variant 0 always; variant 1 only
// while the pointer is over its box, on the caller's frame 3 and with a
// shorter bar. No screen calls it.
#include "game/kiv.h"

namespace {

void Meter(kiv::Frame& frame, double length) {
    Line(2); Script(text_init, 4, 0, 0, 2);
    Line(3); Script(draw_text_zel, Self(x) + kiv::Value(1), 284, Call(string_hash_to_newline, Str("DOOM")), 1, 0, 0);
    Line(4); Script(text_init, 4, 0, 2, 2);
    Line(5); Script(draw_text_zel, Self(x) + kiv::Value(157), 284,
                    Call(string_hash_to_newline, Call(string, G(doom)) + Str(" %")), 1, 0, 0);
    Line(6); Call(draw_sprite_ext, 75, 0, Self(x), Self(y) + kiv::Value(288), kiv::Value(length) * G(doom) / kiv::Value(100), 7, 0,
                  16777215, 1);
}

}  // namespace

KIV_SCRIPT(draw_ui_doom) {
    if (Eq(Arg(0), 0)) Meter(frame, 163);
    if (Eq(Arg(0), 1) && Script(check_mousehover, 0, 170, 286, 293).truth()) {
        Line(1); Call(draw_sprite, Self(sprite_index), 3, Self(x), 0);
        Meter(frame, 157);
    }
    return result;
}
