// The sprite builtins of the resource family beyond the plain queries:
// playback speed, nine-slice settings, frames from surfaces, PNG saves,
// texture prefetch and flush, and the texture and UV queries. Each wrapper
// reads its arguments, calls the sprite module and sets the result.
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/ImageFiles.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/graphics/ResourceConsole.h"
#include "runtime/sprites/SpritesUpcalls.h"

void Sprite_RegisterResourceBuiltins();

namespace {

// Strips larger than this many pixels are not assembled.
constexpr int64_t MAX_STRIP_PIXELS = (int64_t)1 << 28;

// ---- Playback speed ----

// The sprite an argument names; null, after "Sprite id N not found", for none.
CSprite* SpeedSprite(RValue* args) {
    const int32_t index = Arg_GetInt32(args, 0);
    CSprite* s = Sprite_GetByIndex(index);
    if (!s) ResourceConsole_Debug("Sprite id %d not found\n", index);
    return s;
}

// A sprite with a sequence plays at its sequence's speed; others at their own.
void PlaybackSpeed(const CSprite* s, float* speed, int32_t* type) {
    *speed = s->playbackSpeed;
    *type = s->speedType;
    if (s->sequence && g_SpritesUpcalls.sequenceSpeed) g_SpritesUpcalls.sequenceSpeed(s->sequence, speed, type);
}

static BUILTIN(F_SpriteGetSpeed) {
    float speed = -1;
    int32_t type = -1;
    if (const CSprite* s = SpeedSprite(args)) PlaybackSpeed(s, &speed, &type);
    *result = RValue_Real(speed);
}

static BUILTIN(F_SpriteGetSpeedType) {
    float speed = -1;
    int32_t type = -1;
    if (const CSprite* s = SpeedSprite(args)) PlaybackSpeed(s, &speed, &type);
    *result = RValue_Real(type);
}

static BUILTIN(F_SpriteSetSpeed) {
    if (CSprite* s = SpeedSprite(args)) {
        s->playbackSpeed = Arg_GetFloat(args, 1);
        s->speedType = Arg_GetInt32(args, 2);
        if (s->sequence && g_SpritesUpcalls.setSequenceSpeed)
            g_SpritesUpcalls.setSequenceSpeed(s->sequence, s->playbackSpeed, s->speedType);
    }
}

// ---- Nine-slice settings ----

void SetStruct(RValue* result, QVObjectBase* object) {
    result->v64 = 0;
    result->obj = object;
    result->flags = 0;
    result->kind = VALUE_OBJECT;
}

BUILTIN(F_SpriteGetNineSlice) {
    *result = RValue_Real(-1);
    if (argc != 1) {
        Error_Raise("Invalid number of arguments to sprite_get_nineslice() - should be 1 argument");
        return;
    }
    const int32_t index = Arg_GetInt32(args, 0);
    CSprite* s = Sprite_GetByIndex(index);
    if (!s) {
        ResourceConsole_Debug("Sprite id %d not found\n", index);
        return;
    }
    if (!s->nineSlice) s->SetNineSlice(NineSlice_Create());
    SetStruct(result, s->nineSlice);
}

BUILTIN(F_SpriteSetNineSlice) {
    *result = RValue_Real(-1);
    if (argc != 2) {
        Error_Raise("Invalid number of arguments passed to sprite_set_nineslice() - should be 2 arguments");
        return;
    }
    const int32_t index = Arg_GetInt32(args, 0);
    CSprite* s = Sprite_GetByIndex(index);
    if (!s) {
        ResourceConsole_Debug("Sprite id %d not found\n", index);
        return;
    }
    const RValue& v = args[1];
    const uint32_t kind = RValue_Kind(v);
    if (kind == VALUE_OBJECT && v.obj && v.obj->objectKind == OBJECT_KIND_NINESLICE) {
        s->SetNineSlice(static_cast<CNineSliceData*>(v.obj));
        return;
    }
    const bool number = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
    if (number && RValue_ToReal(&v) == -1) {
        s->SetNineSlice(nullptr);
        return;
    }
    ResourceConsole_Debug(
        "Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
}

BUILTIN(F_SpriteNineSliceCreate) {
    SetStruct(result, NineSlice_Create());
}

// ---- Frames from surfaces ----

static BUILTIN(F_SpriteCreateFromSurface) {
    const int32_t surface = Arg_GetInt32(args, 0);
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    const int32_t w = Arg_GetInt32(args, 3), h = Arg_GetInt32(args, 4);
    const double removeBackground = Arg_GetReal(args, 5);
    const bool smooth = Arg_GetReal(args, 6) > 0;
    const int32_t xo = Arg_GetInt32(args, 7), yo = Arg_GetInt32(args, 8);
    auto* s = new CSprite();
    const int32_t index = Sprite_Append(s);
    s->spriteIndex = index;
    s->name = Sprite_GetName(index);
    *result = RValue_Real(index);
    // A rectangle that misses the surface leaves the new sprite without frames.
    CBitmap32* grabbed = Surface_GrabBitmap(surface, x, y, w, h);
    if (!grabbed) return;
    if (grabbed->IsValid())
        s->CreateFromBitmap(*grabbed, true, removeBackground > 0, smooth, false, xo, yo, removeBackground <= 0);
    delete grabbed;
}

static BUILTIN(F_SpriteAddFromSurface) {
    CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 0));
    if (!s) return;
    if (s->kind != SPRITE_BITMAP) {
        Error_Raise("sprite_add_from_surface: not supported with vector sprites");
        return;
    }
    // Frames that live on the data file's pages have no pixels to add to; a
    // sprite without frames takes its size from the first one added.
    if (s->bitmaps.empty() && s->frameCount > 0) {
        Error_Raise("sprite_add_from_surface() requires the destination sprite to have been duplicated");
        return;
    }
    const double removeBackground = Arg_GetReal(args, 6);
    CBitmap32* grabbed = Surface_GrabBitmap(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                            Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
    if (!grabbed) return;
    if (grabbed->IsValid())
        s->AddFrameFromBitmap(*grabbed, removeBackground > 0, Arg_GetReal(args, 7) > 0, removeBackground <= 0);
    delete grabbed;
}

// ---- PNG saves ----

// Copies a frame bitmap into a sprite-sized block at column x0 of a strip
// `stride` pixels wide; parts of the bitmap outside the frame are left out.
void CopyFrame(const CBitmap32& b, int32_t frameWidth, int32_t frameHeight, uint32_t* strip, int64_t stride,
               int64_t x0) {
    const int32_t w = std::min(b.GetWidth(), frameWidth), h = std::min(b.GetHeight(), frameHeight);
    const uint32_t* src = b.Pixels();
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(strip + (size_t)y * (size_t)stride + (size_t)x0, src + (size_t)y * (size_t)b.GetWidth(),
                    (size_t)w * 4);
}

static BUILTIN(F_SpriteSave) {
    CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 0));
    if (!s) return;
    if (s->kind != SPRITE_BITMAP) {
        Error_Raise("sprite_save: not supported for vector sprites");
        return;
    }
    const int32_t frame = Arg_GetInt32(args, 1);
    const char* file = Arg_GetString(args, 2);
    const CBitmap32* b = (frame >= 0 && frame < s->frameCount && (size_t)frame < s->bitmaps.size())
                             ? s->bitmaps[(size_t)frame]
                             : nullptr;
    if (!b || !b->IsValid() || s->width <= 0 || s->height <= 0) {
        ResourceConsole_Debug("sprite_save() failed - no bitmap data available\n");
        return;
    }
    if (!file || !*file) return;
    std::vector<uint32_t> pixels((size_t)s->width * (size_t)s->height, 0);
    CopyFrame(*b, s->width, s->height, pixels.data(), s->width, 0);
    write_png_file(file, pixels.data(), s->width, s->height);
}

