// The sprite module's side of the sprite table: the SPRT record reader and
// the table operations that make, replace, duplicate and assign sprites.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/sprites/Background_Class.h"
#include "runtime/sprites/Font_Class.h"
#include "runtime/core/Console.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_Collision.h"
#include "runtime/sprites/Sprite_Http.h"

bool Sprite_ReadBackFrames(CSprite* s);

namespace {

CSprite* ReadSprite(const GameImage& image, uint32_t record, int32_t index) {
    auto* s = new CSprite();
    if (!s->LoadFromRecord(image, record)) {
        delete s;
        return nullptr;
    }
    image.TextField(record, &s->name);
    s->spriteIndex = index;
    return s;
}

void DestroySprite(CSprite* s) { delete s; }

void Adopt(CSprite* s, int32_t index) {
    s->spriteIndex = index;
    s->name = Sprite_GetName(index);
}

// The load flags of a download record.
uint32_t LoadFlags(bool precise, bool removeBackground, bool smooth, bool preload) {
    return (precise ? 1u : 0u) | (removeBackground ? 2u : 0u) | (smooth ? 4u : 0u) | (preload ? 8u : 0u);
}

}  // namespace

namespace {

int32_t FirstTexture(int32_t sprite) {
    CSprite* s = Sprite_GetByIndex(sprite);
    if (!s || s->kind != SPRITE_BITMAP) return -1;
    if (!s->frameEntries.empty() && s->frameEntries[0]) return PageEntry_Read(s->frameEntries[0]).pageIndex;
    return s->textureIds.empty() ? -1 : s->textureIds[0];
}

int32_t Textures(int32_t sprite, int32_t* out, int32_t max) {
    CSprite* s = Sprite_GetByIndex(sprite);
    if (!s || s->kind != SPRITE_BITMAP) return 0;
    int32_t n = 0;
    auto add = [&](int32_t page) {
        if (page < 0 || n >= max) return;
        for (int32_t i = 0; i < n; ++i)
            if (out[i] == page) return;
        out[n++] = page;
    };
    for (const void* e : s->frameEntries)
        if (e) add(PageEntry_Read(e).pageIndex);
    if (s->frameEntries.empty())
        for (int32_t id : s->textureIds) add(id);
    return n;
}

// The sprite of frames on several pages that each page belongs to alone,
// by page: a page shared with another sprite (packed pages hold the end of
// one sprite and the start of the next) tells no animation apart and maps to
// none. Built when first asked and again when the table has changed. Each
// such sprite's page asked about last, by its place in the sprite's pages,
// tells which way the animation plays.
struct PageSprites {
    std::vector<int32_t> spriteOf;  // by texture index: the sprite, -1 none, -2 shared
    std::vector<int32_t> lastAt;    // by sprite: the place of the page asked about last, -1 none
    int32_t sprites = -1;           // the table's size it was built from
};
PageSprites g_PageSprites;

constexpr int32_t kMaxFramePages = 256;

void BuildPageSprites() {
    PageSprites& m = g_PageSprites;
    m.spriteOf.clear();
    m.sprites = Sprite_Count();
    m.lastAt.assign((size_t)std::max(m.sprites, 0), -1);
    int32_t pages[kMaxFramePages];
    for (int32_t sprite = 0; sprite < m.sprites; ++sprite) {
        int32_t n = Textures(sprite, pages, kMaxFramePages);
        for (int32_t i = 0; i < n; ++i) {
            if ((size_t)pages[i] >= m.spriteOf.size()) m.spriteOf.resize((size_t)pages[i] + 1, -1);
            int32_t& of = m.spriteOf[(size_t)pages[i]];
            of = of == -1 && n >= 2 ? sprite : -2;
        }
    }
}

// The sprite's pages it is likely to turn to after `page`, wrapping round:
// following on from the page asked about before it, the next ones the same
// way (forwards, or backwards for an animation that plays so); after a jump
// or at the first, the next page only (most animations play forwards, and a
// sprite drawn at frames of its code's choosing would waste any more). -1
// when the page is not among them.
int32_t PagesNextIn(int32_t sprite, int32_t page, int32_t* out, int32_t max) {
    int32_t pages[kMaxFramePages];
    int32_t n = Textures(sprite, pages, kMaxFramePages);
    int32_t at = -1;
    for (int32_t i = 0; i < n && at < 0; ++i)
        if (pages[i] == page) at = i;
    if (at < 0) return -1;
    int32_t& last = g_PageSprites.lastAt[(size_t)sprite];
    int32_t step = last == (at + 1) % n ? -1 : 1;
    int32_t count = last == (at + n - 1) % n || step < 0 ? std::min(max, n - 1) : std::min(max, 1);
    last = at;
    for (int32_t k = 1; k <= count; ++k) out[k - 1] = pages[(at + n + step * k) % n];
    return count;
}

int32_t PagesNext(int32_t page, int32_t* out, int32_t max) {
    if (page < 0 || max <= 0) return 0;
    PageSprites& m = g_PageSprites;
    for (int32_t attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1 || m.sprites != Sprite_Count()) BuildPageSprites();
        if ((size_t)page >= m.spriteOf.size() || m.spriteOf[(size_t)page] < 0) return 0;
        int32_t n = PagesNextIn(m.spriteOf[(size_t)page], page, out, max);
        if (n >= 0) return n;
    }
    return 0;
}

