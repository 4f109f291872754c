// Sprites made and changed at run time: loading image files and strips,
// frames from bitmaps, assignment, merging, alpha from another sprite, and
// the textures and entries of run-time frames.
#include <algorithm>
#include <cstring>
#include <string>

#include "runtime/values/Error.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/ImageFiles.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/Console.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_Vector.h"
#include "runtime/core/MemoryManager.h"

namespace {

bool EndsWithNoCase(const char* s, const char* tail) {
    size_t n = std::strlen(s), m = std::strlen(tail);
    if (n <= m) return false;
    for (size_t i = 0; i < m; ++i) {
        char a = s[n - m + i], b = tail[i];
        if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

CBitmap32* Convert(const CBitmap32& source, bool removeBackground, bool smooth, bool keepPixels) {
    if (keepPixels) return CBitmap32::CreateCopy(source);
    return new CBitmap32(source.Pixels(), source.GetWidth(), source.GetHeight(), removeBackground, smooth);
}

}  // namespace

void CSprite::FreeTextures() {
    for (int32_t& id : textureIds) {
        SpriteTexture_Free(id);
        id = -1;
    }
}

void CSprite::CreateTextures() {
    FreeTextures();
    textureIds.clear();
    if (HasEntriesFromFile()) return;
    for (CBitmap32* b : bitmaps)
        textureIds.push_back(b && b->IsValid() ? SpriteTexture_CreateFromPixels(b->Pixels(), b->GetWidth(), b->GetHeight())
                                               : -1);
}

void CSprite::CreateFrameEntries() {
    if (HasEntriesFromFile()) return;
    ownedEntries.clear();
    frameEntries.clear();
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const int16_t w = (int16_t)(bitmaps[i] ? bitmaps[i]->GetWidth() : 0);
        const int16_t h = (int16_t)(bitmaps[i] ? bitmaps[i]->GetHeight() : 0);
        const int16_t id = (int16_t)(i < textureIds.size() ? textureIds[i] : -1);
        ownedEntries.push_back(SpritePageEntry{0, 0, w, h, 0, 0, w, h, w, h, id});
    }
    for (const SpritePageEntry& e : ownedEntries) frameEntries.push_back(&e);
    ownsEntries = true;
    ownedEntryCount = (int32_t)ownedEntries.size();
}

void CSprite::Rebuild() {
    CreateTextures();
    CreateFrameEntries();
    UpdateBoundingBox();
    BuildMasks();
}

bool CSprite::LoadFromFile(const char* path, int32_t frames, bool precise, bool removeBackground, bool smoothing,
                           bool, int32_t xo, int32_t yo) {
    if (!path) return false;
    if (EndsWithNoCase(path, ".qvs")) return LoadVectorFile(path, xo, yo);
    if (std::strlen(path) > 4 && EndsWithNoCase(path, ".json")) {
        // Skeleton sprites come from their own module; a file it does not
        // take is tried as an image, which it is not, and the load fails below.
        if (g_SpritesUpcalls.loadSkeletonFile && g_SpritesUpcalls.loadSkeletonFile(this, path)) {
            frameCount = SPRITE_SKELETON_FRAMES;
            kind = SPRITE_SKELETON;
            return true;
        }
    }
    int32_t length = 0;
    uint8_t* bytes = File_ExistsInSaveArea(path) ? File_LoadFromSaveArea(path, &length) : nullptr;
    if (!bytes) bytes = File_LoadFromBundle(path, &length);
    if (!bytes) return false;
    bool ok = LoadImageData(bytes, length, frames, precise, removeBackground, smoothing, xo, yo);
    MemoryManager_Free(bytes);
    return ok;
}

bool CSprite::LoadVectorFile(const char* path, int32_t xo, int32_t yo) {
    int32_t length = 0;
    uint8_t* bytes = File_ExistsInSaveArea(path) ? File_LoadFromSaveArea(path, &length) : nullptr;
    if (!bytes) bytes = File_LoadFromBundle(path, &length);
    if (!bytes) return false;
    std::string why;
    const bool ok = Sprite_ReadVector(this, bytes, (size_t)std::max(length, 0), xo, yo, false, &why);
    MemoryManager_Free(bytes);
    if (!ok) RunnerConsole.Output("sprite_add: %s is not a usable vector sprite file: %s\n", path, why.c_str());
    return ok;
}

bool CSprite::LoadImageData(const uint8_t* bytes, int32_t length, int32_t frames, bool precise,
                            bool removeBackground, bool smoothing, int32_t xo, int32_t yo) {
    if (!bytes || length < 4) return false;
    int32_t w = 0, h = 0;
    const bool keep = !removeBackground;
    if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        uint32_t* pixels = ReadJPEG(bytes, (size_t)length, &w, &h);
        if (!pixels) return false;
        bool ok = LoadFromPixels(pixels, w, h, frames, precise, removeBackground, smoothing, xo, yo, keep);
        MemoryManager_Free(pixels);
        return ok;
    }
    if (std::memcmp(bytes, "GIF8", 4) == 0) {
        uint32_t* pixels = ReadGIF(bytes, (size_t)length, &w, &h);
        if (!pixels) return false;
        bool ok = LoadFromPixels(pixels, w, h, frames, precise, removeBackground, smoothing, xo, yo, keep);
        MemoryManager_Free(pixels);
        return ok;
    }
    if (bytes[0] == 0x89 && std::memcmp(bytes + 1, "PNG", 3) == 0) {
        // The shared reader would hand back an image still held: let it go first.
        PngReader_Release();
        uint32_t* pixels = ReadPNG_ToRGBA(bytes, (size_t)length, &w, &h, false);
        if (!pixels) return false;
        bool ok = LoadFromPixels(pixels, w, h, frames, precise, removeBackground, smoothing, xo, yo, keep);
        PngReader_Release();
        return ok;
    }
    return false;
}

