// draw_text_zel(x, y, text, outline [, y_offset [, x_offset]]): the everyday
// text drawer. Fonts 5 and 6 wrap at 660 with the language's separation and
// take the offsets; other fonts draw once at the position. Its working values
// stay on the calling instance.
#include "game/scripts/text/BoldText.h"
#include "game/scripts/text/Paragraph.h"

namespace {

// One draw of the text shifted by (dx, dy), by the font chosen.
void DrawAt(kiv::Frame& frame, const kiv::Value& text, bool outlined, int dx, int dy) {
    kiv::Value font = Self(font_chosen);
    if (Eq(font, 5)) {
        Call(draw_text_ext, Self(xtext).get() + dx + Self(xoffset), Self(ytext).get() + dy + Self(yoffset), text,
             G(line_separation)[0] + Self(sep), 660);
    } else if (kv_text::IsBodyFont(font)) {
        Call(draw_text_ext, Self(xtext).get() + dx + Self(xoffset), Self(ytext).get() + dy + Self(yoffset), text,
             G(line_separation)[1] + Self(sep), 660);
    } else if (outlined) {
        Call(draw_text, Self(xtext).get() + dx, Self(ytext).get() + dy, Call(string_hash_to_newline, text));
    } else {
        Call(draw_text, Self(xtext).get() + dx, Self(ytext).get() + dy, text);
    }
}

}  // namespace

KIV_SCRIPT(draw_text_zel) {
    Line(1); Self(font_chosen) = Call(draw_get_font);
    Line(2); kiv::Value s = 0;
             if (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4)) s = 1;
    Line(3); Self(xtext) = Arg(0);
             Self(ytext) = Arg(1);
    Line(4); Self(sep) = s;
    Line(5); kv_text::TextOffsets(frame);
    Line(6); kiv::Value text = Arg(2);
             if (Eq(Arg(3), 0)) {
    Line(7);     DrawAt(frame, text, false, 0, 0);
                 return result;
             }
    Line(8); if (Eq(Self(draw_color), 0)) {
                 Call(draw_set_colour, 16777215);
                 DrawAt(frame, text, true, -1, 0);
                 DrawAt(frame, text, true, 1, 0);
                 DrawAt(frame, text, true, 0, -1);
                 DrawAt(frame, text, true, 0, 1);
                 Call(draw_set_colour, 0);
                 DrawAt(frame, text, true, 0, 0);
             } else if (Eq(Self(draw_color), 16777215)) {
    Line(9);     Call(draw_set_colour, 0);
                 DrawAt(frame, text, true, -1, 0);
                 DrawAt(frame, text, true, 1, 0);
                 DrawAt(frame, text, true, 0, -1);
                 DrawAt(frame, text, true, 0, 1);
                 Call(draw_set_colour, 16777215);
                 DrawAt(frame, text, true, 0, 0);
             }
    return result;
}
