#include "runtime/sequences/AnimCurve.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/Console.h"
#include "runtime/values/GC.h"
#include "runtime/values/WeakRef.h"
#include "runtime/sequences/SequenceScript.h"

namespace {

struct CurveTable {
    std::vector<CAnimCurve*> curves;
    int32_t count = 0;
} g_Curves;

// Shared by every Catmull-Rom build (main thread only, never re-entered).
std::vector<float> g_CatmullScratch;

}  // namespace

// ---- Points and channels -------------------------------------------------------------

CCurvePoint::CCurvePoint() : CSequenceBaseClass(OBJECT_KIND_CURVE_POINT) { SequenceScript_InitPoint(this); }

CAnimCurveChannel::CAnimCurveChannel() : CSequenceBaseClass(OBJECT_KIND_ANIMCURVE_CHANNEL) {
    SequenceScript_InitChannel(this);
}

CAnimCurveChannel::~CAnimCurveChannel() {
    Sequence_FreeText(name);
    std::free(points);
    std::free(samples);
}

bool CAnimCurveChannel::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    for (int32_t i = 0; i < pointCount; ++i)
        if (points[i]) GC_MarkObject(points[i], false);
    return true;
}

void CAnimCurveChannel::Refresh() {
    for (int32_t i = 0; i < pointCount; ++i) {
        if (points[i] && points[i]->HasChangedSince(changeStamp)) {
            RebuildSamples();
            return;
        }
    }
}

void CAnimCurveChannel::SetName(const char* text) {
    char* copy = Sequence_CopyText(text);
    Sequence_FreeText(name);
    name = copy;
}

void CAnimCurveChannel::SetPoints(CCurvePoint* const* list, int32_t n) {
    std::free(points);
    points = n > 0 ? (CCurvePoint**)std::malloc(sizeof(CCurvePoint*) * (size_t)n) : nullptr;
    for (int32_t i = 0; i < n; ++i) {
        points[i] = list[i];
        GC_WriteBarrier(this, list[i]);
    }
    pointCount = n;
}

void CAnimCurveChannel::AddSample(float x, float y) {
    if (sampleCount == sampleCapacity) {
        sampleCapacity = sampleCapacity ? sampleCapacity * 2 : 1;
        samples = (float*)std::realloc(samples, sizeof(float) * 2 * (size_t)sampleCapacity);
    }
    samples[2 * sampleCount] = x;
    samples[2 * sampleCount + 1] = y;
    ++sampleCount;
}

bool CAnimCurveChannel::NeedsRebuild() {
    if (sampleCount == 0) return true;
    if (refreshStamp >= g_changeStamp) return false;
    for (int32_t i = 0; i < pointCount; ++i) {
        if (points[i] && points[i]->HasChangedSince(changeStamp)) {
            refreshStamp = g_changeStamp;
            return true;
        }
    }
    refreshStamp = g_changeStamp;
    return false;
}

void CAnimCurveChannel::RebuildSamples() {
    sampleCount = 0;
    if (type == CURVE_CATMULL_ROM) BuildCatmullRom();
    else if (type == CURVE_BEZIER) BuildBezier();
    else
        for (int32_t i = 0; i < pointCount; ++i) AddSample(points[i]->posx, points[i]->value);
    for (int32_t i = 0; i < pointCount; ++i)
        if (points[i]->changeStamp > changeStamp) changeStamp = points[i]->changeStamp;
}

void CAnimCurveChannel::BuildBezier() {
    if (pointCount < 2) {
        DebugConsole.Output("Cannot evaluate bezier animation curve, a minimum of 2 points is required\n");
        return;
    }
    const int32_t steps = 2 * iterations;
    const float dt = 1.0f / (float)steps;
    for (int32_t i = 0; i + 1 < pointCount; ++i) {
        const CCurvePoint* p = points[i];
        const CCurvePoint* q = points[i + 1];
        const float p0x = p->posx, p0y = p->value;
        const float p1x = p0x + p->bezierX1, p1y = p0y + p->bezierY1;
        const float p2x = q->posx + q->bezierX0, p2y = q->value + q->bezierY0;
        const float p3x = q->posx, p3y = q->value;
        for (int32_t j = 0; j < steps; ++j) {
            const float t = (float)j * dt, u = 1.0f - t;
            const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
            AddSample(a * p0x + b * p1x + c * p2x + d * p3x, a * p0y + b * p1y + c * p2y + d * p3y);
        }
    }
    AddSample(points[pointCount - 1]->posx, points[pointCount - 1]->value);
}

