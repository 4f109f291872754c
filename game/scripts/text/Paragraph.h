// What the paragraph text drawers share (the event card's and the map
// book's): a text laid out by font, wrapped at the drawer's width in fonts 5
// and 6 with their offsets, drawn once at the anchor in any other font; and
// its outline, one pixel left, right, up and down in the contrasting colour
// before the text itself. They keep their working values (`font_chosen`,
// `xtext`, `ytext`, `sep`, `xoffset`, `yoffset`) on the calling instance.
#pragma once

#include "game/kiv.h"
#include "game/scripts/text/BoldText.h"

namespace kv_text {

// The offsets a text drawer takes: the sixth argument across and the fifth
// down, the fifth alone down, or none.
inline void TextOffsets(kiv::Frame& frame) {
    if (Argc() > 5) {
        Self(xoffset) = Arg(5);
        Self(yoffset) = Arg(4);
    } else if (Argc() == 5) {
        Self(xoffset) = 0;
        Self(yoffset) = Arg(4);
    } else {
        Self(xoffset) = 0;
        Self(yoffset) = 0;
    }
}

// One draw of the text shifted by (dx, dy), by the font chosen.
inline void ParagraphAt(kiv::Frame& frame, const kiv::Value& text, bool outlined, int width, int dx, int dy) {
    kiv::Value font = Self(font_chosen);
    kiv::Value x = Self(xtext).get() + dx + Self(xoffset), y = Self(ytext).get() + dy + Self(yoffset);
    if (Eq(font, 5)) {
        Script(draw_text_hext, x, y, text, G(line_separation)[0] + Self(sep), width);
    } else if (IsBodyFont(font)) {
        Script(draw_text_hext, x, y, text, G(line_separation)[1] + Self(sep), width);
    } else if (outlined) {
        Call(draw_text, Self(xtext).get() + dx, Self(ytext).get() + dy, Call(string_hash_to_newline, text));
    } else {
        Call(draw_text, Self(xtext).get() + dx, Self(ytext).get() + dy, text);
    }
}

// The outlined text: the four shifted draws in `outline`, then the text in
// `ink`, which stays the drawing colour.
inline void ParagraphOutlined(kiv::Frame& frame, const kiv::Value& text, int width, double outline, double ink) {
    Call(draw_set_colour, outline);
    ParagraphAt(frame, text, true, width, -1, 0);
    ParagraphAt(frame, text, true, width, 1, 0);
    ParagraphAt(frame, text, true, width, 0, -1);
    ParagraphAt(frame, text, true, width, 0, 1);
    Call(draw_set_colour, ink);
    ParagraphAt(frame, text, true, width, 0, 0);
}

}  // namespace kv_text
