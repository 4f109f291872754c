#include "runtime/sprites/Font_Class.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Utf8.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_PageEntry.h"

namespace {

constexpr uint32_t GLYPH_HEADER = 16;

bool ReadGlyph(const GameImage& image, uint32_t at, FontGlyph* g) {
    int16_t count = 0;
    if (!image.Contains(at, GLYPH_HEADER)) return false;
    image.U16(at, &g->ch);
    image.I16(at + 2, &g->x);
    image.I16(at + 4, &g->y);
    image.I16(at + 6, &g->w);
    image.I16(at + 8, &g->h);
    image.I16(at + 10, &g->shift);
    image.I16(at + 12, &g->offset);
    image.I16(at + 14, &count);
    if (count < 0 || !image.Contains((uint64_t)at + GLYPH_HEADER, (uint64_t)count * 4)) return false;
    g->kerning.resize((size_t)count);
    for (int16_t k = 0; k < count; ++k) {
        image.U16((uint64_t)at + GLYPH_HEADER + (uint64_t)k * 4, &g->kerning[(size_t)k].previous);
        image.I16((uint64_t)at + GLYPH_HEADER + (uint64_t)k * 4 + 2, &g->kerning[(size_t)k].amount);
    }
    std::stable_sort(g->kerning.begin(), g->kerning.end(),
                     [](const FontKerning& a, const FontKerning& b) { return a.previous < b.previous; });
    return true;
}

CFontVZ* ReadFont(const GameImage& image, uint32_t record, int32_t) {
    auto* f = new CFontVZ();
    if (!f->LoadFromRecord(image, record, g_GameHeader.formatVersion)) {
        delete f;
        return nullptr;
    }
    return f;
}

void DestroyFont(CFontVZ* f) { delete f; }

}  // namespace

void Font_InstallReader() { Font_SetRecordReader(ReadFont, DestroyFont); }

CFontVZ::~CFontVZ() { Clear(); }

void CFontVZ::Clear() {
    name.clear();
    entry = nullptr;
    FreeGlyphCache();  // the face reads the file: it goes first
    fontFile.clear();
    glyphs.clear();
    if (ownsTexture) SpriteTexture_Free(texture);
    ownsTexture = false;
    texture = -1;
    size = 12;
    ascenderOffset = ascender = charset = antiAlias = 0;
    first = 32, last = 128;
    spriteIndex = -1;
    textureWidth = textureHeight = lineHeight = 0;
    scaleX = scaleY = 1;
    texelPad = 0;
    bold = italic = false;
    valid = true;
}

void CFontVZ::Swap(CFontVZ& o) {
    std::swap(name, o.name);
    std::swap(entry, o.entry);
    std::swap(glyphs, o.glyphs);  // the storage moves with it: the caches' views stay right
    std::swap(fontFile, o.fontFile);
    std::swap(glyphCache, o.glyphCache);
    std::swap(size, o.size);
    std::swap(ascenderOffset, o.ascenderOffset);
    std::swap(ascender, o.ascender);
    std::swap(charset, o.charset);
    std::swap(antiAlias, o.antiAlias);
    std::swap(first, o.first);
    std::swap(last, o.last);
    std::swap(spriteIndex, o.spriteIndex);
    std::swap(textureWidth, o.textureWidth);
    std::swap(textureHeight, o.textureHeight);
    std::swap(lineHeight, o.lineHeight);
    std::swap(texture, o.texture);
    std::swap(ownsTexture, o.ownsTexture);
    std::swap(scaleX, o.scaleX);
    std::swap(scaleY, o.scaleY);
    std::swap(texelPad, o.texelPad);
    std::swap(bold, o.bold);
    std::swap(italic, o.italic);
    std::swap(valid, o.valid);
}

