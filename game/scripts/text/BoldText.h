// Texts drawn bold: the game thickens a caption by drawing it twice a pixel
// apart. The body font's letters stand one clear pixel apart, so there the
// copy closes the gap and the letters run into one blot; such a caption is
// drawn in the body font's spaced twin, whose letters stand two pixels
// apart and which lays out as the body font does (the paragraph drawers
// wrap and offset it the same way). Other fonts keep gaps wide enough.
#pragma once

#include "game/kiv.h"

namespace kv_text {

constexpr int kBodyFont = 6;
constexpr int kSpacedBodyFont = 8;

inline bool IsBodyFont(const kiv::Value& font) { return Eq(font, kBodyFont) || Eq(font, kSpacedBodyFont); }

// Runs `draw` (the two draws of a bold text) in the spaced twin while the
// body font is the one in use, and sets the body font back after it.
template <class Draw>
void Bold(kiv::Frame& frame, Draw draw) {
    const bool body = Eq(Call(draw_get_font), kBodyFont);
    if (body) Call(draw_set_font, kSpacedBodyFont);
    draw();
    if (body) Call(draw_set_font, kBodyFont);
}

}  // namespace kv_text
