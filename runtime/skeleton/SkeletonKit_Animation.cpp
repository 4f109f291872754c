// Animations: timeline values between keys, applying them to a skeleton,
// event keys, and the animation state with its tracks and mixes.
#include <algorithm>
#include <cmath>

#include "runtime/skeleton/SkeletonKit.h"

namespace {

// The key at or before time (-1 before the first).
int KeyAt(const std::vector<float>& times, float time) {
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return (int)(it - times.begin()) - 1;
}

float BezierAt(float t0, float v0, float t1, float v1, const float* cp, float time) {
    auto bx = [&](float s) {
        const float u = 1 - s;
        return u * u * u * t0 + 3 * u * u * s * cp[0] + 3 * u * s * s * cp[2] + s * s * s * t1;
    };
    float lo = 0, hi = 1;
    for (int i = 0; i < 24; ++i) {
        const float mid = (lo + hi) / 2;
        if (bx(mid) < time) lo = mid;
        else hi = mid;
    }
    const float s = (lo + hi) / 2, u = 1 - s;
    return u * u * u * v0 + 3 * u * u * s * cp[1] + 3 * u * s * s * cp[3] + s * s * s * v1;
}

float Blend(float current, float target, float alpha) { return alpha >= 1 ? target : current + (target - current) * alpha; }

float BlendAngle(float current, float target, float alpha) {
    if (alpha >= 1) return target;
    float r = target - current;
    r -= std::ceil(r / 360 - 0.5f) * 360;
    return current + r * alpha;
}

float Wrap(float time, float duration, bool loop) {
    if (!loop || duration <= 0) return time;
    float t = std::fmod(time, duration);
    if (t < 0) t += duration;
    return t;
}

void ApplyDrawOrder(SkSkeleton& sk, const std::vector<int32_t>& order) {
    sk.drawOrder.clear();
    if (order.empty() || order.size() != sk.slots.size()) {
        for (SkSlot& s : sk.slots) sk.drawOrder.push_back(&s);
        return;
    }
    for (int32_t i : order) sk.drawOrder.push_back(&sk.slots[(size_t)i]);
}

void ApplyTimeline(const SkTimeline& t, SkSkeleton& sk, float time, float alpha) {
    const int key = KeyAt(t.times, time);
    switch (t.type) {
    case SK_TIMELINE_ROTATE:
    case SK_TIMELINE_TRANSLATE:
    case SK_TIMELINE_SCALE:
    case SK_TIMELINE_SHEAR: {
        SkBone& b = sk.bones[(size_t)t.target];
        const SkBoneData& s = *b.data;
        float v[2] = {0, 0};
        const bool keyed = t.ValuesAt(time, v);
        if (t.type == SK_TIMELINE_ROTATE) {
            b.rotation = BlendAngle(b.rotation, s.rotation + (keyed ? v[0] : 0), alpha);
        } else if (t.type == SK_TIMELINE_TRANSLATE) {
            b.x = Blend(b.x, s.x + (keyed ? v[0] : 0), alpha);
            b.y = Blend(b.y, s.y + (keyed ? v[1] : 0), alpha);
        } else if (t.type == SK_TIMELINE_SCALE) {
            b.scaleX = Blend(b.scaleX, s.scaleX * (keyed ? v[0] : 1), alpha);
            b.scaleY = Blend(b.scaleY, s.scaleY * (keyed ? v[1] : 1), alpha);
        } else {
            b.shearX = Blend(b.shearX, s.shearX + (keyed ? v[0] : 0), alpha);
            b.shearY = Blend(b.shearY, s.shearY + (keyed ? v[1] : 0), alpha);
        }
        return;
    }
    case SK_TIMELINE_ATTACHMENT: {
        SkSlot& slot = sk.slots[(size_t)t.target];
        if (key < 0) {
            if (alpha >= 1) slot.SetAttachment(slot.data->hasAttachment ? sk.GetAttachment(slot.data->index, slot.data->attachmentName) : nullptr);
            return;
        }
        slot.SetAttachment(t.attachmentSet[(size_t)key] ? sk.GetAttachment(t.target, t.attachmentNames[(size_t)key]) : nullptr);
        return;
    }
    case SK_TIMELINE_COLOR:
    case SK_TIMELINE_TWO_COLOR: {
        SkSlot& slot = sk.slots[(size_t)t.target];
        const SkSlotData& s = *slot.data;
        float v[7] = {s.color.r, s.color.g, s.color.b, s.color.a, s.dark.r, s.dark.g, s.dark.b};
        float keyedValues[7];
        if (t.ValuesAt(time, keyedValues))
            for (int i = 0; i < t.valuesPerKey; ++i)
                if (t.channelMask & (1u << i)) v[i] = keyedValues[i];
        float* ch[7] = {&slot.color.r, &slot.color.g, &slot.color.b, &slot.color.a,
                        &slot.dark.r, &slot.dark.g, &slot.dark.b};
        const int n = t.type == SK_TIMELINE_TWO_COLOR ? 7 : 4;
        for (int i = 0; i < n; ++i)
            if (t.channelMask & (1u << i)) *ch[i] = Blend(*ch[i], v[i], alpha);
        return;
    }
    case SK_TIMELINE_DEFORM: {
        SkSlot& slot = sk.slots[(size_t)t.target];
        auto* va = dynamic_cast<SkVertexAttachment*>(slot.attachment);
        if (!va || va->deformAttachment != t.deformAttachment) return;
        if (key < 0) {
            if (alpha >= 1) slot.deform.clear();
            return;
        }
        const std::vector<float>& a = t.deforms[(size_t)key];
        std::vector<float> target = a;
        if ((size_t)key + 1 < t.times.size() && t.curves[(size_t)key].kind != SkCurve::STEPPED) {
            const std::vector<float>& b = t.deforms[(size_t)key + 1];
            const float t0 = t.times[(size_t)key], t1 = t.times[(size_t)key + 1];
            float p = t1 > t0 ? (time - t0) / (t1 - t0) : 0;
            if (t.curves[(size_t)key].kind == SkCurve::BEZIER) p = BezierAt(t0, 0, t1, 1, t.curves[(size_t)key].bezier.data(), time);
            for (size_t i = 0; i < target.size(); ++i) target[i] = a[i] + (b[i] - a[i]) * p;
        }
        if (slot.deform.size() != target.size() || alpha >= 1) {
            if (slot.deform.size() != target.size()) {
                // Blend from the setup vertices (or no offset when weighted).
                slot.deform.assign(target.size(), 0.0f);
                if (va->bones.empty()) slot.deform = va->vertices;
            }
        }
        for (size_t i = 0; i < target.size(); ++i) slot.deform[i] = Blend(slot.deform[i], target[i], alpha);
        return;
    }
    case SK_TIMELINE_DRAW_ORDER:
        if (alpha < 0.5f) return;
        ApplyDrawOrder(sk, key < 0 ? std::vector<int32_t>() : t.drawOrders[(size_t)key]);
        return;
    case SK_TIMELINE_EVENT:
        return;
    case SK_TIMELINE_IK: {
        SkIkConstraint& k = sk.ikConstraints[(size_t)t.target];
        const SkIkConstraintData& d = *k.data;
        float v[2] = {d.mix, d.softness};
        t.ValuesAt(time, v);
        k.mix = Blend(k.mix, v[0], alpha);
        k.softness = Blend(k.softness, v[1], alpha);
        // The switches go over at once, when the key (or the setup pose) weighs most.
        if (alpha >= 0.5f) {
            const int32_t* sw = key < 0 ? nullptr : &t.ikSwitches[(size_t)key * 3];
            k.bendDirection = sw ? sw[0] : d.bendDirection;
            k.compress = sw ? sw[1] != 0 : d.compress;
            k.stretch = sw ? sw[2] != 0 : d.stretch;
        }
        return;
    }
    case SK_TIMELINE_TRANSFORM: {
        SkTransformConstraint& k = sk.transformConstraints[(size_t)t.target];
        const SkTransformConstraintData& d = *k.data;
        float v[6] = {d.mixRotate, d.mixX, d.mixY, d.mixScaleX, d.mixScaleY, d.mixShearY};
        t.ValuesAt(time, v);
        float* mixes[6] = {&k.mixRotate, &k.mixX, &k.mixY, &k.mixScaleX, &k.mixScaleY, &k.mixShearY};
        for (int i = 0; i < 6; ++i) *mixes[i] = Blend(*mixes[i], v[i], alpha);
        return;
    }
    case SK_TIMELINE_PATH_POSITION:
    case SK_TIMELINE_PATH_SPACING: {
        SkPathConstraint& k = sk.pathConstraints[(size_t)t.target];
        const bool position = t.type == SK_TIMELINE_PATH_POSITION;
        float v = position ? k.data->position : k.data->spacing;
        t.ValuesAt(time, &v);
        float& value = position ? k.position : k.spacing;
        value = Blend(value, v, alpha);
        return;
    }
    case SK_TIMELINE_PATH_MIX: {
        SkPathConstraint& k = sk.pathConstraints[(size_t)t.target];
        float v[3] = {k.data->mixRotate, k.data->mixX, k.data->mixY};
        t.ValuesAt(time, v);
        k.mixRotate = Blend(k.mixRotate, v[0], alpha);
        k.mixX = Blend(k.mixX, v[1], alpha);
        k.mixY = Blend(k.mixY, v[2], alpha);
        return;
    }
    }
}

const SkAnimation g_EmptyAnimation{"<empty>", 0, {}};

}  // namespace

