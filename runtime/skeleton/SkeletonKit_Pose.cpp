// Posed skeletons: bone world transforms with their inheritance modes,
// slots, skins, and the world vertices of attachments.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "runtime/skeleton/SkeletonKit.h"

namespace {

constexpr float kDegRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadDeg = 180.0f / 3.14159265358979323846f;
bool g_YDown = false;

float CosDeg(float d) { return std::cos(d * kDegRad); }
float SinDeg(float d) { return std::sin(d * kDegRad); }

}  // namespace

void SkColor_Clamp(SkColor* c) {
    c->r = std::clamp(c->r, 0.0f, 1.0f);
    c->g = std::clamp(c->g, 0.0f, 1.0f);
    c->b = std::clamp(c->b, 0.0f, 1.0f);
    c->a = std::clamp(c->a, 0.0f, 1.0f);
}

void SkBone_SetYDown(bool yDown) { g_YDown = yDown; }
bool SkBone_IsYDown() { return g_YDown; }

// ---- Data lookups ----

SkBoneData* SkSkeletonData::FindBone(const std::string& n) const {
    for (const auto& b : bones)
        if (b->name == n) return b.get();
    return nullptr;
}
SkSlotData* SkSkeletonData::FindSlot(const std::string& n) const {
    for (const auto& s : slots)
        if (s->name == n) return s.get();
    return nullptr;
}
SkSkin* SkSkeletonData::FindSkin(const std::string& n) const {
    for (const auto& s : skins)
        if (s->name == n) return s.get();
    return nullptr;
}
SkAnimation* SkSkeletonData::FindAnimation(const std::string& n) const {
    for (const auto& a : animations)
        if (a->name == n) return a.get();
    return nullptr;
}
SkEventData* SkSkeletonData::FindEvent(const std::string& n) const {
    for (const auto& e : events)
        if (e->name == n) return e.get();
    return nullptr;
}

// ---- Skins ----

void SkSkin::Set(int32_t slot, const std::string& n, SkAttachmentRef attachment) {
    auto key = std::make_pair(slot, n);
    auto it = index.find(key);
    if (it != index.end()) {
        entries[it->second].attachment = std::move(attachment);
        return;
    }
    index[key] = entries.size();
    entries.push_back(Entry{slot, n, std::move(attachment)});
}

SkAttachment* SkSkin::Get(int32_t slot, const std::string& n) const {
    auto it = index.find(std::make_pair(slot, n));
    return it == index.end() ? nullptr : entries[it->second].attachment.get();
}

void SkSkin::AddSkin(const SkSkin& other) {
    for (const Entry& e : other.entries) Set(e.slot, e.name, e.attachment);
}

// ---- Attachments ----

void SkRegionAttachment::SetRegion(const SkAtlasRegion& r) {
    page = r.page;
    regionOffsetX = (float)r.offsetX;
    regionOffsetY = (float)r.offsetY;
    regionWidth = (float)r.width;
    regionHeight = (float)r.height;
    regionOriginalWidth = (float)(r.originalWidth ? r.originalWidth : r.width);
    regionOriginalHeight = (float)(r.originalHeight ? r.originalHeight : r.height);
    // Order BR, BL, UL, UR; v grows downwards on the page.
    if (r.degrees == 90) {
        const float q[8] = {r.u, r.v2, r.u, r.v, r.u2, r.v, r.u2, r.v2};
        std::copy(q, q + 8, uvs);
    } else {
        const float q[8] = {r.u2, r.v2, r.u, r.v2, r.u, r.v, r.u2, r.v};
        std::copy(q, q + 8, uvs);
    }
}

