// draw_text_mapbook(x, y, text, outline [, y_offset [, x_offset]]): the map
// book page's text drawer. Fonts 5 and 6 wrap at the page's width, 182, with
// the language's separation (an extra pixel for the Chinese and Korean
// texts) and take the offsets; other fonts draw once at the anchor. An
// outline goes one pixel left, right, up and down in the contrasting colour
// before the text itself; a colour with no contrasting one draws nothing.
#include "game/kiv.h"

namespace {

void BookDrawAt(kiv::Frame& frame, const kiv::Value& text, bool outlined, int dx, int dy) {
    kiv::Value font = Self(font_chosen);
    if (Eq(font, 5)) {
        Script(draw_text_hext, Self(xtext).get() + dx + Self(xoffset), Self(ytext).get() + dy + Self(yoffset), text,
               G(line_separation)[0] + Self(sep), 182);
    } else if (Eq(font, 6)) {
        Script(draw_text_hext, Self(xtext).get() + dx + Self(xoffset), Self(ytext).get() + dy + Self(yoffset), text,
               G(line_separation)[1] + Self(sep), 182);
    } else if (outlined) {
        Call(draw_text, Self(xtext).get() + dx, Self(ytext).get() + dy, Call(string_hash_to_newline, text));
    } else {
        Call(draw_text, Self(xtext).get() + dx, Self(ytext).get() + dy, text);
    }
}

}  // namespace

KIV_SCRIPT(draw_text_mapbook) {
    Line(1); Self(font_chosen) = Call(draw_get_font);
             Self(xtext) = Arg(0);
             Self(ytext) = Arg(1);
    Line(2); Self(sep) = Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4) ? 1 : 0;
    Line(3); if (Argc() > 5) {
                 Self(xoffset) = Arg(5);
                 Self(yoffset) = Arg(4);
             } else if (Argc() == 5) {
                 Self(xoffset) = 0;
                 Self(yoffset) = Arg(4);
             } else {
                 Self(xoffset) = 0;
                 Self(yoffset) = 0;
             }
    Line(4); kiv::Value text = Arg(2);
    Line(5); if (Eq(Arg(3), 0)) {
                 BookDrawAt(frame, text, false, 0, 0);
                 return result;
             }
    Line(6); int outline = -1, ink = -1;
             if (Eq(Self(draw_color), 0)) outline = 16777215, ink = 0;
             else if (Eq(Self(draw_color), 16777215)) outline = 0, ink = 16777215;
             if (outline < 0) return result;
    Line(7); Call(draw_set_colour, outline);
             BookDrawAt(frame, text, true, -1, 0);
             BookDrawAt(frame, text, true, 1, 0);
             BookDrawAt(frame, text, true, 0, -1);
             BookDrawAt(frame, text, true, 0, 1);
    Line(8); Call(draw_set_colour, ink);
             BookDrawAt(frame, text, true, 0, 0);
    return result;
}