bool CSprite::LoadFromPixels(const uint32_t* pixels, int32_t w, int32_t h, int32_t frames, bool precise,
                             bool removeBackground, bool smoothing, int32_t xo, int32_t yo, bool keepPixels) {
    if (!pixels || w <= 0 || h <= 0) return false;
    if (frames <= 0) frames = 1;
    const int32_t frameWidth = w / frames;
    // A strip cut into more frames than it has columns has no frame to show.
    if (frameWidth < 1) {
        DebugConsole.Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    CBitmap32 image(pixels, w, h, false, false);
    CBitmap32* converted = Convert(image, removeBackground, smoothing, keepPixels);
    if (!converted || !converted->IsValid()) {
        delete converted;
        DebugConsole.Output("CSprite::LoadStrip :: Unable to load sprite data\n");
        return false;
    }
    const char* keptName = name;
    const int32_t keptIndex = spriteIndex;
    Reset();
    name = keptName;
    spriteIndex = keptIndex;
    transparent = removeBackground;
    smooth = smoothing;
    frameCount = frames;
    width = frameWidth;
    height = h;
    for (int32_t i = 0; i < frames; ++i)
        bitmaps.push_back(CBitmap32::CreateSubImage(*converted, i * frameWidth, 0, frameWidth, h));
    delete converted;
    bboxMode = 0;
    preload = true;
    preciseMask = precise;
    xOrigin = xo;
    yOrigin = yo;
    Rebuild();
    return true;
}

void CSprite::CreateFromBitmap(const CBitmap32& bitmap, bool precise, bool removeBackground, bool smoothing,
                               bool preloading, int32_t xo, int32_t yo, bool keepPixels) {
    const char* keptName = name;
    const int32_t keptIndex = spriteIndex;
    Reset();
    name = keptName;
    spriteIndex = keptIndex;
    frameCount = 1;
    width = bitmap.GetWidth();
    height = bitmap.GetHeight();
    bboxMode = 0;
    transparent = removeBackground, smooth = smoothing, preload = preloading, preciseMask = precise;
    xOrigin = xo, yOrigin = yo;
    bitmaps.push_back(Convert(bitmap, removeBackground, smoothing, keepPixels));
    Rebuild();
}

void CSprite::AddFrameFromBitmap(const CBitmap32& bitmap, bool removeBackground, bool smoothing, bool keepPixels) {
    if (frameCount <= 0) {
        width = bitmap.GetWidth();
        height = bitmap.GetHeight();
    }
    CBitmap32* b = Convert(bitmap, removeBackground, smoothing, keepPixels);
    b->Resize(width, height);
    bitmaps.push_back(b);
    frameCount = (int32_t)bitmaps.size();
    ownedEntries.clear();
    frameEntries.clear();
    ownsEntries = false;
    Rebuild();
}

void CSprite::Assign(const CSprite& s) {
    if (s.kind != SPRITE_BITMAP || &s == this) return;
    const char* keptName = name;
    const int32_t keptIndex = spriteIndex;
    Reset();
    name = keptName;
    spriteIndex = keptIndex;
    width = s.width, height = s.height;
    bboxLeft = s.bboxLeft, bboxTop = s.bboxTop, bboxRight = s.bboxRight, bboxBottom = s.bboxBottom;
    transparent = s.transparent, smooth = s.smooth, preload = s.preload;
    bboxMode = s.bboxMode, preciseMask = s.preciseMask;
    xOrigin = s.xOrigin, yOrigin = s.yOrigin;
    frameCount = s.frameCount, cullRadius = s.cullRadius;
    playbackSpeed = s.playbackSpeed, speedType = s.speedType;
    // A sprite that plays its own sequence: the copy gets one of its own.
    if (s.sequence && g_SpritesUpcalls.copySequence) {
        sequence = g_SpritesUpcalls.copySequence(s.sequence);
        if (sequence) sequenceRecord = s.sequenceRecord;
    }
    const bool shared = s.HasEntriesFromFile();
    if (shared) {
        // The file's entries and masks are shared, never owned.
        frameEntries = s.frameEntries;
        storedMasks = s.storedMasks, storedMaskCount = s.storedMaskCount, perFrameMasks = s.perFrameMasks;
    }
    for (const CBitmap32* b : s.bitmaps) bitmaps.push_back(b ? CBitmap32::CreateCopy(*b) : nullptr);
    CreateTextures();
    if (!shared) CreateFrameEntries();
    BuildMasks();
    if (s.nineSlice) SetNineSlice(NineSlice_CreateCopy(*s.nineSlice));
}

bool CSprite::Merge(const CSprite& s) {
    if (frameCount <= 0) {
        width = s.width;
        height = s.height;
    }
    if (bitmaps.empty() && frameCount > 0) {
        Error_Raise("sprite_merge() requires the destination sprite to have been duplicated");
        return false;
    }
    if (s.bitmaps.empty()) {
        Error_Raise("sprite_merge() requires the source sprite to have been duplicated");
        return false;
    }
    if (&s == this) return true;
    for (const CBitmap32* b : s.bitmaps) {
        CBitmap32* copy = b ? CBitmap32::CreateCopy(*b) : new CBitmap32(width, height, 0);
        copy->Resize(width, height);
        bitmaps.push_back(copy);
    }
    frameCount = (int32_t)bitmaps.size();
    Rebuild();
    return true;
}

bool CSprite::SetAlphaFromSprite(const CSprite& s) {
    if (s.frameCount <= 0) return true;
    if (HasEntriesFromFile()) {
        Error_Raise("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
        return false;
    }
    if (s.HasEntriesFromFile() || s.bitmaps.empty()) {
        Error_Raise("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
        return false;
    }
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        CBitmap32* d = bitmaps[i];
        const CBitmap32* a = s.bitmaps[i % s.bitmaps.size()];
        if (!d || !a || !d->IsValid() || !a->IsValid()) continue;
        uint32_t* dp = d->GetPixelBuffer(nullptr);
        const uint32_t* ap = a->Pixels();
        const int32_t w = std::min(d->GetWidth(), a->GetWidth()), h = std::min(d->GetHeight(), a->GetHeight());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint32_t& p = dp[(size_t)y * (size_t)d->GetWidth() + (size_t)x];
                const uint32_t q = ap[(size_t)y * (size_t)a->GetWidth() + (size_t)x];
                const uint32_t grey = ((q & 0xFF) + ((q >> 8) & 0xFF) + ((q >> 16) & 0xFF)) / 3;
                const uint32_t alpha = std::min(p >> 24, grey);
                p = (p & 0x00FFFFFFu) | (alpha << 24);
            }
    }
    CreateTextures();
    CreateFrameEntries();
    return true;
}

void CSprite::GetFrameBounds(int32_t frame, float out[4]) const {
    out[0] = out[1] = out[2] = out[3] = 0;
    if (frame < 0 || frame >= frameCount) return;
    if (kind == SPRITE_VECTOR) {
        const auto* d = static_cast<const VectorData*>(vectorData);
        if (d && (size_t)frame < d->frames.size()) {
            const float* b = d->frames[(size_t)frame].bounds;  // left, right, top, bottom
            out[0] = b[0], out[1] = b[2], out[2] = b[1], out[3] = b[3];
        }
        return;
    }
    if ((size_t)frame < frameEntries.size() && frameEntries[(size_t)frame]) {
        SpritePageEntry e = PageEntry_Read(frameEntries[(size_t)frame]);
        out[0] = e.targetX, out[1] = e.targetY;
        out[2] = (float)(e.targetX + e.sourceWidth), out[3] = (float)(e.targetY + e.sourceHeight);
        return;
    }
    if ((size_t)frame < bitmaps.size() && bitmaps[(size_t)frame]) {
        Bitmap32Bounds b = bitmaps[(size_t)frame]->GetOpaqueBounds();
        out[0] = b.left, out[1] = b.top, out[2] = b.right, out[3] = b.bottom;
    }
}

// Pixel copies of frames that live on texture pages, for duplication.
bool Sprite_ReadBackFrames(CSprite* s) {
    if (!s || s->kind != SPRITE_BITMAP) return false;
    std::vector<CBitmap32*> read;
    for (int32_t f = 0; f < s->frameCount; ++f) {
        SpritePageEntry e = PageEntry_Read((size_t)f < s->frameEntries.size() ? s->frameEntries[(size_t)f] : nullptr);
        TexturePage* page = SpriteTexture_Page(e.pageIndex);
        GPUTexture* t = page ? page->gpuTexture : nullptr;
        if (!t) {
            for (CBitmap32* b : read) delete b;
            return false;
        }
        const int32_t bw = std::max<int32_t>(1, e.boundingWidth), bh = std::max<int32_t>(1, e.boundingHeight);
        auto* b = new CBitmap32(bw, bh, 0);
        uint32_t* dst = b->GetPixelBuffer(nullptr);
        std::memset(dst, 0, (size_t)bw * (size_t)bh * 4);
        if (e.sourceWidth > 0 && e.sourceHeight > 0) {
            uint32_t* src = GPUTexture_ReadRect(t, e.sourceX, e.sourceY, e.sourceWidth, e.sourceHeight);
            if (src) {
                for (int32_t y = 0; y < e.sourceHeight; ++y)
                    for (int32_t x = 0; x < e.sourceWidth; ++x) {
                        const int32_t X = e.targetX + x, Y = e.targetY + y;
                        if (X >= 0 && Y >= 0 && X < bw && Y < bh)
                            dst[(size_t)Y * (size_t)bw + (size_t)X] = src[(size_t)y * (size_t)e.sourceWidth + (size_t)x];
                    }
                MemoryManager_Free(src);
            }
        }
        read.push_back(b);
    }
    for (CBitmap32* b : s->bitmaps) delete b;
    s->bitmaps = read;
    return true;
}