TexturePageEntry* BackgroundEntry(int32_t index) {
    CBackground* b = Background_GetByIndex(index);
    return b ? (TexturePageEntry*)const_cast<void*>(b->entry) : nullptr;
}

}  // namespace

void SpriteModule_Install() {
    Sprite_SetRecordReader(ReadSprite, DestroySprite);
    NineSlice_ResetPrototype();
    Font_InstallReader();
    Background_InstallReader();
    g_TextureServices.spriteFirstTexture = FirstTexture;
    g_TextureServices.spriteTextures = Textures;
    g_TextureServices.spritePagesNext = PagesNext;
    g_PageSprites = PageSprites{};
    g_TextureServices.backgroundExists = Background_Exists;
    g_TextureServices.backgroundEntry = BackgroundEntry;
    Sprite_InstallCollisionHooks();
}

int32_t Sprite_Add(const char* file, int32_t frames, bool precise, bool removeBackground, bool smooth, bool preload,
                   int32_t xOrigin, int32_t yOrigin) {
    if (!file || !*file) return -1;
    if (Sprite_IsRemote(file))
        return Sprite_AddFromUrl(file, frames, LoadFlags(precise, removeBackground, smooth, preload), xOrigin, yOrigin,
                                 false);
    auto* s = new CSprite();
    if (!s->LoadFromFile(file, frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin)) {
        delete s;
        return -1;
    }
    int32_t index = Sprite_Append(s);
    Adopt(s, index);
    return index;
}

bool Sprite_Replace(int32_t index, const char* file, int32_t frames, bool precise, bool removeBackground,
                    bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin) {
    CSprite* s = Sprite_GetByIndex(index);
    if (!s || !file) return false;
    if (Sprite_IsRemote(file)) {
        Sprite_StartDownload(file,
                             new SpritePendingDownload{index, frames, xOrigin, yOrigin,
                                                       LoadFlags(precise, removeBackground, smooth, preload)},
                             false);
        return false;
    }
    // The sprite is touched only once the new image has decoded.
    if (!s->LoadFromFile(file, frames, precise, removeBackground, smooth, preload, xOrigin, yOrigin)) return false;
    Adopt(s, index);
    return true;
}

int32_t Sprite_Duplicate(int32_t index) {
    CSprite* source = Sprite_GetByIndex(index);
    if (!source || source->kind != SPRITE_BITMAP) return -1;
    auto* s = new CSprite();
    s->Assign(*source);
    if (s->bitmaps.empty() && s->frameCount > 0) {
        if (Sprite_ReadBackFrames(s)) {
            // The copy now has pixels of its own: drop the shared entries and
            // stored masks, and make its own textures and entries.
            s->frameEntries.clear();
            s->storedMasks = nullptr;
            s->storedMaskCount = 0;
            s->CreateTextures();
            s->CreateFrameEntries();
            s->BuildMasks();
        }
    }
    int32_t i = Sprite_Append(s);
    Adopt(s, i);
    return i;
}

bool Sprite_AssignIndex(int32_t destination, int32_t source) {
    CSprite* d = Sprite_GetByIndex(destination);
    CSprite* s = Sprite_GetByIndex(source);
    if (!d || !s) return false;
    d->Assign(*s);
    Adopt(d, destination);
    return true;
}

int32_t Sprite_SetCircleImage(int32_t index) {
    const int32_t surface = Surface_Create(64, 64, -1);
    if (surface < 0) return -1;
    if (!Surface_SetTarget(0, surface)) {
        Surface_Free(surface, true);
        return -1;
    }
    Graphics_DrawCircle(32, 32, 32, false);
    VertexBatch_Flush();
    CBitmap32* bitmap = Surface_GrabBitmap(surface, 0, 0, 64, 64);
    if (CSprite* s = Sprite_GetByIndex(index); s && bitmap)
        s->CreateFromBitmap(*bitmap, true, false, false, true, 0, 0, true);
    Surface_ResetTarget();
    delete bitmap;
    Surface_Free(surface, true);
    return index;
}

int32_t Sprite_AddEmpty() { return Sprite_Append(new CSprite()); }

std::vector<uint32_t> Sprite_CirclePixels(int32_t size, uint32_t colour) {
    std::vector<uint32_t> pixels((size_t)size * (size_t)(size > 0 ? size : 0), 0);
    const float r = (float)size * 0.5f;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            // Pixel centres inside the circle take the colour.
            const float dx = (float)x + 0.5f - r, dy = (float)y + 0.5f - r;
            if (dx * dx + dy * dy <= r * r) pixels[(size_t)y * (size_t)size + (size_t)x] = colour;
        }
    return pixels;
}

int32_t Sprite_FillAvatarPlaceholder(int32_t index) {
    CSprite* s = Sprite_GetByIndex(index);
    if (!s) return -1;
    if (Sprite_SetCircleImage(index) == index && s->frameCount > 0) return index;
    // No surface to draw into (no graphics device): paint the same circle
    // from pixels in the current draw colour and alpha.
    const uint32_t colour = (Graphics_GetColour() & 0xFFFFFFu) | ((uint32_t)(g_DrawState.alpha & 0xFF) << 24);
    const std::vector<uint32_t> pixels = Sprite_CirclePixels(64, colour);
    return s->LoadFromPixels(pixels.data(), 64, 64, 1, true, false, false, 0, 0, true) ? index : -1;
}
