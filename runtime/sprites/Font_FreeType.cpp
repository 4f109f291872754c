// Fonts read from TrueType and OpenType files through FreeType, and their
// glyph caches (Font_GlyphCache.h).
//
// Loading builds the whole glyph table from the face's Unicode map (every
// character below U+10000) with each glyph's metrics and kerning pairs, but
// renders nothing: pixels are made on first use. A file that is missing, not
// a font, or damaged leaves the font invalid with one line on the runner
// console; the caller then destroys it, so nothing of it stays registered.
#include "runtime/sprites/Font_GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/core/Console.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/files/LoadSave.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/values/Error.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_PageEntry.h"

namespace {

constexpr uint32_t CACHE_CLEAR = 0x00FFFFFFu;  // white, no coverage
constexpr size_t SYSTEM_PATH_CAPACITY = 2048;

int32_t g_GlyphCacheTextureSize = 1024;

// A 26.6 value rounded up to whole pixels.
int32_t Ceil6(long v) { return (int32_t)((v + 63) >> 6); }

int16_t Clamp16(long v) { return (int16_t)std::clamp<long>(v, INT16_MIN, INT16_MAX); }

FT_Library Library() {
    static FT_Library library = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Error e = FT_Init_FreeType(&library)) {
            RunnerConsole.Output("Error while initialising FreeType %d\n", e);
            library = nullptr;
        }
    }
    return library;
}

// ---- System fonts ----
// The folders Linux keeps installed fonts in; a bare file name is looked for
// anywhere below them. Names with a folder part are never system fonts, so a
// script cannot reach other files this way.
bool SystemFontPath(const std::string& name, std::string* out) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) return false;
    std::vector<std::string> roots = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME")) roots.push_back(std::string(home) + "/.local/share/fonts");
    for (const std::string& root : roots) {
        if (root.size() + 1 + name.size() >= SYSTEM_PATH_CAPACITY) continue;
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(root, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (it->path().filename() != name) continue;
            const std::string path = it->path().string();
            if (path.size() >= SYSTEM_PATH_CAPACITY || !it->is_regular_file(ec)) continue;
            *out = path;
            return true;
        }
    }
    return false;
}

std::string FindSystemFont(const char* name) {
    std::string path;
    if (SystemFontPath(name, &path) || SystemFontPath(std::string(name) + ".ttf", &path)) return path;
    return {};
}

// The whole font file: the save area first, then the program's folder, then
// the system fonts. False when none has it.
bool ReadFontFile(const char* name, std::vector<uint8_t>* out) {
    int32_t length = 0;
    uint8_t* bytes = File_ExistsInSaveArea(name) ? File_LoadFromSaveArea(name, &length) : nullptr;
    if (!bytes) bytes = File_LoadFromBundle(name, &length);
    if (!bytes) {
        const std::string path = FindSystemFont(name);
        if (!path.empty()) bytes = File_LoadWhole(path.c_str(), &length);
    }
    if (!bytes) return false;
    out->assign(bytes, bytes + std::max(length, 0));
    MemoryManager_Free(bytes);
    return true;
}

GPUTexture* CacheTexture(const FontGlyphCache* c) {
    TexturePage* page = c->textureId >= 0 ? Texture_Lookup(c->textureId) : nullptr;
    return page && !page->borrowed ? page->gpuTexture : nullptr;
}

void Unlink(FontGlyphCache* c, FontGlyphSlot* s) {
    (s->prev ? s->prev->next : c->first) = s->next;
    (s->next ? s->next->prev : c->last) = s->prev;
    s->next = s->prev = nullptr;
}

void PushFront(FontGlyphCache* c, FontGlyphSlot* s) {
    s->next = c->first;
    s->prev = nullptr;
    (c->first ? c->first->prev : c->last) = s;
    c->first = s;
}