bool CFontVZ::LoadFromRecord(const GameImage& image, uint32_t record, uint32_t formatVersion) {
    Clear();
    const bool ascenders = formatVersion >= 17;
    const uint32_t countAt = ascenders ? 48 : 40;
    if (!image.Contains(record, (uint64_t)countAt + 4))
        return GameData_Fail("Error attempting to load wad file: a font record lies outside the file\n");
    const char* display = nullptr;
    if (!image.TextField((uint64_t)record + 4, &display))
        return GameData_Fail("Error attempting to load wad file: the name of a font lies outside the file\n");
    name = display ? display : "";
    if (ascenders) {
        image.F32((uint64_t)record + 8, &size);
        size = std::fabs(size);
        image.I32((uint64_t)record + 40, &ascenderOffset);
        image.I32((uint64_t)record + 44, &ascender);
    } else {
        int32_t s = 0;
        image.I32((uint64_t)record + 8, &s);
        size = std::fabs((float)s);
    }
    uint32_t u = 0;
    image.U32((uint64_t)record + 12, &u);
    bold = u != 0;
    image.U32((uint64_t)record + 16, &u);
    italic = u != 0;
    image.U32((uint64_t)record + 20, &u);
    if ((u >> 16) & 0xFF) charset = (int32_t)((u >> 16) & 0xFF);
    if (u >> 24) antiAlias = (int32_t)(u >> 24) - 1;
    first = (int32_t)(u & 0xFFFF);
    image.I32((uint64_t)record + 24, &last);
    uint32_t entryOffset = 0;
    image.U32((uint64_t)record + 28, &entryOffset);
    if (entryOffset != 0) {
        if ((entryOffset & 1) || !image.Contains(entryOffset, PAGE_ENTRY_SIZE))
            return GameData_Fail("Error attempting to load wad file: the page entry of a font lies outside the file\n");
        entry = image.base + entryOffset;
        SpritePageEntry e = PageEntry_Read(entry);
        textureWidth = e.sourceWidth;
        textureHeight = e.sourceHeight;
    }
    image.F32((uint64_t)record + 32, &scaleX);
    image.F32((uint64_t)record + 36, &scaleY);
    uint32_t count = 0;
    image.U32((uint64_t)record + countAt, &count);
    const uint64_t list = (uint64_t)record + countAt + 4;
    if (!image.Contains(list, (uint64_t)count * 4))
        return GameData_Fail("Error attempting to load wad file: the glyph list of a font runs past the file\n");
    glyphs.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        image.U32(list + (uint64_t)i * 4, &at);
        FontGlyph g;
        if (!ReadGlyph(image, at, &g))
            return GameData_Fail("Error attempting to load wad file: glyph %u of font %s lies outside the file\n", i,
                                 name.c_str());
        lineHeight = std::max<int32_t>(lineHeight, g.h);
        glyphs.push_back(std::move(g));
    }
    // Lookups search the table; a file that lists glyphs out of order still works.
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const FontGlyph& a, const FontGlyph& b) { return a.ch < b.ch; });
    return true;
}

bool CFontVZ::InitSpriteFont(int32_t sprite, const char* stringMap, bool proportional, int32_t separation) {
    Clear();
    CSprite* s = Sprite_GetByIndex(sprite);
    if (!s || s->kind != SPRITE_BITMAP || s->frameCount <= 0) {
        valid = false;
        return false;
    }
    name = s->name ? s->name : "";
    spriteIndex = sprite;
    std::vector<uint32_t> map;
    bool hasSpace = false;
    for (const char* p = stringMap ? stringMap : ""; *p;) {
        uint32_t c = Utf8_ReadChar(&p) & 0xFFFF;
        hasSpace |= c == 0x20;
        map.push_back(c);
    }
    size_t n = std::min<size_t>((size_t)s->frameCount, map.size());
    if (!hasSpace) {
        if (map.size() <= n) map.resize(n + 1);
        map[n] = 0x20;
        ++n;
    }
    int16_t widest = 0;
    for (size_t j = 0; j < n; ++j) {
        FontGlyph g;
        g.ch = (uint16_t)map[j];
        if (proportional && (int32_t)j < s->frameCount) {
            float b[4];
            SpriteFrameTexture t = s->GetFrameTexture((int32_t)j);
            if (t.entry) {
                SpritePageEntry e = PageEntry_Read(t.entry);
                b[0] = e.targetX, b[2] = (float)(e.targetX + e.targetWidth);
            } else {
                s->GetFrameBounds((int32_t)j, b);
            }
            g.shift = (int16_t)std::trunc(b[2] - b[0] + separation);
            g.offset = (int16_t)std::trunc(-b[0]);
        } else {
            g.shift = (int16_t)std::trunc((float)s->width + separation);
        }
        g.w = (int16_t)j;
        g.h = (int16_t)s->height;
        lineHeight = std::max<int32_t>(lineHeight, s->height);
        if (g.ch != 0x20) widest = std::max(widest, g.shift);
        glyphs.push_back(std::move(g));
    }
    if (!hasSpace) glyphs[n - 1].shift = widest;
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const FontGlyph& a, const FontGlyph& b) { return a.ch < b.ch; });
    first = glyphs.front().ch;
    last = first + (int32_t)glyphs.size();
    return true;
}