static BUILTIN(F_SpriteSaveStrip) {
    CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 0));
    const char* file = Arg_GetString(args, 1);
    if (!s || !file || !*file || s->frameCount <= 0) return;
    if (s->kind != SPRITE_BITMAP) {
        Error_Raise("sprite_save_strip: not supported for vector sprites");
        return;
    }
    const int64_t stride = (int64_t)s->width * s->frameCount;
    if (s->width <= 0 || s->height <= 0 || stride * s->height > MAX_STRIP_PIXELS || stride > INT32_MAX) {
        ResourceConsole_Debug("sprite_save_strip() failed - Missing bitmap data\n");
        return;
    }
    std::vector<uint32_t> strip((size_t)stride * (size_t)s->height, 0xFF000000u);
    for (int32_t f = 0; f < s->frameCount; ++f) {
        const CBitmap32* b = (size_t)f < s->bitmaps.size() ? s->bitmaps[(size_t)f] : nullptr;
        if (!b || !b->IsValid()) {
            ResourceConsole_Debug("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
        CopyFrame(*b, s->width, s->height, strip.data(), stride, (int64_t)f * s->width);
    }
    write_png_file(file, strip.data(), (int32_t)stride, s->height);
}

// ---- Prefetch and flush ----

int32_t FramePage(const CSprite* s, int32_t frame) {
    SpriteFrameTexture t = s->GetFrameTexture(frame);
    return t.entry ? PageEntry_Read(t.entry).pageIndex : t.textureId;
}

// Puts a page on the device; answers the page index when it was uploaded, else -1.
int32_t PrefetchPage(int32_t index) {
    TexturePage* p = Texture_Get(index, false, false, true, true);
    if (!p || p->borrowed || !p->gpuTexture) return -1;
    if (p->gpuTexture->flags & GPUTEX_UPLOADED) return -1;
    GPUTexture_Prefetch(p->gpuTexture);
    return index;
}

void FlushPage(int32_t index) {
    TexturePage* p = Texture_Lookup(index);
    if (p && p->gpuTexture && !p->borrowed) GPUTexture_Flush(p->gpuTexture);
}

struct TextureVerb {
    const char* name;  // "sprite_prefetch" and its kin, for the messages
    bool prefetch;
};

void BitmapPages(const CSprite* s, bool prefetch) {
    int32_t last = -1;
    for (int32_t f = 0; f < s->frameCount; ++f) {
        const int32_t page = FramePage(s, f);
        if (page < 0) continue;
        if (prefetch) {
            const int32_t uploaded = PrefetchPage(page);
            if (uploaded >= 0) last = uploaded;
        } else {
            FlushPage(page);
        }
    }
    if (prefetch && last >= 0) Texture_RefreshGroupOf(last);
}

void SkeletonPages(const CSprite* s, const TextureVerb& verb, int32_t index) {
    if (!s->skeletonData) {
        ResourceConsole_Debug("%s: spine sprite does not have skeleton (sprite id %d)\n", verb.name, index);
        return;
    }
    const int32_t count = g_TextureServices.skeletonPageCount ? g_TextureServices.skeletonPageCount(index) : 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t page = g_TextureServices.skeletonPageId ? g_TextureServices.skeletonPageId(index, i) : -1;
        if (page < 0) {
            ResourceConsole_Debug("%s: spine sprite atlas texture not valid (sprite id %d)\n", verb.name, index);
            continue;
        }
        if (verb.prefetch) {
            if (PrefetchPage(page) >= 0) Texture_RefreshGroupOf(page);
        } else {
            FlushPage(page);
        }
    }
}