// The coverage of a bitmap texel as alpha.
uint8_t Coverage(const FT_Bitmap& b, const uint8_t* row, uint32_t x) {
    switch (b.pixel_mode) {
        case FT_PIXEL_MODE_MONO: return (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        case FT_PIXEL_MODE_GRAY2: return (uint8_t)(((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 63);
        case FT_PIXEL_MODE_GRAY4: return (uint8_t)(((row[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 7);
        default: return row[x];  // 8-bit grey and the LCD modes
    }
}

}  // namespace

void Font_SetGlyphCacheTextureSize(int32_t size) { g_GlyphCacheTextureSize = size; }
int32_t Font_GetGlyphCacheTextureSize() { return g_GlyphCacheTextureSize; }

bool Font_SystemFontExists(const char* name) { return name && !FindSystemFont(name).empty(); }

bool FontGlyphCache_Init(FontGlyphCache* c, int32_t textureWidth, int32_t textureHeight, FT_FaceRec_* face,
                         int32_t glyphCount, FontGlyph* glyphs) {
    FontGlyphCache_Clear(c);
    c->face = face;
    c->glyphs = glyphs;
    c->glyphSlot.assign((size_t)std::max(glyphCount, 0), nullptr);
    c->paddingX = c->paddingY = 2;
    c->slotWidth = std::max(Ceil6(face->size->metrics.max_advance), 1);
    c->slotHeight = std::max(Ceil6(face->size->metrics.height * 9 / 8), 1);
    c->ascender = (int32_t)face->size->metrics.ascender;
    c->textureWidth = textureWidth, c->textureHeight = textureHeight;
    int64_t count = (int64_t)std::max((textureHeight - 4) / (c->slotHeight + 2), 0) *
                    std::max((textureWidth - 4) / (c->slotWidth + 2), 0);
    count = std::max<int64_t>(std::min<int64_t>(count, glyphCount), 1);

    if (textureWidth > 0 && textureHeight > 0 && (int64_t)textureWidth * textureHeight <= (int64_t)1 << 26) {
        std::vector<uint32_t> clear((size_t)textureWidth * (size_t)textureHeight, CACHE_CLEAR);
        c->textureId = Texture_CreateFromData(textureWidth, textureHeight, clear.data(), (uint32_t)clear.size() * 4);
    }
    if (c->textureId < 0 || !CacheTexture(c) || !CacheTexture(c)->pixels) {
        if (c->textureId >= 0) Texture_Free(c->textureId);
        c->textureId = -1;
        c->glyphSlot.clear();
        Error_Raise("Couldn't initialise glyph cache due to missing texture");
        return false;
    }
    c->slots.resize((size_t)count);
    int32_t x = c->paddingX, y = c->paddingY;
    for (FontGlyphSlot& s : c->slots) {
        s.x = x, s.y = y;
        x += c->slotWidth + c->paddingX;
        if (x > textureWidth - c->slotWidth) {
            x = c->paddingX;
            y += c->slotHeight + c->paddingY;
        }
        if (!c->first) c->first = &s;
        s.prev = c->last;
        if (c->last) c->last->next = &s;
        c->last = &s;
    }
    return true;
}

FontGlyphSlot* FontGlyphCache_Add(FontGlyphCache* c, int32_t glyph, uint64_t frame, bool antiAlias) {
    FontGlyphSlot* s = c->last;
    GPUTexture* texture = CacheTexture(c);
    if (!s || !texture || !texture->pixels || glyph < 0 || (size_t)glyph >= c->glyphSlot.size()) return nullptr;
    Unlink(c, s);
    PushFront(c, s);
    if (s->glyph >= 0) {
        if (s->lastUsed == frame) VertexBatch_Flush();  // queued quads still show the old glyph
        c->glyphs[s->glyph].x = c->glyphs[s->glyph].y = -1;
        c->glyphSlot[(size_t)s->glyph] = nullptr;
    }
    s->glyph = glyph;
    s->lastUsed = frame;
    c->glyphSlot[(size_t)glyph] = s;
    FontGlyph& g = c->glyphs[glyph];
    g.x = (int16_t)s->x, g.y = (int16_t)s->y;

    // The slot, clipped to the texture (a face too large for the texture
    // still gets its one slot at the top-left).
    const int32_t w = std::min(c->slotWidth, texture->width - s->x), h = std::min(c->slotHeight, texture->height - s->y);
    for (int32_t row = 0; row < h; ++row)
        std::fill_n(texture->pixels + (size_t)(s->y + row) * texture->width + s->x, std::max(w, 0), CACHE_CLEAR);

    FT_Face face = c->face;
    const FT_UInt index = FT_Get_Char_Index(face, g.ch);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face->glyph, antiAlias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
        const FT_GlyphSlot gs = face->glyph;
        const FT_Bitmap& b = gs->bitmap;
        const int32_t top = std::max(Ceil6(c->ascender - gs->metrics.horiBearingY), 0);
        g.w = Clamp16(b.width);
        g.shift = Clamp16(Ceil6(gs->metrics.horiAdvance));
        g.offset = Clamp16(Ceil6(gs->metrics.horiBearingX));
        g.h = Clamp16((long)top + b.rows);
        const uint32_t pitch = (uint32_t)std::abs(b.pitch);
        for (uint32_t r = 0; r < b.rows && (int64_t)top + r < h; ++r) {
            const uint8_t* src = b.pitch >= 0 ? b.buffer + (size_t)r * pitch : b.buffer + (size_t)(b.rows - 1 - r) * pitch;
            uint32_t* dst = texture->pixels + (size_t)(s->y + top + (int32_t)r) * texture->width + s->x;
            for (uint32_t x = 0; x < b.width && (int64_t)x < w; ++x)
                dst[x] = CACHE_CLEAR | ((uint32_t)Coverage(b, src, x) << 24);
        }
    }
    ++c->renders;
    GPUTexture_UpdateRect(texture, s->x, s->y, w, h);
    return s;
}

void FontGlyphCache_Clear(FontGlyphCache* c) {
    if (c->textureId >= 0) SpriteTexture_Free(c->textureId);
    c->textureId = -1;
    c->slots.clear();
    c->glyphSlot.clear();
    c->first = c->last = nullptr;
}

// ---- Filling a font from a file ----

bool CFontVZ::LoadFreeType(const char* file, float pointSize, bool isBold, bool isItalic, int32_t firstChar,
                           int32_t lastChar, bool antiAliased) {
    Clear();
    name = file ? file : "";
    size = pointSize;
    bold = isBold, italic = isItalic;
    first = std::max(0, firstChar);
    last = std::min(255, lastChar);
    charset = 0;
    antiAlias = antiAliased ? 3 : 0;
    valid = false;
    if (!ReadFontFile(name.c_str(), &fontFile)) {
        RunnerConsole.Output("FreeType :: unable to find font file %s\n", name.c_str());
        return false;
    }
    FT_Library library = Library();
    if (!library) return false;
    FT_Face face = nullptr;
    if (FT_Error e = FT_New_Memory_Face(library, fontFile.data(), (FT_Long)fontFile.size(), 0, &face)) {
        RunnerConsole.Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", e, e, name.c_str());
        fontFile.clear();
        return false;
    }
    glyphCache = new FontGlyphCache();
    glyphCache->face = face;  // from here Clear closes it
    const double points = std::isfinite(pointSize) ? std::trunc((double)pointSize * 64) : 0;
    if (FT_Error e = FT_Set_Char_Size(face, 0, (FT_F26Dot6)std::clamp(points, 1.0, 65535.0 * 64), 96, 96)) {
        RunnerConsole.Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", e, e);
        Clear();
        valid = false;
        return false;
    }
    if (FT_Error e = FT_Select_Charmap(face, FT_ENCODING_UNICODE)) {
        RunnerConsole.Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", e, e);
        Clear();
        valid = false;
        return false;
    }

    // Entry 0 is the space, which is never rendered; the map's own space is
    // not entered a second time. Only the basic plane is kept, and the map
    // is walked in ascending order, so the walk ends at its first character
    // past it: a damaged map may cover billions of characters.
    std::vector<std::pair<uint32_t, FT_UInt>> map;
    FT_UInt index = 0;
    for (FT_ULong ch = FT_Get_First_Char(face, &index); index != 0 && ch < 0x10000;
         ch = FT_Get_Next_Char(face, ch, &index))
        if (ch != 0x20) map.emplace_back((uint32_t)ch, index);
    FontGlyph space;
    space.ch = 0x20;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 0x20), FT_LOAD_DEFAULT) == 0)
        space.shift = Clamp16(Ceil6(face->glyph->metrics.horiAdvance));
    glyphs.reserve(map.size() + 1);
    glyphs.push_back(space);
    const long ascent = face->size->metrics.ascender;
    const bool kerns = FT_HAS_KERNING(face);
    for (const auto& [ch, gi] : map) {
        FontGlyph g;
        g.ch = (uint16_t)ch;
        g.x = g.y = -1;
        if (FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT) == 0) {
            const FT_Glyph_Metrics& m = face->glyph->metrics;
            g.w = Clamp16(Ceil6(m.width));
            g.h = Clamp16(Ceil6(ascent + m.height - m.horiBearingY));
            g.shift = Clamp16(Ceil6(m.horiAdvance));
            g.offset = Clamp16(Ceil6(m.horiBearingX));
        }
        // A pair on glyph C under D applies when C is drawn right after D, so
        // it is the kerning of D (left) followed by C (right).
        if (kerns && (int32_t)ch >= first && (int32_t)ch <= last)
            for (const auto& [before, bi] : map) {
                if ((int32_t)before < first || (int32_t)before > last) continue;
                FT_Vector k{};
                if (FT_Get_Kerning(face, bi, gi, FT_KERNING_DEFAULT, &k) == 0 && k.x != 0)
                    g.kerning.push_back({(uint16_t)before, Clamp16(Ceil6(k.x))});
            }
        std::stable_sort(g.kerning.begin(), g.kerning.end(),
                         [](const FontKerning& a, const FontKerning& b) { return a.previous < b.previous; });
        glyphs.push_back(std::move(g));
    }
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const FontGlyph& a, const FontGlyph& b) { return a.ch < b.ch; });
    lineHeight = Ceil6(face->size->metrics.height);

    // The cache texture shrinks while it would hold more than four times
    // every glyph of the face.
    const int64_t n = (int64_t)map.size() + 1;
    const int64_t cell = (int64_t)(Ceil6(face->size->metrics.max_advance) + 4) * (Ceil6(face->size->metrics.height) + 4);
    int64_t side = g_GlyphCacheTextureSize;
    while (cell > 0 && side > 1 && side * side / cell > 4 * n) side /= 2;
    if (!FontGlyphCache_Init(glyphCache, (int32_t)std::min<int64_t>(side, INT32_MAX),
                             (int32_t)std::min<int64_t>(side, INT32_MAX), face, (int32_t)glyphs.size(), glyphs.data())) {
        Clear();
        valid = false;
        return false;
    }
    texture = glyphCache->textureId;
    texelPad = 0;
    valid = true;
    return true;
}