const FontGlyph* CFontVZ::GetGlyph(uint32_t ch) const {
    auto find = [&](uint32_t c) -> const FontGlyph* {
        auto it = std::lower_bound(glyphs.begin(), glyphs.end(), c,
                                   [](const FontGlyph& g, uint32_t v) { return g.ch < v; });
        return (it != glyphs.end() && it->ch == c) ? &*it : nullptr;
    };
    const FontGlyph* g = find(ch);
    if (!g && ch != FONT_FALLBACK_GLYPH) g = find(FONT_FALLBACK_GLYPH);
    if (g && glyphCache) CacheGlyph(g);
    return g;
}

const FontKerning* CFontVZ::FindKerning(const FontGlyph* glyph, uint32_t previous) {
    if (!glyph || glyph->kerning.empty()) return nullptr;
    auto it = std::lower_bound(glyph->kerning.begin(), glyph->kerning.end(), previous,
                               [](const FontKerning& k, uint32_t v) { return k.previous < v; });
    return (it != glyph->kerning.end() && it->previous == previous) ? &*it : nullptr;
}

int32_t CFontVZ::GetGlyphAdvance(uint32_t ch) const {
    const FontGlyph* g = GetGlyph(ch);
    return g ? g->shift : 0;
}

int32_t CFontVZ::GetLineHeight() const { return (int32_t)std::trunc((float)lineHeight * scaleY); }

int32_t CFontVZ::StringWidth(const uint32_t* text, float spacing) const {
    if (!text) return 0;
    int32_t total = 0;
    for (const uint32_t* p = text; *p; ++p) {
        total = WidthWith(total, *p);
        if (p[1]) total = Spaced(total, spacing);
    }
    return total;
}

float CFontVZ::StringWidthN(const uint32_t* text, int32_t count, float spacing) const {
    if (!text) return 0;
    float total = 0;
    for (int32_t i = 0; i < count && text[i]; ++i) {
        total += GetGlyphAdvance(text[i]) * scaleX;
        if (text[i + 1]) total += spacing;
    }
    return total;
}