// One sprite of a prefetch or flush: 0 when handled as a bitmap sprite,
// -1 for the kinds that end the call.
int32_t HandleSprite(int32_t index, const TextureVerb& verb, bool* missing) {
    CSprite* s = Sprite_GetByIndex(index);
    *missing = s == nullptr;
    if (!s) {
        ResourceConsole_Debug("%s: Sprite id %d not found\n", verb.name, index);
        return 0;
    }
    if (s->kind == SPRITE_VECTOR) {
        ResourceConsole_Debug("%s: not supported for vector sprites (sprite id %d)\n", verb.name, index);
        return -1;
    }
    if (s->kind == SPRITE_SKELETON) {
        SkeletonPages(s, verb, index);
        return -1;
    }
    BitmapPages(s, verb.prefetch);
    return 0;
}

void SingleForm(RValue* result, RValue* args, const TextureVerb& verb) {
    const int32_t index = Arg_GetInt32(args, 0);
    if (!verb.prefetch && Sprite_GetByIndex(index)) VertexBatch_Flush();
    bool missing = false;
    *result = RValue_Real(HandleSprite(index, verb, &missing));
}

void MultiForm(RValue* result, RValue* args, const TextureVerb& verb) {
    *result = RValue_Real(-1);
    const RValue& list = args[0];
    if (RValue_Kind(list) != VALUE_ARRAY || !list.arr) {
        ResourceConsole_Debug("%s: parameter should be array of sprite indices\n", verb.name);
        return;
    }
    const RefDynamicArrayOfRValue* a = list.arr;
    if (a->length > 0 && !a->elements) {
        ResourceConsole_Debug("%s: array parameter invalid\n", verb.name);
        return;
    }
    if (!verb.prefetch) VertexBatch_Flush();
    for (int32_t i = 0; i < a->length; ++i) {
        bool missing = false;
        if (HandleSprite(RValue_ToInt32(&a->elements[i]), verb, &missing) < 0) return;
    }
    *result = RValue_Real(0);
}