void CAnimCurveChannel::BuildCatmullRom() {
    const int32_t n = pointCount;
    if (n < 2) {
        DebugConsole.Output("Cannot evaluate catmull-rom animation curve, a minimum of 2 points is required\n");
        return;
    }
    if ((int32_t)g_CatmullScratch.size() < 2 * (n + 2)) g_CatmullScratch.resize((size_t)(2 * (n + 2)));
    float* P = g_CatmullScratch.data();
    float lo = 3.4028235e38f, hi = 1.1754944e-38f;
    for (int32_t i = 0; i < n; ++i) {
        lo = std::fmin(lo, points[i]->value);
        hi = std::fmax(hi, points[i]->value);
    }
    float range = hi - lo;
    if (!(range > 1.0f)) range = 1.0f;
    const float inv = 1.0f / range;
    for (int32_t i = 0; i < n; ++i) {
        P[2 * (i + 1)] = points[i]->posx;
        P[2 * (i + 1) + 1] = (points[i]->value - lo) * inv;
    }
    P[0] = P[2], P[1] = P[3];
    P[2 * (n + 1)] = P[2 * n], P[2 * (n + 1) + 1] = P[2 * n + 1];
    auto dist = [](const float* a, const float* b) {
        const float dx = b[0] - a[0], dy = b[1] - a[1];
        float s = dx * dx + dy * dy;
        if (s == 0.0f) s = 0.0001f;
        return std::pow(std::sqrt((double)s), 0.5);
    };
    for (int32_t k = 0; k + 1 < n; ++k) {
        const float *p0 = P + 2 * k, *p1 = p0 + 2, *p2 = p0 + 4, *p3 = p0 + 6;
        const double t0 = 0, t1 = t0 + dist(p0, p1), t2 = t1 + dist(p1, p2), t3 = t2 + dist(p2, p3);
        float prevX = p1[0];
        for (int32_t j = 0; j < iterations; ++j) {
            const double t = t1 + j * ((t2 - t1) / iterations);
            float a1[2], a2[2], a3[2], b1[2], b2[2], c[2];
            for (int e = 0; e < 2; ++e) {
                a1[e] = (float)((t1 - t) / (t1 - t0) * p0[e] + (t - t0) / (t1 - t0) * p1[e]);
                a2[e] = (float)((t2 - t) / (t2 - t1) * p1[e] + (t - t1) / (t2 - t1) * p2[e]);
                a3[e] = (float)((t3 - t) / (t3 - t2) * p2[e] + (t - t2) / (t3 - t2) * p3[e]);
            }
            for (int e = 0; e < 2; ++e) {
                b1[e] = (float)((t2 - t) / (t2 - t0) * a1[e] + (t - t0) / (t2 - t0) * a2[e]);
                b2[e] = (float)((t3 - t) / (t3 - t1) * a2[e] + (t - t1) / (t3 - t1) * a3[e]);
            }
            for (int e = 0; e < 2; ++e) c[e] = (float)((t2 - t) / (t2 - t1) * b1[e] + (t - t1) / (t2 - t1) * b2[e]);
            float x = c[0];
            if (!(x > prevX)) x = prevX;
            if (!(p2[0] > x)) x = p2[0];
            prevX = x;
            AddSample(x, c[1] * range + lo);
        }
    }
    AddSample(points[n - 1]->posx, points[n - 1]->value);
}

float CAnimCurveChannel::Evaluate(float x) {
    // The rebuilt list takes a stamp of its own, so a point edited after
    // this build stamps strictly later and is seen.
    if (NeedsRebuild()) {
        RebuildSamples();
        TakeChangeStamp();
    }
    if (sampleCount == 0) return 0.0f;
    if (x < 0.0f) x = 0.0f;
    else if (x > 1.0f) x = 1.0f;
    int32_t lo = 0, hi = sampleCount - 1;
    int32_t mid = hi / 2;
    while (mid != 0 && mid != lo) {
        if (samples[2 * mid] <= x) lo = mid;
        else hi = mid;
        mid = (lo + hi) / 2;
    }
    // One sample (a linear channel of one point): its value everywhere.
    if (mid + 1 >= sampleCount) return samples[2 * mid + 1];
    const float ax = samples[2 * mid], ay = samples[2 * mid + 1];
    const float bx = samples[2 * mid + 2], by = samples[2 * mid + 3];
    if (ax == bx) return ay;
    return ay + (x - ax) / (bx - ax) * (by - ay);
}

