// Drawing posed skeletons into the vertex batch: slot colours, blend
// modes, the tint-black uniform, clipping, regions and meshes; the draw
// entry points; the bounding-box outline; the slot search at a point.
#include <cmath>
#include <cstring>

#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/skeleton/SkeletonInstance.h"
#include "runtime/skeleton/SkeletonSprite.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_PageEntry.h"
#include "runtime/values/SharedString.h"

int32_t g_SkeletonTintUploads = 0;

namespace {


std::vector<float> g_Scratch;  // world vertices; grows to powers of two, never shrinks
const Shader* g_TintShader = nullptr;
int32_t g_TintHandle = -1;
bool g_TintUpload = true;
float g_TintLast[4] = {0, 0, 0, 0};

float* Scratch(size_t floats) {
    if (g_Scratch.size() < floats) {
        size_t n = 16;
        while (n < floats) n <<= 1;
        g_Scratch.resize(n);
    }
    return g_Scratch.data();
}

void BlendFactors(SkBlendMode mode, uint32_t* src, uint32_t* dst) {
    switch (mode) {
    case SK_BLEND_ADDITIVE: *src = 5, *dst = 2; return;
    case SK_BLEND_MULTIPLY: *src = 9, *dst = 6; return;
    case SK_BLEND_SCREEN: *src = 2, *dst = 4; return;
    default: *src = 5, *dst = 6; return;
    }
}

uint32_t Channel(float v) { return (uint32_t)(int64_t)(v * 255.0f) & 0xFF; }

// A temporary skeleton on a sprite's data for draws without an instance.
std::unique_ptr<CSkeletonInstance> Temporary(const CSkeletonSprite* s) {
    return std::make_unique<CSkeletonInstance>(s);
}

const char* NameOr(const std::string& s) { return s.c_str(); }

}  // namespace

void Skeleton_DrawLine(float x1, float y1, float x2, float y2) {
    if (!Shader_Current()) {
        Graphics_DrawLine(x1, y1, x2, y2);
        return;
    }
    if (!g_WhiteTexture) return;
    auto* v = (Vertex24*)VertexBatch_Alloc(PRIM_LINELIST, g_WhiteTexture, 24, 2);
    const uint32_t c = DrawColour_Word(DrawState_Colour(), DrawState_Alpha());
    const float z = Graphics_GetDepth();
    v[0] = Vertex24{0, 0, c, x1, y1, z};
    v[1] = Vertex24{0, 0, c, x2, y2, z};
}