static BUILTIN(F_SpritePrefetch) { SingleForm(result, args, {"sprite_prefetch", true}); }
static BUILTIN(F_SpriteFlush) { SingleForm(result, args, {"sprite_flush", false}); }
static BUILTIN(F_SpritePrefetchMulti) { MultiForm(result, args, {"sprite_prefetch_multi", true}); }
static BUILTIN(F_SpriteFlushMulti) { MultiForm(result, args, {"sprite_flush_multi", false}); }

// Kept for scripts written for runners that cache sprite textures.
BUILTIN(F_ReturnZero) { *result = RValue_Real(0); }

// ---- Texture and UV queries ----

// The subimage argument; below 0 it names the calling instance's image index.
int32_t SubimageArg(CInstance* self, RValue* args, int n) {
    int32_t f = Arg_GetInt32(args, n);
    if (f < 0 && self && g_SpritesUpcalls.imageIndex)
        f = (int32_t)std::floor(g_SpritesUpcalls.imageIndex(self));
    return f;
}

BUILTIN(F_SpriteGetTexture) {
    *result = RValue_Real(-1);
    CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 0));
    if (!s) {
        Error_Raise("Trying to get texture from non-existing sprite.");
        return;
    }
    if (s->kind == SPRITE_VECTOR) {
        Error_Raise("sprite_get_texture: not supported for vector sprites");
        return;
    }
    if (s->kind == SPRITE_SKELETON) {
        Error_Raise("sprite_get_texture: not supported for skeleton based sprites");
        return;
    }
    SpriteFrameTexture t = s->GetFrameTexture(SubimageArg(self, args, 1));
    if (t.entry) *result = RValue_Ptr(const_cast<void*>(t.entry));
    else *result = RValue_Ptr((void*)(intptr_t)t.textureId);
}

void SetNumbers(RValue* result, const double* values, int32_t n) {
    RValue_SetNewArray(result, n);
    for (int32_t i = 0; i < n; ++i) *Array_GetWritableElement(result, i) = RValue_Real(values[i]);
}

