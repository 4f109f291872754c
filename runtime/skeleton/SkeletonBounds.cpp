// Operations on a posed CSkeletonInstance: bounding boxes, collision tests,
// and the bone and slot accessors the builtins expose through maps and lists.
#include <algorithm>
#include <cmath>

#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/rooms/Instance.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/skeleton/SkeletonInstance.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"

namespace {

std::string Text(const char* s) { return s ? s : ""; }

// A number stored under a string key, when present.
bool MapNumber(CDS_Map* map, const char* key, float* out) {
    RValue k = RValue_Undefined();
    RValue_SetStringCopy(&k, key);
    DsHashNode* n = map->Find(&k);
    RValue_Free(&k);
    if (!n) return false;
    *out = (float)RValue_ToReal(&n->value);
    return true;
}

// Runs use(bone, map) on the bone named and the map of index mapIndex under
// the data structures' lock; false when either is missing.
template <typename Use>
bool WithBoneAndMap(SkSkeleton* skeleton, const char* boneName, int32_t mapIndex, Use&& use) {
    SkBone* bone = skeleton ? skeleton->FindBone(Text(boneName)) : nullptr;
    if (!bone) return false;
    DsLock lock;
    CDS_Map* map = DsMap_Lookup(mapIndex);
    if (!map) return false;
    use(bone, map);
    return true;
}

}  // namespace

// ---- Bounds ----

bool CSkeletonInstance::GetBoundingBox(float out[4], float frame, float x, float y, float xscale, float yscale,
                                       float angle) {
    if (!bounds || bounds->polygons.empty()) return false;
    const CInstance* di = g_DrawState.currentDrawInstance;
    const CSprite* sprite = di ? Sprite_GetByIndex(di->spriteIndex) : nullptr;
    Pose(frame, x, y, xscale, yscale, angle, nullptr, sprite);
    out[0] = bounds->minX, out[1] = bounds->minY, out[2] = bounds->maxX, out[3] = bounds->maxY;
    return true;
}

bool CSkeletonInstance::GetMinMax(float out[4]) {
    if (!bounds || !skeleton) return false;
    skeleton->UpdateWorldTransform();
    bounds->Update(*skeleton, true);
    if (bounds->polygons.empty()) return false;
    out[0] = bounds->minX, out[1] = bounds->minY, out[2] = bounds->maxX, out[3] = bounds->maxY;
    return true;
}

int32_t CSkeletonInstance::GetBoundsCount() {
    if (!bounds || !skeleton) return 0;
    bounds->Update(*skeleton, true);
    return (int32_t)bounds->polygons.size();
}

bool CSkeletonInstance::GetBoundsPolygon(int32_t index, std::string* name, std::vector<float>* vertices) {
    if (!bounds || !skeleton) return false;
    skeleton->UpdateWorldTransform();
    bounds->Update(*skeleton, true);
    if (index < 0 || (size_t)index >= bounds->polygons.size()) return false;
    const SkPolygon& p = bounds->polygons[(size_t)index];
    *name = p.attachment ? p.attachment->name : std::string();
    *vertices = p.vertices;
    return true;
}

// ---- Collisions ----

bool CSkeletonInstance::CollidesWithPoint(const PoseArgs& p, float px, float py) {
    Pose(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, nullptr);
    return bounds && bounds->ContainsPoint(px, py);
}

bool CSkeletonInstance::CollidesWithLine(const PoseArgs& p, float x1, float y1, float x2, float y2) {
    Pose(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, nullptr);
    return bounds && bounds->IntersectsSegment(x1, y1, x2, y2);
}

