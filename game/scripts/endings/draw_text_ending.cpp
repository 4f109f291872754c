// draw_text_ending(x, y, text, outline[, y_offset[, x_offset]]): a text in
// the current font, outlined in the contrasting colour unless outline is 0;
// fonts 5 and 6 wrap at 250 pixels with the language's line spacing (one
// more for Japanese) and take the offsets. An outline is drawn only around a
// black or a white text.
#include "game/kiv.h"
#include "game/scripts/text/Paragraph.h"

namespace {

constexpr int kWidth = 250;  // the wrap width of fonts 5 and 6

void Put(kiv::Frame& frame, bool wrapped, const kiv::Value& x, const kiv::Value& y, const kiv::Value& text,
         const kiv::Value& spacing) {
    if (wrapped) Script(draw_text_hext, x, y, text, spacing, kWidth);
    else Call(draw_text, x, y, Call(string_hash_to_newline, text));
}

// The four outline copies in `outline`, then the text in `ink`.
void Outlined(kiv::Frame& frame, bool wrapped, const kiv::Value& x, const kiv::Value& y, const kiv::Value& text,
              const kiv::Value& spacing, int outline, int ink) {
    Call(draw_set_colour, outline);
    Put(frame, wrapped, x - 1, y, text, spacing);
    Put(frame, wrapped, x + 1, y, text, spacing);
    Put(frame, wrapped, x, y - 1, text, spacing);
    Put(frame, wrapped, x, y + 1, text, spacing);
    Call(draw_set_colour, ink);
    Put(frame, wrapped, x, y, text, spacing);
}

}  // namespace

KIV_SCRIPT(draw_text_ending) {
    Line(2); Self(font_chosen) = Call(draw_get_font);
    Line(3); Self(xtext) = Arg(0);
             Self(ytext) = Arg(1);
             Self(sep) = Eq(G(language), 1) ? 1 : 0;
    Line(4); kv_text::TextOffsets(frame);
    Line(5); const bool font5 = Eq(Self(font_chosen), 5), font6 = kv_text::IsBodyFont(Self(font_chosen));
             const bool wrapped = font5 || font6;
             kiv::Value spacing;
             if (wrapped) spacing = G(line_separation).get()[font5 ? 0 : 1] + Self(sep);
             kiv::Value x = wrapped ? Self(xtext) + Self(xoffset) : Self(xtext).get();
             kiv::Value y = wrapped ? Self(ytext) + Self(yoffset) : Self(ytext).get();
             const kiv::Value text = Arg(2);
    Line(6); if (Argc() > 3 && Eq(Arg(3), 0)) {
                 if (wrapped) Put(frame, true, x, y, text, spacing);
                 else Call(draw_text, Self(xtext), Self(ytext), text);
                 return result;
             }
    Line(7); if (Eq(Self(draw_color), 0)) Outlined(frame, wrapped, x, y, text, spacing, 16777215, 0);
             if (Eq(Self(draw_color), 16777215)) Outlined(frame, wrapped, x, y, text, spacing, 0, 16777215);
    return result;
}