void CSkeletonSprite::DrawSkeleton(const SkSkeleton& skeleton, uint32_t colour, float alpha) {
    const bool blend = g_DrawState.skeletonBlendModes;
    uint32_t kept[4] = {};
    if (blend) {
        kept[0] = g_RenderStateManager.GetRenderState(RS_SRCBLEND);
        kept[1] = g_RenderStateManager.GetRenderState(RS_DESTBLEND);
        kept[2] = g_RenderStateManager.GetRenderState(RS_SRCBLENDALPHA);
        kept[3] = g_RenderStateManager.GetRenderState(RS_DESTBLENDALPHA);
    }
    const SkColor draw{(float)(colour & 0xFF) / 255.0f, (float)((colour >> 8) & 0xFF) / 255.0f,
                       (float)((colour >> 16) & 0xFF) / 255.0f, alpha};
    const Shader* shader = Shader_Current();
    if (shader != g_TintShader) {
        g_TintShader = shader;
        g_TintUpload = true;
        g_TintHandle = shader ? Shader_GetUniformIndex(shader, "vz_SpineTintBlackColour") : -1;
    }
    const float depth = Graphics_GetDepth();
    for (const SkSlot* slot : skeleton.drawOrder) {
        SkAttachment* att = slot->attachment;
        if (!att) continue;
        if (blend) {
            uint32_t src, dst;
            BlendFactors(slot->data->blendMode, &src, &dst);
            g_RenderStateManager.SetRenderState(RS_SRCBLEND, src);
            g_RenderStateManager.SetRenderState(RS_SRCBLENDALPHA, src);
            g_RenderStateManager.SetRenderState(RS_DESTBLEND, dst);
            g_RenderStateManager.SetRenderState(RS_DESTBLENDALPHA, dst);
        }
        SkColor ac;
        if (att->type == SK_ATTACHMENT_REGION) ac = static_cast<SkRegionAttachment*>(att)->color;
        else if (att->type == SK_ATTACHMENT_MESH) ac = static_cast<SkMeshAttachment*>(att)->color;
        const SkColor& sc = slot->color;
        const SkColor& kc = skeleton.color;
        const uint32_t word = Channel(kc.a * sc.a * ac.a * draw.a) << 24 | Channel(kc.b * sc.b * ac.b * draw.b) << 16 |
                              Channel(kc.g * sc.g * ac.g * draw.g) << 8 | Channel(kc.r * sc.r * ac.r * draw.r);
        if (shader && g_TintHandle >= 0) {
            const SkColor dark = slot->hasDark ? slot->dark : SkColor{0, 0, 0, 0};
            const float tint[4] = {draw.r * dark.r, draw.g * dark.g, draw.b * dark.b, alpha};
            if (g_TintUpload || std::memcmp(tint, g_TintLast, sizeof tint) != 0) {
                VertexBatch_Flush();
                std::memcpy(g_TintLast, tint, sizeof tint);
                Shader_SetUniformFloatArray(g_TintHandle, 4, tint);
                ++g_SkeletonTintUploads;
                g_TintUpload = false;
            }
        }
        const float* verts = nullptr;
        const float* uvs = nullptr;
        const uint16_t* tris = nullptr;
        int triCount = 0, vertCount = 0;
        const SkAtlasPage* page = nullptr;
        static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
        if (att->type == SK_ATTACHMENT_REGION) {
            auto* r = static_cast<SkRegionAttachment*>(att);
            float* out = Scratch(8);
            r->ComputeWorldVertices(*slot->bone, out, 0, 2);
            verts = out;
            uvs = r->uvs;
            tris = kQuad;
            triCount = 6;
            vertCount = 4;
            page = r->page;
        } else if (att->type == SK_ATTACHMENT_MESH) {
            auto* m = static_cast<SkMeshAttachment*>(att);
            float* out = Scratch((size_t)m->worldVerticesLength);
            m->ComputeWorldVertices(*slot, 0, m->worldVerticesLength, out, 0, 2);
            verts = out;
            uvs = m->uvs.data();
            tris = m->triangles.data();
            triCount = (int)m->triangles.size();
            vertCount = m->worldVerticesLength / 2;
            page = m->page;
        } else if (att->type == SK_ATTACHMENT_CLIPPING) {
            if (!clipper) clipper = std::make_unique<SkSkeletonClipping>();
            clipper->ClipStart(*slot, static_cast<SkClippingAttachment*>(att));
            continue;
        } else {
            if (clipper) clipper->ClipEnd(*slot);
            continue;
        }
        if (clipper && clipper->IsClipping()) {
            clipper->ClipTriangles(verts, tris, triCount, uvs);
            verts = clipper->clippedVertices.data();
            uvs = clipper->clippedUVs.data();
            tris = clipper->clippedTriangles.data();
            triCount = (int)clipper->clippedTriangles.size();
            vertCount = (int)clipper->clippedVertices.size() / 2;
        }
        TexturePage* tp = (page && page->textureId >= 0) ? SpriteTexture_Page(page->textureId) : nullptr;
        if (tris == kQuad && tp && tp->gpuTexture) {
            // An unclipped region is one quad (its triangles 0 1 2 and 2 3 0).
            Vertex24 corners[4];
            for (int k = 0; k < 4; ++k)
                corners[k] = Vertex24{uvs[k * 2], uvs[k * 2 + 1], word, verts[k * 2], verts[k * 2 + 1], depth};
            VertexBatch_AddQuad(tp->gpuTexture, 24, corners);
        } else if (vertCount > 0 && triCount > 0 && tp && tp->gpuTexture) {
            auto* v = (Vertex24*)VertexBatch_Alloc(PRIM_TRIANGLELIST, tp->gpuTexture, 24, (uint32_t)triCount);
            for (int i = 0; i < triCount; ++i) {
                const int k = tris[i];
                v[i] = Vertex24{uvs[k * 2], uvs[k * 2 + 1], word, verts[k * 2], verts[k * 2 + 1], depth};
            }
        }
        if (clipper) clipper->ClipEnd(*slot);
    }
    if (clipper) clipper->ClipEnd2();
    if (blend) {
        g_RenderStateManager.SetRenderState(RS_SRCBLEND, kept[0]);
        g_RenderStateManager.SetRenderState(RS_DESTBLEND, kept[1]);
        g_RenderStateManager.SetRenderState(RS_SRCBLENDALPHA, kept[2]);
        g_RenderStateManager.SetRenderState(RS_DESTBLENDALPHA, kept[3]);
    }
}

