// The built-in debug font: the default font of text drawing when no font is
// set. Its glyph sheet is made here, not read from a file: every character
// from 32 to 136 is its 3 x 5 pixel letter (BitmapGlyphs.h; a hollow box for
// one that has none), in a 6 x 10 glyph on a 256 x 128 sheet with one clear
// pixel around each glyph.
#include <cstdint>
#include <vector>

#include "runtime/sprites/BitmapGlyphs.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/sprites/Sprite_PageEntry.h"

namespace {

constexpr int32_t SHEET_W = 256, SHEET_H = 128;
constexpr int32_t FIRST = 32, LAST = 136;
constexpr int32_t CELL_W = 8, CELL_H = 12;

// (x, y, w, h) of glyph i.
void GlyphRect(int32_t i, uint8_t out[4]) {
    out[0] = (uint8_t)((i % 32) * CELL_W + 1);
    out[1] = (uint8_t)((i / 32) * CELL_H + 1);
    out[2] = (uint8_t)(i == 0 ? 4 : 6);
    out[3] = 10;
}

}  // namespace

CFontVZ* Font_CreateDebugFont() {
    std::vector<uint32_t> pixels((size_t)SHEET_W * SHEET_H, 0);
    auto* f = new CFontVZ();
    f->name = "debug";
    f->size = 10;
    f->antiAlias = 3;
    f->texelPad = 0.5f;
    f->first = FIRST;
    f->last = LAST;
    for (int32_t i = 0; i <= LAST - FIRST; ++i) {
        uint8_t r[4];
        GlyphRect(i, r);
        FontGlyph g;
        g.ch = (uint16_t)(FIRST + i);
        g.x = r[0], g.y = r[1], g.w = r[2], g.h = r[3];
        g.shift = r[2];
        f->lineHeight = std::max<int32_t>(f->lineHeight, g.h);
        if (i > 0) {
            const uint32_t code = (uint32_t)(FIRST + i);
            const char* rows = BitmapGlyph_Rows(code > 126 ? 0 : code);
            // The letter stands on the glyph's baseline, a dot of space on
            // its left, two rows of room below for the line.
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 3; ++x)
                    if (rows[y * 3 + x] == '#')
                        pixels[(size_t)(r[1] + 3 + y) * SHEET_W + (size_t)(r[0] + 1 + x)] = 0xFFFFFFFFu;
        }
        f->glyphs.push_back(std::move(g));
    }
    f->texture = SpriteTexture_CreateFromPixels(pixels.data(), SHEET_W, SHEET_H);
    f->ownsTexture = f->texture >= 0;
    f->textureWidth = SHEET_W;
    f->textureHeight = SHEET_H;
    return f;
}