BUILTIN(F_SpriteGetUVs) {
    CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 0));
    if (!s) {
        Error_Raise("Trying to get texture from non-existing sprite.");
        return;
    }
    if (s->kind != SPRITE_BITMAP) {
        Error_Raise("sprite_get_uvs: not supported for vector sprites");
        return;
    }
    static const double kWhole[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    const int32_t subimage = SubimageArg(self, args, 1);
    // A sprite without frames has no frame to report.
    const void* entry = nullptr;
    if (s->frameCount > 0 && !s->frameEntries.empty()) {
        int32_t f = subimage % s->frameCount;
        if (f < 0) f += s->frameCount;
        if ((size_t)f < s->frameEntries.size()) entry = s->frameEntries[(size_t)f];
    }
    const SpritePageEntry e = PageEntry_Read(entry);
    const TexturePage* page = entry ? Texture_Get(e.pageIndex, false, false, false, true) : nullptr;
    if (!page || page->width <= 0 || page->height <= 0) {
        SetNumbers(result, kWhole, 8);
        return;
    }
    const float rw = 1.0f / (float)page->width, rh = 1.0f / (float)page->height;
    const double v[8] = {(double)((float)e.sourceX * rw),
                         (double)((float)e.sourceY * rh),
                         (double)((float)(e.sourceX + e.targetWidth) * rw),
                         (double)((float)(e.sourceY + e.targetHeight) * rh),
                         (double)e.targetX,
                         (double)e.targetY,
                         e.boundingWidth ? (double)e.sourceWidth / (double)e.boundingWidth : 1.0,
                         e.boundingHeight ? (double)e.sourceHeight / (double)e.boundingHeight : 1.0};
    SetNumbers(result, v, 8);
}

// sprite_get_info: what the sprite holds, as a struct; undefined (and no
// message) for an index that names no sprite. A frame without a page entry
// (a sprite made at run time from pixels) reports its size with no place on
// a page (texture -1).
QVObjectBase* FrameStruct(const CSprite* sp, int32_t frame) {
    QVObjectBase* f = Struct_New();
    const void* entry = frame < (int32_t)sp->frameEntries.size() ? sp->frameEntries[(size_t)frame] : nullptr;
    SpritePageEntry e = PageEntry_Read(entry);
    if (!entry) {
        e.sourceWidth = e.targetWidth = e.boundingWidth = (int16_t)sp->width;
        e.sourceHeight = e.targetHeight = e.boundingHeight = (int16_t)sp->height;
        e.pageIndex = -1;
    }
    ObjectBase_SetMemberInt(f, "x", e.sourceX);
    ObjectBase_SetMemberInt(f, "y", e.sourceY);
    ObjectBase_SetMemberInt(f, "w", e.sourceWidth);
    ObjectBase_SetMemberInt(f, "h", e.sourceHeight);
    ObjectBase_SetMemberInt(f, "x_offset", e.targetX);
    ObjectBase_SetMemberInt(f, "y_offset", e.targetY);
    ObjectBase_SetMemberInt(f, "crop_width", e.targetWidth);
    ObjectBase_SetMemberInt(f, "crop_height", e.targetHeight);
    ObjectBase_SetMemberInt(f, "original_width", e.boundingWidth);
    ObjectBase_SetMemberInt(f, "original_height", e.boundingHeight);
    ObjectBase_SetMemberInt(f, "texture", e.pageIndex);
    return f;
}