void CFontVZ::FreeGlyphCache() {
    if (!glyphCache) return;
    FontGlyphCache_Clear(glyphCache);
    if (glyphCache->face) FT_Done_Face(glyphCache->face);
    delete glyphCache;
    glyphCache = nullptr;
}

void CFontVZ::CacheGlyph(const FontGlyph* g) const {
    FontGlyphCache* c = glyphCache;
    const ptrdiff_t i = g - glyphs.data();
    if (i < 0 || (size_t)i >= c->glyphSlot.size()) return;
    const uint64_t frame = g_VertexBatch.frameCounter;
    FontGlyphSlot* s = c->glyphSlot[(size_t)i];
    if (g->x == -1 && g->y == -1) s = FontGlyphCache_Add(c, (int32_t)i, frame, antiAlias != 0);
    if (!s) return;
    s->lastUsed = frame;
    if (c->first != s) {
        Unlink(c, s);
        PushFront(c, s);
    }
}

int32_t Font_AddFile(const char* file, float pointSize, bool isBold, bool isItalic, int32_t firstChar,
                     int32_t lastChar, bool antiAliased) {
    auto* f = new CFontVZ();
    if (!f->LoadFreeType(file, pointSize, isBold, isItalic, firstChar, lastChar, antiAliased) || !f->valid) {
        delete f;
        return -1;
    }
    return Font_Append(f);
}