bool CSkeletonInstance::CollidesWithRect(const PoseArgs& p, float x1, float y1, float x2, float y2) {
    Pose(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, nullptr);
    if (!bounds) return false;
    const float segments[5][4] = {{x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (const auto& s : segments)
        if (bounds->IntersectsSegment(s[0], s[1], s[2], s[3])) return true;
    return false;
}

bool CSkeletonInstance::CollidesWithEllipse(const PoseArgs& p, float left, float top, float right, float bottom) {
    Pose(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, nullptr);
    if (!bounds || bounds->polygons.empty()) return false;
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hx = std::fabs(right - left) / 2, hy = std::fabs(bottom - top) / 2;
    if (hx <= 0 || hy <= 0) return false;
    const int x0 = (int)std::trunc(std::max(std::min(left, right), bounds->minX));
    const int x1 = (int)std::trunc(std::min(std::max(left, right), bounds->maxX));
    const int y0 = (int)std::trunc(std::max(std::min(top, bottom), bounds->minY));
    const int y1 = (int)std::trunc(std::min(std::max(top, bottom), bounds->maxY));
    const float boxW = bounds->maxX - bounds->minX, boxH = bounds->maxY - bounds->minY;
    const bool plain = p.xscale == 1 && p.yscale == 1 && std::fabs(p.angle) < 0.0001f;
    const float rad = -p.angle * 3.14159265f / 180, s = std::sin(rad), c = std::cos(rad);
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i) {
            const float ex = (i - cx) / hx, ey = (j - cy) / hy;
            if (ex * ex + ey * ey > 1) continue;
            if (plain) {
                const float u = (float)(i - (int)std::trunc(bounds->minX - 0.5f));
                const float v = (float)(j - (int)std::trunc(bounds->minY - 0.5f));
                if (u < 0 || u >= boxW || v < 0 || v >= boxH) continue;
            } else {
                const float u = std::floor(((j - p.y) * s + (i - p.x) * c) / p.xscale + (skeleton->x - bounds->minX));
                const float v = std::floor(((j - p.y) * c - (i - p.x) * s) / p.yscale + (skeleton->y - bounds->minY));
                if (u < 0 || u >= boxW || v < 0 || v >= boxH) continue;
            }
            if (bounds->ContainsPoint((float)i, (float)j)) return true;
        }
    return false;
}

bool CSkeletonInstance::CollidesWithSkeleton(const PoseArgs& p, CSkeletonInstance& other, const PoseArgs& op) {
    Pose(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, nullptr);
    other.Pose(op.frame, op.x, op.y, op.xscale, op.yscale, op.angle, nullptr, nullptr);
    if (!bounds || !other.bounds) return false;
    for (const SkPolygon& poly : other.bounds->polygons) {
        const size_t n = poly.vertices.size() / 2;
        for (size_t k = 0; k < n; ++k) {
            const size_t m = (k + 1) % n;
            if (bounds->IntersectsSegment(poly.vertices[k * 2], poly.vertices[k * 2 + 1], poly.vertices[m * 2],
                                          poly.vertices[m * 2 + 1]))
                return true;
        }
    }
    return false;
}

bool CSkeletonInstance::CollidesWithMask(const PoseArgs& p, CSprite* other, const float rect[4], int32_t frame,
                                         float x, float y, float xscale, float yscale, float angle) {
    Pose(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, nullptr);
    if (!other || other->frameCount <= 0 || !bounds || bounds->polygons.empty() || xscale == 0 || yscale == 0)
        return false;
    const uint8_t* mask = other->GetMaskBits(frame);
    if (!mask) return false;
    const float rad = -angle * 0.017453292f, s = std::sin(rad), c = std::cos(rad);
    const int x0 = (int)std::max(bounds->minX, rect[0]), x1 = (int)std::min(bounds->maxX, rect[2]);
    const int y0 = (int)std::max(bounds->minY, rect[1]), y1 = (int)std::min(bounds->maxY, rect[3]);
    for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i) {
            const int u = (int)std::trunc(((j - y) * s + (i - x) * c) / xscale + (float)other->xOrigin);
            const int v = (int)std::trunc(((j - y) * c - (i - x) * s) / yscale + (float)other->yOrigin);
            if (u < 0 || u >= other->width || v < 0 || v >= other->height) continue;
            if (!CSprite::MaskBitAt(u, v, mask, other->width)) continue;
            if (bounds->ContainsPoint((float)i, (float)j)) return true;
        }
    return false;
}

// ---- Bones ----

bool CSkeletonInstance::GetBoneData(const char* boneName, int32_t mapIndex) {
    return WithBoneAndMap(skeleton.get(), boneName, mapIndex, [](SkBone* bone, CDS_Map* map) {
        map->Clear();
        const SkBoneData& d = *bone->data;
        map->AddStringKey("length", d.length, nullptr);
        map->AddStringKey("x", d.x, nullptr);
        map->AddStringKey("y", d.y, nullptr);
        map->AddStringKey("angle", d.rotation, nullptr);
        map->AddStringKey("xscale", d.scaleX, nullptr);
        map->AddStringKey("yscale", d.scaleY, nullptr);
        map->AddStringKey("parent", 0, d.parent ? d.parent->name.c_str() : "");
    });
}

