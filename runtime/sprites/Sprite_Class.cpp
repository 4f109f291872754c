// The sprite asset: record reading, reset, frame lookup and nine-slice
// attachment.
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_Vector.h"

#include <climits>
#include <cmath>
#include <string>

#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/core/Console.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/sprites/SpritesUpcalls.h"

namespace {

// Record fields.
constexpr uint32_t R_WIDTH = 4, R_HEIGHT = 8, R_LEFT = 12, R_RIGHT = 16, R_BOTTOM = 20, R_TOP = 24;
constexpr uint32_t R_TRANSPARENT = 28, R_SMOOTH = 32, R_PRELOAD = 36, R_BBOXMODE = 40, R_COLLISION = 44;
constexpr uint32_t R_XORIGIN = 48, R_YORIGIN = 52, R_FRAMES = 56, R_VERSION = 60, R_KIND = 64;
constexpr uint32_t R_SPEED = 68, R_SPEEDTYPE = 72, R_SEQUENCE = 76, R_NINESLICE = 80;
constexpr uint32_t NINESLICE_BLOCK = 40;

void PrintBangLine() {
    char line[80];
    for (int i = 0; i < 77; ++i) line[i] = '!';
    line[77] = '\n';
    line[78] = 0;
    DebugConsole.Output("%s", line);
}

}  // namespace

CSprite::~CSprite() { Reset(); }

int32_t CSprite::WrapFrame(int64_t frame) const {
    if (frameCount <= 0) return 0;
    int64_t f = frame % frameCount;
    if (f < 0) f += frameCount;
    return (int32_t)f;
}

void CSprite::ComputeCullRadius() {
    // In doubles: origins and sizes come from the data file and may be any int32.
    const double xs[2] = {-(double)xOrigin, (double)width - (double)xOrigin};
    const double ys[2] = {-(double)yOrigin, (double)height - (double)yOrigin};
    int32_t r = 0;
    for (double x : xs)
        for (double y : ys) {
            double d = std::ceil(std::sqrt(x * x + y * y));
            if (d > r) r = d >= 2147483647.0 ? INT32_MAX : (int32_t)d;
        }
    cullRadius = r;
}

void CSprite::FreeBuiltMasks() {
    masks.clear();
    masksBuilt = false;
}

void CSprite::Reset() {
    if (kind == SPRITE_VECTOR) Sprite_FreeVector(this);
    vectorData = nullptr;
    vectorFromFile = false;
    if (skeletonData && g_SpritesUpcalls.freeSkeleton) g_SpritesUpcalls.freeSkeleton(this);
    skeletonData = nullptr;
    if (ownsEntries) {
        ownedEntries.clear();
        ownsEntries = false;
    }
    for (CBitmap32* b : bitmaps) delete b;
    bitmaps.clear();
    sequenceRecord = 0;
    if (sequence && g_SpritesUpcalls.releaseSequence) g_SpritesUpcalls.releaseSequence(sequence);
    sequence = nullptr;
    // The struct may be shared with scripts and other sprites: only the
    // collector frees it.
    SetNineSlice(nullptr);
    FreeTextures();
    textureIds.clear();
    bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    width = height = 1;
    xOrigin = yOrigin = 0;
    transparent = preload = true;
    smooth = false;
    bboxMode = 0;
    preciseMask = true;
    FreeBuiltMasks();
    // Stored masks belong to the record just read; a sprite refilled at run
    // time must not answer with them.
    storedMasks = nullptr;
    storedMaskCount = 0;
    perFrameMasks = true;
    frameEntries.clear();
    frameCount = 0;
    cullRadius = 0;
    name = nullptr;
    spriteIndex = 0;
    kind = SPRITE_BITMAP;
}

SpriteFrameTexture CSprite::GetFrameTexture(int32_t frame) const {
    SpriteFrameTexture t;
    if (kind != SPRITE_BITMAP || frameCount <= 0) return t;
    int32_t f = WrapFrame(frame);
    if (!frameEntries.empty()) {
        if ((size_t)f < frameEntries.size()) t.entry = frameEntries[(size_t)f];
    } else if ((size_t)f < textureIds.size()) {
        t.textureId = textureIds[(size_t)f];
    }
    return t;
}

