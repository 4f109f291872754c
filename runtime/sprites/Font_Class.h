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
//   - the built-in debug font, which owns its texture;
//   - fonts read from TrueType or OpenType files at run time through
//     FreeType (Font_FreeType.cpp): the glyph table and kerning come from the
//     file, and each glyph is rendered into the font's glyph cache
//     (Font_GlyphCache.h) the first time GetGlyph finds it; the cache
//     texture is the font's texture.
//
// A character without a glyph is measured and drawn as the fallback glyph
// U+25AF when the font has one, and otherwise takes no room and draws
// nothing. Every glyph quad carries a one-pixel border around its rectangle,
// so glyph sheets keep a transparent pixel around every glyph.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct GameImage;
struct FontGlyphCache;

constexpr uint32_t FONT_FALLBACK_GLYPH = 0x25AF;

struct FontKerning {
    uint16_t previous;  // the character before the glyph
    int16_t amount;     // pen move (times the horizontal scale) before the glyph
};

// In a FreeType font x and y are -1 while the glyph is not in the cache.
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
    std::vector<uint8_t> fontFile;    // FreeType fonts: the file, read by the face while it lives
    FontGlyphCache* glyphCache = nullptr;  // FreeType fonts: owned, with the face and the texture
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
    // A font from a TrueType or OpenType file (the save area, the program's
    // folder, then the system's fonts); first is raised to 0 and last lowered
    // to 255 (they bound the kerning pairs only). False, with a line on the
    // runner console and the font invalid, when the file is missing or is no
    // font FreeType can open.
    bool LoadFreeType(const char* file, float size, bool bold, bool italic, int32_t first, int32_t last,
                      bool antiAlias);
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
    // One step of StringWidth: a line's width `total` with the glyph of
    // `ch` after it, and the spacing after a glyph that has a successor.
    int32_t WidthWith(int32_t total, uint32_t ch) const { return (int32_t)std::trunc(total + GetGlyphAdvance(ch) * scaleX); }
    static int32_t Spaced(int32_t total, float spacing) { return (int32_t)std::trunc(total + spacing); }
    float StringWidthN(const uint32_t* text, int32_t count, float spacing) const;

    // Lines of zero-terminated code points; colours 0xBBGGRR, alpha 0..1,
    // corner colours top-left, top-right, bottom-right, bottom-left.
    void DrawLine(float x, float y, const uint32_t* text, uint32_t colour, float alpha) const;
    void DrawLineColour(float x, float y, const uint32_t* text, const uint32_t colours[4], float alpha) const;
    void DrawLineTransformed(float x, float y, const uint32_t* text, float sx, float sy, float angle,
                             uint32_t colour, float alpha) const;
    void DrawLineTransformedColour(float x, float y, const uint32_t* text, float sx, float sy, float angle,
                                   const uint32_t colours[4], float alpha) const;
    // A line of a frame layout: the glyphs hang from the ascender line below
    // y, the pen moves by the spacing after every character and, for bitmap
    // and FreeType fonts, by the gap extra after every space.
    void DrawLineSpaced(float x, float y, const uint32_t* text, uint32_t colour, float alpha, float spacing,
                        float gapExtra) const;

private:
    void FreeGlyphCache();
    // Renders a FreeType glyph not yet cached and marks its slot used now.
    void CacheGlyph(const FontGlyph* glyph) const;
    void Draw(float x, float y, const uint32_t* text, float sx, float sy, float angle, bool transformed,
              const uint32_t* colours, uint32_t colour, float alpha, float spacing = 0, float gapExtra = 0) const;
};

// The built-in debug font (glyphs for 32 to 136 on a 256 x 128 texture of
// the program's own), the default font of text drawing.
CFontVZ* Font_CreateDebugFont();

// Installs the FONT chunk reader into the font table.
void Font_InstallReader();

// The side of a new glyph-cache texture before it is fitted to the face
// (the builtin variable font_texture_page_size; 1024 at start).
void Font_SetGlyphCacheTextureSize(int32_t size);
int32_t Font_GetGlyphCacheTextureSize();
// Whether a bare file name (or it with ".ttf") is an installed system font.
bool Font_SystemFontExists(const char* name);
// font_add: a FreeType font appended to the font table ("__newfont<index>"),
// or -1 with nothing added when it could not be loaded.
int32_t Font_AddFile(const char* file, float size, bool bold, bool italic, int32_t first, int32_t last,
                     bool antiAlias);