void CSkeletonSprite::DrawBounds(const SkSkeletonBounds& b) {
    Skeleton_DrawLine(b.minX, b.minY, b.minX, b.maxY);
    Skeleton_DrawLine(b.minX, b.maxY, b.maxX, b.maxY);
    Skeleton_DrawLine(b.maxX, b.maxY, b.maxX, b.minY);
    Skeleton_DrawLine(b.maxX, b.minY, b.minX, b.minY);
    for (const SkPolygon& p : b.polygons) {
        const size_t n = p.vertices.size() / 2;
        for (size_t k = 0; k < n; ++k) {
            const size_t m = (k + 1) % n;
            Skeleton_DrawLine(p.vertices[k * 2], p.vertices[k * 2 + 1], p.vertices[m * 2], p.vertices[m * 2 + 1]);
        }
    }
}

void CSkeletonSprite::Draw(const CSprite* sprite, float frame, float x, float y, float xscale, float yscale,
                           float angle, uint32_t colour, float alpha) {
    SkBone_SetYDown(true);
    CInstance* inst = g_DrawState.currentDrawInstance;
    if (inst) {
        if (CSkeletonInstance* s = Instance_GetSkeleton(inst)) {
            if (!s->skeleton) return;
            s->Pose(frame, x, y, xscale, yscale, angle, inst, nullptr);
            DrawSkeleton(*s->skeleton, colour, alpha);
            if (s->draw_collision && s->bounds) DrawBounds(*s->bounds);
            return;
        }
    }
    DrawAnimation(sprite, nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
}

void CSkeletonSprite::DrawAnimation(const CSprite* sprite, const char* animation, const char* skin, float frame,
                                    float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                                    float alpha, CInstance* inst) {
    SkBone_SetYDown(true);
    (void)sprite;
    std::unique_ptr<CSkeletonInstance> temp;
    CSkeletonInstance* s = inst ? Instance_GetSkeleton(inst) : nullptr;
    if (!s) {
        temp = Temporary(this);
        s = temp.get();
    }
    const SkAnimation* before = s->current_animation;
    if (!animation || s->GetTrackAnimationName(0) != animation) s->SetAnimation(animation, true, nullptr);
    if (!skin || s->GetSkinName() != skin) s->SetSkin(skin);
    if (s->current_animation != before) s->dirty = true;
    s->Pose(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    if (s->skeleton) DrawSkeleton(*s->skeleton, colour, alpha);
}

void CSkeletonSprite::DrawTime(const char* animation, const char* skin, float seconds, float x, float y,
                               float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    SkBone_SetYDown(true);
    auto s = Temporary(this);
    s->SetAnimation(animation, true, nullptr);
    s->ReleaseSkinObject();
    if (!skin || s->GetSkinName() != skin) s->SetSkin(skin);
    // Without an animation there is nothing to time: the setup pose is drawn.
    const SkTrackEntry* e = s->state ? s->state->GetCurrent(0) : nullptr;
    const float n = (e && e->animation) ? Skeleton_FrameRate(false) * e->animation->duration : 0;
    const float d = s->current_animation ? s->current_animation->duration : 0;
    const float frame = d > 0 ? std::floor(seconds / d * n + 0.5f) : 0;
    s->PoseWithCount(frame, n, x, y, xscale, yscale, angle);
    if (s->skeleton) DrawSkeleton(*s->skeleton, colour, alpha);
}

void CSkeletonSprite::DrawInstance(const CSkeletonInstance& source, const char* animation, const char* skin,
                                   float frame, float x, float y, float xscale, float yscale, float angle,
                                   uint32_t colour, float alpha) {
    SkBone_SetYDown(true);
    auto copy = std::make_unique<CSkeletonInstance>(nullptr);
    copy->CopyFrom(source);
    if (!copy->skeleton) return;
    copy->SetAnimation(animation, true, nullptr);
    copy->ReleaseSkinObject();
    std::string want = skin ? skin : (skeleton_data && skeleton_data->defaultSkin ? skeleton_data->defaultSkin->name : "");
    if ((skin || (skeleton_data && skeleton_data->defaultSkin)) && copy->GetSkinName() != want) {
        copy->skeleton->SetSkinByName(want);
        copy->skeleton->SetSlotsToSetupPose();
    }
    copy->Pose(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    for (size_t i = 0; i < source.skeleton->slots.size() && i < copy->skeleton->slots.size(); ++i) {
        const SkSlot& from = source.skeleton->slots[i];
        SkSlot& to = copy->skeleton->slots[i];
        if (!copy->skeleton->skin) {
            Skeleton_Console("Skeleton instance has no skin set so cannot set attachment \"%s\" on slot \"%s\"\n",
                             from.attachment ? NameOr(from.attachment->name) : "", NameOr(from.data->name));
            continue;
        }
        if (!from.attachment) to.SetAttachment(nullptr);
        else if (SkAttachment* a = copy->FindCustom(from.attachment->name)) to.SetAttachment(a);
    }
    DrawSkeleton(*copy->skeleton, colour, alpha);
}

void CSkeletonSprite::DrawCollision(const CSprite* sprite, const char* animation, float frame, float x, float y,
                                    float xscale, float yscale, float angle) {
    SkBone_SetYDown(true);
    auto s = Temporary(this);
    s->SetAnimation(animation, true, nullptr);
    s->PoseWithCount(frame, s->GetTrackFrameCount(sprite, 0), x, y, xscale, yscale, angle);
    if (s->bounds) DrawBounds(*s->bounds);
}

void CSkeletonSprite::FindSlotsAtPoint(CInstance* inst, const CSprite* sprite, const char* animation,
                                       const char* skin, float frame, float x, float y, float xscale, float yscale,
                                       float angle, float px, float py, int32_t list) {
    SkBone_SetYDown(true);
    CDS_List* l = DsList_Lookup(list);
    if (!l) return;
    l->Clear();
    std::unique_ptr<CSkeletonInstance> temp;
    CSkeletonInstance* s = inst ? Instance_GetSkeleton(inst) : nullptr;
    if (s) {
        if (animation) s->SetAnimation(animation, true, nullptr);
        if (skin) s->SetSkin(skin);
    } else {
        temp = Temporary(this);
        s = temp.get();
        s->SetAnimation(animation, true, nullptr);
        s->SetSkin(skin);
    }
    if (!s->skeleton) return;
    s->Pose(frame, x, y, xscale, yscale, angle, inst, sprite);
    auto cross = [](const float* a, const float* b, float qx, float qy) {
        return (b[1] - a[1]) * (qx - a[0]) - (b[0] - a[0]) * (qy - a[1]);
    };
    std::vector<std::string> found;
    for (const SkSlot* slot : s->skeleton->drawOrder) {
        const SkAttachment* att = slot->attachment;
        if (!att) continue;
        bool inside = false;
        if (att->type == SK_ATTACHMENT_REGION) {
            float c[8];
            static_cast<const SkRegionAttachment*>(att)->ComputeWorldVertices(*slot->bone, c, 0, 2);
            inside = cross(c + 0, c + 2, px, py) < 0 && cross(c + 4, c + 6, px, py) < 0 &&
                     cross(c + 2, c + 4, px, py) < 0 && cross(c + 6, c + 0, px, py) < 0;
        } else if (att->type == SK_ATTACHMENT_BOUNDING_BOX) {
            const auto* box = static_cast<const SkVertexAttachment*>(att);
            std::vector<float> v((size_t)box->worldVerticesLength);
            box->ComputeWorldVertices(*slot, 0, box->worldVerticesLength, v.data(), 0, 2);
            const size_t n = v.size() / 2;
            inside = n >= 2;
            for (size_t k = 0; k < n && inside; ++k) {
                const float* a = &v[k * 2];
                const float* b = &v[((k + 1) % n) * 2];
                if (!((px - a[0]) * (b[1] - a[1]) - (py - a[1]) * (b[0] - a[0]) > 0)) inside = false;
            }
        } else if (att->type == SK_ATTACHMENT_MESH) {
            const auto* m = static_cast<const SkMeshAttachment*>(att);
            std::vector<float> v((size_t)m->worldVerticesLength);
            m->ComputeWorldVertices(*slot, 0, m->worldVerticesLength, v.data(), 0, 2);
            for (size_t t = 0; t + 2 < m->triangles.size() && !inside; t += 3) {
                const float* a = &v[(size_t)m->triangles[t] * 2];
                const float* b = &v[(size_t)m->triangles[t + 1] * 2];
                const float* c = &v[(size_t)m->triangles[t + 2] * 2];
                inside = cross(a, b, px, py) < 0 && cross(b, c, px, py) < 0 && cross(c, a, px, py) < 0;
            }
        }
        if (inside) found.push_back(slot->data->name);
    }
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        RValue v = RValue_Undefined();
        RValue_SetStringCopy(&v, it->c_str());
        l->Add(&v);
        RValue_Free(&v);
    }
}