bool CSkeletonInstance::SetBoneData(const char* boneName, int32_t mapIndex) {
    return WithBoneAndMap(skeleton.get(), boneName, mapIndex, [](SkBone* bone, CDS_Map* map) {
        // The setup values are the sprite's: every instance of it sees the change.
        auto* d = const_cast<SkBoneData*>(bone->data);
        MapNumber(map, "length", &d->length);
        MapNumber(map, "x", &d->x);
        MapNumber(map, "y", &d->y);
        MapNumber(map, "angle", &d->rotation);
        MapNumber(map, "xscale", &d->scaleX);
        MapNumber(map, "yscale", &d->scaleY);
    });
}

bool CSkeletonInstance::GetBoneState(const char* boneName, int32_t mapIndex) {
    return WithBoneAndMap(skeleton.get(), boneName, mapIndex, [](SkBone* bone, CDS_Map* map) {
        map->Clear();
        map->AddStringKey("x", bone->x, nullptr);
        map->AddStringKey("y", bone->y, nullptr);
        map->AddStringKey("angle", bone->rotation, nullptr);
        map->AddStringKey("xscale", bone->scaleX, nullptr);
        map->AddStringKey("yscale", bone->scaleY, nullptr);
        map->AddStringKey("worldX", bone->worldX, nullptr);
        map->AddStringKey("worldY", bone->worldY, nullptr);
        map->AddStringKey("worldAngleX", bone->WorldRotationX(), nullptr);
        map->AddStringKey("worldAngleY", bone->WorldRotationY(), nullptr);
        map->AddStringKey("worldScaleX", bone->WorldScaleX(), nullptr);
        map->AddStringKey("worldScaleY", bone->WorldScaleY(), nullptr);
        map->AddStringKey("appliedAngle", bone->rotation, nullptr);
        if (bone->parent) map->AddStringKey("parent", 0, bone->parent->data->name.c_str());
    });
}

bool CSkeletonInstance::SetBoneState(const char* boneName, int32_t mapIndex) {
    return WithBoneAndMap(skeleton.get(), boneName, mapIndex, [](SkBone* bone, CDS_Map* map) {
        MapNumber(map, "angle", &bone->rotation);
        MapNumber(map, "xscale", &bone->scaleX);
        MapNumber(map, "yscale", &bone->scaleY);
        float wx = bone->worldX, wy = bone->worldY;
        MapNumber(map, "worldX", &wx);
        MapNumber(map, "worldY", &wy);
        if (std::fabs(wx - bone->worldX) <= 0.01f && std::fabs(wy - bone->worldY) <= 0.01f) {
            MapNumber(map, "x", &bone->x);
            MapNumber(map, "y", &bone->y);
        } else {
            const SkBone& frame = bone->parent ? *bone->parent : *bone;
            frame.WorldToLocal(wx, wy, &bone->x, &bone->y);
        }
    });
}

// ---- Slots ----

float CSkeletonInstance::GetSlotAlpha(const char* slot) const {
    const SkSlot* s = skeleton ? skeleton->FindSlot(Text(slot)) : nullptr;
    return s ? s->color.a : 1.0f;
}

uint32_t CSkeletonInstance::GetSlotColour(const char* slot) const {
    const SkSlot* s = skeleton ? skeleton->FindSlot(Text(slot)) : nullptr;
    if (!s) return 0xFFFFFFFFu;
    SkColor c = s->color;
    SkColor_Clamp(&c);
    return 255u << 24 | (uint32_t)(c.b * 255) << 16 | (uint32_t)(c.g * 255) << 8 | (uint32_t)(c.r * 255);
}

void CSkeletonInstance::SetSlotColour(const char* slot, uint32_t colour) {
    SkSlot* s = skeleton ? skeleton->FindSlot(Text(slot)) : nullptr;
    if (!s) return;
    s->color.r = (float)(colour & 0xFF) / 255.0f;
    s->color.g = (float)((colour >> 8) & 0xFF) / 255.0f;
    s->color.b = (float)((colour >> 16) & 0xFF) / 255.0f;
}

void CSkeletonInstance::SetSlotAlpha(const char* slot, float alpha) {
    SkSlot* s = skeleton ? skeleton->FindSlot(Text(slot)) : nullptr;
    if (s) s->color.a = alpha;
}

void CSkeletonInstance::ListSlots(int32_t list) const {
    if (!skeleton) return;
    CDS_List* l = DsList_Lookup(list);
    if (!l) return;
    for (const SkSlot& s : skeleton->slots) {
        const DsMapEntryInit entries[] = {
            {"name", 0, s.data->name.c_str()},
            {"bone", 0, s.bone->data->name.c_str()},
            {"attachment", 0, s.attachment ? s.attachment->name.c_str() : "(none)"},
        };
        DsList_AddMap(list, DsMap_CreateWithEntries(3, entries));
    }
}