const SkAnimation* SkAnimation_Empty() { return &g_EmptyAnimation; }

bool SkTimeline::ValuesAt(float time, float* out) const {
    const int key = KeyAt(times, time);
    if (key < 0 || valuesPerKey <= 0) return false;
    const float* a = &values[(size_t)key * valuesPerKey];
    const bool last = (size_t)key + 1 >= times.size();
    const SkCurve& curve = curves[(size_t)key];
    if (last || curve.kind == SkCurve::STEPPED) {
        for (int i = 0; i < valuesPerKey; ++i) out[i] = a[i];
        return true;
    }
    const float* b = a + valuesPerKey;
    const float t0 = times[(size_t)key], t1 = times[(size_t)key + 1];
    const float p = t1 > t0 ? (time - t0) / (t1 - t0) : 0;
    for (int i = 0; i < valuesPerKey; ++i) {
        if (curve.kind == SkCurve::BEZIER && !std::isnan(curve.bezier[(size_t)i * 4]))
            out[i] = BezierAt(t0, a[i], t1, b[i], &curve.bezier[(size_t)i * 4], time);
        else
            out[i] = a[i] + (b[i] - a[i]) * p;
    }
    return true;
}

bool SkAnimation::Keys(SkTimelineType type, int32_t target) const {
    for (const SkTimeline& t : timelines)
        if (t.type == type && t.target == target) return true;
    return false;
}