void SkRegionAttachment::UpdateOffset() {
    const float ow = regionOriginalWidth > 0 ? regionOriginalWidth : 1;
    const float oh = regionOriginalHeight > 0 ? regionOriginalHeight : 1;
    const float rsx = width / ow * scaleX, rsy = height / oh * scaleY;
    const float lx = -width / 2 * scaleX + regionOffsetX * rsx;
    const float ly = -height / 2 * scaleY + regionOffsetY * rsy;
    const float lx2 = lx + regionWidth * rsx, ly2 = ly + regionHeight * rsy;
    const float c = CosDeg(rotation), s = SinDeg(rotation);
    const float px[4] = {lx2, lx, lx, lx2}, py[4] = {ly, ly, ly2, ly2};
    for (int i = 0; i < 4; ++i) {
        offset[i * 2] = px[i] * c - py[i] * s + x;
        offset[i * 2 + 1] = px[i] * s + py[i] * c + y;
    }
}

void SkRegionAttachment::ComputeWorldVertices(const SkBone& bone, float* out, int off, int stride) const {
    for (int i = 0; i < 4; ++i) {
        const float ox = offset[i * 2], oy = offset[i * 2 + 1];
        out[off] = ox * bone.a + oy * bone.b + bone.worldX;
        out[off + 1] = ox * bone.c + oy * bone.d + bone.worldY;
        off += stride;
    }
}

void SkMeshAttachment::UpdateUVs(const SkAtlasRegion& r) {
    page = r.page;
    uvs.resize(regionUVs.size());
    const float w = r.u2 - r.u, h = r.v2 - r.v;
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        if (r.degrees == 90) {
            uvs[i] = r.u + regionUVs[i + 1] * w;
            uvs[i + 1] = r.v + (1 - regionUVs[i]) * h;
        } else {
            uvs[i] = r.u + regionUVs[i] * w;
            uvs[i + 1] = r.v + regionUVs[i + 1] * h;
        }
    }
}

void SkVertexAttachment::ComputeWorldVertices(const SkSlot& slot, int start, int count, float* out, int off,
                                              int stride) const {
    count = off + (count >> 1) * stride;
    const bool deformed = !slot.deform.empty() && slot.attachment == this &&
                          slot.deform.size() == (bones.empty() ? vertices.size() : vertices.size() / 3 * 2);
    const float* deform = deformed ? slot.deform.data() : nullptr;
    if (bones.empty()) {
        const SkBone& bone = *slot.bone;
        const float* v = deform ? deform : vertices.data();
        for (int i = start, w = off; w < count; i += 2, w += stride) {
            const float vx = v[i], vy = v[i + 1];
            out[w] = vx * bone.a + vy * bone.b + bone.worldX;
            out[w + 1] = vx * bone.c + vy * bone.d + bone.worldY;
        }
        return;
    }
    const std::vector<SkBone>& skeletonBones = slot.bone->skeleton->bones;
    int v = 0, skip = 0;
    for (int i = 0; i < start; i += 2) {
        const int n = bones[(size_t)v];
        v += n + 1;
        skip += n;
    }
    int b = skip * 3, f = skip << 1;
    for (int w = off; w < count; w += stride) {
        float wx = 0, wy = 0;
        int n = bones[(size_t)v++];
        n += v;
        for (; v < n; ++v, b += 3, f += 2) {
            const SkBone& bone = skeletonBones[(size_t)bones[(size_t)v]];
            float vx = vertices[(size_t)b], vy = vertices[(size_t)b + 1];
            const float weight = vertices[(size_t)b + 2];
            if (deform) vx += deform[f], vy += deform[f + 1];
            wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
            wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
        }
        out[w] = wx;
        out[w + 1] = wy;
    }
}

// ---- Bones ----

void SkBone::SetToSetupPose() {
    x = data->x, y = data->y, rotation = data->rotation;
    scaleX = data->scaleX, scaleY = data->scaleY, shearX = data->shearX, shearY = data->shearY;
}

void SkBone::UpdateWorldTransform() { UpdateWorldTransformWith(x, y, rotation, scaleX, scaleY, shearX, shearY); }

