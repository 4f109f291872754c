// The disabled-button pattern (sprite 84, a sparse dither of dark dots)
// laid over a button beside its caption rather than under it: the columns
// a caption stands in keep the button's plain plate, so the caption's dark
// strokes never meet dots of their own colour, which in the one-bit look
// (indices 0 and 1 one dark colour) broke the letters into noise. The rest
// of the button is shaded as the whole was, on the same grid, so the
// pattern still marks it where the player sees it (between and beside the
// words).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/kiv.h"

namespace kv_ui {

// A caption's columns, both included.
struct Columns {
    double from, to;
};

// The columns of a caption drawn in the style of `font` (text_init's: with
// `vuzad_test` on, font 4 is drawn with font 6 and fonts 2 and 7 with font
// 5) at `x`: centred on it (halign 1), ending at it (2) or starting at it
// (0), with `margin` plain columns on either side. The font in use is left
// as it was.
inline Columns CaptionColumns(kiv::Frame& frame, const kiv::Value& text, int font, double x, int halign, double margin = 3) {
    int drawn = font;
    if (Eq(G(vuzad_test), true)) {
        if (font == 4) drawn = 6;
        if (font == 2 || font == 7) drawn = 5;
    }
    const kiv::Value before = Call(draw_get_font);
    Call(draw_set_font, drawn);
    const double width = Call(string_width, Call(string, text)).real();
    Call(draw_set_font, before);
    const double left = halign == 1 ? x - width / 2 : halign == 2 ? x - width : x;
    return {std::floor(left) - margin, std::ceil(left + width) + margin};
}

// The tiled pattern over (x1, y1)-(x2, y2), both corners included, on the
// grid anchored at (gx, gy), but for the captions' columns.
inline void ShadeBeside(kiv::Frame& frame, double x1, double y1, double x2, double y2, double gx, double gy,
                        std::vector<Columns> gaps) {
    std::sort(gaps.begin(), gaps.end(), [](const Columns& a, const Columns& b) { return a.from < b.from; });
    double from = x1;
    for (const Columns& g : gaps) {
        if (g.from - 1 >= from) Script(draw_sprite_tiled_area, 84, 0, gx, gy, from, y1, std::min(x2, g.from - 1), y2);
        from = std::max(from, g.to + 1);
    }
    if (from <= x2) Script(draw_sprite_tiled_area, 84, 0, gx, gy, from, y1, x2, y2);
}

}  // namespace kv_ui