void SkAnimation_Apply(const SkAnimation& animation, SkSkeleton& skeleton, float time, bool loop, float alpha) {
    time = Wrap(time, animation.duration, loop);
    for (const SkTimeline& t : animation.timelines) ApplyTimeline(t, skeleton, time, alpha);
}

void SkAnimation_ApplySetup(const SkAnimation& animation, const SkAnimation* except, SkSkeleton& skeleton,
                            float alpha) {
    for (const SkTimeline& t : animation.timelines) {
        if (t.type == SK_TIMELINE_EVENT || (except && except->Keys(t.type, t.target))) continue;
        // Before the first key every timeline gives the setup value.
        ApplyTimeline(t, skeleton, -1e30f, alpha);
    }
}

void SkAnimation_Events(const SkAnimation& animation, float last, float now, bool loop,
                        std::vector<const SkEvent*>* out) {
    if (now <= last) return;
    const float d = animation.duration;
    for (const SkTimeline& t : animation.timelines) {
        if (t.type != SK_TIMELINE_EVENT) continue;
        auto fire = [&](float from, bool inclusive, float to) {
            for (const SkEvent& e : t.events)
                if ((inclusive ? e.time >= from : e.time > from) && e.time <= to) out->push_back(&e);
        };
        if (!loop || d <= 0) {
            fire(last, last < 0, std::min(now, std::max(d, 0.0f)));
            continue;
        }
        const float loops = std::floor(now / d) - std::floor(std::max(last, 0.0f) / d);
        const float a = last < 0 ? 0 : Wrap(last, d, true), b = Wrap(now, d, true);
        if (loops <= 0) {
            fire(a, last < 0, b);
        } else {
            fire(a, last < 0, d);
            fire(0, true, b);
        }
    }
}

