// event_option_ext(x, y, text, x1, y1, x2, y2, colour, option, hotspot): an
// option line of a mod event that the player cannot take: drawn in the
// caller's style, a hotspot only when asked, the first twenty mystery names.
#include "game/scripts/eventscreen/EventOptions.h"

using namespace kv_eventscreen;

KIV_SCRIPT(event_option_ext) {
    Line(1); Call(draw_set_colour, Arg(7));
    Line(2); int width = WrapWidth(frame);
    Line(3); kiv::Value label = Label(frame, Arg(2), Arg(8));
    Line(4); if (Eq(Self(event_name), Of(kv_object::_transl, evt125)[0])) {
                 int n = MysteryNumber(Arg(2), 19);
                 kiv::Value shown = n >= 0 ? MysteryName(n) : Call(string_hash_to_newline, Arg(2));
    Line(5);     Script(draw_text_zel, Arg(0), Arg(1) + G(newvalign)[2], shown, 0);
             } else {
    Line(6);     Script(draw_text_hext, Arg(0), Arg(1) + G(newvalign)[2], label, Self(sep), width);
             }
    Line(7); if (Eq(Arg(9), true)) Script(clickable, Arg(3), Arg(4), Arg(5), Arg(6), Arg(2));
    return result;
}