void SkBone::UpdateWorldTransformWith(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                                      float shearY) {
    ax = x, ay = y, arotation = rotation, ascaleX = scaleX, ascaleY = scaleY, ashearX = shearX, ashearY = shearY;
    const float sx = skeleton->scaleX, sy = skeleton->scaleY * (g_YDown ? -1.0f : 1.0f);
    if (!parent) {
        const float ry = rotation + 90 + shearY;
        a = CosDeg(rotation + shearX) * scaleX * sx;
        b = CosDeg(ry) * scaleY * sx;
        c = SinDeg(rotation + shearX) * scaleX * sy;
        d = SinDeg(ry) * scaleY * sy;
        worldX = x * sx + skeleton->x;
        worldY = y * sy + skeleton->y;
        return;
    }
    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    worldX = pa * x + pb * y + parent->worldX;
    worldY = pc * x + pd * y + parent->worldY;
    switch (data->inherit) {
    case SK_INHERIT_NORMAL: {
        const float ry = rotation + 90 + shearY;
        const float la = CosDeg(rotation + shearX) * scaleX, lb = CosDeg(ry) * scaleY;
        const float lc = SinDeg(rotation + shearX) * scaleX, ld = SinDeg(ry) * scaleY;
        a = pa * la + pb * lc;
        b = pa * lb + pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        return;
    }
    case SK_INHERIT_ONLY_TRANSLATION: {
        const float ry = rotation + 90 + shearY;
        a = CosDeg(rotation + shearX) * scaleX;
        b = CosDeg(ry) * scaleY;
        c = SinDeg(rotation + shearX) * scaleX;
        d = SinDeg(ry) * scaleY;
        break;
    }
    case SK_INHERIT_NO_ROTATION_OR_REFLECTION: {
        float s = pa * pa + pc * pc, prx;
        if (s > 0.0001f) {
            s = std::fabs(pa * pd - pb * pc) / s;
            pa /= sx;
            pc /= sy;
            pb = pc * s;
            pd = pa * s;
            prx = std::atan2(pc, pa) * kRadDeg;
        } else {
            pa = 0;
            pc = 0;
            prx = 90 - std::atan2(pd, pb) * kRadDeg;
        }
        const float rx = rotation + shearX - prx, ry = rotation + shearY - prx + 90;
        const float la = CosDeg(rx) * scaleX, lb = CosDeg(ry) * scaleY;
        const float lc = SinDeg(rx) * scaleX, ld = SinDeg(ry) * scaleY;
        a = pa * la - pb * lc;
        b = pa * lb - pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        break;
    }
    case SK_INHERIT_NO_SCALE:
    case SK_INHERIT_NO_SCALE_OR_REFLECTION: {
        const float cosine = CosDeg(rotation), sine = SinDeg(rotation);
        float za = (pa * cosine + pb * sine) / sx, zc = (pc * cosine + pd * sine) / sy;
        float s = std::sqrt(za * za + zc * zc);
        if (s > 0.00001f) s = 1 / s;
        za *= s;
        zc *= s;
        s = std::sqrt(za * za + zc * zc);
        if (data->inherit == SK_INHERIT_NO_SCALE && ((pa * pd - pb * pc < 0) != ((sx < 0) != (sy < 0)))) s = -s;
        const float r = 3.14159265358979323846f / 2 + std::atan2(zc, za);
        const float zb = std::cos(r) * s, zd = std::sin(r) * s;
        const float la = CosDeg(shearX) * scaleX, lb = CosDeg(90 + shearY) * scaleY;
        const float lc = SinDeg(shearX) * scaleX, ld = SinDeg(90 + shearY) * scaleY;
        a = za * la + zb * lc;
        b = za * lb + zb * ld;
        c = zc * la + zd * lc;
        d = zc * lb + zd * ld;
        break;
    }
    }
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
}

float SkBone::WorldRotationX() const { return std::atan2(c, a) * kRadDeg; }
float SkBone::WorldRotationY() const { return std::atan2(d, b) * kRadDeg; }
float SkBone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float SkBone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

void SkBone::WorldToLocal(float wx, float wy, float* lx, float* ly) const {
    const float det = a * d - b * c;
    if (det == 0) {
        *lx = *ly = 0;
        return;
    }
    const float inv = 1 / det, dx = wx - worldX, dy = wy - worldY;
    *lx = dx * d * inv - dy * b * inv;
    *ly = dy * a * inv - dx * c * inv;
}

