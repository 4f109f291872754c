// The glyph cache of a font rendered through FreeType.
//
// Each such font draws from one texture of its own, cut into equal slots
// (wide enough for the face's widest advance, tall enough for 9/8 of its line
// height) with two texels of padding around and between them. A glyph is
// rendered into a slot the first time it is looked up; its record then holds
// the slot's position (x and y; both -1 while not cached) and the size of
// the rendered bitmap. When every slot is taken, the least recently used one
// is handed to the new glyph and its old glyph becomes uncached again, so a
// font can show any number of distinct glyphs through a small texture.
//
// Slots form one list, most recently used first. A slot remembers the frame
// (the vertex batch's frame counter) of its glyph's last use: reusing a slot
// whose glyph was drawn this frame first flushes the batch, because quads
// still queued show its texels.
//
// The texture keeps its pixels on the CPU (white, the coverage in alpha);
// rendering writes one slot there and uploads that rectangle only.
#pragma once

#include <cstdint>
#include <vector>

struct FT_FaceRec_;
struct FontGlyph;

struct FontGlyphSlot {
    FontGlyphSlot* next = nullptr;   // towards the least recently used end
    FontGlyphSlot* prev = nullptr;
    int32_t glyph = -1;              // index into the font's glyph table; -1 empty
    int32_t x = 0, y = 0;            // top-left texel in the texture
    uint64_t lastUsed = 0;           // frame counter of the glyph's last lookup
};

struct FontGlyphCache {
    std::vector<FontGlyphSlot> slots;  // storage; never resized after set-up
    FontGlyphSlot* first = nullptr;    // most recently used
    FontGlyphSlot* last = nullptr;     // least recently used
    FT_FaceRec_* face = nullptr;       // the font's face (owned by the font)
    int32_t textureId = -1;            // texture page index; -1 none
    int32_t slotWidth = 0, slotHeight = 0;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t paddingX = 2, paddingY = 2;
    int32_t ascender = 0;              // the size's ascender, 26.6
    FontGlyph* glyphs = nullptr;       // the font's glyph table (its storage never moves)
    std::vector<FontGlyphSlot*> glyphSlot;  // per glyph: its slot, or null
    uint64_t renders = 0;              // glyphs rendered so far (eviction shows in it)
};

// Lays the slots out and makes the texture; false (with the script error
// raised) when no texture can be had, and then the cache has no slots.
bool FontGlyphCache_Init(FontGlyphCache* cache, int32_t textureWidth, int32_t textureHeight, FT_FaceRec_* face,
                         int32_t glyphCount, FontGlyph* glyphs);
// Renders glyph index into the least recently used slot and returns it;
// null when the cache has no slots.
FontGlyphSlot* FontGlyphCache_Add(FontGlyphCache* cache, int32_t glyph, uint64_t frame, bool antiAlias);
// Frees every slot and the texture.
void FontGlyphCache_Clear(FontGlyphCache* cache);