// ---- Curves ---------------------------------------------------------------------------------

CAnimCurve::CAnimCurve() : CSequenceBaseClass(OBJECT_KIND_ANIMCURVE) { SequenceScript_InitCurve(this); }

CAnimCurve::~CAnimCurve() {
    Sequence_FreeText(name);
    std::free(channels);
}

bool CAnimCurve::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    for (int32_t i = 0; i < channelCount; ++i)
        if (channels[i]) GC_MarkObject(channels[i], false);
    return true;
}

void CAnimCurve::Detach() {
    for (auto& slot : g_Curves.curves)
        if (slot == this) {
            slot = nullptr;
            --g_Curves.count;
            GCObjectContainer_Remove(this);
            break;
        }
    QVObjectBase::Detach();
}

void CAnimCurve::Refresh() {
    const int32_t s = changeStamp;
    for (int32_t i = 0; i < channelCount; ++i) {
        CAnimCurveChannel* c = channels[i];
        if (c && c->HasChangedSince(s) && c->changeStamp > changeStamp) changeStamp = c->changeStamp;
    }
}

void CAnimCurve::SetChannels(CAnimCurveChannel* const* list, int32_t n) {
    std::free(channels);
    channels = n > 0 ? (CAnimCurveChannel**)std::malloc(sizeof(CAnimCurveChannel*) * (size_t)n) : nullptr;
    for (int32_t i = 0; i < n; ++i) {
        channels[i] = list[i];
        GC_WriteBarrier(this, list[i]);
    }
    channelCount = n;
}

void CAnimCurve::SetName(const char* text) {
    char* copy = Sequence_CopyText(text);
    Sequence_FreeText(name);
    name = copy;
}

// ---- Table ------------------------------------------------------------------------------------

CAnimCurve* AnimCurve_Create() {
    auto* c = new CAnimCurve();
    auto& slots = g_Curves.curves;
    if (g_Curves.count == (int32_t)slots.size()) slots.resize(slots.empty() ? 1 : slots.size() * 2, nullptr);
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i]) continue;
        slots[i] = c;
        c->index = (int32_t)i;
        ++g_Curves.count;
        GCObjectContainer_Add(c);
        return c;
    }
    return nullptr;
}

CAnimCurve* AnimCurve_GetByIndex(int32_t index) {
    if (index < 0 || index >= (int32_t)g_Curves.curves.size()) return nullptr;
    return g_Curves.curves[(size_t)index];
}

bool AnimCurve_Contains(const CAnimCurve* c) {
    if (!c) return false;
    for (CAnimCurve* s : g_Curves.curves)
        if (s == c) return true;
    return false;
}

void AnimCurve_Destroy(CAnimCurve* c) {
    if (!c) return;
    for (auto& slot : g_Curves.curves)
        if (slot == c) {
            slot = nullptr;
            --g_Curves.count;
            GCObjectContainer_Remove(c);
            return;
        }
}

bool AnimCurve_IndexExists(int32_t index) { return AnimCurve_GetByIndex(index) != nullptr; }

const char* AnimCurve_GetNameByIndex(int32_t index) {
    CAnimCurve* c = AnimCurve_GetByIndex(index);
    return c ? c->name : nullptr;
}

int32_t AnimCurve_FindIndexByName(const char* name) {
    if (!name) return -1;
    for (CAnimCurve* c : g_Curves.curves)
        if (c && c->name && std::strcmp(c->name, name) == 0) return c->index;
    return -1;
}

int32_t AnimCurve_TableCapacity() { return (int32_t)g_Curves.curves.size(); }
int32_t AnimCurve_TableCount() { return g_Curves.count; }

void AnimCurve_ClearTable() {
    for (CAnimCurve* c : g_Curves.curves)
        if (c) GCObjectContainer_Remove(c);
    g_Curves.curves.clear();
    g_Curves.count = 0;
}