static BUILTIN(F_SpriteGetInfo) {
    *result = RValue_Undefined();
    const CSprite* sp = Sprite_GetByIndex(Arg_GetInt32(args, 0));
    if (!sp) return;
    Struct_Create(result);
    QVObjectBase* info = result->obj;
    OwnerScope owner(info);
    ObjectBase_SetMemberInt(info, "width", sp->width);
    ObjectBase_SetMemberInt(info, "height", sp->height);
    ObjectBase_SetMemberInt(info, "xoffset", sp->xOrigin);
    ObjectBase_SetMemberInt(info, "yoffset", sp->yOrigin);
    ObjectBase_SetMemberBool(info, "transparent", sp->transparent);
    ObjectBase_SetMemberBool(info, "smooth", sp->smooth);
    ObjectBase_SetMemberBool(info, "preload", sp->preload);
    ObjectBase_SetMemberInt(info, "type", sp->kind);
    ObjectBase_SetMemberReal(info, "bbox_left", sp->bboxLeft);
    ObjectBase_SetMemberReal(info, "bbox_top", sp->bboxTop);
    ObjectBase_SetMemberReal(info, "bbox_right", sp->bboxRight);
    ObjectBase_SetMemberReal(info, "bbox_bottom", sp->bboxBottom);
    ObjectBase_SetMemberString(info, "name", sp->name ? sp->name : "");
    ObjectBase_SetMemberInt(info, "num_subimages", sp->frameCount);
    const bool sequence = sp->sequenceRecord != 0;
    ObjectBase_SetMemberReal(info, "frame_speed", sequence ? sp->playbackSpeed : -1.0);
    ObjectBase_SetMemberInt(info, "frame_type", sequence ? sp->speedType : -1);
    ObjectBase_SetMemberBool(info, "use_mask", sp->preciseMask);
    ObjectBase_SetMemberInt(info, "num_masks",
                            sp->masksBuilt ? (int32_t)sp->masks.size() : sp->storedMaskCount);
    if (sp->kind == SPRITE_BITMAP) {
        RValue frames = RValue_Undefined();
        RValue_SetNewArray(&frames, sp->frameCount > 0 ? sp->frameCount : 0);
        // Filled from the last element down, so the array is sized once.
        for (int32_t i = sp->frameCount - 1; i >= 0; --i) {
            RValue* cell = Array_GetWritableElement(&frames, i);
            cell->v64 = 0;
            cell->obj = FrameStruct(sp, i);
            cell->flags = 0;
            cell->kind = VALUE_OBJECT;
        }
        ObjectBase_SetMemberValue(info, "frames", &frames);
        RValue_Free(&frames);
    }
    if (sp->kind == SPRITE_SKELETON && sp->skeletonData && g_SpritesUpcalls.skeletonInfo)
        g_SpritesUpcalls.skeletonInfo(sp, info);
    if (sp->nineSlice) {
        ObjectBase_SetMemberObject(info, "nineslice", sp->nineSlice);
    } else {
        RValue none = RValue_Undefined();
        ObjectBase_SetMemberValue(info, "nineslice", &none);
    }
    if (sp->sequence && g_SpritesUpcalls.sequenceInfo) g_SpritesUpcalls.sequenceInfo(sp->sequence, info);
}

}  // namespace

void Sprite_RegisterResourceBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"sprite_get_speed", F_SpriteGetSpeed, 1},
        {"sprite_get_speed_type", F_SpriteGetSpeedType, 1},
        {"sprite_set_speed", F_SpriteSetSpeed, 3},
        {"sprite_get_nineslice", F_SpriteGetNineSlice, 1},
        {"sprite_set_nineslice", F_SpriteSetNineSlice, 2},
        {"sprite_nineslice_create", F_SpriteNineSliceCreate, 0},
        {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9},
        {"sprite_add_from_surface", F_SpriteAddFromSurface, 8},
        {"sprite_save", F_SpriteSave, 3},
        {"sprite_save_strip", F_SpriteSaveStrip, 2},
        {"sprite_prefetch", F_SpritePrefetch, 1},
        {"sprite_prefetch_multi", F_SpritePrefetchMulti, 1},
        {"sprite_flush", F_SpriteFlush, 1},
        {"sprite_flush_multi", F_SpriteFlushMulti, 1},
        {"sprite_set_cache_size", F_ReturnZero, 2},
        {"sprite_set_cache_size_ext", F_ReturnZero, 3},
        {"sprite_get_tpe", F_ReturnZero, 2},
        {"sprite_get_texture", F_SpriteGetTexture, 2},
        {"sprite_get_uvs", F_SpriteGetUVs, 2},
        {"sprite_get_info", F_SpriteGetInfo, 1},
    };
    Function_AddTable(kBuiltins);
}