const uint8_t* CSprite::GetMaskBits(int32_t frame) const {
    if (frameCount <= 0) return nullptr;
    int32_t f = WrapFrame(frame);
    if (!masks.empty()) {
        size_t i = perFrameMasks ? (size_t)f % masks.size() : 0;
        return masks[i].empty() ? nullptr : masks[i].data();
    }
    if (storedMasks && storedMaskCount > 0) {
        size_t i = perFrameMasks ? (size_t)f % (size_t)storedMaskCount : 0;
        size_t bytes = (size_t)height * (size_t)((width + 7) / 8);
        return storedMasks + i * bytes;
    }
    return nullptr;
}

bool CSprite::LoadFromRecord(const GameImage& image, uint32_t record) {
    Reset();
    uint32_t u = 0;
    int32_t i = 0;
    if (!image.Contains(record, 60))
        return GameData_Fail("Error attempting to load wad file: a sprite record lies outside the file\n");
    auto I32 = [&](uint64_t at) {
        int32_t v = 0;
        image.I32(at, &v);
        return v;
    };
    width = I32(record + R_WIDTH);
    height = I32(record + R_HEIGHT);
    if (width < 0 || height < 0 || width > 65535 || height > 65535)
        return GameData_Fail("Error attempting to load wad file: a sprite record has a bad size %d x %d\n", width,
                             height);
    bboxLeft = (float)I32(record + R_LEFT);
    bboxRight = (float)I32(record + R_RIGHT);
    bboxBottom = (float)I32(record + R_BOTTOM);
    bboxTop = (float)I32(record + R_TOP);
    transparent = I32(record + R_TRANSPARENT) != 0;
    smooth = I32(record + R_SMOOTH) != 0;
    preload = I32(record + R_PRELOAD) != 0;
    bboxMode = I32(record + R_BBOXMODE);
    int32_t collision = I32(record + R_COLLISION);
    preciseMask = collision == 1;
    rotatedRectMask = collision == 2;
    xOrigin = I32(record + R_XORIGIN);
    yOrigin = I32(record + R_YORIGIN);
    int32_t frames = I32(record + R_FRAMES);
    const bool v2 = g_GameHeader.IsVersionTwo();
    uint64_t pos = record + 60;
    uint32_t nineSliceOffset = 0;
    if (frames == -1) {
        if (!image.Contains(record, 68))
            return GameData_Fail("Error attempting to load wad file: a sprite record lies outside the file\n");
        int32_t version = I32(record + R_VERSION);
        kind = I32(record + R_KIND);
        frames = 0;
        pos = record + 68;
        if (v2) {
            if (!image.F32(record + R_SPEED, &playbackSpeed) || !image.I32(record + R_SPEEDTYPE, &speedType))
                return GameData_Fail("Error attempting to load wad file: a sprite record lies outside the file\n");
            pos = record + 76;
            if (version >= 2) {
                if (!image.U32(record + R_SEQUENCE, &sequenceRecord))
                    return GameData_Fail("Error attempting to load wad file: a sprite record lies outside the file\n");
                pos = record + 80;
            }
            if (version >= 3) {
                if (!image.U32(record + R_NINESLICE, &nineSliceOffset))
                    return GameData_Fail("Error attempting to load wad file: a sprite record lies outside the file\n");
                pos = record + 84;
            }
        }
    } else if (frames < 0) {
        return GameData_Fail("Error attempting to load wad file: a sprite record has %d frames\n", frames);
    }

    if (kind == SPRITE_BITMAP) {
        if (v2 && frames == 0) {
            if (!image.I32(pos, &i) || i < 0)
                return GameData_Fail("Error attempting to load wad file: a sprite frame list is corrupt\n");
            frames = i;
            pos += 4;
        }
        if (!image.Contains(pos, (uint64_t)frames * 4 + 4))
            return GameData_Fail("Error attempting to load wad file: a sprite frame list runs past the file\n");
        frameEntries.resize((size_t)frames, nullptr);
        for (int32_t f = 0; f < frames; ++f) {
            image.U32(pos + (uint64_t)f * 4, &u);
            if (u == 0) continue;
            if ((u & 1) || !image.Contains(u, PAGE_ENTRY_SIZE))
                return GameData_Fail("Error attempting to load wad file: frame %d of a sprite lies outside the file\n",
                                     f);
            frameEntries[(size_t)f] = image.base + u;
        }
        frameCount = frames;
        pos += (uint64_t)frames * 4;
        int32_t maskCount = 0;
        image.I32(pos, &maskCount);
        pos += 4;
        if (maskCount < 0)
            return GameData_Fail("Error attempting to load wad file: a sprite has %d masks\n", maskCount);
        if (maskCount > 0) {
            uint64_t bytes = (uint64_t)height * (uint64_t)((width + 7) / 8);
            if (!image.Contains(pos, bytes * (uint64_t)maskCount))
                return GameData_Fail("Error attempting to load wad file: the masks of a sprite run past the file\n");
            perFrameMasks = maskCount == frameCount;
            storedMasks = image.base + pos;
            storedMaskCount = maskCount;
        } else {
            storedMasks = nullptr;
            storedMaskCount = 0;
        }
        ComputeCullRadius();
    } else if (kind == SPRITE_VECTOR) {
        int32_t version = 0;
        if (!image.I32(pos, &version))
            return GameData_Fail("Error attempting to load wad file: a vector sprite record runs past the file\n");
        pos += 4;
        if (version >= 8) {
            int32_t count = 0;
            if (!image.I32(pos, &count) || count < 0 || !image.Contains(pos + 4, (uint64_t)count * 4))
                return GameData_Fail("Error attempting to load wad file: a vector sprite entry list is corrupt\n");
            for (int32_t e = 0; e < count; ++e) {
                image.U32(pos + 4 + (uint64_t)e * 4, &u);
                if (u != 0 && ((u & 1) || !image.Contains(u, PAGE_ENTRY_SIZE)))
                    return GameData_Fail("Error attempting to load wad file: a vector sprite entry lies outside the file\n");
                frameEntries.push_back(u ? image.base + u : nullptr);
            }
            pos += 4 + (uint64_t)count * 4;
        }
        std::string why;
        if (!image.Contains(pos, 0) ||
            !Sprite_ReadVector(this, image.base + pos, image.size - (size_t)pos, xOrigin, yOrigin, true, &why))
            return GameData_Fail("Error attempting to load wad file: the vector data of a sprite is damaged (%s)\n",
                                 why.c_str());
    } else if (kind == SPRITE_SKELETON) {
        frameCount = SPRITE_SKELETON_FRAMES;
        int32_t version = -1;
        image.I32(pos, &version);
        bool valid = version >= 0 && version <= 3 && g_SpritesUpcalls.readSkeleton &&
                     g_SpritesUpcalls.readSkeleton(this, image, (uint32_t)pos) &&
                     (!g_SpritesUpcalls.skeletonValid || g_SpritesUpcalls.skeletonValid(this));
        if (!valid) {
            const char* why = g_SpritesUpcalls.skeletonLastError ? g_SpritesUpcalls.skeletonLastError()
                                                                  : "skeleton data could not be read";
            const char* nameText = nullptr;
            image.TextField(record, &nameText);
            PrintBangLine();
            PrintBangLine();
            DebugConsole.Output("Skeleton Error Detected: %s - %s\n", nameText ? nameText : "", why ? why : "");
            PrintBangLine();
            PrintBangLine();
        }
    }

    // The sprite's own sequence: its origin is the sprite's.
    if (v2 && sequenceRecord != 0 && g_SpritesUpcalls.readSequence) {
        int32_t x = xOrigin, y = yOrigin;
        sequence = g_SpritesUpcalls.readSequence(image, sequenceRecord, &x, &y);
        if (!sequence) return false;  // reported by the reader
        xOrigin = x, yOrigin = y;
        if (kind == SPRITE_BITMAP) ComputeCullRadius();
    }
    if (v2 && nineSliceOffset != 0) {
        if (!image.Contains(nineSliceOffset, NINESLICE_BLOCK))
            return GameData_Fail("Error attempting to load wad file: a nine-slice block lies outside the file\n");
        CNineSliceData* n = NineSlice_Create();
        int32_t modes[5];
        n->left = I32(nineSliceOffset);
        n->top = I32(nineSliceOffset + 4);
        n->right = I32(nineSliceOffset + 8);
        n->bottom = I32(nineSliceOffset + 12);
        n->enabled = I32(nineSliceOffset + 16) != 0;
        for (int m = 0; m < 5; ++m) modes[m] = I32(nineSliceOffset + 20 + (uint64_t)m * 4);
        for (int m = 0; m < 5; ++m) n->tileMode[m] = modes[m];
        n->dirty = true;
        SetNineSlice(n);
    }
    return true;
}