// ---- State data ----

void SkAnimationStateData::SetMix(const SkAnimation* from, const SkAnimation* to, float duration) {
    mixes[std::make_pair(from, to)] = duration;
}

bool SkAnimationStateData::SetMixByName(const std::string& from, const std::string& to, float duration) {
    const SkAnimation* a = skeletonData->FindAnimation(from);
    const SkAnimation* b = skeletonData->FindAnimation(to);
    if (!a || !b) return false;
    SetMix(a, b, duration);
    return true;
}

float SkAnimationStateData::GetMix(const SkAnimation* from, const SkAnimation* to) const {
    auto it = mixes.find(std::make_pair(from, to));
    return it == mixes.end() ? defaultMix : it->second;
}

// ---- State ----

SkTrackEntry* SkAnimationState::GetCurrent(int32_t track) const {
    return (track >= 0 && (size_t)track < tracks.size()) ? tracks[(size_t)track].get() : nullptr;
}

SkTrackEntry* SkAnimationState::SetAnimation(int32_t track, const SkAnimation* animation, bool loop) {
    if (track < 0 || !animation) return nullptr;
    if ((size_t)track >= tracks.size()) tracks.resize((size_t)track + 1);
    auto entry = std::make_unique<SkTrackEntry>();
    entry->animation = animation;
    entry->trackIndex = track;
    entry->loop = loop;
    std::unique_ptr<SkTrackEntry>& current = tracks[(size_t)track];
    if (current) {
        entry->mixDuration = data->GetMix(current->animation, animation);
        if (entry->mixDuration > 0) {
            current->mixingFrom.reset();
            entry->mixingFrom = std::move(current);
        }
    }
    current = std::move(entry);
    return current.get();
}

SkTrackEntry* SkAnimationState::SetEmptyAnimation(int32_t track, float mixDuration) {
    SkTrackEntry* e = SetAnimation(track, SkAnimation_Empty(), false);
    if (e) {
        e->mixDuration = mixDuration;
        if (mixDuration <= 0) e->mixingFrom.reset();
    }
    return e;
}

void SkAnimationState::ClearTrack(int32_t track) {
    if (track >= 0 && (size_t)track < tracks.size()) tracks[(size_t)track].reset();
}

void SkAnimationState::Update(float delta) {
    for (auto& t : tracks) {
        if (!t) continue;
        t->trackTime += delta;
        if (t->mixingFrom) {
            t->mixingFrom->trackTime += delta;
            t->mixTime = std::max(0.0f, t->mixTime + delta);
        }
    }
}

void SkAnimationState::Apply(SkSkeleton& skeleton) {
    std::vector<std::pair<SkTrackEntry*, const SkEvent*>> fired;
    for (auto& t : tracks) {
        SkTrackEntry* e = t.get();
        if (!e) continue;
        float alpha = 1;
        if (SkTrackEntry* from = e->mixingFrom.get()) {
            alpha = e->mixDuration > 0 ? std::min(1.0f, e->mixTime / e->mixDuration) : 1.0f;
            if (alpha < 1) {
                SkAnimation_Apply(*from->animation, skeleton, from->trackTime, from->loop, 1);
            }
            // What only the outgoing animation keyed returns to the setup pose with the mix.
            SkAnimation_ApplySetup(*from->animation, e->animation, skeleton, alpha);
            if (alpha >= 1) e->mixingFrom.reset();
        }
        SkAnimation_Apply(*e->animation, skeleton, e->trackTime, e->loop, alpha);
        std::vector<const SkEvent*> events;
        SkAnimation_Events(*e->animation, e->trackLast, e->trackTime, e->loop, &events);
        e->trackLast = e->trackTime;
        for (const SkEvent* ev : events) fired.emplace_back(e, ev);
    }
    if (listener)
        for (auto& f : fired) listener(this, SK_EVENT_EVENT, f.first, f.second);
}
