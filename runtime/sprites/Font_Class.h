// CFontVZ: a font asset and its glyph operations.
//
// A font is a sorted table of glyphs, each a rectangle of a glyph sheet with
// the advance ("shift") to the next glyph, the rectangle's horizontal place
// relative to the pen ("offset") and its kerning pairs. Kinds:
//   - bitmap fonts of the game data file: glyph rectangles lie on a page
//     entry; the FONT record and its glyph records are read once and the
//     glyphs copied out (sorted, checked against the file's bounds);
//   - sprite fonts: each glyph is a frame of a sprite (its `w` holds the
//     frame index), drawn through the sprite;
//   - the built-in debug font, which owns its texture.
// Fonts rendered through a font library at run time come later.
//
// A character without a glyph is measured and drawn as the fallback glyph
// U+25AF when the font has one, and otherwise takes no room and draws
// nothing. Every glyph quad carries a one-pixel border around its rectangle,
// so glyph sheets keep a transparent pixel around every glyph.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GameImage;

constexpr uint32_t FONT_FALLBACK_GLYPH = 0x25AF;

struct FontKerning {
    uint16_t previous;  // the character before the glyph
    int16_t amount;     // pen move (times the horizontal scale) before the glyph
};

struct FontGlyph {
    uint16_t ch = 0;
    int16_t x = 0, y = 0, w = 0, h = 0;
    int16_t shift = 0, offset = 0;
    std::vector<FontKerning> kerning;  // sorted by previous
};

class CFontVZ {
public:
    CFontVZ() = default;
    virtual ~CFontVZ();
    CFontVZ(const CFontVZ&) = delete;
    CFontVZ& operator=(const CFontVZ&) = delete;

    std::string name;
    const void* entry = nullptr;      // page entry of the glyph sheet (file fonts)
    std::vector<FontGlyph> glyphs;    // sorted by ch
    float size = 12;
    int32_t ascenderOffset = 0, ascender = 0;
    int32_t charset = 0, antiAlias = 0;
    int32_t first = 32, last = 128;
    int32_t spriteIndex = -1;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t lineHeight = 0;
    int32_t texture = -1;             // run-time texture when there is no entry
    bool ownsTexture = false;
    float scaleX = 1, scaleY = 1;
    float texelPad = 0;
    bool bold = false, italic = false;
    bool valid = true;

    // Fills the font from its FONT record; false (reported through
    // GameData_Fail) when the record or a glyph lies outside the file.
    bool LoadFromRecord(const GameImage& image, uint32_t record, uint32_t formatVersion);
    // A sprite font; invalid when the sprite does not exist or has no frames.
    bool InitSpriteFont(int32_t sprite, const char* stringMap, bool proportional, int32_t separation);
    void Clear();
    // Exchanges every field with other (a font rebuilt in place keeps its slot).
    void Swap(CFontVZ& other);
    // The glyph sheet: the page entry when there is one, else the texture id.
    const void* GetEntry() const { return entry; }
    int32_t GetTexture() const { return texture; }

    const FontGlyph* GetGlyph(uint32_t ch) const;
    static const FontKerning* FindKerning(const FontGlyph* glyph, uint32_t previous);
    int32_t GetGlyphAdvance(uint32_t ch) const;
    int32_t GetLineHeight() const;
    int32_t StringWidth(const uint32_t* text, float spacing) const;
    float StringWidthN(const uint32_t* text, int32_t count, float spacing) const;

    // Lines of zero-terminated code points; colours 0xBBGGRR, alpha 0..1,
    // corner colours top-left, top-right, bottom-right, bottom-left.
    void DrawLine(float x, float y, const uint32_t* text, uint32_t colour, float alpha) const;
    void DrawLineColour(float x, float y, const uint32_t* text, const uint32_t colours[4], float alpha) const;
    void DrawLineTransformed(float x, float y, const uint32_t* text, float sx, float sy, float angle,
                             uint32_t colour, float alpha) const;
    void DrawLineTransformedColour(float x, float y, const uint32_t* text, float sx, float sy, float angle,
                                   const uint32_t colours[4], float alpha) const;

private:
    void Draw(float x, float y, const uint32_t* text, float sx, float sy, float angle, bool transformed,
              const uint32_t* colours, uint32_t colour, float alpha) const;
};

// The built-in debug font (glyphs for 32 to 136 on a 256 x 128 texture of
// the program's own), the default font of text drawing.
CFontVZ* Font_CreateDebugFont();

// Installs the FONT chunk reader into the font table.
void Font_InstallReader();