void SkBone::LocalToWorld(float lx, float ly, float* wx, float* wy) const {
    *wx = lx * a + ly * b + worldX;
    *wy = lx * c + ly * d + worldY;
}

void SkBone::UpdateAppliedTransform() {
    // The parent's world transform (the skeleton's own for the root) undone
    // from this one leaves the local matrix, read back as turn, scales and
    // shear (no x shear).
    float pa, pb, pc, pd, px, py;
    if (parent) {
        pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d, px = parent->worldX, py = parent->worldY;
    } else {
        pa = skeleton->scaleX, pb = 0, pc = 0, pd = skeleton->scaleY * (g_YDown ? -1.0f : 1.0f);
        px = skeleton->x, py = skeleton->y;
    }
    const float det = pa * pd - pb * pc;
    if (det == 0) return;
    const float ia = pd / det, ib = -pb / det, ic = -pc / det, id = pa / det;
    const float dx = worldX - px, dy = worldY - py;
    ax = dx * ia + dy * ib;
    ay = dx * ic + dy * id;
    const float ra = ia * a + ib * c, rb = ia * b + ib * d, rc = ic * a + id * c, rd = ic * b + id * d;
    ashearX = 0;
    ascaleX = std::sqrt(ra * ra + rc * rc);
    if (ascaleX > 0.0001f) {
        const float ldet = ra * rd - rb * rc;
        ascaleY = ldet / ascaleX;
        ashearY = std::atan2(ra * rb + rc * rd, ldet) * kRadDeg;
        arotation = std::atan2(rc, ra) * kRadDeg;
    } else {
        ascaleX = 0;
        ascaleY = std::sqrt(rb * rb + rd * rd);
        ashearY = 0;
        arotation = 90 - std::atan2(rd, rb) * kRadDeg;
    }
}

// ---- Slots ----

void SkSlot::SetAttachment(SkAttachment* att) {
    if (att == attachment) return;
    attachment = att;
    deform.clear();
}

void SkSlot::SetToSetupPose() {
    color = data->color;
    hasDark = data->hasDark;
    dark = data->dark;
    if (!data->hasAttachment) {
        SetAttachment(nullptr);
    } else {
        attachment = nullptr;
        SetAttachment(bone->skeleton->GetAttachment(data->index, data->attachmentName));
    }
}

// ---- Skeletons ----

SkSkeleton::SkSkeleton(const SkSkeletonData* d) : data(d) {
    bones.resize(d->bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        SkBone& b = bones[i];
        b.data = d->bones[i].get();
        b.skeleton = this;
        b.parent = b.data->parent ? &bones[(size_t)b.data->parent->index] : nullptr;
        b.SetToSetupPose();
    }
    slots.resize(d->slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].data = d->slots[i].get();
        slots[i].bone = &bones[(size_t)slots[i].data->bone->index];
        drawOrder.push_back(&slots[i]);
    }
    auto boneList = [&](const std::vector<SkBoneData*>& from) {
        std::vector<SkBone*> out;
        for (const SkBoneData* b : from) out.push_back(&bones[(size_t)b->index]);
        return out;
    };
    struct Ordered {
        int32_t order, kind;
        size_t index;
    };
    std::vector<Ordered> order;
    auto add = [&](auto& list, const auto& from, int32_t kind, auto targetOf) {
        for (const auto& c : from) {
            typename std::decay_t<decltype(list)>::value_type k;
            k.data = c.get();
            k.bones = boneList(c->bones);
            k.target = targetOf(*c);
            order.push_back({c->order, kind, list.size()});
            list.push_back(k);
        }
    };
    auto bone = [&](const auto& c) { return &bones[(size_t)c.target->index]; };
    add(ikConstraints, d->ikConstraints, 0, bone);
    add(transformConstraints, d->transformConstraints, 1, bone);
    add(pathConstraints, d->pathConstraints, 2, [&](const SkPathConstraintData& c) { return &slots[(size_t)c.target->index]; });
    std::stable_sort(order.begin(), order.end(), [](const Ordered& x, const Ordered& y) { return x.order < y.order; });
    for (const Ordered& o : order) constraintOrder_.push_back(Step{o.kind, o.index});
    changed_.assign(bones.size(), 0);
    stale_.assign(bones.size(), 0);
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
    UpdateWorldTransform();
}

