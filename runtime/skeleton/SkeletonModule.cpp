// How the rest of the runtime reaches skeleton sprites: the sprite
// module's record reader, drawing and freeing hooks, the texture pages'
// atlas queries, and the rooms' collision and freeing hooks.
#include "runtime/skeleton/SkeletonModule.h"

#include <cstring>

#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/skeleton/SkeletonInstance.h"
#include "runtime/skeleton/SkeletonSprite.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/SpritesUpcalls.h"

namespace {

std::string g_LastError;

uint32_t Word(const GameImage& image, uint64_t at) {
    uint32_t v = 0;
    if (image.Contains(at, 4)) std::memcpy(&v, image.base + at, 4);
    return v;
}

// The record words: version, a second word, the JSON and atlas lengths,
// then (versions 2, 3) the texture count or (0, 1) the one texture's
// length, width and height, then the texts and the textures.
bool ReadSkeleton(CSprite* sprite, const GameImage& image, uint32_t offset) {
    g_LastError.clear();
    if (!image.Contains(offset, 20)) {
        g_LastError = "the skeleton record runs past the file";
        return false;
    }
    const uint32_t version = Word(image, offset);
    const uint32_t jsonLength = Word(image, offset + 8), atlasLength = Word(image, offset + 12);
    const std::string name = sprite->name ? sprite->name : "";
    auto* s = new CSkeletonSprite();
    bool ok;
    if (version >= 2) {
        const uint32_t count = Word(image, offset + 16);
        const uint64_t start = (uint64_t)offset + 20;
        ok = image.Contains(start, 0) &&
             s->LoadFromData(image.base + start, image.size - start, jsonLength, atlasLength, count, name);
    } else {
        const uint64_t start = (uint64_t)offset + 28;
        ok = image.Contains(start, 0) &&
             s->LoadFromDataV1(image.base + start, image.size - start, jsonLength, atlasLength, Word(image, offset + 16),
                               (int32_t)Word(image, offset + 20), (int32_t)Word(image, offset + 24), name);
    }
    if (!ok) g_LastError = s->error.empty() ? "the skeleton record runs past the file" : s->error;
    if (sprite->skeletonData) SkeletonSprite_Destroy(static_cast<CSkeletonSprite*>(sprite->skeletonData));
    sprite->skeletonData = s;
    return ok;
}

void FreeSkeleton(CSprite* sprite) {
    SkeletonSprite_Destroy(static_cast<CSkeletonSprite*>(sprite->skeletonData));
    sprite->skeletonData = nullptr;
}

bool SkeletonValid(CSprite* sprite) {
    CSkeletonSprite* s = static_cast<CSkeletonSprite*>(sprite->skeletonData);
    return s && s->IsValid();
}

const char* LastError() { return g_LastError.c_str(); }

bool LoadSkeletonFile(CSprite* sprite, const char* path) {
    auto* s = new CSkeletonSprite();
    if (!s->LoadFromFile(path) || !s->IsValid()) {
        SkeletonSprite_Destroy(s);
        return false;
    }
    if (sprite->skeletonData) SkeletonSprite_Destroy(static_cast<CSkeletonSprite*>(sprite->skeletonData));
    sprite->skeletonData = s;
    return true;
}

void DrawSkeleton(CSprite* sprite, float frame, float x, float y, float xs, float ys, float angle, uint32_t colour,
                  float alpha) {
    if (CSkeletonSprite* s = SkeletonSprite_Of(sprite)) s->Draw(sprite, frame, x, y, xs, ys, angle, colour, alpha);
}

int32_t PageCount(int32_t sprite) {
    const CSkeletonSprite* s = SkeletonSprite_Of(Sprite_GetByIndex(sprite));
    return s ? s->GetTexturePageCount() : 0;
}

int32_t PageId(int32_t sprite, int32_t page) {
    const CSkeletonSprite* s = SkeletonSprite_Of(Sprite_GetByIndex(sprite));
    return s ? s->GetTexturePageId(page) : -1;
}

CSkeletonInstance::PoseArgs PoseOf(CInstance* inst) {
    return {inst->image_index, inst->x, inst->y, inst->image_xscale, inst->image_yscale, inst->image_angle};
}

bool BoundingBox(CInstance* inst, CollisionBox* out) {
    CSkeletonInstance* s = Instance_GetSkeleton(inst);
    if (!s) return false;
    SkBone_SetYDown(true);
    const auto p = PoseOf(inst);
    float box[4];
    if (!s->GetBoundingBox(box, p.frame, p.x, p.y, p.xscale, p.yscale, p.angle)) return false;
    out->left = box[0], out->top = box[1], out->right = box[2], out->bottom = box[3];
    return true;
}

bool CollideShape(CInstance* inst, CollisionShape shape, const float c[4]) {
    CSkeletonInstance* s = Instance_GetSkeleton(inst);
    if (!s) return false;
    SkBone_SetYDown(true);
    const auto p = PoseOf(inst);
    switch (shape) {
    case CollisionShape::Point: return s->CollidesWithPoint(p, c[0], c[1]);
    case CollisionShape::Line: return s->CollidesWithLine(p, c[0], c[1], c[2], c[3]);
    case CollisionShape::Rect: return s->CollidesWithRect(p, c[0], c[1], c[2], c[3]);
    case CollisionShape::Ellipse: return s->CollidesWithEllipse(p, c[0], c[1], c[2], c[3]);
    }
    return false;
}

bool CollideInstance(CInstance* a, CInstance* b, bool bSkeleton) {
    CSkeletonInstance* sa = Instance_GetSkeleton(a);
    if (!sa) return false;
    SkBone_SetYDown(true);
    if (bSkeleton) {
        CSkeletonInstance* sb = Instance_GetSkeleton(b);
        return sb && sa->CollidesWithSkeleton(PoseOf(a), *sb, PoseOf(b));
    }
    const int32_t spriteIndex = b->maskIndex >= 0 ? b->maskIndex : b->spriteIndex;
    CSprite* other = Sprite_GetByIndex(spriteIndex);
    const float rect[4] = {b->bboxLeft, b->bboxTop, b->bboxRight, b->bboxBottom};
    return sa->CollidesWithMask(PoseOf(a), other, rect, (int32_t)b->image_index, b->x, b->y, b->image_xscale,
                                b->image_yscale, b->image_angle);
}

int32_t FrameCount(const CInstance* inst, int32_t spriteIndex) {
    CSprite* sprite = Sprite_GetByIndex(spriteIndex);
    const CSkeletonSprite* data = SkeletonSprite_Of(sprite);
    if (!data || !data->IsValid()) return 1;
    if (inst && inst->skeleton)
        return (int32_t)static_cast<const CSkeletonInstance*>(inst->skeleton)->GetTrackFrameCount(sprite, 0);
    const CSkeletonInstance counter(data);  // plays the first animation, looping
    return (int32_t)counter.GetTrackFrameCount(sprite, 0);
}

}  // namespace

void Skeleton_Install() {
    g_SpritesUpcalls.readSkeleton = ReadSkeleton;
    g_SpritesUpcalls.freeSkeleton = FreeSkeleton;
    g_SpritesUpcalls.skeletonValid = SkeletonValid;
    g_SpritesUpcalls.skeletonLastError = LastError;
    g_SpritesUpcalls.loadSkeletonFile = LoadSkeletonFile;
    g_SpritesUpcalls.drawSkeleton = DrawSkeleton;
    g_SpritesUpcalls.skeletonInfo = SkeletonSprite_Info;
    g_TextureServices.skeletonPageCount = PageCount;
    g_TextureServices.skeletonPageId = PageId;
    g_RoomsUpcalls.skeletonBoundingBox = BoundingBox;
    g_RoomsUpcalls.skeletonCollideShape = CollideShape;
    g_RoomsUpcalls.skeletonCollideInstance = CollideInstance;
    g_RoomsUpcalls.skeletonFree = Skeleton_FreeInstanceSkeleton;
    g_RoomsUpcalls.skeletonFrameCount = FrameCount;
}