void CFontVZ::Draw(float x, float y, const uint32_t* text, float sx, float sy, float angle, bool transformed,
                   const uint32_t* colours, uint32_t colour, float alpha, float spacing, float gapExtra) const {
    if (!text) return;
    const float rad = angle * 0.017453292f;
    const bool turn = transformed && std::fabs(angle) >= 0.001f;
    const float s = turn ? std::sin(rad) : 0.0f, c = turn ? std::cos(rad) : 1.0f;
    float total = 0;
    if (colours)
        for (const uint32_t* p = text; *p; ++p)
            if (const FontGlyph* g = GetGlyph(*p)) total = std::trunc(total + g->shift * sx);

    if (spriteIndex >= 0) {
        CSprite* sprite = Sprite_GetByIndex(spriteIndex);
        if (!sprite) return;
        float pen = 0, run = 0;
        for (const uint32_t* p = text; *p; ++p) {
            const FontGlyph* g = GetGlyph(*p);
            if (!g) continue;
            if (*p != 0x20) {
                const float along = pen + g->offset * sx;
                if (colours) {
                    const float f0 = total > 0 ? run / total : 0, f1 = total > 0 ? (run + g->shift * sx) / total : 0;
                    sprite->DrawGeneral(g->w, 0, 0, (float)sprite->width, (float)sprite->height, x + along * c,
                                        y - along * s, sx, sy, angle, Colour_Merge(colours[0], colours[1], f0),
                                        Colour_Merge(colours[0], colours[1], f1), Colour_Merge(colours[3], colours[2], f1),
                                        Colour_Merge(colours[3], colours[2], f0), alpha);
                } else {
                    const float ax = along + sprite->xOrigin * sx, ay = sprite->yOrigin * sy;
                    sprite->DrawFrame(g->w, x + ax * c + ay * s, y - ax * s + ay * c, sx, sy, turn ? angle : 0, colour, alpha);
                }
            }
            pen += g->shift * sx + spacing;
            run += g->shift * sx;
        }
        return;
    }

    TexturePage* page;
    float baseX = 0, baseY = 0;
    if (entry) {
        SpritePageEntry e = PageEntry_Read(entry);
        page = SpriteTexture_Page(e.pageIndex);
        baseX = e.sourceX, baseY = e.sourceY;
    } else {
        page = SpriteTexture_Page(texture);
    }
    if (!page) return;
    GPUTexture* tex = page->gpuTexture;
    const float tw = page->texelWidth, th = page->texelHeight;
    const float pad = texelPad;
    float penX = x - s * sy * ascenderOffset, penY = y - c * sy * ascenderOffset;
    float run = 0;
    uint32_t previous = 0;
    const uint32_t single = DrawColour_Word(colour, alpha);
    for (const uint32_t* p = text; *p; ++p) {
        const FontGlyph* g = GetGlyph(*p);
        const float extra = spacing + (*p == 0x20 ? gapExtra : 0.0f);
        if (!g) {
            penX += extra * c;
            penY -= extra * s;
            previous = 0;
            continue;
        }
        if (previous)
            if (const FontKerning* k = FindKerning(g, previous)) {
                penX += k->amount * sx * c;
                penY -= k->amount * sx * s;
            }
        float q[8];
        if (turn) {
            const float lx = penX + g->offset * sx * c - 1, ly = penY - g->offset * sx * s - 1;
            const float ax = (g->w + 2) * sx * c, ay = -(g->w + 2) * sx * s;
            const float dx = (g->h + 2) * sy * s, dy = (g->h + 2) * sy * c;
            const float corners[8] = {lx - pad, ly - pad, lx + ax - pad, ly + ay - pad,
                                      lx + ax + dx + pad, ly + ay + dy + pad, lx + dx + pad, ly + dy + pad};
            std::copy(corners, corners + 8, q);
        } else {
            float L, T;
            if (transformed) {
                L = penX + (g->offset - 1) * sx - pad;
                T = penY - sy - pad;
            } else {
                L = penX + g->offset * sx - 1 - pad;
                T = penY - 1 - pad;
            }
            const float R = L + (g->w + 2) * sx + 2 * pad, B = T + (g->h + 2) * sy + 2 * pad;
            const float corners[8] = {L, T, R, T, R, B, L, B};
            std::copy(corners, corners + 8, q);
        }
        float u0, v0, u1, v1;
        if (entry) {
            u0 = (baseX + g->x - 1 - pad) * tw, u1 = (baseX + g->x - 1 + g->w + 2 + pad) * tw;
            v0 = (baseY + g->y - 1 - pad) * th, v1 = (baseY + g->y - 1 + g->h + 2 + pad) * th;
        } else {
            u0 = (g->x - 1) * tw, u1 = (g->x + g->w + 1) * tw;
            v0 = (g->y - 1) * th, v1 = (g->y + g->h + 1) * th;
        }
        uint32_t words[4] = {single, single, single, single};
        if (colours) {
            const float f0 = total > 0 ? run / total : 0, f1 = total > 0 ? (run + g->shift * sx) / total : 0;
            words[0] = DrawColour_Word(Colour_Merge(colours[0], colours[1], f0), alpha);
            words[1] = DrawColour_Word(Colour_Merge(colours[0], colours[1], f1), alpha);
            words[2] = DrawColour_Word(Colour_Merge(colours[3], colours[2], f1), alpha);
            words[3] = DrawColour_Word(Colour_Merge(colours[3], colours[2], f0), alpha);
        }
        if (!Quad_Emit(tex, q, u0, v0, u1, v1, words)) return;  // the batch is full: the rest of the line is dropped
        penX += (g->shift * sx + extra) * c;
        penY -= (g->shift * sx + extra) * s;
        run += g->shift * sx;
        previous = *p;
    }
}

void CFontVZ::DrawLine(float x, float y, const uint32_t* text, uint32_t colour, float alpha) const {
    Draw(x, y, text, scaleX, scaleY, 0, false, nullptr, colour, alpha);
}

void CFontVZ::DrawLineColour(float x, float y, const uint32_t* text, const uint32_t colours[4], float alpha) const {
    Draw(x, y, text, scaleX, scaleY, 0, false, colours, 0, alpha);
}

void CFontVZ::DrawLineSpaced(float x, float y, const uint32_t* text, uint32_t colour, float alpha, float spacing,
                             float gapExtra) const {
    // Draw itself lifts the pen by the ascender offset of glyph-sheet fonts.
    const float drop = (float)(lineHeight - ascender) - (spriteIndex >= 0 ? (float)ascenderOffset : 0.0f);
    Draw(x, y + drop * scaleY, text, scaleX, scaleY, 0, false, nullptr, colour, alpha, spacing, gapExtra);
}

void CFontVZ::DrawLineTransformed(float x, float y, const uint32_t* text, float sx, float sy, float angle,
                                  uint32_t colour, float alpha) const {
    Draw(x, y, text, sx, sy, angle, true, nullptr, colour, alpha);
}

void CFontVZ::DrawLineTransformedColour(float x, float y, const uint32_t* text, float sx, float sy, float angle,
                                        const uint32_t colours[4], float alpha) const {
    Draw(x, y, text, sx, sy, angle, true, colours, 0, alpha);
}
