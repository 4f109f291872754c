// draw_text_event(x, y, text, outline [, y_offset [, x_offset]]): a text of
// an event card drawn in its own layout. Fonts 5 and 6 wrap at 270 through
// the paragraph drawer and take the offsets; other fonts draw once at the
// position. Its working values stay on the calling instance.
#include "game/scripts/text/Paragraph.h"

KIV_SCRIPT(draw_text_event) {
    Line(1); int width = 270;
    Line(2); Self(font_chosen) = Call(draw_get_font);
    Line(3); Self(xtext) = Arg(0);
             Self(ytext) = Arg(1);
    Line(4); Self(sep) = Eq(G(language), 4) ? 1 : 0;
    Line(5); kv_text::TextOffsets(frame);
    Line(6); kiv::Value text = Arg(2);
             if (Eq(Arg(3), 0)) {
    Line(7);     kv_text::ParagraphAt(frame, text, false, width, 0, 0);
                 return result;
             }
    Line(8); kiv::Value colour = Self(draw_color);
             if (Eq(colour, 0)) kv_text::ParagraphOutlined(frame, text, width, 16777215, 0);
    Line(9); if (Eq(colour, 16777215)) kv_text::ParagraphOutlined(frame, text, width, 0, 16777215);
    return result;
}
