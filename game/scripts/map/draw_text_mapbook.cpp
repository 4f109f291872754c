// draw_text_mapbook(x, y, text, outline [, y_offset [, x_offset]]): the map
// book page's text drawer. Fonts 5 and 6 wrap at the page's width, 182, with
// the language's separation (an extra pixel for the Chinese and Korean
// texts) and take the offsets; other fonts draw once at the anchor. An
// outline goes one pixel left, right, up and down in the contrasting colour
// before the text itself; a colour with no contrasting one draws nothing.
#include "game/scripts/text/Paragraph.h"

KIV_SCRIPT(draw_text_mapbook) {
    Line(1); Self(font_chosen) = Call(draw_get_font);
             Self(xtext) = Arg(0);
             Self(ytext) = Arg(1);
    Line(2); Self(sep) = Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4) ? 1 : 0;
    Line(3); kv_text::TextOffsets(frame);
    Line(4); kiv::Value text = Arg(2);
    Line(5); if (Eq(Arg(3), 0)) {
                 kv_text::ParagraphAt(frame, text, false, 182, 0, 0);
                 return result;
             }
    Line(6); if (Eq(Self(draw_color), 0)) kv_text::ParagraphOutlined(frame, text, 182, 16777215, 0);
             else if (Eq(Self(draw_color), 16777215)) kv_text::ParagraphOutlined(frame, text, 182, 0, 16777215);
    return result;
}
