// draw_text_event(x, y, text, outline [, y_offset [, x_offset]]): a text of
// an event card drawn in its own layout. Fonts 5 and 6 wrap at 270 through
// the paragraph drawer and take the offsets; other fonts draw once at the
// position. Its working values stay on the calling instance.
#include "game/kiv.h"
#include "game/scripts/text/TextOffsets.h"

namespace {

// One draw of the text shifted by (dx, dy), by the font chosen.
void EventTextAt(kiv::Frame& frame, const kiv::Value& text, bool outlined, int width, int dx, int dy) {
    kiv::Value font = Self(font_chosen);
    kiv::Value x = Self(xtext).get() + dx + Self(xoffset), y = Self(ytext).get() + dy + Self(yoffset);
    if (Eq(font, 5)) {
        Script(draw_text_hext, x, y, text, G(line_separation)[0] + Self(sep), width);
    } else if (Eq(font, 6)) {
        Script(draw_text_hext, x, y, text, G(line_separation)[1] + Self(sep), width);
    } else if (outlined) {
        Call(draw_text, Self(xtext).get() + dx, Self(ytext).get() + dy, Call(string_hash_to_newline, text));
    } else {
        Call(draw_text, Self(xtext).get() + dx, Self(ytext).get() + dy, text);
    }
}

}  // namespace

KIV_SCRIPT(draw_text_event) {
    Line(1); int width = 270;
    Line(2); Self(font_chosen) = Call(draw_get_font);
    Line(3); Self(xtext) = Arg(0);
             Self(ytext) = Arg(1);
    Line(4); Self(sep) = Eq(G(language), 4) ? 1 : 0;
    Line(5); kv_text::TakeOffsets(frame);
    Line(6); kiv::Value text = Arg(2);
             if (Eq(Arg(3), 0)) {
    Line(7);     EventTextAt(frame, text, false, width, 0, 0);
                 return result;
             }
    Line(8); kiv::Value colour = Self(draw_color);
             if (Eq(colour, 0)) {
                 Call(draw_set_colour, 16777215);
                 EventTextAt(frame, text, true, width, -1, 0);
                 EventTextAt(frame, text, true, width, 1, 0);
                 EventTextAt(frame, text, true, width, 0, -1);
                 EventTextAt(frame, text, true, width, 0, 1);
                 Call(draw_set_colour, 0);
                 EventTextAt(frame, text, true, width, 0, 0);
             }
    Line(9); if (Eq(colour, 16777215)) {
                 Call(draw_set_colour, 0);
                 EventTextAt(frame, text, true, width, -1, 0);
                 EventTextAt(frame, text, true, width, 1, 0);
                 EventTextAt(frame, text, true, width, 0, -1);
                 EventTextAt(frame, text, true, width, 0, 1);
                 Call(draw_set_colour, 16777215);
                 EventTextAt(frame, text, true, width, 0, 0);
             }
    return result;
}