void SkSkeleton::UpdateWorldTransform() {
    for (SkBone& b : bones) b.UpdateWorldTransform();
    std::fill(stale_.begin(), stale_.end(), 0);
    for (const Step& step : constraintOrder_) {
        std::fill(changed_.begin(), changed_.end(), 0);
        ApplyConstraint(step);
        UpdateBelowChanged();
    }
}

void SkSkeleton::UpdateBelowChanged() {
    // Parents come before their children, so one pass carries a change down.
    for (SkBone& b : bones) {
        const size_t i = (size_t)b.data->index;
        if (changed_[i] || !b.parent || !changed_[(size_t)b.parent->data->index]) continue;
        b.UpdateWorldTransformWith(b.ax, b.ay, b.arotation, b.ascaleX, b.ascaleY, b.ashearX, b.ashearY);
        changed_[i] = 2;  // moved with its parent, not by the constraint
        stale_[i] = 0;
    }
}

void SkSkeleton::SetBonesToSetupPose() {
    for (SkBone& b : bones) b.SetToSetupPose();
    for (SkIkConstraint& k : ikConstraints) {
        k.mix = k.data->mix, k.softness = k.data->softness, k.bendDirection = k.data->bendDirection;
        k.compress = k.data->compress, k.stretch = k.data->stretch;
    }
    for (SkTransformConstraint& k : transformConstraints) {
        const SkTransformConstraintData& c = *k.data;
        k.mixRotate = c.mixRotate, k.mixX = c.mixX, k.mixY = c.mixY;
        k.mixScaleX = c.mixScaleX, k.mixScaleY = c.mixScaleY, k.mixShearY = c.mixShearY;
    }
    for (SkPathConstraint& k : pathConstraints) {
        const SkPathConstraintData& c = *k.data;
        k.position = c.position, k.spacing = c.spacing, k.mixRotate = c.mixRotate, k.mixX = c.mixX, k.mixY = c.mixY;
    }
}

void SkSkeleton::SetSlotsToSetupPose() {
    drawOrder.clear();
    for (SkSlot& s : slots) drawOrder.push_back(&s);
    for (SkSlot& s : slots) s.SetToSetupPose();
}

SkBone* SkSkeleton::FindBone(const std::string& n) {
    for (SkBone& b : bones)
        if (b.data->name == n) return &b;
    return nullptr;
}

SkSlot* SkSkeleton::FindSlot(const std::string& n) {
    for (SkSlot& s : slots)
        if (s.data->name == n) return &s;
    return nullptr;
}

void SkSkeleton::SetSkin(SkSkin* newSkin) {
    if (newSkin == skin) return;
    if (newSkin) {
        if (skin) {
            for (SkSlot& s : slots) {
                if (!s.attachment) continue;
                for (const SkSkin::Entry& e : skin->entries)
                    if (e.slot == s.data->index && e.attachment.get() == s.attachment) {
                        if (SkAttachment* a = newSkin->Get(e.slot, e.name)) s.SetAttachment(a);
                        break;
                    }
            }
        } else {
            for (SkSlot& s : slots)
                if (s.data->hasAttachment)
                    if (SkAttachment* a = newSkin->Get(s.data->index, s.data->attachmentName)) s.SetAttachment(a);
        }
    }
    skin = newSkin;
}

bool SkSkeleton::SetSkinByName(const std::string& n) {
    SkSkin* s = data->FindSkin(n);
    if (!s) return false;
    SetSkin(s);
    return true;
}

SkAttachment* SkSkeleton::GetAttachment(int32_t slotIndex, const std::string& n) const {
    if (skin)
        if (SkAttachment* a = skin->Get(slotIndex, n)) return a;
    return data->defaultSkin ? data->defaultSkin->Get(slotIndex, n) : nullptr;
}
