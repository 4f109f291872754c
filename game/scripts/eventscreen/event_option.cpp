// event_option(x, y, text, x1, y1, x2, y2, colour, option): one option line
// of an open event card: the text centred in its button, wrapped for the
// layout, with the stat hint or, on "GARBLED MEMORIES", the mystery's name;
// the button's hotspot; in the mods tab's preview the option's requirement.
#include "game/scripts/eventscreen/EventOptions.h"

using namespace kv_eventscreen;

KIV_SCRIPT(event_option) {
    Line(1); Call(draw_set_colour, Arg(7));
    Line(2); int width = WrapWidth(frame);
    Line(3); kiv::Value label = Call(string_hash_to_newline, Arg(2));
    Line(4); Script(text_init, 2, Arg(7), 1, 1);
    Line(5); label = Label(frame, Arg(2), Arg(8));
    Line(6); if (Eq(Self(event_name), Of(kv_object::_transl, evt125)[0])) {
                 int n = MysteryNumber(Arg(2), 21);
                 kiv::Value shown = n >= 0 ? MysteryName(n) : Call(string_hash_to_newline, Arg(2));
    Line(7);     Script(draw_text_hext, Arg(0), Arg(1) + G(newvalign)[0], shown, Self(sep), width);
             } else {
    Line(8);     Script(draw_text_hext, Arg(0), Arg(1) + G(newvalign)[0] + kiv::Value(1), label, Self(sep), width);
             }
    Line(9); Script(clickable, Arg(3), Arg(4), Arg(5), Arg(6), Arg(2));
    Line(10); if (Call(instance_exists, kv_object::omenu_front).truth()) {
    Line(11);     Script(text_init, 6, 0, 0, 0);
                  static const int kRequired[][2] = {{1, 66}, {2, 68}, {3, 70}};
                  for (const auto& r : kRequired) {
    Line(12);         if (Eq(Arg(8), r[0]) && !Eq(Self(custom_fanevent)[999][r[1]], Str("")))
                          Script(draw_text_hext, Arg(3) + kiv::Value(2), Arg(4) + G(newvalign)[0],
                                 Self(custom_fanevent)[999][r[1]], Self(sep), 500);
                  }
              }
    return result;
}
